// WBMP decoding (type 0: one bit per pixel, 1 white).
#include <memory>
#include <new>

#include "graphics/byte_reader.h"
#include "graphics/decode.h"

namespace mivo::graphics {
namespace {

// Big-endian groups of 7 bits, a set top bit meaning that another byte follows. At most five
// bytes: anything longer cannot be a 32-bit value.
bool ReadMultiByte(ByteReader* in, uint32_t* out) {
  uint64_t v = 0;
  for (int k = 0; k < 5; ++k) {
    uint8_t b;
    if (!in->U8(&b)) return false;
    v = (v << 7) | (b & 0x7F);
    if ((b & 0x80) == 0) {
      if (v > 0x7FFFFFFF) return false;  // negative as a Java int
      *out = static_cast<uint32_t>(v);
      return true;
    }
  }
  return false;
}

}  // namespace

ImageStatus DecodeWbmp(ImageCreator& creator, const uint8_t* data, size_t length) {
  static const uint32_t kBlackWhite[2] = {0x000000, 0xFFFFFF};
  ImageStatus s = creator.SetPalette(kBlackWhite, 2);
  if (s != ImageStatus::kOk) return s;
  ByteReader in(data, length);
  uint32_t type, width, height;
  uint8_t fixed;
  if (!ReadMultiByte(&in, &type) || type != 0 || !in.U8(&fixed) || fixed != 0 || !ReadMultiByte(&in, &width) ||
      !ReadMultiByte(&in, &height)) {
    return ImageStatus::kMalformed;
  }
  s = creator.Allocate(static_cast<int32_t>(width), static_cast<int32_t>(height));
  if (s != ImageStatus::kOk) return s;
  if (height == 0) return ImageStatus::kGaveUp;
  size_t row_bytes = (static_cast<size_t>(width) + 7) >> 3;
  if (row_bytes != 0 && in.Left() / row_bytes < height) return ImageStatus::kMalformed;
  std::unique_ptr<uint8_t[]> row(new (std::nothrow) uint8_t[width + 1]);
  if (row == nullptr) return ImageStatus::kOutOfMemory;
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* bits = nullptr;
    in.Bytes(row_bytes, &bits);
    for (uint32_t x = 0; x < width; ++x) row[x] = (bits[x >> 3] >> (7 - (x & 7))) & 1;
    creator.WriteRowIndexed(static_cast<int32_t>(y), row.get());
  }
  creator.Finish();
  return ImageStatus::kOk;
}

}  // namespace mivo::graphics
