// Hand-assembled fixtures: for every error code a class file can reach, a class that fails with
// exactly that message and a twin differing from it minimally that verifies (fixtures.txt).
#include <gtest/gtest.h>

#include <fstream>

#include "loader/verifier/tests/class_world.h"

namespace mivo::loader {
namespace {

TEST(VerifierFixtures, EachCaseFailsWithItsCodeAndItsTwinPasses) {
  testing::ClassWorld world({FIXTURE_DIR, API_STUBS_DIR});
  std::ifstream manifest(std::string(FIXTURE_DIR) + "/manifest.txt");
  ASSERT_TRUE(manifest) << "no fixture manifest";
  std::string line;
  int cases = 0;
  while (std::getline(manifest, line)) {
    size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    std::string name = line.substr(0, tab), expected = line.substr(tab + 1);
    Status s = world.Verify(name);
    EXPECT_EQ(s.ok() ? "ok" : s.message(), expected) << name;
    cases++;
  }
  EXPECT_GE(cases, 100);
}

// The walk's one lasting effect besides the error: the makes-calls flag.
TEST(VerifierFixtures, MakesCallsOnlyWhereAnInvokeIs) {
  testing::ClassWorld world({FIXTURE_DIR, API_STUBS_DIR});
  ASSERT_TRUE(world.Verify("fx.InvokeOfField_ok").ok());
  ParsedClass* cls = world.Parsed("fx.InvokeOfField_ok");
  ASSERT_NE(cls, nullptr);
  ASSERT_EQ(cls->methods.size(), 2u);  // g returns at once; m calls g
  EXPECT_FALSE(cls->methods[0].flags & kMethodMakesCalls);
  EXPECT_TRUE(cls->methods[1].flags & kMethodMakesCalls);
}

// A field or method its class lacks (a newer version of the class, a newer profile) fails only
// the instruction when it runs, never the class: the receiver is checked against the named class.
TEST(VerifierFixtures, AbsentMembersVerify) {
  testing::ClassWorld world({FIXTURE_DIR, API_STUBS_DIR});
  Status s = world.Verify("fx.GoneMembers");
  EXPECT_TRUE(s.ok()) << s.message();
}

// A Class constant that fails to resolve is the null type, unless memory ran out: that must
// reach the compile driver, which retries with swapping.
TEST(VerifierFixtures, OnlyOutOfMemoryEscapesResolution) {
  testing::ClassWorld world({FIXTURE_DIR, API_STUBS_DIR});
  world.resolve_failure = Status::Error("class not found: java.lang.Object");
  EXPECT_TRUE(world.Verify("fx.NewOfNonClass_ok").ok());
  world.resolve_failure = Status::OutOfMemory();
  EXPECT_EQ(world.Verify("fx.NewOfArrayClass_ok").kind(), ErrorKind::kOutOfMemoryError);
}

// Stack maps reach the verifier as a directory of 16-bit values; a directory or list that
// points outside itself, or a list longer than the frame, is refused, never read past.
TEST(VerifierFixtures, MalformedStackMapDirectoriesAreRefused) {
  testing::ClassWorld world({FIXTURE_DIR, API_STUBS_DIR});
  const ParsedClass* base = world.Parsed("fx.LookupKeysRepeat_ok");
  ASSERT_NE(base, nullptr);
  ASSERT_TRUE(world.VerifyParsed(const_cast<ParsedClass*>(base)).ok());
  // One frame: [1, pc, locals position, stack position 0, then the locals list [1, int]].
  ASSERT_EQ(base->methods[0].stack_map, (StackMap{1, base->methods[0].stack_map[1], 4, 0, 1, 1}));
  struct Row {
    const char* what;
    StackMap map;
    int code;
  };
  uint16_t pc = base->methods[0].stack_map[1];
  const Row rows[] = {
      {"more frames than the directory holds", {5, pc, 4, 0, 1, 1}, 33},
      {"list position past the end", {1, pc, 60, 0, 1, 1}, 33},
      {"list count past the end", {1, pc, 4, 0, 200, 1}, 33},
      {"more locals than max_locals", {1, pc, 4, 0, 3, 1, 1, 1}, 8},
      {"a long in the last local", {1, pc, 4, 0, 1, 4}, 8},
      {"stack list deeper than max_stack", {1, pc, 0, 4, 2, 1, 1}, 8},
      {"frame pc past the code", {1, 0xFFFF, 4, 0, 1, 1}, 8},
  };
  for (const Row& row : rows) {
    ParsedClass c = *base;
    c.methods[0].stack_map = row.map;
    Status s = world.VerifyParsed(&c);
    EXPECT_EQ(s.message(), "verify error " + std::to_string(row.code) + " in fx.LookupKeysRepeat_ok")
        << row.what;
  }
}

}  // namespace
}  // namespace mivo::loader
