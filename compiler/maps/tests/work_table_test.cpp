// Building call-site map tables: sharing entries and extension maps, the limits, and the
// int-array growth rules the tables use.
#include <gtest/gtest.h>

#include "compiler/maps/work_table.h"
#include "compiler/support/int_arrays.h"

namespace mivo::compiler {
namespace {

constexpr uint32_t kBase = 0x40000100;

TEST(WorkTable, ConsecutiveSitesWithOneMapShareAnEntry) {
  WorkTable t;
  for (uint32_t i = 0; i < 3; ++i) ASSERT_TRUE(t.Add(kBase + 8 * i, 0x5 << 2));
  ASSERT_TRUE(t.Add(kBase + 40, 0x6 << 2));
  ASSERT_EQ(t.entry_count(), 2u);
  EXPECT_EQ(t.entry(0), 0x5u << 22 | 0);
  EXPECT_EQ(t.entry(1), 0x6u << 22 | 10);  // word offset 40 / 4
  EXPECT_EQ(t.base_position(), kBase);
  EXPECT_EQ(t.last_position(), kBase + 40);
  EXPECT_EQ(t.pool_count(), 0u);
  EXPECT_EQ(t.longest_extension(), 1u);  // inline maps only
}

TEST(WorkTable, EqualExtensionMapsAreStoredOnce) {
  WorkTable t;
  const uint32_t two[] = {0x7FFFFFFF, 0x3};
  const uint32_t other[] = {0x1, 0x2, 0x4};
  const uint32_t one[] = {0x7FFFFFFF};  // a prefix of `two`, but a different map
  ASSERT_TRUE(t.AddWords(kBase, two, 2));
  ASSERT_TRUE(t.AddWords(kBase + 4, other, 3));
  ASSERT_TRUE(t.AddWords(kBase + 8, one, 1));
  ASSERT_TRUE(t.AddWords(kBase + 12, two, 2));
  ASSERT_TRUE(t.AddWords(kBase + 16, other, 3));
  ASSERT_EQ(t.pool_count(), 6u);
  const uint32_t pool[] = {0xFFFFFFFF, 0x3, 0x80000001, 0x80000002, 0x4, 0x7FFFFFFF};
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(t.pool_word(i), pool[i]) << i;
  ASSERT_EQ(t.entry_count(), 5u);
  const uint32_t fields[] = {0 * 2 + 1, 2 * 2 + 1, 5 * 2 + 1, 0 * 2 + 1, 2 * 2 + 1};
  for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(t.entry(i) >> 20, fields[i]) << i;
  EXPECT_EQ(t.longest_extension(), 3u);
}

// Many maps share the buckets of the lookup: each repeat still finds its own first copy, and a
// table reused after Reset finds none of the maps it held before.
TEST(WorkTable, RepeatedMapsFindTheirFirstCopyAmongManyAndNotAfterAReset) {
  WorkTable t;
  constexpr uint32_t kMaps = 300;
  for (uint32_t round = 0; round < 2; ++round) {
    for (uint32_t m = 0; m < kMaps; ++m) {
      const uint32_t words[] = {m * 7919, m};
      ASSERT_TRUE(t.AddWords(kBase + 4 * (round * kMaps + m), words, 2));
      EXPECT_EQ(t.entry(t.entry_count() - 1) >> 20, 2 * m * 2 + 1) << round << " " << m;
    }
  }
  EXPECT_EQ(t.pool_count(), 2 * kMaps);
  t.Reset();
  const uint32_t last[] = {(kMaps - 1) * 7919, kMaps - 1};
  ASSERT_TRUE(t.AddWords(kBase, last, 2));
  EXPECT_EQ(t.pool_count(), 2u);
  EXPECT_EQ(t.entry(0) >> 20, 1u);
}

TEST(WorkTable, PageTableRefusesTheEntryBeyond8192Bytes) {
  WorkTable t(WorkTable::kPageByteLimit);
  uint32_t accepted = 0;
  while (t.Add(kBase + 4 * accepted, (accepted & 1) << 2)) ++accepted;
  EXPECT_EQ(accepted, 8192 / 4 - 5);  // five header words
  EXPECT_EQ(t.byte_size(), 8192u);
}

TEST(WorkTable, ExtensionIndexStaysBelow2048) {
  WorkTable t;
  uint32_t words[2];
  uint32_t i = 0;
  for (;; ++i) {
    words[0] = i;
    words[1] = 1;
    if (!t.AddWords(kBase + 4 * i, words, 2)) break;
  }
  EXPECT_EQ(i, 1024u);  // indices 0, 2, ..., 2046
  EXPECT_EQ(t.pool_count(), 2048u);
  words[0] = 5;  // an existing map is still found
  EXPECT_TRUE(t.AddWords(kBase + 4 * i, words, 2));
}

TEST(WorkTable, OffsetsBeyondTwentyBitsAreRefused) {
  WorkTable t;
  ASSERT_TRUE(t.Add(kBase, 4));
  EXPECT_TRUE(t.Add(kBase + 4 * 0xFFFFF, 8));
  EXPECT_FALSE(t.Add(kBase + 4 * 0x100000, 4));
}

TEST(IntArrays, GrowByDoublingBeyondTheNeed) {
  std::vector<int32_t> a;
  EnsureCapacity(a, 5, 32);
  EXPECT_EQ(a.size(), 32u);
  a[31] = 7;
  EnsureCapacity(a, 32, 32);
  EXPECT_EQ(a.size(), 32u);
  EnsureCapacity(a, 33, 32);
  EXPECT_EQ(a.size(), 64u);
  EXPECT_EQ(a[31], 7);
  EnsureCapacity(a, 200, 32);
  EXPECT_EQ(a.size(), 256u);

  std::vector<int32_t> b = {1, 2, 3, 4};
  ClearOrAllocate(b, 3);
  EXPECT_EQ(b, (std::vector<int32_t>{0, 0, 0, 4}));
  ClearOrAllocate(b, 6);
  EXPECT_EQ(b, std::vector<int32_t>(6, 0));
}

}  // namespace
}  // namespace mivo::compiler
