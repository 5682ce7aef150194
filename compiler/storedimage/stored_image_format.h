// The stored code image (a suite's ".obj" file): the layout shared by its writer and loader.
//
// All integers are 32-bit big-endian. The file is
//   header (28 bytes, plain)   magic 0xCAFEB00B, the run-time image's identity word, the address
//                              of its parameter block, the header value (always 0 here),
//                              0x64000000, the page size 0x2000, the file offset of the tail;
//   body (raw deflate)         batches: int S and an S-byte relocation block of four tables
//                              (int count, then {int value, int chain head} records), then int n
//                              and n pages, each int L (0..8192) and L bytes;
//   tail (plain)               int P pages, int N patch indices, N patch values (virtual code
//                              addresses or 0), then the code unit's part (UnitTail).
//
// Relocation tables and their chain payloads (chains are threaded through the page words, see
// code_image_writer.h; in a stored image each chain ascends):
//   1 code      value = 512-byte block of the code space; target = its address + bits 0-8
//   2 patch     value = group of 512 patch indices; target = value of index 512 g + bits 0-8
//   3 absolute  value = an address of the run-time image; target = value + bits 0-8
//   4 data      value = area kind << 22 | offset; the word becomes area start + offset + bits 0-14
// In tables 1-3 bit 9 asks for a B/BL word to the target (link bit 10, condition bits 11-14).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mivo::compiler::stored {

constexpr uint32_t kMagic = 0xCAFEB00B;
constexpr uint32_t kHeaderWord16 = 0x64000000;
constexpr uint32_t kPageSizeWord = 0x2000;
constexpr uint32_t kHeaderBytes = 28;
constexpr uint32_t kTailOffsetPosition = 24;
constexpr int kTableCount = 4;
constexpr uint32_t kRecordBytes = 8;
constexpr uint32_t kBlocksPerPage = 16;  // 512-byte keys of table 1
constexpr uint32_t kPatchGroupShift = 9;
constexpr uint32_t kTargetOffsetMask = 0x1FF;
constexpr uint32_t kDataAddendMask = 0x7FFF;
constexpr uint32_t kAreaKindShift = 22;
constexpr uint32_t kAreaOffsetMask = (1u << kAreaKindShift) - 1;

// Limits of what a loader accepts from a file (the code cache never holds more than 512 blocks).
constexpr uint32_t kMaxPages = 512;
constexpr uint32_t kMaxRelocationBlockBytes = 4u << 20;
// The tail holds patch values, the unit's tables and its long Strings: far less than the heap.
constexpr uint64_t kMaxTailBytes = 16u << 20;

// The run-time image a stored image was made for, and what the loader maps area kind 2 to.
struct RuntimeImageIdentity {
  uint32_t identity = 0;         // the image's identity word
  uint32_t parameter_block = 0;  // the address of its parameter block
  uint32_t static_area = 0;      // the start of its static-field area
};

// Why a load failed. The three format reasons are the refusals a caller answers by compiling
// the suite in memory; the others say the file is damaged or memory is short.
enum class LoadFailure : int {
  kNone = 0,
  kBadMagic = 1,           // not a stored code image
  kOtherRuntimeImage = 2,  // built for another run-time image
  kHeaderValue = 3,        // header value differs from the expected one
  kTruncated,              // shorter than the header or the tail claims (end of file)
  kCorruptBody,            // the deflate data is damaged
  kMalformed,              // a length, link or index outside its page or table
  kOutOfCodeSpace,         // the code cache cannot give the pages
  kUnit,                   // the code unit refused its part (its own text)
  kNoImage,                // no such file, or a folder, FIFO or device (image_seal.h)
  kUnsealed,               // no seal: an image of an earlier build's format
  kDamaged,                // the seal's digest does not hold: the file changed since it was sealed
  kOtherSuite,             // sealed for another suite or another archive
  kOthersMayWrite,         // another user owns the file, or every user may write it (image_seal.h)
};

class [[nodiscard]] LoadStatus {
 public:
  LoadStatus() = default;
  static LoadStatus Ok() { return LoadStatus(); }
  static LoadStatus Fail(LoadFailure failure, std::string text = {}) {
    LoadStatus s;
    s.failure_ = failure;
    s.text_ = std::move(text);
    return s;
  }
  bool ok() const { return failure_ == LoadFailure::kNone; }
  LoadFailure failure() const { return failure_; }
  // The reason number of a format refusal (1 to 3), 0 for every other outcome.
  int format_reason() const {
    int r = static_cast<int>(failure_);
    return r >= 1 && r <= 3 ? r : 0;
  }
  const std::string& text() const { return text_; }

 private:
  LoadFailure failure_ = LoadFailure::kNone;
  std::string text_;
};

}  // namespace mivo::compiler::stored

#define STORED_TRY(expr)                                              \
  do {                                                                \
    ::mivo::compiler::stored::LoadStatus stored_try_status = (expr);  \
    if (!stored_try_status.ok()) return stored_try_status;            \
  } while (0)
