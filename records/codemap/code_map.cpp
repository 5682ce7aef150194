/*
 * Finds which registers and stack words hold references at a return address, by decoding packed
 * word records in place. The registry keeps its readers sorted by code start, picks the covering
 * one and lends it a shared buffer. The reader takes the entry at or below the address, walks back
 * to a full map and xors the deltas in between onto it. The result stays in that buffer until
 * another address is asked for or the set of maps changes, so a caller can fetch a map word by
 * word.
 */
#include "records/codemap/code_map.h"

#include <algorithm>

namespace mivo::runtime {

const char* MapStatusName(MapStatus status) {
  switch (status) {
    case MapStatus::kOk: return "ok";
    case MapStatus::kNotCovered: return "not covered";
    case MapStatus::kNoEntry: return "no entry";
    case MapStatus::kMalformed: return "malformed";
    case MapStatus::kBufferTooSmall: return "buffer too small";
  }
  return "?";
}

MapStatus CodeMapReader::Open(const uint32_t* words, size_t word_count, CodeMapReader* out) {
  if (words == nullptr || word_count < kCodeMapHeaderWords) return MapStatus::kMalformed;
  // The subtraction cannot wrap, since fewer than five words were refused above. Only the entries
  // are checked here; extension words are bounded when a run is read.
  if (words[3] > word_count - kCodeMapHeaderWords) return MapStatus::kMalformed;
  out->words_ = words;
  out->word_count_ = word_count;
  return MapStatus::kOk;
}

uint32_t CodeMapReader::RequiredCapacity() const {
  // A delta can set bit 67, which lies in word 2, so the floor is three words even when the header
  // records fewer.
  return std::max(words_[4], kDeltaReachWords);
}

bool CodeMapReader::Covers(uint32_t return_address) const {
  // The first comparison keeps the subtraction from wrapping for addresses below the start.
  return return_address >= code_start() && return_address - code_start() <= code_size();
}

int32_t CodeMapReader::FindEntry(uint32_t word_offset) const {
  // Binary search for the last entry whose offset is at or below word_offset.
  int32_t lo = 0;
  // With no entries this is -1, so the loop is skipped and -1 is returned.
  int32_t hi = static_cast<int32_t>(entry_count()) - 1;
  int32_t found = -1;
  while (lo <= hi) {
    int32_t mid = lo + (hi - lo) / 2;
    if ((entry(mid) & kEntryOffsetMask) <= word_offset) {
      found = mid;
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  return found;
}

MapStatus CodeMapReader::ReadExtensionRun(uint32_t index, uint32_t* buffer, uint32_t capacity,
                                          uint32_t* count) const {
  size_t first = kCodeMapHeaderWords + entry_count() + index;
  for (uint32_t k = 0;; ++k) {
    // The record's end is tested before the buffer's, so a run that leaves the record reports
    // kMalformed even if the buffer is full too.
    if (first + k >= word_count_) return MapStatus::kMalformed;
    if (k >= capacity) return MapStatus::kBufferTooSmall;
    uint32_t word = words_[first + k];
    buffer[k] = word & kMapWordBits;
    if ((word & kMapWordMore) == 0) {
      *count = k + 1;
      return MapStatus::kOk;
    }
  }
}

MapStatus CodeMapReader::Decode(uint32_t return_address, uint32_t* buffer, uint32_t capacity,
                                uint32_t* decoded_words) const {
  if (!Covers(return_address)) return MapStatus::kNotCovered;
  uint32_t offset = std::min((return_address - code_start()) / 4, kEntryOffsetMask);
  int32_t at = FindEntry(offset);
  if (at < 0) return MapStatus::kNoEntry;
  // Both kind bits are tested because an extension index starts at bit 21: index 3 sets that bit
  // too, yet the entry is a full map and must end the walk.
  int32_t base = at;
  while (base >= 0 && (entry(base) & (kEntryExtensionBit | kEntryDeltaBit)) == kEntryDeltaBit) --base;
  if (base < 0) return MapStatus::kMalformed;
  if (capacity == 0) return MapStatus::kBufferTooSmall;

  uint32_t full = entry(base);
  uint32_t count = 1;
  if (full & kEntryExtensionBit) {
    MapStatus status = ReadExtensionRun(full >> kEntryExtensionShift, buffer, capacity, &count);
    if (status != MapStatus::kOk) return status;
  } else {
    buffer[0] = full >> kEntryInlineShift;
  }
  for (int32_t i = base + 1; i <= at; ++i) {
    uint32_t delta = entry(i);
    uint32_t value = (delta >> kEntryDeltaValueShift) & kEntryDeltaValueMask;
    uint32_t position = delta >> kEntryDeltaPositionShift;
    for (uint32_t b = 0; b < kDeltaValueBits; ++b) {
      // Clear bits are skipped before the capacity test, so a delta whose window passes the buffer
      // fails only if a set bit does.
      if ((value & (1u << b)) == 0) continue;
      uint32_t bit = position + b;
      uint32_t word = bit / kMapBitsPerWord;
      // Words between the old end and this one are zeroed before the xor, as the buffer may still
      // hold an earlier decode. Bit 63 on a one-word map clears words 1 and 2, then flips position
      // 1 of word 2.
      if (word >= capacity) return MapStatus::kBufferTooSmall;
      while (count <= word) buffer[count++] = 0;
      buffer[word] ^= 1u << (bit % kMapBitsPerWord);
    }
  }
  *decoded_words = count;
  return MapStatus::kOk;
}

MapStatus DecodeCallSite(const CodeMapReader& map, uint32_t return_address, CallSiteMap* out) {
  std::vector<uint32_t> buffer(map.RequiredCapacity());
  uint32_t count = 0;
  MapStatus status = map.Decode(return_address, buffer.data(), static_cast<uint32_t>(buffer.size()), &count);
  if (status != MapStatus::kOk) return status;
  out->registers = buffer[0] & kMapRegisterMask;
  out->stack_slots.clear();
  for (uint32_t w = 0; w < count; ++w) {
    for (uint32_t b = 0; b < kMapBitsPerWord; ++b) {
      uint32_t bit = w * kMapBitsPerWord + b;
      // Bits 0-5 are registers, so stack slots start at bit 6: word 1, position 5 is bit 36, which
      // gives slot 30.
      if (bit >= kMapFirstStackBit && (buffer[w] & (1u << b))) out->stack_slots.push_back(bit - kMapFirstStackBit);
    }
  }
  return MapStatus::kOk;
}

MapStatus CodeMapRegistry::Register(const uint32_t* words, size_t word_count) {
  CodeMapReader reader;
  MapStatus status = CodeMapReader::Open(words, word_count, &reader);
  if (status != MapStatus::kOk) return status;
  // Keeps the readers in ascending start order, which the early break in FindMap relies on.
  auto at = std::find_if(maps_.begin(), maps_.end(),
                         [&](const CodeMapReader& m) { return m.code_start() >= reader.code_start(); });
  maps_.insert(at, reader);
  if (buffer_.size() < reader.RequiredCapacity()) buffer_.resize(reader.RequiredCapacity());
  // The new map may cover the cached address, so the next lookup must search again.
  cache_valid_ = false;
  return MapStatus::kOk;
}

MapStatus CodeMapRegistry::RegisterChain(const uint32_t* first, size_t word_count) {
  const uint32_t* map = first;
  size_t left = word_count;
  for (;;) {
    // Maps registered before a later link fails stay registered.
    MapStatus status = Register(map, left);
    if (status != MapStatus::kOk) return status;
    uint32_t distance = map[1];
    if (distance == 0) return MapStatus::kOk;
    // At least one word must remain after the step; Open then checks that a whole header fits in
    // what is left.
    if (distance % 4 != 0 || distance / 4 >= left) return MapStatus::kMalformed;
    map += distance / 4;
    left -= distance / 4;
  }
}

void CodeMapRegistry::Unregister(const uint32_t* words) {
  // Matches by the address of the words, not by their content or code range.
  maps_.erase(std::remove_if(maps_.begin(), maps_.end(), [&](const CodeMapReader& m) { return m.words() == words; }),
              maps_.end());
  cache_valid_ = false;
}

void CodeMapRegistry::Clear() {
  maps_.clear();
  cache_valid_ = false;
}

const CodeMapReader* CodeMapRegistry::FindMap(uint32_t return_address) const {
  // The last map by start that covers the address: where one map ends exactly where the next
  // begins, an address equal to both is the next map's first call site.
  const CodeMapReader* found = nullptr;
  for (const CodeMapReader& m : maps_) {
    if (m.code_start() > return_address) break;
    if (m.Covers(return_address)) found = &m;
  }
  return found;
}

MapStatus CodeMapRegistry::MapWordAt(uint32_t return_address, uint32_t k, uint32_t* word) {
  // Failures are cached as well, so asking again for an uncovered address does not repeat the
  // search.
  if (!cache_valid_ || cached_address_ != return_address) {
    const CodeMapReader* map = FindMap(return_address);
    cached_status_ = map == nullptr ? MapStatus::kNotCovered
                                    : map->Decode(return_address, buffer_.data(),
                                                  static_cast<uint32_t>(buffer_.size()), &cached_words_);
    cached_address_ = return_address;
    cache_valid_ = true;
  }
  if (cached_status_ != MapStatus::kOk) return cached_status_;
  *word = MapWord(buffer_.data(), cached_words_, k);
  return MapStatus::kOk;
}

}  // namespace mivo::runtime
