/*
 * Wraps a vector of pixels in an image buffer that the raster engine can draw into; the screen
 * stays unchanged until BlitTo copies the block.
 */
#include "graphics/frame_paint.h"

#include <algorithm>

#include "platform/screen.h"

namespace mivo::graphics {

Scratch::Scratch(int32_t w, int32_t h, Pixel fill)
    : pixels_(size_t(std::max(w, 0)) * size_t(std::max(h, 0)), fill) {
  buffer_.handle = 1;  // a live pixel block
  buffer_.pixels = pixels_.data();
  // Bytes per row, two for each RGB565 pixel: a width of 240 gives 480.
  buffer_.stride = uint16_t(w * 2);
  buffer_.width = uint16_t(w);
  buffer_.height = uint16_t(h);
  buffer_.flags = kImageMutable;
  GraphicsState g;
  g.clip_right = w;
  g.clip_bottom = h;
  context_ = RenderContext::For(g, &buffer_);
}

void Scratch::BlitTo(int32_t x, int32_t y) const {
  platform::BlitToScreen(pixels_.data(), buffer_.width * 2, buffer_.width, buffer_.height, x, y);
}

}  // namespace mivo::graphics
