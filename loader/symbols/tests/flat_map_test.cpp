// The flat map against std::map over the same operations: growth past many sizes, keys that
// share their low or high bits, 0 as a key, and Clear reused.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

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

// Texts are hashed and compared a word at a time, then byte by byte: texts of every length up
// to a few words that differ in one byte anywhere, looked up through views at every alignment.
TEST(FlatMap, TextKeysDifferingInAnyOneByteStayApart) {
  std::vector<std::string> keys;
  for (size_t length = 0; length <= 9; ++length) {
    std::string base(length, 'a');
    keys.push_back(base);
    for (size_t at = 0; at < length; ++at) {
      std::string other = base;
      other[at] = 'b';
      keys.push_back(other);
    }
  }
  FlatMap<std::string_view, int32_t> map;
  for (size_t i = 0; i < keys.size(); ++i) EXPECT_TRUE(map.Insert(keys[i], int32_t(i))) << keys[i];
  for (size_t offset = 0; offset < 4; ++offset) {
    for (size_t i = 0; i < keys.size(); ++i) {
      std::string buffer = std::string(offset, 'x') + keys[i] + "a";
      std::string_view probe(buffer.data() + offset, keys[i].size());
      const int32_t* found = map.Find(probe);
      ASSERT_NE(found, nullptr) << keys[i];
      EXPECT_EQ(*found, int32_t(i)) << keys[i];
    }
  }
  EXPECT_EQ(map.Find("aaaaaaaaaa"), nullptr);
}

}  // namespace
}  // namespace mivo::loader
