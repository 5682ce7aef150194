// Maps recorded through the writers decode, through the collector's decoder, to the register
// and stack-slot sets they were recorded with.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "compiler/writer/tests/fake_writers.h"
#include "records/codemap/code_map.h"

namespace mivo::compiler {
namespace {

using testing::FakeHeap;

struct Site {
  uint32_t return_address;
  uint32_t registers;           // bit k: r(4 + k)
  std::set<uint32_t> slots;     // k: the word at sp + 4k
};

// Records a site the way the translator does: bit 6 + k for slot k, inline when the map has
// no word beyond the first and is below 1024, else as 31-bit words.
Status Record(ImageWriter& w, const Site& site) {
  std::vector<uint32_t> words(1, site.registers);
  for (uint32_t k : site.slots) {
    uint32_t bit = 6 + k;
    if (words.size() <= bit / 31) words.resize(bit / 31 + 1, 0);
    words[bit / 31] |= 1u << (bit % 31);
  }
  if (words.size() == 1 && words[0] < 1024) return w.RecordCallSiteMap(site.return_address, words[0]);
  return w.RecordCallSiteMapWords(site.return_address, words.data(), static_cast<uint32_t>(words.size()));
}

std::vector<Site> RandomSites(uint32_t first, uint32_t count, uint32_t seed) {
  std::vector<Site> sites;
  uint32_t x = seed, at = first;
  for (uint32_t i = 0; i < count; ++i) {
    x = x * 1664525 + 1013904223;
    at += 4 * (1 + (x >> 28));
    Site s{at, (x >> 8) & 0x3F, {}};
    uint32_t shape = (x >> 14) % 4;  // inline, a few slots, many slots, a repeat of the last
    if (shape == 3 && !sites.empty()) {
      s.registers = sites.back().registers;
      s.slots = sites.back().slots;
    } else {
      uint32_t slots = shape == 0 ? 3 : shape == 1 ? 40 : 120;
      for (uint32_t k = 0; k < slots; ++k) {
        x = x * 1664525 + 1013904223;
        if ((x >> 29) == 0) s.slots.insert(k);
      }
    }
    sites.push_back(s);
  }
  return sites;
}

void ExpectDecodes(const std::vector<uint32_t>& table, const std::vector<Site>& sites) {
  runtime::CodeMapReader reader;
  ASSERT_EQ(runtime::CodeMapReader::Open(table.data(), table.size(), &reader), runtime::MapStatus::kOk);
  for (const Site& s : sites) {
    runtime::CallSiteMap decoded;
    ASSERT_EQ(runtime::DecodeCallSite(reader, s.return_address, &decoded), runtime::MapStatus::kOk);
    EXPECT_EQ(decoded.registers, s.registers) << std::hex << s.return_address;
    EXPECT_EQ(std::set<uint32_t>(decoded.stack_slots.begin(), decoded.stack_slots.end()), s.slots)
        << std::hex << s.return_address;
    // Addresses up to the next site share the map.
    runtime::CallSiteMap later;
    ASSERT_EQ(runtime::DecodeCallSite(reader, s.return_address + 2, &later), runtime::MapStatus::kOk);
    EXPECT_EQ(later.registers, s.registers);
  }
}

TEST(MapRoundTrip, BaseWriterTables) {
  FakeHeap heap;
  ImageWriter w(&heap);
  uint32_t code = 0;
  ASSERT_TRUE(w.ReserveCode(0x1000, 8000, 128, &code).ok());
  std::vector<Site> sites = RandomSites(code, 300, 7);
  for (const Site& s : sites) ASSERT_TRUE(Record(w, s).ok());
  ASSERT_TRUE(w.EndPiece(0x1000, sites.back().return_address).ok());
  ASSERT_TRUE(w.Finish().ok());
  ASSERT_EQ(heap.maps.size(), 1u);
  uint32_t map = heap.maps[0];
  uint32_t words = 5 + heap.Word(map + 12) + 4000;  // entries and a generous bound for the pool
  std::vector<uint32_t> table;
  for (uint32_t i = 0; i < words && heap.Bytes(map + 4 * i, 4); ++i) table.push_back(heap.Word(map + 4 * i));
  ExpectDecodes(table, sites);
}

TEST(MapRoundTrip, PagedWriterTablesOfRetiredPages) {
  testing::FakeUnit unit;
  testing::RecordingPagedWriter w(&unit);
  std::vector<std::vector<Site>> pages;
  for (uint32_t page = 0; page < 3; ++page) {
    uint32_t at = 0;
    ASSERT_TRUE(w.ReserveCode(0x1000, kBlockSize, -1, &at).ok());
    pages.push_back(RandomSites(at, 200, 100 + page));
    for (const Site& s : pages.back()) ASSERT_TRUE(Record(w, s).ok());
    ASSERT_TRUE(w.EndPiece(0x1000, at + kBlockSize).ok());
  }
  ASSERT_TRUE(w.RetirePages(0, kFirstCodeBlock, 3).ok());
  ASSERT_EQ(unit.maps.size(), 3u);
  for (uint32_t page = 0; page < 3; ++page) {
    uint32_t map = unit.maps[page];
    std::vector<uint32_t> table;  // the rest of the page bounds the extension words
    for (uint32_t a = map; a < (map | kBlockOffsetMask) + 1; a += 4) table.push_back(w.ReadWord(a));
    // Word 0 is a relocation in a stored image; the page's first call site is its value.
    table[0] = pages[page].front().return_address;
    EXPECT_EQ(table[2], (kCodeSpaceBase + (page + 1) * kBlockSize) - table[0]);  // to the page end
    ExpectDecodes(table, pages[page]);
  }
}

}  // namespace
}  // namespace mivo::compiler
