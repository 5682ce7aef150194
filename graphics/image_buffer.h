// The pixel record of an image and the process-wide account of image memory.
//
// An ImageBuffer is the fixed record the Java side keeps at the start of an Image's buffer array.
// It names a block of RGB565 pixels that lives outside the Java heap: the collector may move the
// record with its array, but never the pixels, so a routine that resolved the pixel pointer at its
// start can draw without racing a collection. A block exists from AllocatePixels until FreePixels
// or ReleasePixelHandle; `handle` is non-zero while it exists and names it in a table of blocks.
// The handle, not the record, is what the Java side gives the collector to watch: the record
// lies in a heap array that dies with its Image, so the collector's release of an unreachable
// Image finds the block by its handle alone (ReleasePixelHandle) without touching the heap.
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
  uint32_t handle;  // the pixel block's handle, non-zero while the block exists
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
// A collection may move every heap object, the records among them.
using CollectHook = void (*)(void* context, int kind);

// The image-memory limit from the text of the system property: a decimal number with no suffix,
// K/k (KB) or M/m (MB). Answers 0 (no limit) for anything else, an empty text, or a number whose
// shifted value would not fit 32 bits.
uint32_t ParseImageBufferLimit(const char* text);
// The limit when the property is not set: 4 MB for a 240 x 320 screen or a smaller one, and in
// proportion to the pixels of a larger screen (16 MB at 480 x 640), so that a program written
// for the screen it runs on can hold its screen-sized images; at most 1 GB.
uint32_t DefaultImageBufferLimit(int32_t screen_width, int32_t screen_height);
// 0: no limit.
void SetImageBufferLimit(uint32_t bytes);
// Pixel bytes of every live block.
uint32_t ImageBytesInUse();

// May collect. Makes room in the account for a width x height block: kTooLarge for a refused
// size; over the limit, a collection of each kind in turn until the block fits, and kOutOfMemory
// when it still does not. Call it before taking the address of the record the block goes to.
ImageStatus MakeRoomForPixels(int32_t width, int32_t height, CollectHook collect, void* collect_context);
// Sizes the record and attaches a new pixel block (never collects): kTooLarge for a refused size,
// kOutOfMemory when the block would pass the limit or cannot be had. A mutable image starts
// white. A block the record had before is freed first.
ImageStatus AllocatePixels(ImageBuffer* image, int32_t width, int32_t height, bool is_mutable);
// Frees the block and gives its bytes back to the account; nothing when there is none.
void FreePixels(ImageBuffer* image);
// Frees the block a handle names and gives its bytes back; nothing for 0 or a handle whose block
// is gone (a slot's generation changes with each block it holds, so an old handle misses the new block). Touches no heap object, so the collector may
// call it for an Image it found unreachable.
void ReleasePixelHandle(uint32_t handle);
// Blocks alive now.
uint32_t LivePixelBlocks();

}  // namespace mivo::graphics
