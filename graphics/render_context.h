// The drawing state every routine works from.
//
// GraphicsState is a plain copy of the fields of a Java Graphics object that drawing reads; the
// natives fill it from the object and pass it by value, so nothing of the Graphics object is read
// or written while pixels are drawn. RenderContext is the per-call working copy the raster
// routines use: the clip (always inside the target's bounds), the pixel, the blend alpha, the
// stroke and the two dash counters of dotted outlines.
//
// Coordinates reaching the routines are already translated: buffer coordinates. Clip right and
// bottom are exclusive.
#pragma once

#include <cstdint>
#include <cstring>

#include "graphics/color.h"
#include "graphics/image_buffer.h"

namespace mivo::graphics {

enum class Stroke : uint8_t { kSolid = 0, kDotted = 1 };

// MIDP anchor bits.
enum Anchor : int32_t {
  kHCenter = 1,
  kVCenter = 2,
  kLeft = 4,
  kRight = 8,
  kTop = 16,
  kBottom = 32,
  kBaseline = 64,
};

// 0, or 1-127 with exactly one vertical and one horizontal bit and no forbidden bit (text forbids
// kVCenter, images kBaseline).
constexpr bool AnchorValid(int32_t anchor, int32_t forbidden) {
  if (anchor == 0) return true;
  if (anchor < 0 || anchor > 127 || (anchor & forbidden) != 0) return false;
  int32_t v = anchor & (kTop | kBottom | kBaseline | kVCenter);
  int32_t h = anchor & (kLeft | kRight | kHCenter);
  return v != 0 && (v & (v - 1)) == 0 && h != 0 && (h & (h - 1)) == 0;
}

struct GraphicsState {
  int32_t translate_x = 0;
  int32_t translate_y = 0;
  int32_t clip_left = 0;  // buffer coordinates, right and bottom exclusive
  int32_t clip_top = 0;
  int32_t clip_right = 0;
  int32_t clip_bottom = 0;
  uint32_t argb = 0xFF000000;  // top byte: the blend alpha
  Pixel pixel = 0;             // argb as the display shows it (MapColorToDisplay)
  Stroke stroke = Stroke::kSolid;
  int32_t font_face = 0;  // MIDP Font face, style and size
  int32_t font_style = 0;
  int32_t font_size = 0;
};

struct RenderContext {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  Pixel pixel = 0;
  uint32_t alpha = 255;
  Stroke stroke = Stroke::kSolid;
  int32_t dash_a = 3;  // dotted pattern: 4 on while >= 0, then 3 off
  int32_t dash_b = 0;  // the second counter of ellipse outlines
  ImageBuffer* target = nullptr;
  // The target's alpha plane (target width x height) when the target is a see-through mutable
  // image: every routine marks the pixels it writes opaque there, so that what is drawn shows and
  // the rest stays transparent whatever colours are drawn. Null for every other target.
  uint8_t* coverage = nullptr;

  // The state's clip cut to the target's bounds; an empty clip when there is no target.
  static RenderContext For(const GraphicsState& g, ImageBuffer* target);
  bool Empty() const { return left >= right || top >= bottom; }
};

// Marks n pixels from (x, y) of the target as drawn (nothing without coverage) by a write of the
// given blend alpha; alphas below 8 leave the pixels as they were (Blend565), so they cover nothing.
inline void Cover(const RenderContext& c, int32_t x, int32_t y, int32_t n, uint32_t alpha = 255) {
  if (c.coverage != nullptr && n > 0 && alpha >= 8) {
    std::memset(c.coverage + static_cast<ptrdiff_t>(y) * c.target->width + x, 255, static_cast<size_t>(n));
  }
}

// A state drawing into the whole of target with an opaque colour.
GraphicsState StateFor(const ImageBuffer& target, uint32_t rgb);

}  // namespace mivo::graphics
