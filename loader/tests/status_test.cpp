// The loader's status: one word, null when ok; a failure keeps its kind and text through copies,
// moves and assignments, and one without text allocates nothing. Run under the host tree's
// sanitizers, which also catch a record freed twice or never. (The compiler core's status, the
// same record with its own kinds: compiler/support/tests/status_test.cpp.)
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "loader/status.h"

namespace mivo {
namespace {

using loader::ErrorKind;

TEST(Status, OkIsOneWordAndHasNoFailure) {
  static_assert(sizeof(loader::Status) == sizeof(void*));
  loader::Status ok = loader::Status::Ok();
  EXPECT_TRUE(ok.ok());
  EXPECT_FALSE(ok.is_error());
  EXPECT_EQ(ok.kind(), ErrorKind::kNone);
  EXPECT_EQ(ok.message(), "");
}

TEST(Status, EachFailureKeepsItsKindAndText) {
  struct Case {
    loader::Status status;
    ErrorKind kind;
    std::string message;
    bool is_error;
  };
  Case cases[] = {
      {loader::Status::ClassFormatError("a/B"), ErrorKind::kClassFormatError, "class format error in a/B", true},
      {loader::Status::NoClassDefFound("a/C"), ErrorKind::kNoClassDefFoundError, "a/C", true},
      {loader::Status::CompilerOutOfMemory(""), ErrorKind::kCompilerOutOfMemory, "", true},
      {loader::Status::IOException(), ErrorKind::kIOException, "", false},
      {loader::Status::IOException("short read"), ErrorKind::kIOException, "short read", false},
      {loader::Status::EOFException(), ErrorKind::kEOFException, "", false},
      {loader::Status::Error("missing class"), ErrorKind::kError, "missing class", true},
      {loader::Status::ArchiveDamage("x.class: bad"), ErrorKind::kArchiveDamage, "x.class: bad", true},
      {loader::Status::OutOfMemory(), ErrorKind::kOutOfMemoryError, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_FALSE(c.status.ok());
    EXPECT_EQ(c.status.kind(), c.kind);
    EXPECT_EQ(c.status.message(), c.message);
    EXPECT_EQ(c.status.is_error(), c.is_error);
  }
}

TEST(Status, CopiesMovesAndAssignmentsKeepTheFailure) {
  loader::Status copy;
  {
    loader::Status original = loader::Status::Error("linkage");
    copy = original;  // the copy outlives the original's record
  }
  EXPECT_EQ(copy.kind(), ErrorKind::kError);
  EXPECT_EQ(copy.message(), "linkage");
  loader::Status moved = std::move(copy);
  EXPECT_EQ(moved.message(), "linkage");
  moved = loader::Status::OutOfMemory();  // the texted record goes
  EXPECT_EQ(moved.kind(), ErrorKind::kOutOfMemoryError);
  loader::Status bare_copy = moved;  // a failure without text is copied without a record
  EXPECT_EQ(bare_copy.kind(), ErrorKind::kOutOfMemoryError);
  EXPECT_EQ(bare_copy.message(), "");
  moved = loader::Status::Ok();
  EXPECT_TRUE(moved.ok());
  EXPECT_EQ(bare_copy.kind(), ErrorKind::kOutOfMemoryError);
}

loader::Status FailsAt(int step, int failing) {
  return step == failing ? loader::Status::NoClassDefFound("step " + std::to_string(step)) : loader::Status::Ok();
}

loader::Status Steps(int failing, int* done) {
  for (int step = 0; step < 3; ++step) {
    LOADER_TRY(FailsAt(step, failing));
    ++*done;
  }
  return loader::Status::Ok();
}

TEST(Status, TryPassesTheFirstFailureOn) {
  int done = 0;
  EXPECT_TRUE(Steps(-1, &done).ok());
  EXPECT_EQ(done, 3);
  done = 0;
  loader::Status failed = Steps(1, &done);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(failed.kind(), ErrorKind::kNoClassDefFoundError);
  EXPECT_EQ(failed.message(), "step 1");
}

}  // namespace
}  // namespace mivo
