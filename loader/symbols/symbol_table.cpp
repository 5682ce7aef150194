/*
 * Interns names as 16-bit ids and turns ids back into names, over two stores with one encoding: a
 * read-only image area and growable run-time buckets. Intern hashes a name once, walks its image
 * bucket first and its run-time bucket second, and appends only when both miss and create is set.
 * A name's position in its run is part of its id, so a run-time run grows only at its end until
 * ClearDynamic drops it. GetBytes splits an id and counts names to the same position.
 */
#include "loader/symbols/symbol_table.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace mivo::loader {
namespace {

uint32_t ReadWordLe(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void AppendWordLe(std::vector<uint8_t>* out, uint32_t w) {
  for (int i = 0; i < 4; i++) out->push_back(uint8_t(w >> (8 * i)));
}

void AppendName(std::vector<uint8_t>* out, std::string_view name) {
  uint8_t digits[kMaxSymbolLengthDigits];
  uint32_t n = EncodeSymbolLength(uint32_t(name.size()), digits);
  out->insert(out->end(), digits, digits + n);
  out->insert(out->end(), name.begin(), name.end());
}

// Bytes a run-time bucket first takes room for: a few names, rather than growing name by name.
constexpr size_t kFirstRunRoom = 64;

// Appends the stored form of a name to a run-time bucket and moves its terminating zero behind
// it. Byte by byte into room made once: a library copy would be a call per name, and names are
// short.
void AppendToRun(std::vector<uint8_t>* run, std::string_view name) {
  uint8_t digits[kMaxSymbolLengthDigits];
  uint32_t n = EncodeSymbolLength(uint32_t(name.size()), digits);
  // The old zero goes before need is computed, so need counts a single terminator. Growing to at
  // least twice the old room keeps repeated appends from copying the run each time.
  if (!run->empty()) run->pop_back();
  size_t need = run->size() + n + name.size() + 1;
  if (need > run->capacity()) run->reserve(std::max({need, 2 * run->capacity(), kFirstRunRoom}));
  for (uint32_t k = 0; k < n; k++) run->push_back(digits[k]);
  for (char c : name) run->push_back(uint8_t(c));
  run->push_back(0);
}

// Decodes a stored length at *p (bounded by end); false on a cut or overlong length.
bool DecodeLength(const uint8_t** p, const uint8_t* end, uint32_t* length) {
  // Five digits carry 35 bits, so the value is gathered in 64 bits and checked against 32 at the
  // marked digit. For 0x01 0xC8 it is 1, then 1 << 7 | 0x48 = 200.
  uint64_t value = 0;
  for (uint32_t i = 0; i < kMaxSymbolLengthDigits && *p < end; i++) {
    uint8_t digit = *(*p)++;
    value = value << 7 | (digit & 0x7F);
    if (digit & 0x80) {
      if (value > UINT32_MAX) return false;
      *length = uint32_t(value);
      return true;
    }
  }
  return false;
}

}  // namespace

uint32_t SymbolHash(std::string_view bytes) {
  uint32_t h = 0;
  for (unsigned char c : bytes) h = 31 * h + c;
  return h;
}

uint32_t EncodeSymbolLength(uint32_t length, uint8_t out[kMaxSymbolLengthDigits]) {
  uint8_t reversed[kMaxSymbolLengthDigits];
  uint32_t n = 0;
  // Digits come out lowest first and are turned round below. The loop runs once even for 0, so the
  // empty name still gets the byte 0x80 and cannot be taken for a bucket's end.
  do {
    reversed[n++] = length & 0x7F;
    length >>= 7;
  } while (length != 0);
  for (uint32_t i = 0; i < n; i++) out[i] = reversed[n - 1 - i];
  out[n - 1] |= 0x80;
  return n;
}

uint32_t RuntimeSymbolBucket(uint32_t hash) {
  uint32_t b = hash & 0x7F;
  // Ends for every hash: each shift brings in a zero at the top, so the low seven bits drop below
  // 0x70 at last.
  while (b >= kFirstUnusedRuntimeBucket) {
    hash >>= 1;
    b = hash & 0x7F;
  }
  return b;
}

Status BuildImageSymbolArea(const SymbolTableShape& shape, const std::vector<std::string>& names,
                            uint32_t address, std::vector<uint8_t>* area) {
  std::map<uint32_t, std::vector<const std::string*>> buckets;
  for (const std::string& name : names) {
    auto& run = buckets[SymbolHash(name) & shape.bucket_mask];
    for (const std::string* other : run) {
      if (*other == name) return Status::CompilerOutOfMemory("symbol repeated: " + name);
    }
    // Positions run from 1 to the index mask. With shift 3 and mask 7, an eighth name would get (b
    // << 3) + 8, which is already in the range of bucket b + 1.
    if (run.size() == shape.index_mask) return Status::CompilerOutOfMemory("image symbol bucket full");
    run.push_back(&name);
  }
  const uint32_t words = 1 + shape.bucket_mask + 1;
  area->clear();
  area->resize(4 * words, 0);
  const uint32_t empty_run = uint32_t(area->size());
  area->push_back(0);  // the run every empty bucket points at
  std::vector<uint32_t> starts(shape.bucket_mask + 1, address + empty_run);
  for (const auto& [bucket, run] : buckets) {
    starts[bucket] = address + uint32_t(area->size());
    for (const std::string* name : run) AppendName(area, *name);
    area->push_back(0);
  }
  std::vector<uint8_t> header;
  AppendWordLe(&header, shape.shift);
  for (uint32_t start : starts) AppendWordLe(&header, start);
  // The words go in last because a run's address is known only once the runs before it are laid
  // out; the room for them was made above.
  std::memcpy(area->data(), header.data(), header.size());
  return Status::Ok();
}

SymbolTable::SymbolTable(const SymbolTableShape& shape, ImageSymbolArea image)
    : shape_(shape), image_(image) {}

// In line (with ImageRun and Lookup below) in the interning of every name a class file holds:
// calls and returns between these small steps would cost more than the steps.
[[gnu::always_inline]] inline uint32_t SymbolTable::FindInRun(const uint8_t* p, const uint8_t* end,
                                                              std::string_view name, uint32_t* names) {
  *names = 0;
  while (p < end && *p != 0) {
    uint32_t length;
    // The length is held against the bytes left after its own digits. A bad one ends the walk as
    // not found, with *names counting just the names passed so far.
    if (!DecodeLength(&p, end, &length) || length > uint32_t(end - p)) return 0;
    ++*names;
    // Compared in line: names are short, and most differ in their first bytes.
    if (length == name.size()) {
      uint32_t k = 0;
      while (k < length && p[k] == uint8_t(name[k])) k++;
      if (k == length) return *names;
    }
    p += length;
  }
  return 0;
}

bool SymbolTable::NameAt(const uint8_t* p, const uint8_t* end, uint32_t position, std::string_view* out) {
  for (uint32_t i = 1; p < end && *p != 0; i++) {
    uint32_t length;
    if (!DecodeLength(&p, end, &length) || length > uint32_t(end - p)) return false;
    if (i == position) {
      *out = std::string_view(reinterpret_cast<const char*>(p), length);
      return true;
    }
    p += length;
  }
  return false;
}

[[gnu::always_inline]] inline bool SymbolTable::ImageRun(uint32_t bucket, const uint8_t** begin,
                                                        const uint8_t** end) const {
  uint32_t word_offset = 4 + 4 * bucket;
  if (image_.bytes == nullptr || uint64_t(word_offset) + 4 > image_.size) return false;
  // The stored words are target addresses, so the area's own address comes off to give an offset.
  // The subtraction is unsigned: a start just below the area wraps to a huge offset, which the
  // next test refuses.
  uint32_t start = ReadWordLe(image_.bytes + word_offset) - image_.address;
  if (start >= image_.size) return false;
  *begin = image_.bytes + start;
  *end = image_.bytes + image_.size;
  return true;
}

[[gnu::always_inline]] inline uint16_t SymbolTable::LookupImage(uint32_t hash, std::string_view name) const {
  uint32_t bucket = hash & shape_.bucket_mask;
  const uint8_t* begin;
  const uint8_t* end;
  if (!ImageRun(bucket, &begin, &end)) return 0;
  uint32_t names;
  uint32_t position = FindInRun(begin, end, name, &names);
  // For bucket 626, position 1 and shift 3 this is 626 * 8 + 1 = 5009, or 0x1391.
  return position == 0 ? 0 : uint16_t((bucket << shape_.shift) + position);
}

uint16_t SymbolTable::Lookup(uint32_t hash, std::string_view name) const { return LookupImage(hash, name); }

[[gnu::always_inline]] inline Status SymbolTable::AddRuntime(uint32_t hash, std::string_view name, bool create,
                                                            uint16_t* id) {
  uint32_t bucket = RuntimeSymbolBucket(hash);
  std::vector<uint8_t>& run = runtime_[bucket];
  uint32_t names = 0;
  uint32_t position = FindInRun(run.data(), run.data() + run.size(), name, &names);
  *id = 0;
  if (position == 0 && create) {
    // The id holds the position in 8 bits: a 256th name would alias another bucket's ids.
    if (runtime_counts_[bucket] == kMaxNamesPerRuntimeBucket) {
      return Status::CompilerOutOfMemory("symbol table bucket full");
    }
    AppendToRun(&run, name);
    position = ++runtime_counts_[bucket];
  }
  // Bucket 5, position 2 gives 0x8000 | 0x500 | 2 = 0x8502. A miss without create leaves 0 and
  // still returns Ok, so callers must test the id.
  if (position != 0) *id = uint16_t(kRuntimeSymbolFlag | bucket << 8 | position);
  return Status::Ok();
}

Status SymbolTable::Add(uint32_t hash, std::string_view name, bool create, uint16_t* id) {
  return AddRuntime(hash, name, create, id);
}

Status SymbolTable::Intern(std::string_view name, bool create, uint16_t* id) {
  uint32_t hash = SymbolHash(name);
  *id = LookupImage(hash, name);
  if (*id != 0) return Status::Ok();
  return AddRuntime(hash, name, create, id);
}

uint16_t SymbolTable::LookupCString(const char* name) const {
  std::string_view view(name);
  return Lookup(SymbolHash(view), view);
}

int32_t SymbolTable::GetBytes(uint16_t id, std::string* out) const {
  // A view of the stored bytes, copied once into out.
  std::string_view name;
  bool found = false;
  if (id == 0) return -1;
  if (id & kRuntimeSymbolFlag) {
    const std::vector<uint8_t>& run = runtime_[(id >> 8) & 0x7F];
    found = NameAt(run.data(), run.data() + run.size(), id & 0xFF, &name);
  } else {
    const uint8_t* begin;
    const uint8_t* end;
    found = ImageRun((id >> shape_.shift) & shape_.bucket_mask, &begin, &end) &&
            NameAt(begin, end, id & shape_.index_mask, &name);
  }
  if (!found) return -1;
  if (out) *out = name;
  return int32_t(name.size());
}

void SymbolTable::ClearDynamic() {
  // Swapping with an empty vector lets go of the memory, which clear() need not do. The counts
  // must return to 0 together with the runs, or the next name's id would carry a position its run
  // does not have. Ids given out before are stale, and the same number may later mean another
  // name.
  for (auto& run : runtime_) std::vector<uint8_t>().swap(run);
  runtime_counts_.fill(0);
}

}  // namespace mivo::loader
