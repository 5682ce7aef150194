// RGB565 colour helpers shared by every drawing routine.
//
// Pixels are 16-bit RGB565 words (red in bits 11-15, green 5-10, blue 0-4). Colours handed in by
// Java are 0x00RRGGBB (bits above 23 ignored) or 0xAARRGGBB where the top byte is a blend alpha.
// Every blended write uses one formula, so that a pixel drawn by a line, a glyph or an image with
// the same alpha comes out the same: the 5-bit weight alpha >> 3 applied to all three channels at
// once on the "spread" form of the two pixels.
#pragma once

#include <cstdint>

namespace mivo::graphics {

using Pixel = uint16_t;

constexpr Pixel ToRgb565(uint32_t rgb) {
  return static_cast<Pixel>(((rgb >> 8) & 0xF800) | ((rgb >> 5) & 0x07E0) | ((rgb >> 3) & 0x001F));
}

// The colour a pixel stands for: low bits of each channel zero, no alpha.
constexpr uint32_t FromRgb565(Pixel p) {
  return (static_cast<uint32_t>(p >> 11) << 19) | (static_cast<uint32_t>((p >> 5) & 0x3F) << 10) |
         (static_cast<uint32_t>(p & 0x1F) << 3);
}

// Green moved to the upper half so that one multiply scales all three channels.
constexpr uint32_t kSpreadMask = 0x07E0F81F;
constexpr uint32_t Spread565(Pixel p) { return (p * 0x10001u) & kSpreadMask; }

// dest moved alpha/256 of the way towards src, in steps of 1/32: alphas 0-7 leave dest as it is.
// Alpha 255 is not special here (31/32); callers store the source pixel for 255.
inline Pixel Blend565(Pixel dest, Pixel src, uint32_t alpha) {
  uint32_t d = Spread565(dest);
  uint32_t s = Spread565(src);
  // The difference is signed; its product may wrap in 32 bits, but the wrapped bits lie above the
  // mask, so the masked sum is the same as with exact arithmetic.
  uint32_t scaled = static_cast<uint32_t>(static_cast<int32_t>((s - d) * (alpha >> 3)) >> 5);
  uint32_t r = (d + scaled) & kSpreadMask;
  return static_cast<Pixel>(r | (r >> 16));
}

// Writes one pixel with the engine's alpha rule: 255 stores, anything else blends.
inline void PutPixel(Pixel* at, Pixel p, uint32_t alpha) {
  *at = alpha >= 255 ? p : Blend565(*at, p, alpha);
}

// The display's bits per pixel, which decides the grey mapping of MapColorToDisplay. Recorded once
// when the display information is read; 16 until then.
void SetDisplayDepth(int bits_per_pixel);
int DisplayDepth();

// The pixel a colour becomes on the display: RGB565 on displays of 8 bits or more, else a shade of
// the display's grey table chosen by the grey level (given directly when is_grey is set, else from
// the colour's luminance).
Pixel MapColorToDisplay(uint32_t rgb, int32_t grey, bool is_grey);

}  // namespace mivo::graphics
