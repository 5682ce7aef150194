// The checks that records/object.h makes of its flag lists run at compile time; these cases show
// that they refuse what they are there to refuse (a bit with two names, a mask posing as a flag,
// a flag of ours among the class file's access bits), so that a check gone blind fails here.
#include <gtest/gtest.h>

#include "records/object.h"

namespace mivo {
namespace {

#define MIVO_TEST_FLAGS(X)                \
  X(kTestNative, 0x100, kAccessFlag)      \
  X(kTestStored, 0x20000000, kImageFlag)  \
  X(kTestCompile, 0x100000, kCompileFlag)
enum TestFlag : uint32_t { MIVO_TEST_FLAGS(MIVO_FLAG_ENUMERATOR) };

static_assert(flag_check::DistinctBits({MIVO_TEST_FLAGS(MIVO_FLAG_VALUE)}));
static_assert(flag_check::Union({MIVO_TEST_FLAGS(MIVO_FLAG_OF_KIND_ACCESS)}) == 0x100);
static_assert(flag_check::Union({MIVO_TEST_FLAGS(MIVO_FLAG_OF_KIND_IMAGE)}) == 0x20000000);
static_assert(flag_check::Union({MIVO_TEST_FLAGS(MIVO_FLAG_OF_KIND_COMPILE)}) == 0x100000);

TEST(FlagChecks, RefuseSharedZeroAndWideBits) {
  struct Case {
    const char* what;
    bool distinct;
  } cases[] = {
      {"one bit under two names", flag_check::DistinctBits({0x100u, 0x20000000u, 0x100u})},
      {"a two-bit mask", flag_check::DistinctBits({0x1u, 0x600u})},
      {"a zero flag", flag_check::DistinctBits({0x1u, 0x0u})},
  };
  for (const Case& c : cases) EXPECT_FALSE(c.distinct) << c.what;
  EXPECT_TRUE(flag_check::DistinctBits({0x1u, 0x2u, 0x80000000u}));
}

TEST(FlagChecks, KindsSplitTheWord) {
  // The class file's bits and ours never mix: a method's word can be split by mask alone.
  EXPECT_EQ(kMethodAccessFlags & (kMethodImageFlags | kMethodCompileFlags), 0u);
  EXPECT_EQ(kMethodImageFlags & kMethodCompileFlags, 0u);
  EXPECT_TRUE(kMethodAccessFlags & kMethodNative);
  EXPECT_TRUE(kMethodImageFlags & kMethodImplementedNatively);
  EXPECT_TRUE(kMethodCompileFlags & kMethodMakesCalls);
}

}  // namespace
}  // namespace mivo
