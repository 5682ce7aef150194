// The pixel record of an image and the process-wide account of image memory.
//
// An ImageBuffer is the fixed record the Java side keeps at the start of an Image's buffer array.
// It names a block of RGB565 pixels that lives outside the Java heap: the collector may move the
// record with its array, but never the pixels, so a routine that resolved the pixel pointer at its
// start can draw without racing a collection. A block exists from AllocatePixels until FreePixels;
// `handle` is non-zero exactly while it exists.
//
// Rows are `stride` bytes apart (a multiple of 4), top row first; pixel x of row y is the 16-bit
// word at pixels + y * stride + 2x. Sizes are bounded by the 16-bit fields: a width or height that
// does not fit, or whose byte count would not fit an int, is refused before anything is allocated.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/color.h"
#include "graphics/image_status.h"

namespace mivo::graphics {

enum ImageFlags : uint16_t {
  kImageMutable = 1,
  kImageTransparent = 2,   // some pixels are not opaque (key colour or alpha plane)
  kImagePartialAlpha = 4,  // the alpha plane holds values other than 0 and 255
  kImageKeyColour = 8,     // transparency by key colour, not by the alpha plane
};

struct ImageBuffer {
  uint32_t owner;   // kept for the Java side; not used here
  uint32_t handle;  // non-zero while the pixel block exists
  Pixel* pixels;
  uint16_t stride;  // bytes per row: (width * 2 + 3) & ~3
  uint16_t width;
  uint16_t height;
  uint16_t flags;   // ImageFlags
  uint16_t key;     // the key colour, valid with kImageKeyColour
};
#if UINTPTR_MAX == 0xFFFFFFFFu
// The layout the Java side allocates (24 bytes at element 0 of a byte array) on the 32-bit target.
static_assert(sizeof(ImageBuffer) == 24);
static_assert(offsetof(ImageBuffer, handle) == 4);
static_assert(offsetof(ImageBuffer, pixels) == 8);
static_assert(offsetof(ImageBuffer, stride) == 12);
static_assert(offsetof(ImageBuffer, width) == 14);
static_assert(offsetof(ImageBuffer, height) == 16);
static_assert(offsetof(ImageBuffer, flags) == 18);
static_assert(offsetof(ImageBuffer, key) == 20);
#endif

inline Pixel* PixelRow(const ImageBuffer& image, int32_t y) {
  return reinterpret_cast<Pixel*>(reinterpret_cast<uint8_t*>(image.pixels) +
                                  static_cast<ptrdiff_t>(y) * image.stride);
}

// The stride must fit its 16-bit field: (32766 * 2 + 3) & ~3 = 65532, one more pixel gives 65536.
constexpr int32_t kMaxImageWidth = 32766;
// The height field is 16 bits, and Graphics keeps its sizes in 15 bits.
constexpr int32_t kMaxImageHeight = 32767;

// Checks a requested size and gives its stride and pixel bytes: kTooLarge when a side is negative
// or above its maximum or the bytes would not fit an int (never true once the sides are bounded,
// but checked here so that no caller relies on that arithmetic).
ImageStatus CheckImageSize(int64_t width, int64_t height, uint32_t* stride, uint32_t* bytes);

// What the account asks of its owner before it refuses a request over the limit: a collection
// (kind 0), then a collection with compaction (kind 1); finalized images give their bytes back.
using CollectHook = void (*)(void* context, int kind);

// The image-memory limit from the text of the system property: a decimal number with no suffix,
// K/k (KB) or M/m (MB). Answers 0 (no limit) for anything else, an empty text, or a number whose
// shifted value would not fit 32 bits.
uint32_t ParseImageBufferLimit(const char* text);
// 0: no limit.
void SetImageBufferLimit(uint32_t bytes);
// Pixel bytes of every live block.
uint32_t ImageBytesInUse();

// Sizes the record and attaches a new pixel block: kTooLarge for a refused size, kOutOfMemory
// when the limit is still passed after both collections or the block cannot be had. A mutable
// image starts white. A block the record had before is freed first.
ImageStatus AllocatePixels(ImageBuffer* image, int32_t width, int32_t height, bool is_mutable,
                           CollectHook collect = nullptr, void* collect_context = nullptr);
// Frees the block and gives its bytes back to the account; nothing when there is none.
void FreePixels(ImageBuffer* image);

}  // namespace mivo::graphics
