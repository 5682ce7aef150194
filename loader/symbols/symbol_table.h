// Symbol tables: member names and packed signatures as 16-bit ids.
//
// Three tables exist (method names, field names, signatures). Each has an image part, a bucket
// area laid out by the image builder and read in place, and a run-time part that receives the
// names added while a suite is compiled and is dropped by ClearDynamic.
//
// Stored name: its length in base-128 digits, most significant first, bit 7 set only on the
// last digit (a length below 128 is the one byte 0x80 + length), then the bytes. A zero byte
// where a length would start ends a bucket; no length encoding starts with a zero byte.
//
// Ids (0 is never a name):
// - image names: (bucket << shift) + position in the bucket, 1-based; below 0x8000;
// - run-time names: 0x8000 | (run-time bucket << 8) | position (1-255). Run-time buckets are
//   0-111, so no id ever has 0xF in its top four bits: that range is taken by signatures held
//   inside the id itself (see loader/signature/signature_codec.h).
//
// Invariant: the image part wins: a name the image holds is never added to the run-time part.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "loader/status.h"

namespace mivo::loader {

// h = 31 * h + byte over the bytes taken unsigned, 32-bit wrap-around, from 0.
uint32_t SymbolHash(std::string_view bytes);

constexpr uint32_t kMaxSymbolLengthDigits = 5;  // base-128 digits of a 32-bit length

// Writes the stored length of a name into out; returns the number of bytes (1-5).
uint32_t EncodeSymbolLength(uint32_t length, uint8_t out[kMaxSymbolLengthDigits]);

struct SymbolTableShape {
  uint32_t shift;        // image ids: bucket << shift
  uint32_t bucket_mask;  // image buckets: mask + 1
  uint32_t index_mask;   // most names in one image bucket
};
constexpr SymbolTableShape kMethodNameShape{3, 0xFFF, 7};
constexpr SymbolTableShape kFieldNameShape{3, 0xFFF, 7};
constexpr SymbolTableShape kSignatureShape{4, 0x7FF, 15};

constexpr uint32_t kRuntimeSymbolBuckets = 128;
constexpr uint32_t kFirstUnusedRuntimeBucket = 0x70;  // buckets 0x70-0x7F are never used
constexpr uint32_t kMaxNamesPerRuntimeBucket = 255;  // the 8-bit position of a run-time id
constexpr uint16_t kRuntimeSymbolFlag = 0x8000;

// Run-time bucket of a hash: hash & 0x7F, shifting the hash right while that lands in 0x70-0x7F.
uint32_t RuntimeSymbolBucket(uint32_t hash);

// The image bucket area as it lies in the run-time image: one word repeating the shift, then
// mask + 1 little-endian words, each the target address of a bucket's run of names inside the
// area. Borrowed: the bytes must outlive the table. On the target bytes is the area itself;
// on the host it is the builder's copy, and address is where the area will lie.
struct ImageSymbolArea {
  const uint8_t* bytes = nullptr;
  uint32_t size = 0;
  uint32_t address = 0;
};

// Lays out the image bucket area for names at the given target address. Fails when a bucket
// would hold more names than the shape's index mask allows or a name repeats.
Status BuildImageSymbolArea(const SymbolTableShape& shape, const std::vector<std::string>& names,
                            uint32_t address, std::vector<uint8_t>* area);

class SymbolTable {
 public:
  // Borrows image (which may be empty: no image part).
  SymbolTable(const SymbolTableShape& shape, ImageSymbolArea image);

  // Image part only: the id of name, or 0.
  uint16_t Lookup(uint32_t hash, std::string_view name) const;
  // Run-time part only: the id of an equal run-time name; otherwise, with create, appends the
  // name; without create, *id = 0. A bucket that already holds 255 names cannot take another:
  // that is CompilerOutOfMemory, and nothing is added.
  Status Add(uint32_t hash, std::string_view name, bool create, uint16_t* id);
  // The image part first, then the run-time part.
  Status Intern(std::string_view name, bool create, uint16_t* id);
  // Image part only, by a zero-terminated name.
  uint16_t LookupCString(const char* name) const;
  // The name of an id: its length, or -1 for id 0 or an id with no name. out may be null.
  int32_t GetBytes(uint16_t id, std::string* out) const;
  void ClearDynamic();

  // The stored names of a run-time bucket followed by their zero byte (empty when unused).
  const std::vector<uint8_t>& RuntimeBucket(uint32_t bucket) const { return runtime_[bucket]; }
  const SymbolTableShape& shape() const { return shape_; }

 private:
  // Walks a bucket run [begin, end): the 1-based position of name, or 0; *names counts them.
  static uint32_t FindInRun(const uint8_t* begin, const uint8_t* end, std::string_view name,
                            uint32_t* names);
  static bool NameAt(const uint8_t* begin, const uint8_t* end, uint32_t position, std::string_view* out);
  bool ImageRun(uint32_t bucket, const uint8_t** begin, const uint8_t** end) const;
  uint16_t LookupImage(uint32_t hash, std::string_view name) const;  // Lookup, in line in Intern
  Status AddRuntime(uint32_t hash, std::string_view name, bool create, uint16_t* id);  // Add, in line in Intern

  SymbolTableShape shape_;
  ImageSymbolArea image_;
  // Each run-time bucket: stored names followed by one zero byte (empty: no names yet).
  std::array<std::vector<uint8_t>, kRuntimeSymbolBuckets> runtime_;
  std::array<uint16_t, kRuntimeSymbolBuckets> runtime_counts_{};
};

// The three tables of one VM life (or of one image build).
struct SymbolTables {
  SymbolTable method_names;
  SymbolTable field_names;
  SymbolTable signatures;
};

}  // namespace mivo::loader
