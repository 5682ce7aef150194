// Reference maps of compiled code: the CodeMap record that the compiler and the image builder
// write after a stretch of code, and its decoder, used by the collector to find the references a
// compiled frame holds at a call.
//
// A CodeMap (all words 32-bit little-endian):
//   word 0   code address from which entry offsets count (the return address of the first call)
//   word 1   byte distance to the next CodeMap of a chain, 0 for the last
//   word 2   bytes of code covered from word 0
//   word 3   entry count n
//   word 4   size in words of the largest decoded map (the decode buffer the map needs)
//   5..      n entry words, ascending offsets
//   5 + n..  extension words
//
// Entry word: bits 0-19 the word offset (return address - code start) / 4 of a call site; the
// entry applies from that address up to the next entry's. Its kind:
//   bit 20 set       extension map: a run of extension words from index entry >> 21, each
//                    giving its low 31 bits, bit 31 set on every word of the run but the last;
//   bit 21 set       delta entry: the 5-bit value (entry >> 21) & 31 is xor-ed into the map at
//                    bit position entry >> 26, on top of the preceding entries;
//   both clear       inline map: entry >> 22 (10 bits).
// The decoded map of a call site is the xor of the delta entries at and below it down to the
// nearest full (inline or extension) entry, and that entry's map.
//
// Map bits: bit k (0-5) says that callee-saved register r(4 + k) holds a reference at the call;
// bit 6 + k says that the stack word at sp + 4k (sp as it is at the call) holds one. Bit b lives in
// map word b / 31 at position b mod 31.
//
// Call sites are keyed by their return address (the address compiled code leaves in lr), both
// when the compiler records them and when the collector looks a frame up. A map covers return
// addresses from its code start up to and including start + size: a call that is the last
// instruction of a code part returns to the first word after it.
//
// Portable: reads words through bounded spans, holds no host pointer in a target record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mivo::runtime {

struct CodeMapHeader {
  uint32_t code_start;
  uint32_t next_distance;  // bytes from this map to the next of its chain, 0 for the last
  uint32_t code_size;
  uint32_t entry_count;
  uint32_t decode_words;   // words of the largest decoded map
};
static_assert(sizeof(CodeMapHeader) == 20);
static_assert(offsetof(CodeMapHeader, next_distance) == 4);
static_assert(offsetof(CodeMapHeader, code_size) == 8);
static_assert(offsetof(CodeMapHeader, entry_count) == 12);
static_assert(offsetof(CodeMapHeader, decode_words) == 16);
constexpr uint32_t kCodeMapHeaderWords = 5;

// Entry word fields.
constexpr uint32_t kEntryOffsetMask = 0xFFFFF;  // bits 0-19
constexpr uint32_t kEntryExtensionBit = 1u << 20;
constexpr uint32_t kEntryDeltaBit = 1u << 21;
constexpr uint32_t kEntryInlineShift = 22;
constexpr uint32_t kEntryInlineMaxMap = 0x3FF;  // 10 bits
constexpr uint32_t kEntryExtensionShift = 21;
constexpr uint32_t kEntryMaxExtensionIndex = 0x7FF;  // 11 bits
constexpr uint32_t kEntryDeltaValueShift = 21;
constexpr uint32_t kEntryDeltaValueMask = 0x1F;
constexpr uint32_t kEntryDeltaPositionShift = 26;
constexpr uint32_t kDeltaValueBits = 5;
// A delta reaches bit 63 + 4 at most: the decode buffer always has room for three words.
constexpr uint32_t kDeltaReachWords = (63 + kDeltaValueBits - 1) / 31 + 1;

// Map words.
constexpr uint32_t kMapBitsPerWord = 31;
constexpr uint32_t kMapWordMore = 0x80000000u;  // more words follow
constexpr uint32_t kMapWordBits = 0x7FFFFFFFu;
constexpr uint32_t kMapRegisterCount = 6;       // r4-r9
constexpr uint32_t kMapRegisterMask = 0x3F;
constexpr uint32_t kMapFirstStackBit = 6;

constexpr uint32_t InlineEntry(uint32_t word_offset, uint32_t map) {
  return (map << kEntryInlineShift) | (word_offset & kEntryOffsetMask);
}
constexpr uint32_t ExtensionEntry(uint32_t word_offset, uint32_t index) {
  return (index << kEntryExtensionShift) | kEntryExtensionBit | (word_offset & kEntryOffsetMask);
}
constexpr uint32_t DeltaEntry(uint32_t word_offset, uint32_t bit_position, uint32_t value) {
  return (bit_position << kEntryDeltaPositionShift) | ((value & kEntryDeltaValueMask) << kEntryDeltaValueShift) |
         kEntryDeltaBit | (word_offset & kEntryOffsetMask);
}

enum class MapStatus {
  kOk,
  kNotCovered,          // the address lies outside the map's code
  kNoEntry,             // no entry at or below the address
  kMalformed,           // header larger than its words, delta chain without a full entry,
                        // extension run beyond the words or not ended
  kBufferTooSmall,      // the decoded map needs more words than the buffer holds
};
const char* MapStatusName(MapStatus status);

// One CodeMap read in place. Borrows the words; they must outlive the reader.
class CodeMapReader {
 public:
  // `word_count` bounds every read: the words the map may occupy (on the target, where the
  // extent of the extension words is not recorded, the caller may pass a generous bound).
  [[nodiscard]] static MapStatus Open(const uint32_t* words, size_t word_count, CodeMapReader* out);

  uint32_t code_start() const { return words_[0]; }
  uint32_t next_distance() const { return words_[1]; }
  uint32_t code_size() const { return words_[2]; }
  uint32_t entry_count() const { return words_[3]; }
  uint32_t entry(uint32_t i) const { return words_[kCodeMapHeaderWords + i]; }
  const uint32_t* words() const { return words_; }
  size_t word_count() const { return word_count_; }

  // Decode buffer size in words that Decode needs for any call site of this map.
  uint32_t RequiredCapacity() const;
  bool Covers(uint32_t return_address) const;

  // Decodes the map of the call site returning to `return_address` into `buffer`; on success
  // *decoded_words is the number of map words (at least 1).
  [[nodiscard]] MapStatus Decode(uint32_t return_address, uint32_t* buffer, uint32_t capacity,
                                 uint32_t* decoded_words) const;

 private:
  int32_t FindEntry(uint32_t word_offset) const;  // last entry at or below, -1 when none
  MapStatus ReadExtensionRun(uint32_t index, uint32_t* buffer, uint32_t capacity, uint32_t* count) const;

  const uint32_t* words_ = nullptr;
  size_t word_count_ = 0;
};

// Map word k of a decoded map as the collector consumes it: bit 31 set while more words
// follow; 0 beyond the last word.
constexpr uint32_t MapWord(const uint32_t* decoded, uint32_t decoded_words, uint32_t k) {
  if (k >= decoded_words) return 0;
  return (decoded[k] & kMapWordBits) | (k + 1 < decoded_words ? kMapWordMore : 0);
}

// A decoded call site in a convenient form (compiler tests, diagnostics).
struct CallSiteMap {
  uint32_t registers = 0;               // bit k: r(4 + k) holds a reference
  std::vector<uint32_t> stack_slots;    // ascending k: the word at sp + 4k holds a reference
};
[[nodiscard]] MapStatus DecodeCallSite(const CodeMapReader& map, uint32_t return_address, CallSiteMap* out);

// The registered maps of all compiled code, in code-start order, with the one-entry cache of
// the last decoded call site. Holds readers only: the maps must outlive the registry.
class CodeMapRegistry {
 public:
  [[nodiscard]] MapStatus Register(const uint32_t* words, size_t word_count);
  // Registers each map of a chain, following the byte distances at word 1 until 0.
  [[nodiscard]] MapStatus RegisterChain(const uint32_t* first, size_t word_count);
  // Forgets the map read from `words` (code given back: its addresses may be reused).
  void Unregister(const uint32_t* words);
  void Clear();

  // Map word k of the call site returning to `return_address` (see MapWord). kNotCovered when
  // no registered map covers the address.
  [[nodiscard]] MapStatus MapWordAt(uint32_t return_address, uint32_t k, uint32_t* word);

  size_t size() const { return maps_.size(); }
  uint32_t decode_capacity() const { return static_cast<uint32_t>(buffer_.size()); }

 private:
  const CodeMapReader* FindMap(uint32_t return_address) const;

  std::vector<CodeMapReader> maps_;
  std::vector<uint32_t> buffer_;
  bool cache_valid_ = false;
  uint32_t cached_address_ = 0;
  uint32_t cached_words_ = 0;
  MapStatus cached_status_ = MapStatus::kOk;
};

}  // namespace mivo::runtime
