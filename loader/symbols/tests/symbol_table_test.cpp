/*
 * Checks the symbol table through its public calls: the length encoding, ids from the image part
 * and the run-time part, the way back from id to name, and the limits of both kinds of bucket. The
 * image tests build a real area with BuildImageSymbolArea and read it through a SymbolTable; the
 * others start with no image. Tests that need names sharing a bucket find them by trying number
 * suffixes, so they hold no lists of known collisions.
 */
#include "loader/symbols/symbol_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace mivo::loader {
namespace {

constexpr uint32_t kAreaAddress = 0x40001000;

// Names whose run-time bucket is the bucket of `seed`, found by scanning suffixes.
std::vector<std::string> NamesInBucketOf(const std::string& seed, size_t count) {
  uint32_t bucket = RuntimeSymbolBucket(SymbolHash(seed));
  std::vector<std::string> names;
  // The seed itself is not in the result, and the scan goes on until count names have been found.
  for (uint32_t i = 0; names.size() < count; i++) {
    std::string name = seed + std::to_string(i);
    if (RuntimeSymbolBucket(SymbolHash(name)) == bucket) names.push_back(name);
  }
  return names;
}

// The table borrows the bytes of area, so it is first made without an image and assigned again
// once area is filled. The table in a copy of this struct would still read the source's area.
struct ImageTable {
  std::vector<uint8_t> area;
  SymbolTable table;
  explicit ImageTable(const std::vector<std::string>& names,
                      const SymbolTableShape& shape = kMethodNameShape)
      : table(shape, {}) {
    EXPECT_TRUE(BuildImageSymbolArea(shape, names, kAreaAddress, &area).ok());
    table = SymbolTable(shape, {area.data(), uint32_t(area.size()), kAreaAddress});
  }
};

// The cases sit where the number of digits changes: 127 fits seven bits, 128 needs a second digit
// and 16384 = 1 << 14 a third. UINT32_MAX has 32 bits, 28 of them in the last four digits, which
// leaves four for the first: 0x0F.
TEST(SymbolLength, Base128DigitsMostSignificantFirstLastMarked) {
  struct Case {
    uint32_t length;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {0, {0x80}},         {127, {0xFF}},          {128, {0x01, 0x80}},
      {200, {0x01, 0xC8}}, {16384, {0x01, 0x00, 0x80}}, {UINT32_MAX, {0x0F, 0x7F, 0x7F, 0x7F, 0xFF}},
  };
  for (const Case& c : cases) {
    uint8_t out[kMaxSymbolLengthDigits];
    uint32_t n = EncodeSymbolLength(c.length, out);
    EXPECT_EQ(std::vector<uint8_t>(out, out + n), c.bytes) << c.length;
  }
}

TEST(SymbolTable, ImageNameWinsAndIdFollowsBucketAndPosition) {
  ImageTable image({"<init>", "run", "toString"});
  uint16_t id = 0;
  ASSERT_TRUE(image.table.Intern("<init>", true, &id).ok());
  EXPECT_EQ(id, 0x1391);  // bucket 626, position 1
  EXPECT_EQ(image.table.LookupCString("<init>"), 0x1391);
  // No run-time copy was made.
  ASSERT_TRUE(image.table.Add(SymbolHash("<init>"), "<init>", false, &id).ok());
  // Add searches the run-time part alone, so 0 here shows that Intern stored nothing there, even
  // with create set.
  EXPECT_EQ(id, 0);
  std::string name;
  for (const char* text : {"<init>", "run", "toString"}) {
    ASSERT_TRUE(image.table.Intern(text, false, &id).ok());
    ASSERT_NE(id, 0);
    EXPECT_LT(id, 0x8000);
    EXPECT_EQ(image.table.GetBytes(id, &name), int32_t(std::string(text).size()));
    EXPECT_EQ(name, text);
  }
  ASSERT_TRUE(image.table.Intern("absent", false, &id).ok());
  EXPECT_EQ(id, 0);
}

TEST(SymbolTable, ImageBucketsCollectNamesInStorageOrder) {
  // Names of one image bucket get positions 1, 2, ...; a bucket over the index mask is refused.
  std::vector<std::string> same;
  uint32_t bucket = SymbolHash("a") & kSignatureShape.bucket_mask;
  for (uint32_t i = 0; same.size() < 16; i++) {
    std::string name = "a" + std::to_string(i);
    if ((SymbolHash(name) & kSignatureShape.bucket_mask) == bucket) same.push_back(name);
  }
  std::vector<std::string> fifteen(same.begin(), same.begin() + 15);
  ImageTable image(fifteen, kSignatureShape);
  uint16_t id;
  ASSERT_TRUE(image.table.Intern(fifteen[14], false, &id).ok());
  // The builder keeps the order of the given names inside a bucket, so the fifteenth gets position
  // 15, which fills the four low bits left free by the shift. A sixteenth has no position.
  EXPECT_EQ(id, (bucket << 4) + 15);
  std::vector<uint8_t> area;
  EXPECT_FALSE(BuildImageSymbolArea(kSignatureShape, same, kAreaAddress, &area).ok());
}

TEST(SymbolTable, RuntimeNamesShareABucketByPosition) {
  // With no image bytes each image lookup misses, so these names go to the run-time part.
  SymbolTable table(kFieldNameShape, {});
  std::vector<std::string> names = NamesInBucketOf("field", 2);
  uint32_t bucket = RuntimeSymbolBucket(SymbolHash(names[0]));
  uint16_t first, second, again;
  ASSERT_TRUE(table.Intern(names[0], true, &first).ok());
  ASSERT_TRUE(table.Intern(names[1], true, &second).ok());
  ASSERT_TRUE(table.Intern(names[0], true, &again).ok());
  EXPECT_EQ(first, 0x8000 | bucket << 8 | 1);
  EXPECT_EQ(second, 0x8000 | bucket << 8 | 2);
  EXPECT_EQ(again, first);
}

TEST(SymbolTable, LongNameStoresTwoLengthBytes) {
  SymbolTable table(kMethodNameShape, {});
  std::string name(200, 'x');
  uint16_t id;
  ASSERT_TRUE(table.Intern(name, true, &id).ok());
  const std::vector<uint8_t>& run = table.RuntimeBucket((id >> 8) & 0x7F);
  ASSERT_EQ(run.size(), 2 + 200 + 1u);
  EXPECT_EQ(run[0], 0x01);
  EXPECT_EQ(run[1], 0xC8);
  EXPECT_EQ(run.back(), 0);
  std::string back;
  EXPECT_EQ(table.GetBytes(id, &back), 200);
  EXPECT_EQ(back, name);
}

TEST(SymbolTable, RuntimeBucketSkipsTheReservedRange) {
  for (uint32_t hash : {0x7Fu, 0xFFFFFFFFu, 0x70u, 0x12345678u | 0x7F, 0x6Fu}) {
    EXPECT_LT(RuntimeSymbolBucket(hash), kFirstUnusedRuntimeBucket) << std::hex << hash;
  }
  EXPECT_EQ(RuntimeSymbolBucket(0x6F), 0x6Fu);
  EXPECT_EQ(RuntimeSymbolBucket(0x7F), 0x3Fu);         // one shift
  // This takes 26 shifts: after 25 the seven bits left are still all ones.
  EXPECT_EQ(RuntimeSymbolBucket(0xFFFFFFFF), 0x3Fu);   // shifts down to 0x3F
  EXPECT_EQ(RuntimeSymbolBucket(0x1F0), 0x3Eu);        // 0x70, 0x78, 0x7C, then 0x3E
}

TEST(SymbolTable, CStringLookupSeesOnlyTheImage) {
  ImageTable image({"main"});
  uint16_t id;
  ASSERT_TRUE(image.table.Intern("startApp", true, &id).ok());
  EXPECT_TRUE(id & 0x8000);
  EXPECT_EQ(image.table.LookupCString("startApp"), 0);
  uint16_t again;
  // With create off, an equal id can only come from finding the stored name, not from appending it
  // again.
  ASSERT_TRUE(image.table.Intern("startApp", false, &again).ok());
  EXPECT_EQ(again, id);
}

TEST(SymbolTable, ClearDynamicForgetsRuntimeNamesOnly) {
  ImageTable image({"main"});
  uint16_t runtime_id, image_id;
  ASSERT_TRUE(image.table.Intern("pauseApp", true, &runtime_id).ok());
  ASSERT_TRUE(image.table.Intern("main", true, &image_id).ok());
  image.table.ClearDynamic();
  EXPECT_EQ(image.table.GetBytes(runtime_id, nullptr), -1);
  EXPECT_EQ(image.table.GetBytes(image_id, nullptr), 4);
  EXPECT_EQ(image.table.GetBytes(0, nullptr), -1);
  EXPECT_EQ(image.table.GetBytes(0x8000 | 5 << 8 | 1, nullptr), -1);
  // Position 7 of bucket 1234 would need seven names there, and the image holds one name in all.
  EXPECT_EQ(image.table.GetBytes((1234 << 3) + 7, nullptr), -1);
}

TEST(SymbolTable, FullRuntimeBucketRefusesInsteadOfAliasing) {
  SymbolTable table(kMethodNameShape, {});
  std::vector<std::string> names = NamesInBucketOf("m", 256);
  std::set<uint16_t> ids;
  for (size_t i = 0; i < 255; i++) {
    uint16_t id;
    ASSERT_TRUE(table.Intern(names[i], true, &id).ok());
    ids.insert(id);
  }
  EXPECT_EQ(ids.size(), 255u);
  // Starts at 1 so that the 0 expected below shows the refused call wrote it.
  uint16_t id = 1;
  Status full = table.Intern(names[255], true, &id);
  EXPECT_EQ(full.kind(), ErrorKind::kCompilerOutOfMemory);
  EXPECT_EQ(id, 0);
  // Earlier names keep their ids and bytes; the refused one was not stored.
  std::string back;
  // The ids share their flag and bucket, so the set orders them by position: the largest belongs
  // to the 255th name added, the smallest to the first.
  ASSERT_EQ(table.GetBytes(*ids.rbegin(), &back), int32_t(names[254].size()));
  EXPECT_EQ(back, names[254]);
  // Without create a miss is Ok with id 0, which tells a name never stored from a failure.
  ASSERT_TRUE(table.Intern(names[255], false, &id).ok());
  EXPECT_EQ(id, 0);
  ASSERT_TRUE(table.Intern(names[0], true, &id).ok());
  EXPECT_EQ(id, *ids.begin());
}

}  // namespace
}  // namespace mivo::loader
