#include "graphics/image_buffer.h"

#include <cstdlib>
#include <new>
#include <vector>

namespace mivo::graphics {
namespace {

// Plain globals: images are made and freed on the VM thread only (the collector's releases run
// there too).
uint32_t g_limit = 0;
uint32_t g_in_use = 0;

// The table of pixel blocks. A handle is the slot's index + 1 in its low bits and the slot's
// generation above them, so a handle whose block was freed never names the block a later image
// gets in the same slot. Free slots are chained through `next_free`: freeing never allocates.
constexpr uint32_t kIndexBits = 20;                    // a million blocks alive at once
constexpr uint32_t kIndexMask = (1u << kIndexBits) - 1;
constexpr uint32_t kGenerationMask = (1u << 11) - 1;  // handles stay positive as Java ints
constexpr uint32_t kNoSlot = 0xFFFFFFFFu;

struct Slot {
  Pixel* pixels = nullptr;
  uint32_t bytes = 0;
  uint32_t handle = 0;       // 0 while free
  uint32_t generation = 0;
  uint32_t next_free = kNoSlot;
};
std::vector<Slot> g_slots;
uint32_t g_first_free = kNoSlot;
uint32_t g_live_blocks = 0;

bool OverLimit(uint32_t need) {
  return g_limit != 0 && static_cast<uint64_t>(g_in_use) + need > g_limit;
}

// A slot for a new block: its handle, or 0 when the table is full or cannot grow.
uint32_t TakeSlot(Pixel* pixels, uint32_t bytes) {
  uint32_t index = g_first_free;
  if (index == kNoSlot) {
    if (g_slots.size() > kIndexMask - 1) return 0;
    try {
      g_slots.emplace_back();
    } catch (const std::bad_alloc&) {
      return 0;
    }
    index = static_cast<uint32_t>(g_slots.size() - 1);
  } else {
    g_first_free = g_slots[index].next_free;
  }
  Slot& slot = g_slots[index];
  slot.generation = (slot.generation + 1) & kGenerationMask;
  if (slot.generation == 0) slot.generation = 1;
  slot.pixels = pixels;
  slot.bytes = bytes;
  slot.handle = (slot.generation << kIndexBits) | (index + 1);
  slot.next_free = kNoSlot;
  ++g_live_blocks;
  return slot.handle;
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

uint32_t DefaultImageBufferLimit(int32_t screen_width, int32_t screen_height) {
  constexpr uint64_t kBaseLimit = 4u << 20, kBasePixels = 240 * 320, kMostLimit = 1u << 30;
  uint64_t pixels = screen_width > 0 && screen_height > 0 ? uint64_t(screen_width) * uint64_t(screen_height) : 0;
  if (pixels <= kBasePixels) return uint32_t(kBaseLimit);
  uint64_t limit = kBaseLimit * pixels / kBasePixels;
  return uint32_t(limit < kMostLimit ? limit : kMostLimit);
}

void SetImageBufferLimit(uint32_t bytes) { g_limit = bytes; }
uint32_t ImageBytesInUse() { return g_in_use; }

ImageStatus MakeRoomForPixels(int32_t width, int32_t height, CollectHook collect, void* collect_context) {
  uint32_t stride = 0;
  uint32_t need = 0;
  ImageStatus size = CheckImageSize(width, height, &stride, &need);
  if (size != ImageStatus::kOk) return size;
  for (int kind = 0; OverLimit(need); ++kind) {
    if (kind == 2 || collect == nullptr) return ImageStatus::kOutOfMemory;
    collect(collect_context, kind);
  }
  return ImageStatus::kOk;
}

ImageStatus AllocatePixels(ImageBuffer* image, int32_t width, int32_t height, bool is_mutable) {
  FreePixels(image);
  uint32_t stride = 0;
  uint32_t need = 0;
  ImageStatus size = CheckImageSize(width, height, &stride, &need);
  if (size != ImageStatus::kOk) return size;
  if (OverLimit(need)) return ImageStatus::kOutOfMemory;
  // At least one word, so that an empty image still has a block to name. Zeroed: a decoder that
  // gives up half way leaves black rows, never what the memory held before.
  void* block = std::calloc(need == 0 ? 4 : need, 1);
  if (block == nullptr) return ImageStatus::kOutOfMemory;
  uint32_t handle = TakeSlot(static_cast<Pixel*>(block), need);
  if (handle == 0) {
    std::free(block);
    return ImageStatus::kOutOfMemory;
  }
  image->handle = handle;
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
  ReleasePixelHandle(image->handle);
  image->handle = 0;
  image->pixels = nullptr;
}

void ReleasePixelHandle(uint32_t handle) {
  uint32_t index = (handle & kIndexMask) - 1;
  if (handle == 0 || index >= g_slots.size() || g_slots[index].handle != handle) return;
  Slot& slot = g_slots[index];
  std::free(slot.pixels);
  g_in_use -= slot.bytes;
  --g_live_blocks;
  slot.pixels = nullptr;
  slot.bytes = 0;
  slot.handle = 0;
  slot.next_free = g_first_free;
  g_first_free = index;
}

uint32_t LivePixelBlocks() { return g_live_blocks; }

}  // namespace mivo::graphics
