// Call-site reference maps of one stretch of compiled code, collected while the code is written
// and then written out as a CodeMap table:
//
//   word 0      code address of the base position (a relocatable code-address word)
//   word 1      0
//   word 2      last position - base position, plus 16 unless the table was retired with its page
//   word 3      entry count n
//   word 4      longest extension map in words
//   5..5+n-1    entries, ascending positions: bits 20-31 the map field, bits 0-19 the word offset
//               (position - base) / 4 of the call site
//   5+n...      the extension pool
//
// Map field: even = inline map (map = field >> 2, at most 10 bits); odd = extension map at pool
// index field >> 1 (below 2048). An extension map is a run of words of 31 map bits each, bit 31
// set on every word but the last. An entry applies from its call site up to the next entry, so
// consecutive call sites with the same map share one entry, and identical extension maps are
// stored once per table.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "compiler/support/int_arrays.h"
#include "compiler/support/status.h"

namespace mivo::compiler {

class ImageWriter;

class WorkTable {
 public:
  static constexpr uint32_t kPageByteLimit = 8192;      // tables of one 8 KB code page
  static constexpr uint32_t kMaxExtensionIndex = 2047;  // 11 bits of the map field
  static constexpr uint32_t kMaxInlineMap = 1023;       // 10 bits of the map field
  static constexpr uint32_t kHeaderWords = 5;
  static constexpr uint32_t kMaxWordOffset = 0xFFFFF;   // 20 bits of an entry
  static constexpr uint32_t kUnretiredSlack = 16;       // covers the return region of the last call

  // byte_limit 0: no limit.
  explicit WorkTable(uint32_t byte_limit = 0) : byte_limit_(byte_limit) {}

  // Appends an entry for a call site at position (positions ascend); false when the table
  // refuses it (full). Inline: every call site the translator emits adds one.
  bool Add(uint32_t position, uint32_t field) {
    if (!Fits(entry_count_ + 1, pool_count_)) return false;
    if (entry_count_ == 0) base_position_ = position;
    uint32_t offset = (position - base_position_) / 4;
    // An offset beyond 20 bits would spill into the map field: refuse rather than corrupt.
    if (position < base_position_ || offset > kMaxWordOffset) return false;
    EnsureCapacity(entries_, entry_count_ + 1, kInitialCapacity);
    if (entry_count_ == 0 || (entry(entry_count_ - 1) >> 20) != (field & 0xFFF)) {
      entries_[entry_count_++] = static_cast<int32_t>((field & 0xFFF) << 20 | offset);
    }
    last_position_ = position;
    return true;
  }
  // Stores an extension map (count words of 31 bits) and appends its entry; false when full.
  bool AddWords(uint32_t position, const uint32_t* words, uint32_t count);
  // Writes the table through writer.ReserveData and the word writers; *address = where it went
  // (the earlier address, 0 when never written, for a table without entries).
  Status Write(ImageWriter& writer, uint32_t* address);

  // The stretch ends at `end` (a block's start + its used length) instead of the last call site.
  void SetEnd(uint32_t end) { last_position_ = end; }
  void MarkRetired() { retired_ = true; }
  // Forgets every entry (the table is reused for the next stretch of code).
  void Reset();

  uint32_t entry_count() const { return entry_count_; }
  uint32_t pool_count() const { return pool_count_; }
  uint32_t entry(uint32_t i) const { return static_cast<uint32_t>(entries_[i]); }
  uint32_t pool_word(uint32_t i) const { return static_cast<uint32_t>(pool_[i]); }
  uint32_t base_position() const { return base_position_; }
  uint32_t last_position() const { return last_position_; }
  uint32_t longest_extension() const { return longest_extension_; }
  uint32_t written_address() const { return written_address_; }
  bool retired() const { return retired_; }
  uint32_t byte_size() const { return (entry_count_ + pool_count_ + kHeaderWords) * 4; }

 private:
  static constexpr size_t kInitialCapacity = 256;

  bool Fits(uint32_t entries, uint32_t pool) const {
    return byte_limit_ == 0 || (entries + pool + kHeaderWords) * 4 <= byte_limit_;
  }

  // The extension maps by their first word, to find an equal one: 1 + the pool index of the
  // newest map of each bucket (0: none), and of each stored map the one before it in its bucket.
  static constexpr uint32_t kBucketBits = 6;
  static uint32_t BucketOf(uint32_t first_word) { return (first_word * 2654435761u) >> (32 - kBucketBits); }

  std::vector<int32_t> entries_;
  std::vector<int32_t> pool_;
  std::array<uint32_t, 1u << kBucketBits> buckets_{};
  std::vector<uint32_t> next_in_bucket_;  // by pool index of a map's first word
  uint32_t entry_count_ = 0;
  uint32_t pool_count_ = 0;
  uint32_t base_position_ = 0;
  uint32_t last_position_ = 0;
  uint32_t written_address_ = 0;
  uint32_t longest_extension_ = 1;
  bool retired_ = false;
  uint32_t byte_limit_;
};

}  // namespace mivo::compiler
