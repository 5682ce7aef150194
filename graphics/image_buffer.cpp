#include "graphics/image_buffer.h"

#include <cstdlib>

namespace mivo::graphics {
namespace {

// Plain globals: images are made and freed on the VM thread only.
uint32_t g_limit = 0;
uint32_t g_in_use = 0;

bool OverLimit(uint32_t need) {
  return g_limit != 0 && static_cast<uint64_t>(g_in_use) + need > g_limit;
}

}  // namespace

ImageStatus CheckImageSize(int64_t width, int64_t height, uint32_t* stride, uint32_t* bytes) {
  if (width < 0 || height < 0 || width > kMaxImageWidth || height > kMaxImageHeight) {
    return ImageStatus::kTooLarge;
  }
  uint64_t row = (static_cast<uint64_t>(width) * 2 + 3) & ~uint64_t{3};
  uint64_t total = row * static_cast<uint64_t>(height);
  if (row > 0xFFFF || total > 0x7FFFFFFF) return ImageStatus::kTooLarge;
  *stride = static_cast<uint32_t>(row);
  *bytes = static_cast<uint32_t>(total);
  return ImageStatus::kOk;
}

uint32_t ParseImageBufferLimit(const char* text) {
  if (text == nullptr || *text < '0' || *text > '9') return 0;
  uint64_t value = 0;
  const char* p = text;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + static_cast<uint64_t>(*p - '0');
    if (value > 0xFFFFFFFFu) return 0;
  }
  int shift;
  if (p[0] == 0) shift = 0;
  else if ((p[0] == 'K' || p[0] == 'k') && p[1] == 0) shift = 10;
  else if ((p[0] == 'M' || p[0] == 'm') && p[1] == 0) shift = 20;
  else return 0;
  // The value's top shift + 1 bits must be clear, so that the shifted limit is below 2^31.
  if (value >> (31 - shift) != 0) return 0;
  return static_cast<uint32_t>(value << shift);
}

void SetImageBufferLimit(uint32_t bytes) { g_limit = bytes; }
uint32_t ImageBytesInUse() { return g_in_use; }

ImageStatus AllocatePixels(ImageBuffer* image, int32_t width, int32_t height, bool is_mutable,
                           CollectHook collect, void* collect_context) {
  FreePixels(image);
  uint32_t stride = 0;
  uint32_t need = 0;
  ImageStatus size = CheckImageSize(width, height, &stride, &need);
  if (size != ImageStatus::kOk) return size;
  for (int kind = 0; OverLimit(need); ++kind) {
    if (kind == 2 || collect == nullptr) return ImageStatus::kOutOfMemory;
    collect(collect_context, kind);
  }
  // At least one word, so that an empty image still has a block to name. Zeroed: a decoder that
  // gives up half way leaves black rows, never what the memory held before.
  void* block = std::calloc(need == 0 ? 4 : need, 1);
  if (block == nullptr) return ImageStatus::kOutOfMemory;
  image->handle = 1;
  image->pixels = static_cast<Pixel*>(block);
  image->stride = static_cast<uint16_t>(stride);
  image->width = static_cast<uint16_t>(width);
  image->height = static_cast<uint16_t>(height);
  image->flags = is_mutable ? kImageMutable : 0;
  image->key = 0;
  if (is_mutable) {
    Pixel white = ToRgb565(0xFFFFFF);
    for (int32_t y = 0; y < height; ++y) {
      Pixel* row = PixelRow(*image, y);
      for (int32_t x = 0; x < width; ++x) row[x] = white;
    }
  }
  g_in_use += need;
  return ImageStatus::kOk;
}

void FreePixels(ImageBuffer* image) {
  if (image->handle == 0) return;
  g_in_use -= static_cast<uint32_t>(image->stride) * image->height;
  std::free(image->pixels);
  image->handle = 0;
  image->pixels = nullptr;
}

}  // namespace mivo::graphics
