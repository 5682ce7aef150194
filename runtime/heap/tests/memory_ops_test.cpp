#include "runtime/heap/memory_ops.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace mivo::runtime {
namespace {

// Every source/destination alignment pair and every length 0..70, forward and backward, with
// overlapping ranges where the direction allows; the result must equal memmove's.
TEST(MemoryOpsTest, CopiesEqualMemmoveForEveryAlignmentAndLength) {
  constexpr size_t kSize = 256;
  for (uint32_t n = 0; n <= 70; ++n) {
    for (uint32_t s = 0; s < 8; ++s) {
      for (uint32_t d = 0; d < 8; ++d) {
        for (int mode = 0; mode < 4; ++mode) {
          alignas(32) uint8_t buffer[kSize];
          alignas(32) uint8_t expected[kSize];
          for (size_t i = 0; i < kSize; ++i) buffer[i] = static_cast<uint8_t>(i * 7 + 3);
          std::memcpy(expected, buffer, kSize);
          // 0: disjoint forward, 1: disjoint backward, 2: overlap dst below src (forward),
          // 3: overlap dst above src (backward).
          uint32_t src = 8 + s + (mode == 2 ? 8 : 0);
          uint32_t dst = (mode < 2 ? 120 : 8) + d + (mode == 3 ? 8 : 0);
          std::memmove(expected + dst, expected + src, n);
          if (mode == 0 || mode == 2) {
            CopyMemory(buffer + src, buffer + dst, n);
          } else {
            CopyMemoryBackward(buffer + src, buffer + dst, n);
          }
          ASSERT_EQ(std::memcmp(buffer, expected, kSize), 0) << "n " << n << " src " << src << " dst " << dst << " mode " << mode;
        }
      }
    }
  }
}

TEST(MemoryOpsTest, ZeroFillAndCompare) {
  for (uint32_t n = 0; n <= 70; ++n) {
    for (uint32_t d = 0; d < 8; ++d) {
      alignas(32) uint8_t buffer[128];
      std::memset(buffer, 0xAB, sizeof buffer);
      ZeroMemory(buffer + 8 + d, n);
      for (uint32_t i = 0; i < sizeof buffer; ++i) {
        bool inside = i >= 8 + d && i < 8 + d + n;
        ASSERT_EQ(buffer[i], inside ? 0 : 0xAB) << "n " << n << " d " << d << " i " << i;
      }
    }
  }
  const char a[] = "abcdefgh";
  const char b[] = "abcdefgX";
  EXPECT_TRUE(BytesEqual(a, b, 7));
  EXPECT_FALSE(BytesEqual(a, b, 8));
  EXPECT_TRUE(BytesEqual(a, b, 0));
}

}  // namespace
}  // namespace mivo::runtime
