// Raw pixel transfers of the direct-graphics extension: arrays of 16-bit pixels (RGB565, or RGB
// 4-4-4 with an optional alpha nibble) drawn with a transform, and the target's pixels read back
// as 16-bit or 32-bit values.
//
// A source or destination array holds rows of w pixels `scan` entries apart from `offset`; the
// entry points check that every row lies inside the array before touching a pixel. Drawing is
// clipped to the context's clip; reading ignores the clip and takes the rectangle of the image
// as given: pixels outside the image read as 0 (black, and transparent in the formats with
// alpha).
#pragma once

#include <cstdint>

#include "graphics/blit.h"
#include "graphics/image_buffer.h"
#include "graphics/render_context.h"

namespace mivo::graphics {

// The pixel formats, named by their bits per channel (the direct-graphics API's numbers).
enum PixelFormat : int32_t {
  kFormat444 = 444,    // 0x0RGB in a short
  kFormat4444 = 4444,  // 0xARGB in a short
  kFormat565 = 565,    // RGB565 in a short, the buffers' own format
  kFormat888 = 888,    // 0x00RRGGBB in an int
  kFormat8888 = 8888,  // 0xAARRGGBB in an int
};

// Each 4-bit channel in the top bits of its RGB565 field; an alpha nibble is ignored.
constexpr Pixel Rgb565From444(uint16_t p) {
  return static_cast<Pixel>(((p & 0x0F00) << 4) | ((p & 0x00F0) << 3) | ((p & 0x000F) << 1));
}

// The top 4 bits of each RGB565 field as 0x0RGB.
constexpr uint16_t Rgb444From565(Pixel p) {
  return static_cast<uint16_t>((((p >> 12) << 8) & 0xF00) | (((p >> 7) << 4) & 0xF0) | ((p >> 1) & 0x0F));
}

// Draws w x h pixels of format 444, 4444 or 565 at (x, y), the drawn box h x w for transforms 4-7.
// With transparency and format 4444 the alpha nibble decides: 0 skips the pixel, 15 stores it,
// others blend with the weight of alpha nibble x 16. kIndexOutOfBounds for a negative offset or
// scan or a row outside the array (sizes of 0 draw nothing and check only the signs),
// kIllegalArgument for a negative size, a transform outside 0-7 or another format.
DrawStatus DrawPixels16(RenderContext& c, const uint16_t* pixels, int32_t length, int32_t offset, int32_t scan,
                        int32_t x, int32_t y, int32_t w, int32_t h, int32_t transform, int32_t format,
                        bool transparency);

// Reads the w x h rectangle at (x, y) of image (no record: no pixels) as format 444, 4444 or 565;
// the same refusals as DrawPixels16. The alpha of 4444 is the image's: its alpha plane's top four
// bits in a see-through image (so what was never drawn reads back as alpha 0), else 15.
DrawStatus GetPixels16(ImageView image, uint16_t* pixels, int32_t length, int32_t offset, int32_t scan,
                       int32_t x, int32_t y, int32_t w, int32_t h, int32_t format);

// Reads the rectangle as format 888 (alpha 0) or 8888 (the image's alpha as in GetPixels16, 255
// where it is opaque).
DrawStatus GetPixels32(ImageView image, int32_t* pixels, int32_t length, int32_t offset, int32_t scan,
                       int32_t x, int32_t y, int32_t w, int32_t h, int32_t format);

}  // namespace mivo::graphics
