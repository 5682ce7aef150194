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

}  // namespace
}  // namespace mivo::loader
