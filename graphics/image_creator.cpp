/*
 * Pixels reach an image in stages: a block is allocated, a palette or key colour may be set, then
 * rows, ARGB values or another image's pixels are written. The steps share the record's flags and
 * key, the alpha plane and the palette table. Row writers only note that transparency may exist,
 * and a last pass over the alpha plane corrects the flags; the ARGB writer settles them itself,
 * and the copies take them from their source.
 */
#include "graphics/image_creator.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace mivo::graphics {
namespace {

constexpr int kPaletteEntries = 256;  // every byte value indexes the table

// Turns the plain function pointer and context of MakeRoomForPixels back into a virtual call, so
// the context must be an ImageStore pointer.
void CollectThroughStore(void* store, int kind) { static_cast<ImageStore*>(store)->Collect(kind); }

}  // namespace

ImageCreator::ImageCreator(ImageStore* store, bool is_mutable) : store_(store), mutable_(is_mutable) {}

ImageCreator::~ImageCreator() { std::free(palette_); }

ImageStatus ImageCreator::Allocate(int32_t width, int32_t height) {
  // The collections come first: they may move the record, whose address is taken after them.
  ImageStatus room = MakeRoomForPixels(width, height, CollectThroughStore, store_);
  if (room != ImageStatus::kOk) return room;
  // This call checks the limit again but never collects, so the record address passed in stays
  // good throughout.
  ImageStatus status = AllocatePixels(store_->Record(), width, height, mutable_);
  // Reported only once a block exists: the store needs its handle to have the pixels freed after
  // the image is gone.
  if (status == ImageStatus::kOk) store_->Attached(store_->Record()->handle);
  return status;
}

// The size comes from the record, so Allocate must have succeeded first.
ImageStatus ImageCreator::NewAlphaPlane() {
  const ImageBuffer* r = store_->Record();
  return store_->NewAlpha(static_cast<uint32_t>(r->width) * r->height);
}

// Each call rewrites all 256 entries, which also wipes a mark left by SetTransparent; set the
// palette first, then the transparent index.
ImageStatus ImageCreator::SetPalette(const uint32_t* entries, int32_t count) {
  if (palette_ == nullptr) {
    palette_ = static_cast<uint32_t*>(std::calloc(kPaletteEntries, sizeof(uint32_t)));
    if (palette_ == nullptr) return ImageStatus::kOutOfMemory;
  }
  if (count < 0) count = 0;
  if (count > kPaletteEntries) count = kPaletteEntries;
  std::memcpy(palette_, entries, static_cast<size_t>(count) * sizeof(uint32_t));
  std::memset(palette_ + count, 0, static_cast<size_t>(kPaletteEntries - count) * sizeof(uint32_t));
  return ImageStatus::kOk;
}

void ImageCreator::SetTransparent(uint32_t rgb, int32_t palette_index) {
  ImageBuffer* r = store_->Record();
  r->flags |= kImageTransparent | kImageKeyColour;
  r->key = ToRgb565(rgb);
  if (palette_index >= 0 && palette_index < kPaletteEntries && palette_ != nullptr) {
    // The mark lifts the entry above 0x00FFFFFF, the test StoreRow uses: 0x00FF0000 becomes
    // 0xFFFF0000 and is stored as the key. Rows written earlier keep their old colour.
    palette_[palette_index] |= 0xFF000000;
  }
}

// Callers must have checked the row and the block; nothing is checked here.
void ImageCreator::StoreRow(int32_t row, const uint8_t* data, bool indexed_only) {
  ImageBuffer* r = store_->Record();
  Pixel* to = PixelRow(*r, row);
  for (int32_t x = 0; x < r->width; ++x) {
    uint8_t b = data[x];
    if (palette_ != nullptr) {
      uint32_t entry = palette_[b];
      to[x] = entry > 0x00FFFFFF ? r->key : ToRgb565(entry);
    } else if (indexed_only) {
      to[x] = 0;
    } else {
      // Each bit field moves to the top of its 8-bit channel: 0xFF gives 0xE0E0C0, and 0x1C gives
      // 0x00E000.
      to[x] = ToRgb565(((b & 0xE0u) << 16) | ((b & 0x1Cu) << 11) | ((b & 3u) << 6));
    }
  }
}

void ImageCreator::WriteRow(int32_t row, const uint8_t* data, const uint8_t* alpha_row, bool rgb24) {
  ImageBuffer* r = store_->Record();
  if (mutable_ || r->handle == 0 || row < 0 || row >= r->height) return;
  uint8_t* alpha = store_->Alpha();
  if (alpha_row != nullptr && alpha != nullptr) {
    // Alpha rows have no padding, unlike pixel rows: at width 3, row 2 starts at byte 6 of the
    // plane but at byte 16 of the pixels.
    std::memcpy(alpha + static_cast<size_t>(row) * r->width, alpha_row, r->width);
    // Provisional: Finish clears the flag again if the whole plane turns out to be 255.
    r->flags |= kImageTransparent;
  }
  if (rgb24) {
    Pixel* to = PixelRow(*r, row);
    for (int32_t x = 0; x < r->width; ++x, data += 3) {
      to[x] = ToRgb565((static_cast<uint32_t>(data[0]) << 16) | (data[1] << 8) | data[2]);
    }
    return;
  }
  StoreRow(row, data, false);
}

void ImageCreator::WriteRowIndexed(int32_t row, const uint8_t* data) {
  ImageBuffer* r = store_->Record();
  if (mutable_ || r->handle == 0 || row < 0 || row >= r->height) return;
  StoreRow(row, data, true);
}

ImageStatus ImageCreator::WriteArgb(const int32_t* argb, int32_t width, int32_t height, bool process_alpha) {
  if (process_alpha) {
    ImageStatus s = NewAlphaPlane();
    if (s != ImageStatus::kOk) return s;
  }
  // Fetched only after NewAlphaPlane, which may collect and move the record. For the same reason
  // argb must not point into the Java heap.
  ImageBuffer* r = store_->Record();
  uint8_t* alpha = store_->Alpha();
  // With no block or a different size nothing is written, and the result is still kOk.
  if (r->handle == 0 || width != r->width || height != r->height) return ImageStatus::kOk;
  bool any_zero = false, any_partial = false;
  for (int32_t y = 0; y < height; ++y) {
    Pixel* to = PixelRow(*r, y);
    const int32_t* from = argb + static_cast<ptrdiff_t>(y) * width;
    for (int32_t x = 0; x < width; ++x) {
      uint32_t v = static_cast<uint32_t>(from[x]);
      to[x] = ToRgb565(v);
      if (process_alpha && alpha != nullptr) {
        uint8_t a = static_cast<uint8_t>(v >> 24);
        alpha[static_cast<ptrdiff_t>(y) * width + x] = a;
        any_zero |= a == 0;
        any_partial |= a != 0 && a != 255;
      }
    }
  }
  // Alphas of 0 and 255 alone give kImageTransparent, a single 128 adds kImagePartialAlpha, and
  // all 255 leaves both clear and drops the plane.
  r->flags = static_cast<uint16_t>(r->flags & ~(kImageTransparent | kImagePartialAlpha));
  if (process_alpha) {
    if (!any_zero && !any_partial) {
      store_->DropAlpha();
    } else {
      r->flags |= kImageTransparent;
      if (any_partial) r->flags |= kImagePartialAlpha;
    }
  }
  return ImageStatus::kOk;
}

void ImageCreator::Finish() {
  ImageBuffer* r = store_->Record();
  // Key-colour images do not take their transparency from the plane, so their flags stay as
  // SetTransparent left them.
  if ((r->flags & kImageTransparent) == 0 || (r->flags & kImageKeyColour) != 0) return;
  const uint8_t* alpha = store_->Alpha();
  size_t n = static_cast<size_t>(r->width) * r->height;
  bool all_opaque = true, partial = false;
  for (size_t i = 0; alpha != nullptr && i < n; ++i) {
    all_opaque &= alpha[i] == 255;
    partial |= alpha[i] != 0 && alpha[i] != 255;
  }
  // An image with no pixels also counts as opaque, since the loop never runs.
  if (alpha == nullptr || all_opaque) {
    r->flags = static_cast<uint16_t>(r->flags & ~(kImageTransparent | kImagePartialAlpha));
    store_->DropAlpha();
    return;
  }
  if (partial) r->flags |= kImagePartialAlpha;
  else r->flags = static_cast<uint16_t>(r->flags & ~kImagePartialAlpha);
}

namespace {

constexpr uint16_t kTransparencyFlags = kImageTransparent | kImagePartialAlpha | kImageKeyColour;

// Replaces only the transparency bits, so the target's own kImageMutable survives: flags 1
// combined with a source's 10 give 11.
void CopyTransparency(const ImageBuffer& from, ImageBuffer* to) {
  to->flags = static_cast<uint16_t>((to->flags & ~kTransparencyFlags) | (from.flags & kTransparencyFlags));
  to->key = from.key;
}

}  // namespace

void ImageCreator::CopyFrom(ImageView src) {
  ImageBuffer* r = store_->Record();
  const ImageBuffer& s = *src.image;
  if (r->handle == 0 || s.handle == 0) return;
  int32_t rows = std::min(r->height, s.height), cols = std::min(r->width, s.width);
  // Equal strides are not enough, because widths 3 and 4 both have a stride of 8; the widths must
  // match too before the rows are copied as one block.
  if (r->stride == s.stride && r->width == s.width) {
    std::memcpy(r->pixels, s.pixels, static_cast<size_t>(r->stride) * rows);
  } else {
    for (int32_t y = 0; y < rows; ++y) std::memcpy(PixelRow(*r, y), PixelRow(s, y), static_cast<size_t>(cols) * 2);
  }
  uint8_t* alpha = store_->Alpha();
  if (alpha != nullptr && src.alpha != nullptr) {
    for (int32_t y = 0; y < rows; ++y) {
      std::memcpy(alpha + static_cast<size_t>(y) * r->width, src.alpha + static_cast<size_t>(y) * s.width, cols);
    }
  }
  CopyTransparency(s, r);
}

DrawStatus ImageCreator::CopyRegion(ImageView src, int32_t transform, int32_t x, int32_t y, int32_t w, int32_t h) {
  ImageBuffer* r = store_->Record();
  GraphicsState g = StateFor(*r, 0);
  RenderContext c = RenderContext::For(g, r);
  BlitRegion region;
  region.src_x = x, region.src_y = y, region.w = w, region.h = h, region.transform = transform;
  region.anchor = kTop | kLeft;
  DrawStatus status = Blit(c, src, region, false, store_->Alpha());
  // Any other status leaves the flags and key untouched by this step.
  if (status == DrawStatus::kDone) CopyTransparency(*src.image, r);
  return status;
}

}  // namespace mivo::graphics
