// The compiler core's status: one word, null when ok; a failure keeps its fault and text through
// copies and assignments, and one without text allocates nothing (the loader's status shares the
// record: loader/tests/status_test.cpp).
#include <gtest/gtest.h>

#include "compiler/support/status.h"

namespace mivo::compiler {
namespace {

Status FailsAt(int step, int failing) { return step == failing ? Status::Fatal("stop") : Status::Ok(); }

Status Steps(int failing, int* done) {
  for (int step = 0; step < 3; ++step) {
    COMPILER_TRY(FailsAt(step, failing));
    ++*done;
  }
  return Status::Ok();
}

TEST(CompilerStatus, OneWordKeepingItsFaultAndText) {
  static_assert(sizeof(Status) == sizeof(void*));
  Status ok;
  EXPECT_TRUE(ok.ok());
  EXPECT_EQ(ok.fault(), Fault::kNone);
  EXPECT_EQ(ok.message(), "");
  Status fatal = Status::Fatal("stop");
  Status kept = fatal;
  fatal = Status::Error();
  EXPECT_EQ(kept.fault(), Fault::kFatal);
  EXPECT_EQ(kept.message(), "stop");
  EXPECT_EQ(fatal.fault(), Fault::kError);
  EXPECT_EQ(fatal.message(), "");
  Status out_of_memory = Status::CompilerOutOfMemory();
  EXPECT_EQ(out_of_memory.fault(), Fault::kCompilerOutOfMemory);
  EXPECT_EQ(Status(out_of_memory).fault(), Fault::kCompilerOutOfMemory);
}

TEST(CompilerStatus, TryPassesTheFirstFaultOn) {
  int done = 0;
  EXPECT_TRUE(Steps(-1, &done).ok());
  EXPECT_EQ(done, 3);
  done = 0;
  Status failed = Steps(2, &done);
  EXPECT_EQ(done, 2);
  EXPECT_EQ(failed.fault(), Fault::kFatal);
  EXPECT_EQ(failed.message(), "stop");
}

}  // namespace
}  // namespace mivo::compiler
