#include "image/runtime_image_writer.h"

#include <cstdio>
#include <cstdlib>

#include "image/image_format.h"
#include "compiler/support/little_endian.h"

namespace mivo::image {

using compiler::Status;

namespace {
// The whole image, static area excluded, stays below this: the builder refuses larger images
// before the host buffer grows without bound.
constexpr uint32_t kMaxImageBytes = 0x04000000;  // 64 MB
}  // namespace

RuntimeImageWriter::RuntimeImageWriter(const ImagePlan& plan)
    : compiler::ImageWriter(nullptr),
      plan_(plan),
      code_cursor_(plan.code_start),
      data_cursor_(plan.data_start),
      static_cursor_(plan.static_start),
      static_bytes_cursor_(plan.static_bytes_start),
      maps_(NewMapTable(0)) {}

uint32_t RuntimeImageWriter::ExternalDataAddress(const std::string& symbol) {
  auto it = external_data_.find(symbol);
  if (it != external_data_.end()) return it->second;
  uint32_t address = kExternalDataStandIn + 4 * uint32_t(external_data_.size());
  external_data_.emplace(symbol, address);
  return address;
}

void RuntimeImageWriter::AddRelocation(uint32_t address, const std::string& symbol) {
  WriteWord(address, 0);
  relocations_[address] = symbol;
}

uint32_t RuntimeImageWriter::AllocateData(uint32_t size, bool align8) {
  if (align8) data_cursor_ = (data_cursor_ + 7) & ~7u;
  uint32_t start = data_cursor_;
  data_cursor_ = compiler::RoundUp4(data_cursor_ + size);
  if (data_cursor_ > plan_.data_limit) Overflow("data", 0);
  // Touch the last byte so that the buffer covers the object even where nothing is written.
  if (size != 0) At(start + size - 1, 1);
  return start;
}

// The image has one reference-map table for all its code, whose entries reach 4 MB of code
// (20-bit word offsets): past that the builder stops with a message that says so.
Status RuntimeImageWriter::RecordCallSiteMapWords(uint32_t position, const uint32_t* words, uint32_t count) {
  return MapRecorded(RecordWordsInto(*maps_, position, words, count));
}

Status RuntimeImageWriter::RecordCallSiteMap(uint32_t position, uint32_t map) {
  return MapRecorded(RecordInto(*maps_, position, map));
}

Status RuntimeImageWriter::MapRecorded(Status recorded) {
  if (recorded.fault() != compiler::Fault::kCompilerOutOfMemory) return recorded;
  return Status::Fatal("the image's reference-map table is full (its entries reach 4 MB of compiled code)");
}

// The code region has no pieces: a method's code runs on from wherever the previous one ended.
// Only where its code really ends counts against the plan (EndPiece): the estimate of a large
// method can reach far past the end of the code region that the previous pass measured, and
// taking it as the method's size would make every pass overflow the same plan.
Status RuntimeImageWriter::ReserveCode(uint32_t, uint32_t, int32_t, uint32_t* start) {
  *start = code_cursor_;
  return Status::Ok();
}

Status RuntimeImageWriter::ReserveData(uint32_t owner, uint32_t size, uint32_t* start) {
  if (owner == compiler::kKeepOwner) {
    *start = AllocateData(size);
    return Status::Ok();
  }
  // A handler list: right behind its method's code, inside the code region.
  *start = code_cursor_;
  return EndPiece(owner, code_cursor_ + size);
}

Status RuntimeImageWriter::EndPiece(uint32_t owner, uint32_t position) {
  code_cursor_ = compiler::RoundUp4(position);
  if (code_cursor_ > plan_.code_limit) Overflow("code", owner);
  return Status::Ok();
}

uint8_t* RuntimeImageWriter::At(uint32_t address, uint32_t size) {
  if (address < kImageBase || address - kImageBase > kMaxImageBytes - size) {
    // Only a fault of the compiler or the builder can write outside the image.
    std::fprintf(stderr, "mivo-image-builder: write outside the image at 0x%08x\n", address);
    std::abort();
  }
  uint32_t end = address - kImageBase + size;
  if (bytes_.size() < end) bytes_.resize(end, 0);
  return &bytes_[address - kImageBase];
}

void RuntimeImageWriter::WriteWord(uint32_t address, uint32_t value) {
  compiler::PutLe(At(address, 4), value, 4);
}

void RuntimeImageWriter::WriteHalf(uint32_t address, uint16_t value) {
  compiler::PutLe(At(address, 2), value, 2);
}

void RuntimeImageWriter::WriteByte(uint32_t address, uint8_t value) { *At(address, 1) = value; }

uint32_t RuntimeImageWriter::ReadWord(uint32_t address) { return Word(address); }

uint32_t RuntimeImageWriter::Word(uint32_t address) const {
  if (address < kImageBase || address - kImageBase + 4 > bytes_.size()) return 0;
  return compiler::GetLe32(&bytes_[address - kImageBase]);
}

Status RuntimeImageWriter::WriteDataAddressWord(uint32_t address, uint32_t value) {
  for (const auto& [symbol, stand_in] : external_data_) {
    if (value == stand_in) {
      AddRelocation(address, symbol);
      return Status::Ok();
    }
  }
  WriteWord(address, value);
  return Status::Ok();
}

Status RuntimeImageWriter::AllocateStaticBytes(uint32_t, uint32_t n, uint32_t* address) {
  // Longs and doubles of a class's primitive statics need their 8-byte alignment.
  static_bytes_cursor_ = (static_bytes_cursor_ + 7) & ~7u;
  *address = static_bytes_cursor_;
  static_bytes_cursor_ += compiler::RoundUp4(n);
  return Status::Ok();
}

Status RuntimeImageWriter::AllocateStaticRefs(uint32_t cls, uint32_t n, uint32_t* address) {
  *address = static_cursor_;
  static_cursor_ += 4 * n;
  if (static_cursor_ > plan_.static_bytes_start) Overflow("static area", cls);
  return Status::Ok();
}

void RuntimeImageWriter::Overflow(const char* region, uint32_t owner) {
  if (!overflowed_) {
    overflow_region_ = region;
    overflow_owner_ = owner;
  }
  overflowed_ = true;
}

}  // namespace mivo::image
