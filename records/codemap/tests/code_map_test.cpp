/*
 * Tests the decoder and the registry on small records built as word vectors. The first tests go
 * through CheckSites, which opens a record and compares the registers and stack slots at chosen
 * return offsets; later ones call Decode or MapWordAt directly to check raw words, capacities and
 * statuses. Readers and registries only borrow the words, so each vector must stay alive and
 * unchanged while a reader of it is in use.
 */
#include "records/codemap/code_map.h"

#include <gtest/gtest.h>

#include <vector>

namespace mivo::runtime {
namespace {

constexpr uint32_t kStart = 0x40001000;

// Lays out one CodeMap: header, entries, extension words.
std::vector<uint32_t> MakeMap(uint32_t start, uint32_t size, const std::vector<uint32_t>& entries,
                              const std::vector<uint32_t>& extension, uint32_t decode_words = 1,
                              uint32_t next = 0) {
  // The entry count comes from the vector, but decode_words is stored as given, so a test can
  // record a smaller size than its deltas reach.
  std::vector<uint32_t> w = {start, next, size, static_cast<uint32_t>(entries.size()), decode_words};
  w.insert(w.end(), entries.begin(), entries.end());
  w.insert(w.end(), extension.begin(), extension.end());
  return w;
}

// The slots must be listed in ascending order, because DecodeCallSite appends them that way and
// the vectors are compared element by element.
struct Expect {
  uint32_t return_offset;   // bytes from the code start
  uint32_t registers;
  std::vector<uint32_t> slots;
};

// A failed ASSERT leaves only this helper, so the remaining sites are skipped but the calling test
// goes on.
void CheckSites(const std::vector<uint32_t>& words, const std::vector<Expect>& cases) {
  CodeMapReader map;
  ASSERT_EQ(CodeMapReader::Open(words.data(), words.size(), &map), MapStatus::kOk);
  for (const Expect& e : cases) {
    CallSiteMap site;
    ASSERT_EQ(DecodeCallSite(map, map.code_start() + e.return_offset, &site), MapStatus::kOk)
        << "offset " << e.return_offset;
    EXPECT_EQ(site.registers, e.registers) << "offset " << e.return_offset;
    EXPECT_EQ(site.stack_slots, e.slots) << "offset " << e.return_offset;
  }
}

TEST(CodeMapTest, InlineMapsApplyUntilTheNextEntry) {
  // r4 and r9; then sp+0 and sp+12; then empty; then r5 and sp+4*3 (bit 9) and the top bit 9.
  auto words = MakeMap(kStart, 0x40,
                       {InlineEntry(0, 0x21), InlineEntry(3, (1u << 6) | (1u << 9)), InlineEntry(5, 0),
                        InlineEntry(8, 0x3FF)},
                       {});
  // Return offsets are bytes while entries count words: byte 8 is word 2, still under the entry at
  // 0, and byte 12 is word 3, where the second entry starts. In 0x3FF the low six bits are the
  // registers and bits 6-9 are slots 0 to 3.
  CheckSites(words, {
                        {0, 0x21, {}},
                        {8, 0x21, {}},               // between entries: the earlier one applies
                        {12, 0, {0, 3}},
                        {20, 0, {}},
                        {32, 0x3F, {0, 1, 2, 3}},
                        {0x40, 0x3F, {0, 1, 2, 3}},  // the end is still covered
                    });
}

TEST(CodeMapTest, DeltaChainsXorOntoTheNearestFullEntry) {
  // The record states one decode word although its last delta reaches word 2, so this decodes only
  // because RequiredCapacity never goes below three.
  auto words = MakeMap(kStart, 0x100,
                       {
                           InlineEntry(0, 0x3),            // r4 r5
                           DeltaEntry(2, 0, 0x3),          // clears r4 r5
                           DeltaEntry(4, 6, 0x5),          // + slots 0 and 2
                           DeltaEntry(6, 29, 0x1F),        // + bits 29..33: crosses into word 1
                           InlineEntry(10, 0x40),          // a new base ends the chain
                           DeltaEntry(12, 63, 0x1F),       // bits 63..67 in word 2
                       },
                       {}, 1);
  // At byte 24 the chain runs back over three deltas to the inline 0x3: the first cancels both
  // registers, the second adds bits 6 and 8, the third bits 29 to 33, which are slots 23 to 27. At
  // byte 48 the walk stops at the inline 0x40, so only slot 0 and bits 63 to 67, slots 57 to 61,
  // remain.
  CheckSites(words, {
                        {0, 0x3, {}},
                        {8, 0, {}},
                        {16, 0, {0, 2}},
                        {24, 0, {0, 2, 23, 24, 25, 26, 27}},
                        {40, 0, {0}},
                        {48, 0, {0, 57, 58, 59, 60, 61}},
                    });
}

TEST(CodeMapTest, ExtensionRunsSpanWordsAndMayBeShared) {
  // Extension index 0: three words (bits 0, 31+5, 62+1); index 3: one word; index 0 again.
  std::vector<uint32_t> ext = {kMapWordMore | 0x1, kMapWordMore | (1u << 5), 1u << 1, 0x7FFFFFC0};
  // Index 3 also sets bit 21 of its entry, the delta bit, so this checks that the extension bit
  // takes precedence. The closing delta flips bit 0 and thereby clears r4 from the shared run.
  auto words = MakeMap(kStart, 0x80,
                       {ExtensionEntry(0, 0), ExtensionEntry(4, 3), ExtensionEntry(8, 0), DeltaEntry(9, 0, 1)},
                       ext, 3);
  std::vector<uint32_t> all_stack;
  // The word 0x7FFFFFC0 has bits 6 to 30 set, which are 25 slots from 0 to 24.
  for (uint32_t k = 0; k < 25; ++k) all_stack.push_back(k);
  CheckSites(words, {
                        {0, 0x1, {30, 57}},
                        {16, 0, all_stack},
                        {32, 0x1, {30, 57}},
                        {36, 0, {30, 57}},  // a delta on top of an extension run
                    });
}

TEST(CodeMapTest, MapWordsCarryTheMoreBitAndReadZeroBeyondTheLastWord) {
  std::vector<uint32_t> ext = {kMapWordMore | 0x7FFFFFFF, kMapWordMore | 0x2, 0x4};
  // Byte 0 has a one-word inline map and byte 8 a three-word run, so the same buffer serves a
  // short and then a long decode.
  auto words = MakeMap(kStart, 0x20, {InlineEntry(0, 0x41), ExtensionEntry(2, 0)}, ext, 3);
  CodeMapReader map;
  ASSERT_EQ(CodeMapReader::Open(words.data(), words.size(), &map), MapStatus::kOk);
  uint32_t buf[8];
  uint32_t n = 0;
  ASSERT_EQ(map.Decode(kStart, buf, 8, &n), MapStatus::kOk);
  EXPECT_EQ(n, 1u);
  EXPECT_EQ(MapWord(buf, n, 0), 0x41u);
  EXPECT_EQ(MapWord(buf, n, 1), 0u);
  ASSERT_EQ(map.Decode(kStart + 8, buf, 8, &n), MapStatus::kOk);
  ASSERT_EQ(n, 3u);
  // Decode strips bit 31 from the stored words and MapWord sets it again from the word count, so a
  // full first word reads as all ones while the last has the bit clear.
  EXPECT_EQ(MapWord(buf, n, 0), 0xFFFFFFFFu);
  EXPECT_EQ(MapWord(buf, n, 1), 0x80000002u);
  EXPECT_EQ(MapWord(buf, n, 2), 0x4u);
  EXPECT_EQ(MapWord(buf, n, 3), 0u);
  EXPECT_EQ(MapWord(buf, n, 7), 0u);
}

TEST(CodeMapTest, BadMapsAndAddressesAreReported) {
  struct Case {
    const char* what;
    std::vector<uint32_t> words;
    uint32_t return_address;
    uint32_t capacity;
    MapStatus status;
  };
  // The only entry is at word 2, so byte 4, which is word 1, is covered but has no entry at or
  // below it.
  auto good = MakeMap(kStart, 0x20, {InlineEntry(2, 1)}, {});
  // The run at index 1 starts on the last word, whose more bit leads past the record. Index 5
  // points to word 11 of a record of seven. The three-word run meets a capacity of two, and the
  // delta's bit 40 needs word 1 where only word 0 is allowed.
  std::vector<Case> cases = {
      {"below the start", good, kStart - 4, 4, MapStatus::kNotCovered},
      {"past the end", good, kStart + 0x24, 4, MapStatus::kNotCovered},
      {"before the first entry", good, kStart + 4, 4, MapStatus::kNoEntry},
      {"delta without a full entry", MakeMap(kStart, 0x20, {DeltaEntry(0, 6, 1)}, {}), kStart, 4,
       MapStatus::kMalformed},
      {"run beyond the last word", MakeMap(kStart, 0x20, {ExtensionEntry(0, 1)}, {kMapWordMore | 1, kMapWordMore}),
       kStart, 4, MapStatus::kMalformed},
      {"index beyond the words", MakeMap(kStart, 0x20, {ExtensionEntry(0, 5)}, {1}), kStart, 4,
       MapStatus::kMalformed},
      {"run longer than the buffer", MakeMap(kStart, 0x20, {ExtensionEntry(0, 0)}, {kMapWordMore, kMapWordMore, 0}),
       kStart, 2, MapStatus::kBufferTooSmall},
      {"delta beyond the buffer", MakeMap(kStart, 0x20, {InlineEntry(0, 0), DeltaEntry(1, 40, 1)}, {}), kStart + 4, 1,
       MapStatus::kBufferTooSmall},
  };
  for (const Case& c : cases) {
    CodeMapReader map;
    // Open accepts all of these, since it checks only the header and the entry count; the faults
    // show up in Decode.
    ASSERT_EQ(CodeMapReader::Open(c.words.data(), c.words.size(), &map), MapStatus::kOk) << c.what;
    uint32_t buf[8];
    uint32_t n = 0;
    EXPECT_EQ(map.Decode(c.return_address, buf, c.capacity, &n), c.status) << c.what;
  }
  // Three entries are claimed but only one word follows the header.
  std::vector<uint32_t> short_map = {kStart, 0, 0x20, 3, 1, InlineEntry(0, 1)};
  CodeMapReader map;
  EXPECT_EQ(CodeMapReader::Open(short_map.data(), short_map.size(), &map), MapStatus::kMalformed);
  // Four words are fewer than a header, so the entry count is not even read.
  EXPECT_EQ(CodeMapReader::Open(short_map.data(), 4, &map), MapStatus::kMalformed);
}

TEST(CodeMapRegistryTest, FindsTheMapOfAnAddressAcrossChainsAndOrder) {
  // A chain of two page maps that meet at one address, registered after a map of lower code.
  const uint32_t page = 0x40010000;
  // The first map ends at page + 0x2000, exactly where the second starts. Its second entry, word
  // 0x7FE, is byte 0x1FF8 from page + 4, thus address page + 0x1FFC.
  auto a = MakeMap(page + 4, 0x1FFC, {InlineEntry(0, 0x1), InlineEntry(0x7FE, 0x2)}, {});
  auto b = MakeMap(page + 0x2000, 0x10, {ExtensionEntry(0, 0)}, {kMapWordMore | 0x4, 0x1}, 2);
  // The distance is in bytes: seven words make 28, which leads to the header of the second map
  // once the two are joined.
  a[1] = static_cast<uint32_t>(a.size() * 4);
  std::vector<uint32_t> chain = a;
  chain.insert(chain.end(), b.begin(), b.end());
  auto low = MakeMap(kStart, 0x10, {InlineEntry(0, 0x20)}, {});

  CodeMapRegistry registry;
  ASSERT_EQ(registry.RegisterChain(chain.data(), chain.size()), MapStatus::kOk);
  // Registered last but lowest in address, so it has to be inserted in front of the chain's maps.
  ASSERT_EQ(registry.Register(low.data(), low.size()), MapStatus::kOk);
  EXPECT_EQ(registry.size(), 3u);

  struct Case {
    uint32_t address;
    uint32_t k;
    MapStatus status;
    uint32_t word;
  } cases[] = {
      {kStart + 8, 0, MapStatus::kOk, 0x20},
      {page + 4, 0, MapStatus::kOk, 0x1},
      {page + 0x1FFC, 0, MapStatus::kOk, 0x2},
      {page + 0x2000, 0, MapStatus::kOk, 0x80000004},  // both maps cover it: the later one's first call
      {page + 0x2000, 1, MapStatus::kOk, 0x1},
      {page + 0x2000, 2, MapStatus::kOk, 0},
      {page + 0x2014, 0, MapStatus::kNotCovered, 0},
      {kStart + 0x100, 0, MapStatus::kNotCovered, 0},
  };
  for (const Case& c : cases) {
    uint32_t word = 0xDEAD;
    EXPECT_EQ(registry.MapWordAt(c.address, c.k, &word), c.status) << std::hex << c.address;
    if (c.status == MapStatus::kOk) {
      EXPECT_EQ(word, c.word) << std::hex << c.address << " k " << c.k;
    }
  }
  EXPECT_GE(registry.decode_capacity(), kDeltaReachWords);

  // A newly registered map invalidates the cached call site.
  auto replacement = MakeMap(kStart + 8, 0x8, {InlineEntry(0, 0x3)}, {});
  ASSERT_EQ(registry.Register(replacement.data(), replacement.size()), MapStatus::kOk);
  uint32_t word = 0;
  ASSERT_EQ(registry.MapWordAt(kStart + 8, 0, &word), MapStatus::kOk);
  EXPECT_EQ(word, 0x3u);
}

TEST(CodeMapRegistryTest, AnUnregisteredMapNoLongerAnswersForCodeThatReusesItsAddresses) {
  // Code given back and used again by later code: the later map must answer, not a cached or
  // earlier registration of the first.
  auto first = MakeMap(kStart, 0x10, {InlineEntry(0, 0x1)}, {});
  auto second = MakeMap(kStart, 0x10, {InlineEntry(0, 0x2)}, {});
  CodeMapRegistry registry;
  ASSERT_EQ(registry.Register(first.data(), first.size()), MapStatus::kOk);
  uint32_t word = 0;
  ASSERT_EQ(registry.MapWordAt(kStart + 4, 0, &word), MapStatus::kOk);
  EXPECT_EQ(word, 0x1u);
  registry.Unregister(first.data());
  // The previous lookup cached this very address, so the result is right only if Unregister drops
  // the cache along with the map.
  EXPECT_EQ(registry.MapWordAt(kStart + 4, 0, &word), MapStatus::kNotCovered);
  ASSERT_EQ(registry.Register(second.data(), second.size()), MapStatus::kOk);
  // The second map has the same code range but its words lie elsewhere, so it is kept.
  registry.Unregister(first.data());  // no longer registered: nothing changes
  ASSERT_EQ(registry.MapWordAt(kStart + 4, 0, &word), MapStatus::kOk);
  EXPECT_EQ(word, 0x2u);
  EXPECT_EQ(registry.size(), 1u);
}

TEST(CodeMapRegistryTest, RejectsABrokenChain) {
  // A distance of 4000 bytes is 1000 words, far beyond the six the chain has, so the step to the
  // next map is refused after the first has been registered.
  auto a = MakeMap(kStart, 0x10, {InlineEntry(0, 1)}, {}, 1, 4000);
  CodeMapRegistry registry;
  EXPECT_EQ(registry.RegisterChain(a.data(), a.size()), MapStatus::kMalformed);
}

}  // namespace
}  // namespace mivo::runtime
