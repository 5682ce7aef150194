// The flat map against std::map over the same operations: growth past many sizes, keys that
// share their low or high bits, 0 as a key, and Clear reused.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "loader/symbols/flat_map.h"

namespace mivo::loader {
namespace {

TEST(FlatMap, AnswersAsStdMapThroughGrowthAndClear) {
  FlatMap<uint32_t, uint32_t> map;
  std::map<uint32_t, uint32_t> expected;
  for (int round = 0; round < 2; ++round) {
    // Addresses 8 apart, keys apart by large powers of two, and 0.
    for (uint32_t k = 0; k < 3000; ++k) {
      uint32_t key = k % 3 == 0 ? 0x20000000u + 8 * k : k % 3 == 1 ? k << 20 : k;
      bool added = map.Insert(key, k);
      EXPECT_EQ(added, expected.emplace(key, k).second) << key;
      if (k % 7 == 0) {
        map.Set(key, k + 1);
        expected[key] = k + 1;
      }
    }
    ASSERT_EQ(map.size(), expected.size());
    for (const auto& [key, value] : expected) {
      const uint32_t* found = map.Find(key);
      ASSERT_NE(found, nullptr) << key;
      EXPECT_EQ(*found, value) << key;
    }
    for (uint32_t absent : {1u << 31, 0x20000004u, 0xFFFFFFFFu}) EXPECT_FALSE(map.Contains(absent)) << absent;
    map.Clear();
    expected.clear();
    EXPECT_EQ(map.Find(0), nullptr);
    EXPECT_TRUE(map.empty());
  }
}

TEST(FlatMap, TextKeysCompareByContent) {
  std::string names[] = {"java.lang.Object", "java.lang.Object2", "a", ""};
  FlatMap<std::string_view, int32_t> map;
  for (int32_t i = 0; i < 4; ++i) EXPECT_TRUE(map.Insert(names[i], i));
  EXPECT_FALSE(map.Insert(std::string("a"), 9));  // the first entry stays
  std::string probe = "java.lang.Object";
  ASSERT_NE(map.Find(probe), nullptr);
  EXPECT_EQ(*map.Find(probe), 0);
  EXPECT_EQ(*map.Find("a"), 2);
  EXPECT_EQ(*map.Find(""), 3);
  EXPECT_EQ(map.Find("java.lang"), nullptr);
}

}  // namespace
}  // namespace mivo::loader
