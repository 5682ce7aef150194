/*
 * Copies pixels between caller arrays and image buffers, converting formats on the way. All three
 * entry points refuse bad formats first, then let CheckRows prove that the rows fit the array, so
 * the loops index it without further tests. Drawing clips the box on the target and maps its first
 * visible pixel back to a source entry, from which it walks by fixed steps. Reading instead tests
 * each image position through PixelAt.
 */
#include "graphics/direct_pixels.h"

#include <cstring>

namespace mivo::graphics {
namespace {

// Range refusals shared by the readers and the writer: rows of w entries, scan apart from offset.
DrawStatus CheckRows(int32_t length, int32_t offset, int32_t scan, int32_t w, int32_t h) {
  if (w < 0 || h < 0) return DrawStatus::kIllegalArgument;
  if (offset < 0 || scan < 0) return DrawStatus::kIndexOutOfBounds;
  if (w == 0 || h == 0) return DrawStatus::kDone;
  // As scan is not negative, the last row reaches furthest. Offset 2, scan 10, w 4 and h 3 need 2
  // + 20 + 4 = 26 entries. The 64-bit sum keeps large arguments from wrapping into a small,
  // accepted value.
  if (int64_t{offset} + int64_t{scan} * (h - 1) + w > length) return DrawStatus::kIndexOutOfBounds;
  return DrawStatus::kDone;
}

// The first row a reader must write: with scan 0 every row lands on the same entries and only the
// last one stays, so a height of 2^31 - 1 costs one row, not two billion.
int32_t FirstRowKept(int32_t scan, int32_t h) { return scan == 0 ? h - 1 : 0; }

bool Is16BitFormat(int32_t format) {
  return format == kFormat444 || format == kFormat4444 || format == kFormat565;
}

// Writes one source pixel of the format over *to.
inline void Put16(Pixel* to, uint16_t p, int32_t format, bool alpha_nibble) {
  if (format == kFormat565) {
    *to = p;
    return;
  }
  Pixel rgb = Rgb565From444(p);
  uint32_t a = p >> 12;
  // Nibble 15 is stored because blending would give it only 30/32 of the source. Nibble 8 becomes
  // alpha 128, a weight of 16/32.
  if (!alpha_nibble || a == 15) {
    *to = rgb;
  } else if (a != 0) {
    *to = Blend565(*to, rgb, a << 4);
  }
}

// Pixel (x, y) of image, or nullptr outside it.
const Pixel* PixelAt(const ImageBuffer* image, int64_t x, int64_t y) {
  // Coordinates are 64-bit because callers add a column or row to a start that may already be near
  // the int32_t limit; such positions must test as outside, not wrap.
  if (image == nullptr || image->handle == 0 || x < 0 || y < 0 || x >= image->width || y >= image->height) {
    return nullptr;
  }
  return PixelRow(*image, static_cast<int32_t>(y)) + x;
}

// The alpha of a pixel inside the image: from a see-through image's alpha plane, else opaque.
uint32_t AlphaAt(const ImageView& image, int64_t x, int64_t y) {
  const uint8_t* plane = image.AlphaForDrawing();
  return plane == nullptr ? 255u : plane[y * image.image->width + x];
}

}  // namespace

DrawStatus DrawPixels16(RenderContext& c, const uint16_t* pixels, int32_t length, int32_t offset, int32_t scan,
                        int32_t x, int32_t y, int32_t w, int32_t h, int32_t transform, int32_t format,
                        bool transparency) {
  if (!Is16BitFormat(format) || transform < 0 || transform > 7) return DrawStatus::kIllegalArgument;
  DrawStatus rows = CheckRows(length, offset, scan, w, h);
  // Refusals come first: a negative offset is reported even when the size is 0 or nothing would be
  // drawn.
  if (rows != DrawStatus::kDone || w == 0 || h == 0 || c.Empty()) return rows;
  bool turned = transform >= 4;
  int64_t dw = turned ? h : w, dh = turned ? w : h;
  int32_t x0, y0, x1, y1;
  if (!ClipBox(c, x, y, dw, dh, &x0, &y0, &x1, &y1)) return DrawStatus::kDone;
  Walk wk = WalkFor(transform, w, h);
  // How far the clipped corner lies inside the drawn box. The walk turns this into source column u
  // and row v, so pixels cut off at the left or top are skipped in the source as well, under every
  // transform.
  int64_t i0 = x0 - int64_t{x}, j0 = y0 - int64_t{y};
  int64_t u = wk.u0 + wk.du_i * i0 + wk.du_j * j0;
  int64_t v = wk.v0 + wk.dv_i * i0 + wk.dv_j * j0;
  // Column and row moves folded into one distance in array entries. With scan 10, a walk that goes
  // down one source row per target pixel has step_i 10, and one that goes left one column per
  // target row has step_j -1.
  const ptrdiff_t step_i = wk.du_i + static_cast<ptrdiff_t>(wk.dv_i) * scan;
  const ptrdiff_t step_j = wk.du_j + static_cast<ptrdiff_t>(wk.dv_j) * scan;
  const uint16_t* from_row = pixels + offset + v * scan + u;
  bool alpha_nibble = transparency && format == kFormat4444;
  int32_t n = x1 - x0;
  for (int32_t row = y0; row < y1; ++row, from_row += step_j) {
    Pixel* to = PixelRow(*c.target, row) + x0;
    // Entries already in the buffer's format and in consecutive order can be copied as a block.
    // The continue still advances from_row, since that step is in the loop header.
    if (format == kFormat565 && step_i == 1) {
      std::memcpy(to, from_row, static_cast<size_t>(n) * 2);
      Cover(c, x0, row, n);
      continue;
    }
    const uint16_t* from = from_row;
    for (int32_t i = 0; i < n; ++i, from += step_i) Put16(to + i, *from, format, alpha_nibble);
    if (c.coverage == nullptr) continue;
    from = from_row;
    // A second pass over the same entries records the coverage. Times 17 spreads the nibble over
    // 0-255: 0 stays 0, 8 gives 136 and 15 gives 255. Without transparency, or in another format,
    // each pixel counts as fully covered.
    for (int32_t i = 0; i < n; ++i, from += step_i) Cover(c, x0 + i, row, 1, alpha_nibble ? (*from >> 12) * 17u : 255);
  }
  return DrawStatus::kDone;
}

DrawStatus GetPixels16(ImageView image, uint16_t* pixels, int32_t length, int32_t offset, int32_t scan,
                       int32_t x, int32_t y, int32_t w, int32_t h, int32_t format) {
  if (!Is16BitFormat(format)) return DrawStatus::kIllegalArgument;
  DrawStatus rows = CheckRows(length, offset, scan, w, h);
  if (rows != DrawStatus::kDone || w == 0 || h == 0) return rows;
  for (int32_t j = FirstRowKept(scan, h); j < h; ++j) {
    uint16_t* to = pixels + offset + int64_t{j} * scan;
    for (int32_t i = 0; i < w; ++i) {
      const Pixel* p = PixelAt(image.image, int64_t{x} + i, int64_t{y} + j);
      if (p == nullptr) {
        to[i] = 0;
      } else if (format == kFormat565) {
        to[i] = *p;
      } else {
        // Drops the low four bits of the alpha and moves the rest to the top nibble: 0xB7 becomes
        // 0xB000, and an opaque 255 becomes 0xF000.
        uint32_t alpha = format == kFormat4444 ? AlphaAt(image, int64_t{x} + i, int64_t{y} + j) >> 4 << 12 : 0;
        to[i] = static_cast<uint16_t>(Rgb444From565(*p) | alpha);
      }
    }
  }
  return DrawStatus::kDone;
}

DrawStatus GetPixels32(ImageView image, int32_t* pixels, int32_t length, int32_t offset, int32_t scan,
                       int32_t x, int32_t y, int32_t w, int32_t h, int32_t format) {
  if (format != kFormat888 && format != kFormat8888) return DrawStatus::kIllegalArgument;
  DrawStatus rows = CheckRows(length, offset, scan, w, h);
  if (rows != DrawStatus::kDone || w == 0 || h == 0) return rows;
  for (int32_t j = FirstRowKept(scan, h); j < h; ++j) {
    int32_t* to = pixels + offset + int64_t{j} * scan;
    for (int32_t i = 0; i < w; ++i) {
      const Pixel* p = PixelAt(image.image, int64_t{x} + i, int64_t{y} + j);
      uint32_t alpha = p != nullptr && format == kFormat8888 ? AlphaAt(image, int64_t{x} + i, int64_t{y} + j) << 24 : 0;
      // The low bits lost in RGB565 stay zero, so opaque white reads back as 0xFFF8FCF8 in format
      // 8888.
      to[i] = p == nullptr ? 0 : static_cast<int32_t>(FromRgb565(*p) | alpha);
    }
  }
  return DrawStatus::kDone;
}

}  // namespace mivo::graphics
