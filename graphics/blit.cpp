/*
 * Copies 16-bit pixels between images, within one image, and to and from ARGB arrays. The drawing
 * calls check their arguments, then cut the destination box to the context's clip with ClipBox and
 * shift the source start by what was cut off, so the inner loops need no bounds tests. DrawImage
 * and DrawRegion end in Blit, which handles transforms, key colour and alpha; DrawTiles calls it
 * only for tile images with transparency and copies rows itself otherwise. When the context has a
 * coverage plane, each drawing path updates it along with the pixels. GetRgb only reads an image
 * and needs no context.
 */
#include "graphics/blit.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "graphics/word_runs.h"

namespace mivo::graphics {

// The key colour wins: an image flagged with it gets null here even if it has an alpha plane, so
// callers never have to weigh both.
const uint8_t* ImageView::AlphaForDrawing() const {
  if (image == nullptr || (image->flags & kImageTransparent) == 0 || (image->flags & kImageKeyColour) != 0) {
    return nullptr;
  }
  return alpha;
}

// For example, kTransRot90 on a 3 x 2 region gives {0, 1, 0, -1, 1, 0}: the first destination row
// reads (0, 1) then (0, 0), the second starts at (1, 1), and the result is 2 wide and 3 high. Any
// number not listed walks as no transform.
Walk WalkFor(int32_t transform, int32_t w, int32_t h) {
  switch (transform) {
    case kTransMirrorRot180: return {0, h - 1, 1, 0, 0, -1};
    case kTransMirror: return {w - 1, 0, -1, 0, 0, 1};
    case kTransRot180: return {w - 1, h - 1, -1, 0, 0, -1};
    case kTransMirrorRot270: return {0, 0, 0, 1, 1, 0};
    case kTransRot90: return {0, h - 1, 0, -1, 1, 0};
    case kTransRot270: return {w - 1, 0, 0, 1, -1, 0};
    case kTransMirrorRot90: return {w - 1, h - 1, 0, -1, -1, 0};
    default: return {0, 0, 1, 0, 0, 1};
  }
}

bool ClipBox(const RenderContext& c, int64_t x, int64_t y, int64_t w, int64_t h, int32_t* x0, int32_t* y0,
             int32_t* x1, int32_t* y1) {
  // The sums are 64-bit, so a box near the end of the int32 range cannot wrap into view. A box at
  // x = -5 of width 10 under a clip from 0 to 240 leaves [0, 5). On false the outputs are left
  // unset.
  int64_t l = std::max<int64_t>(x, c.left), t = std::max<int64_t>(y, c.top);
  int64_t r = std::min<int64_t>(x + w, c.right), b = std::min<int64_t>(y + h, c.bottom);
  if (l >= r || t >= b) return false;
  *x0 = static_cast<int32_t>(l), *y0 = static_cast<int32_t>(t);
  *x1 = static_cast<int32_t>(r), *y1 = static_cast<int32_t>(b);
  return true;
}

namespace {

// The anchor point moved to the top left corner of a box of size (w, h).
void ApplyAnchor(int32_t anchor, int64_t w, int64_t h, int64_t* x, int64_t* y) {
  // With no bit set the point is already the left or top edge. Centre is tested first and wins if
  // both bits are given; an odd size rounds down, so width 5 moves left by 2.
  if (anchor & kHCenter) *x -= w / 2;
  else if (anchor & kRight) *x -= w;
  if (anchor & kVCenter) *y -= h / 2;
  else if (anchor & kBottom) *y -= h;
}

}  // namespace

namespace {

// One row a blit read: the pixels from `from` step by step, and the alpha bytes when they decide.
struct RowSource {
  const Pixel* from;
  // Negative for mirrored walks and a whole source row for turned ones.
  ptrdiff_t step;
  const uint8_t* alpha;  // null: the key colour (when keyed) or nothing decides
  ptrdiff_t alpha_step;
  bool keyed;
  Pixel key;
  // True when alpha bytes are weights; otherwise any non-zero byte means opaque.
  bool partial;
};

// The coverage of one row a blit writes.
void CoverRow(const RenderContext& c, int32_t row, int32_t x0, int32_t n, RowSource s) {
  // s is a copy, so stepping it here leaves the caller's row start in place for its own step to
  // the next row.
  for (int32_t i = 0; i < n; ++i, s.from += s.step) {
    // A key pixel covers nothing. When an alpha pointer is set, its byte replaces this value,
    // under the same rule Blit uses for the pixels: without partial, 1 counts as 255.
    uint32_t k = s.keyed && *s.from == s.key ? 0 : 255;
    if (s.alpha != nullptr) {
      k = s.partial ? *s.alpha : (*s.alpha != 0 ? 255 : 0);
      s.alpha += s.alpha_step;
    }
    Cover(c, x0 + i, row, 1, k);
  }
}

}  // namespace

DrawStatus Blit(RenderContext& c, ImageView src, const BlitRegion& r, bool use_transparency,
                uint8_t* dest_alpha) {
  // src.image must not be null, since it is read before any check.
  const ImageBuffer& s = *src.image;
  if (r.src_x < 0 || r.src_y < 0 || r.w < 0 || r.h < 0 || static_cast<int64_t>(r.src_x) + r.w > s.width ||
      static_cast<int64_t>(r.src_y) + r.h > s.height) {
    return DrawStatus::kIllegalArgument;
  }
  // Comes after the range check, so a region outside the source is refused even when it is empty
  // or nothing of it would show.
  if (r.w == 0 || r.h == 0 || s.handle == 0 || c.Empty()) return DrawStatus::kDone;
  bool turned = r.transform >= 4;
  int64_t dw = turned ? r.h : r.w, dh = turned ? r.w : r.h;
  int64_t x = r.x, y = r.y;
  // The anchor works on the size as drawn: a 16 x 8 region under transform 5 is placed as 8 x 16.
  ApplyAnchor(r.anchor, dw, dh, &x, &y);
  int32_t x0, y0, x1, y1;
  if (!ClipBox(c, x, y, dw, dh, &x0, &y0, &x1, &y1)) return DrawStatus::kDone;
  Walk wk = WalkFor(r.transform, r.w, r.h);
  // i0 and j0 count the destination columns and rows the clip cut off, and the walk is advanced by
  // them. With the 3 x 2 region under kTransRot90 and one column cut, i0 = 1 moves the start from
  // (0, 1) to (0, 0).
  int32_t i0 = static_cast<int32_t>(x0 - x), j0 = static_cast<int32_t>(y0 - y);
  int32_t u = r.src_x + wk.u0 + wk.du_i * i0 + wk.du_j * j0;
  int32_t v = r.src_y + wk.v0 + wk.dv_i * i0 + wk.dv_j * j0;
  // Steps in pixels of the source block and of its alpha plane.
  const ptrdiff_t px_row = s.stride / 2;
  // Turns the walk's steps into pointer steps. With a stride of 480 bytes, px_row is 240:
  // kTransRot180 steps -1 and -240, kTransRot90 steps -240 and 1. The alpha plane has rows of
  // width bytes without padding, so its steps are computed separately.
  const ptrdiff_t step_i = wk.du_i + wk.dv_i * px_row, step_j = wk.du_j + wk.dv_j * px_row;
  const ptrdiff_t a_step_i = wk.du_i + wk.dv_i * s.width, a_step_j = wk.du_j + wk.dv_j * s.width;
  const Pixel* from_row = s.pixels + v * px_row + u;
  const uint8_t* alpha = src.AlphaForDrawing();
  const uint8_t* alpha_row = alpha != nullptr ? alpha + static_cast<ptrdiff_t>(v) * s.width + u : nullptr;
  // key and by_alpha are never both true, because AlphaForDrawing returns null for key colour
  // images.
  bool key = use_transparency && (s.flags & kImageTransparent) && (s.flags & kImageKeyColour);
  bool by_alpha = use_transparency && alpha != nullptr;
  bool partial = (s.flags & kImagePartialAlpha) != 0;
  // When the source has no deciding alpha, dest_alpha is not written at all, so its contents must
  // already be right for the caller.
  bool copy_alpha = !use_transparency && dest_alpha != nullptr && alpha != nullptr;
  int32_t n = x1 - x0;
  if (c.coverage != nullptr) {
    // Before the pixels, in a pass of its own, so that the copying loops below stay as tight as
    // they are for every other target.
    RowSource rows{from_row, step_i, by_alpha ? alpha_row : nullptr, a_step_i, key, s.key, partial};
    for (int32_t row = y0; row < y1; ++row, rows.from += step_j) {
      CoverRow(c, row, x0, n, rows);
      if (rows.alpha != nullptr) rows.alpha += a_step_j;
    }
  }
  // Only for an unturned, unmirrored copy with no per-pixel decision, where each row is one
  // contiguous run.
  if (&s == c.target && !key && !by_alpha && !copy_alpha && step_i == 1 && step_j == px_row) {
    // An image drawn into itself moves as copyArea moves it: every row is read before it is
    // overwritten, so the result is the original's picture, not a smear of rows already moved.
    size_t bytes = static_cast<size_t>(n) * 2;
    for (int32_t k = 0; k < y1 - y0; ++k) {
      // v is the source row of the first visible row. With y0 = 10, v = 4 and 20 rows, row 29 is
      // written first from row 23, before row 23 is itself overwritten. memmove takes care of
      // overlap within a row.
      int32_t row = y0 <= v ? y0 + k : y1 - 1 - k;
      std::memmove(PixelRow(*c.target, row) + x0, from_row + (row - y0) * px_row, bytes);
    }
    return DrawStatus::kDone;
  }
  for (int32_t row = y0; row < y1; ++row) {
    Pixel* to = PixelRow(*c.target, row) + x0;
    const Pixel* from = from_row;
    const uint8_t* a = alpha_row;
    if (key) {
      for (int32_t i = 0; i < n; ++i, from += step_i) {
        if (*from != s.key) to[i] = *from;
      }
    } else if (by_alpha) {
      for (int32_t i = 0; i < n; ++i, from += step_i, a += a_step_i) {
        uint8_t k = *a;
        if (k == 0) continue;
        // Full alpha, or any non-zero alpha in an image without partial alpha, is a plain copy;
        // only real in-between weights pay for a blend.
        to[i] = (k == 255 || !partial) ? *from : Blend565(to[i], *from, k);
      }
    } else if (step_i == 1) {
      // The source pixels lie next to each other here, so the row goes as one run; mirrored and
      // turned walks need the loop below.
      CopyPixels(to, from, n);
    } else {
      for (int32_t i = 0; i < n; ++i, from += step_i) to[i] = *from;
    }
    if (copy_alpha) {
      uint8_t* da = dest_alpha + static_cast<ptrdiff_t>(row) * c.target->width + x0;
      a = alpha_row;
      for (int32_t i = 0; i < n; ++i, a += a_step_i) da[i] = *a;
    }
    from_row += step_j;
    if (alpha_row != nullptr) alpha_row += a_step_j;
  }
  return DrawStatus::kDone;
}

DrawStatus DrawImage(RenderContext& c, ImageView src, int32_t x, int32_t y, int32_t anchor) {
  if (!AnchorValid(anchor, kBaseline)) return DrawStatus::kIllegalArgument;
  BlitRegion r;
  r.x = x, r.y = y, r.anchor = anchor, r.w = src.image->width, r.h = src.image->height;
  // The region is the image's own size from (0, 0), so Blit's range check holds. Unlike
  // DrawRegion, the source may be the target, which Blit has a path for.
  return Blit(c, src, r, true);
}

DrawStatus DrawRegion(RenderContext& c, ImageView src, const BlitRegion& r) {
  // The transform must be checked here because Blit does not: 8 or more would swap the
  // destination's sides there while WalkFor walked the source unturned, reading outside the
  // region.
  if (src.image == c.target || r.w < 0 || r.h < 0 || r.src_x < 0 || r.src_y < 0 || r.transform < 0 ||
      r.transform > 7 || !AnchorValid(r.anchor, kBaseline)) {
    return DrawStatus::kIllegalArgument;
  }
  return Blit(c, src, r, true);
}

DrawStatus DrawTiles(RenderContext& c, ImageView tiles, const TileGrid& g) {
  if (g.w < 1 || g.h < 1 || g.across < 0 || g.down < 0) return DrawStatus::kIllegalArgument;
  const int64_t n = int64_t{g.across} * g.down;
  // This pass checks every cell, including those the clip hides, before anything is drawn, so a
  // refused grid leaves the target untouched.
  bool any = false;
  for (int64_t k = 0; k < n; ++k) {
    int32_t t = g.cells[k];
    if (t == 0) continue;
    // The tile number is tested before it indexes tile_x and tile_y, and the image pointer before
    // its size is read.
    if (t < 0 || t >= g.tiles || tiles.image == nullptr || g.tile_x[t] < 0 || g.tile_y[t] < 0 ||
        int64_t{g.tile_x[t]} + g.w > tiles.image->width || int64_t{g.tile_y[t]} + g.h > tiles.image->height) {
      return DrawStatus::kIllegalArgument;
    }
    any = true;
  }
  // A grid of empty cells succeeds even with a null tile image. Past this line at least one cell
  // has proved the image non-null.
  if (!any) return DrawStatus::kDone;
  if (tiles.image == c.target) return DrawStatus::kIllegalArgument;
  const ImageBuffer& s = *tiles.image;
  if (s.handle == 0 || c.Empty()) return DrawStatus::kDone;
  // The cells the clip shows: columns [col0, col1), rows [row0, row1).
  auto first = [](int64_t offset, int32_t size) { return offset <= 0 ? int64_t{0} : offset / size; };
  auto end = [](int64_t offset, int32_t size) { return offset <= 0 ? int64_t{0} : (offset + size - 1) / size; };
  // The first column rounds down and the end rounds up, so partly visible cells are kept. With g.x
  // = -20, g.w = 16 and a clip from 0 to 240, col0 = 20 / 16 = 1 (pixels -4 to 11) and col1 = 275
  // / 16 = 17, whose last cell starts at 236.
  const int32_t col0 = static_cast<int32_t>(first(int64_t{c.left} - g.x, g.w));
  const int32_t col1 = static_cast<int32_t>(std::min<int64_t>(g.across, end(int64_t{c.right} - g.x, g.w)));
  const int32_t row0 = static_cast<int32_t>(first(int64_t{c.top} - g.y, g.h));
  const int32_t row1 = static_cast<int32_t>(std::min<int64_t>(g.down, end(int64_t{c.bottom} - g.y, g.h)));
  // Plain means no pixel needs a test, by alpha or by key, so a cell can go as row copies.
  const bool plain = tiles.AlphaForDrawing() == nullptr &&
                     !((s.flags & kImageTransparent) != 0 && (s.flags & kImageKeyColour) != 0);
  const ptrdiff_t px_row = s.stride / 2;
  for (int32_t row = row0; row < row1; ++row) {
    const int64_t cy = g.y + int64_t{row} * g.h;
    const int32_t top = static_cast<int32_t>(std::max<int64_t>(cy, c.top));
    const int32_t bottom = static_cast<int32_t>(std::min<int64_t>(cy + g.h, c.bottom));
    const int32_t* cell = g.cells + static_cast<ptrdiff_t>(row) * g.across;
    for (int32_t col = col0; col < col1; ++col) {
      const int32_t t = cell[col];
      if (t == 0) continue;
      const int64_t cx = g.x + int64_t{col} * g.w;
      if (!plain) {
        BlitRegion r;
        r.x = static_cast<int32_t>(cx), r.y = static_cast<int32_t>(cy);
        r.src_x = g.tile_x[t], r.src_y = g.tile_y[t], r.w = g.w, r.h = g.h;
        // Blit clips the cell itself. Its status can be dropped because the first pass has already
        // proved the tile lies inside the image.
        Blit(c, tiles, r, true);
        continue;
      }
      const int32_t left = static_cast<int32_t>(std::max<int64_t>(cx, c.left));
      const int32_t right = static_cast<int32_t>(std::min<int64_t>(cx + g.w, c.right));
      // Skips the part of the tile the clip cut off: a cell at cy = -4 under a clip top of 0
      // starts reading at the tile's row 4.
      const Pixel* from = s.pixels + (g.tile_y[t] + (top - cy)) * px_row + g.tile_x[t] + (left - cx);
      CopyPixelRows(PixelRow(*c.target, top) + left, c.target->stride / 2, from, px_row, right - left, bottom - top);
      if (c.coverage != nullptr) {
        for (int32_t y = top; y < bottom; ++y) Cover(c, left, y, right - left);
      }
    }
  }
  return DrawStatus::kDone;
}

DrawStatus CopyArea(RenderContext& c, int32_t xs, int32_t ys, int32_t w, int32_t h, int32_t xd, int32_t yd,
                    int32_t anchor) {
  const ImageBuffer& img = *c.target;
  if (xs < 0 || ys < 0 || static_cast<int64_t>(xs) + w > img.width || static_cast<int64_t>(ys) + h > img.height) {
    return DrawStatus::kIllegalArgument;
  }
  // Zero and negative sizes draw nothing, but only after the range check: on an image 240 wide, xs
  // = 300 with w = 0 is still refused.
  if (w <= 0 || h <= 0 || c.Empty()) return DrawStatus::kDone;
  int64_t x = xd, y = yd;
  ApplyAnchor(anchor, w, h, &x, &y);
  int32_t x0, y0, x1, y1;
  if (!ClipBox(c, x, y, w, h, &x0, &y0, &x1, &y1)) return DrawStatus::kDone;
  // What the clip cut from the destination is skipped in the source too: xs = 20 copied to x = -5
  // starts at x0 = 0 and reads from sx = 25.
  int32_t sx = static_cast<int32_t>(xs + (x0 - x)), sy = static_cast<int32_t>(ys + (y0 - y));
  size_t bytes = static_cast<size_t>(x1 - x0) * 2;
  int32_t rows = y1 - y0;
  // Rows move top to bottom when the destination starts above the source, else bottom to top,
  // so that no row is overwritten before it is read. A target that keeps coverage moves it along:
  // what was see-through stays so in its new place.
  auto move_row = [&](int32_t k) {
    // memmove, because source and destination may overlap within the same row.
    std::memmove(PixelRow(img, y0 + k) + x0, PixelRow(img, sy + k) + sx, bytes);
    if (c.coverage != nullptr) {
      std::memmove(c.coverage + static_cast<ptrdiff_t>(y0 + k) * img.width + x0,
                   c.coverage + static_cast<ptrdiff_t>(sy + k) * img.width + sx, static_cast<size_t>(x1 - x0));
    }
  };
  // When y0 equals sy either order works, since each row then only overlaps itself.
  if (y0 < sy) {
    for (int32_t k = 0; k < rows; ++k) move_row(k);
  } else {
    for (int32_t k = rows - 1; k >= 0; --k) move_row(k);
  }
  return DrawStatus::kDone;
}

namespace {

// The rows [offset, offset + w) + k * scan for k in [0, h) lie inside an array of `length`.
bool RowsInside(int64_t length, int64_t offset, int64_t scan, int64_t w, int64_t h) {
  // Testing the first and last rows is enough, as the ones between lie between them. A negative
  // scan is allowed: length 100, offset 90, scan -10, w = 10 and h = 10 give last = 0, which fits.
  // h must be at least 1, which both callers ensure by returning early on 0.
  int64_t last = offset + scan * (h - 1);
  return offset >= 0 && offset + w <= length && last >= 0 && last + w <= length;
}

}  // namespace

DrawStatus DrawRgb(RenderContext& c, const int32_t* argb, int32_t length, int32_t offset, int32_t scan,
                   int32_t x, int32_t y, int32_t w, int32_t h, bool process_alpha) {
  if (w == 0 || h == 0) return DrawStatus::kDone;  // before any range check
  // Only the entries the rows read count: one row of a wide picture's scan length is in range
  // however long that scan is (a game's one-row buffer drawn with the screen's width as its scan).
  if (w < 0 || h < 0 || !RowsInside(length, offset, scan, w, h)) {
    return DrawStatus::kIndexOutOfBounds;
  }
  int32_t x0, y0, x1, y1;
  if (!ClipBox(c, x, y, w, h, &x0, &y0, &x1, &y1)) return DrawStatus::kDone;
  for (int32_t row = y0; row < y1; ++row) {
    // The index is worked out in 64 bits and starts at the first visible entry, so entries the
    // clip hides are never read.
    const int32_t* from = argb + offset + static_cast<int64_t>(row - y) * scan + (x0 - x);
    Pixel* to = PixelRow(*c.target, row) + x0;
    for (int32_t i = 0; i < x1 - x0; ++i) {
      uint32_t value = static_cast<uint32_t>(from[i]);
      uint32_t a = value >> 24;
      Pixel p = ToRgb565(value);
      // Without process_alpha the top byte is ignored, so an entry of 0x00FF0000 draws as solid
      // red.
      to[i] = (process_alpha && a < 255) ? Blend565(to[i], p, a) : p;
    }
    if (c.coverage == nullptr) continue;
    for (int32_t i = 0; i < x1 - x0; ++i) Cover(c, x0 + i, row, 1, process_alpha ? uint32_t(from[i]) >> 24 : 255);
  }
  return DrawStatus::kDone;
}

DrawStatus GetRgb(ImageView src, int32_t* argb, int32_t length, int32_t offset, int32_t scan, int32_t x,
                  int32_t y, int32_t w, int32_t h) {
  const ImageBuffer& s = *src.image;
  if (w == 0 || h == 0) return DrawStatus::kDone;  // before any range check
  // Here scan must span at least w in either direction, unlike in DrawRgb: the array is written,
  // and shorter steps would make rows overwrite one another.
  if (x < 0 || y < 0 || w < 0 || h < 0 || static_cast<int64_t>(x) + w > s.width ||
      static_cast<int64_t>(y) + h > s.height || std::abs(static_cast<int64_t>(scan)) < w) {
    return DrawStatus::kIllegalArgument;
  }
  if (!RowsInside(length, offset, scan, w, h)) return DrawStatus::kIndexOutOfBounds;
  const uint8_t* alpha = src.AlphaForDrawing();
  bool key = (s.flags & kImageTransparent) && (s.flags & kImageKeyColour);
  for (int32_t j = 0; j < h; ++j) {
    const Pixel* from = PixelRow(s, y + j) + x;
    int32_t* to = argb + offset + static_cast<int64_t>(j) * scan;
    const uint8_t* a = alpha != nullptr ? alpha + static_cast<ptrdiff_t>(y + j) * s.width + x : nullptr;
    for (int32_t i = 0; i < w; ++i) {
      // The stored alpha byte is reported as it is. Without a deciding alpha plane a pixel is 0 if
      // it matches the key and 255 otherwise; a key pixel keeps its colour bits.
      uint32_t alpha_byte = a != nullptr ? a[i] : (key && from[i] == s.key ? 0 : 255);
      to[i] = static_cast<int32_t>(FromRgb565(from[i]) | (alpha_byte << 24));
    }
  }
  return DrawStatus::kDone;
}

}  // namespace mivo::graphics
