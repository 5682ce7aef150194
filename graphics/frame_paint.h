// What the form window's painters share: the frame's pixels (graphics/palette.h in RGB565) and
// Scratch, a rectangle of the screen drawn off-screen with the raster engine and then copied in
// one blit. User-interface thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/color.h"
#include "graphics/image_buffer.h"
#include "graphics/palette.h"
#include "graphics/render_context.h"

namespace mivo::graphics {

constexpr Pixel kTitleBarPixel = ToRgb565(kUiHighlight);
constexpr Pixel kSoftKeyBarPixel = ToRgb565(kUiBar);
constexpr Pixel kCanvasPixel = ToRgb565(kUiPaper);
constexpr Pixel kTitleTextPixel = ToRgb565(kUiHighlightInk);
constexpr Pixel kSoftKeyTextPixel = ToRgb565(kUiInk);
constexpr Pixel kTickerPixel = ToRgb565(kUiTicker);
constexpr Pixel kGreyedTextPixel = ToRgb565(kUiFrame);
constexpr Pixel kGreyedLitTextPixel = ToRgb565(kUiBorder);

class Scratch {
 public:
  Scratch(int32_t w, int32_t h, Pixel fill);
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  RenderContext& context() { return context_; }
  // Copies the rectangle to the screen with its top left corner at (x, y).
  void BlitTo(int32_t x, int32_t y) const;

 private:
  std::vector<Pixel> pixels_;
  ImageBuffer buffer_{};
  RenderContext context_;
};

}  // namespace mivo::graphics
