// The code-page converters' tables, generated at build time by make_tables.py from published
// mapping data (tables.cpp in the build tree).
#pragma once

#include <cstdint>

namespace mivo::codepages {

// One range of a reverse double-byte map: bit k of bitmap set means that the character
// first + k is mapped, to the code at base + (set bits below bit k) of the page's code table.
struct SparseIndexRange {
  uint16_t first;
  uint16_t base;
  uint32_t bitmap;
};
static_assert(sizeof(SparseIndexRange) == 8);

// A page read through a table: entry i is the character of byte 0xA1 + i (U+FFFD where the set
// leaves the byte undefined); the 96th entry is 0 and never read.
constexpr int kSingleByteEntries = 96;
struct SingleBytePage {
  int32_t key;
  const uint16_t* table;
};
constexpr int kSingleBytePageCount = 9;
extern const SingleBytePage kSingleBytePages[kSingleBytePageCount];

// GB2312 in its EUC form: rows for leads 0xA1-0xA9 and 0xB0-0xF7, columns for trails 0xA1-0xFE.
constexpr int kGb2312Rows = 81;
constexpr int kGb2312Columns = 94;
extern const uint16_t kGb2312Forward[kGb2312Rows * kGb2312Columns];
constexpr int kGb2312RangeCount = 589;
extern const SparseIndexRange kGb2312Ranges[kGb2312RangeCount];
extern const uint16_t kGb2312Codes[7445];

// Big5: rows for leads 0xA1-0xF9, columns for trails 0x40-0x7E then 0xA1-0xFE.
constexpr int kBig5Rows = 89;
constexpr int kBig5Columns = 157;
extern const uint16_t kBig5Forward[kBig5Rows * kBig5Columns];
constexpr int kBig5RangeCount = 843;
extern const SparseIndexRange kBig5Ranges[kBig5RangeCount];
extern const uint16_t kBig5Codes[16693];

}  // namespace mivo::codepages
