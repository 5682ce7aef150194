// The compiled-in bitmap fonts: one-bit glyphs rendered at build time from DejaVu Sans and DejaVu
// Sans Mono (Debian's fonts-dejavu-core) by graphics/fontgen, in place of the phone's system
// fonts. Each glyph's bitmap has the font's ascent + descent rows of (width + 7) >> 3 bytes,
// leftmost pixel in the most significant bit, drawn from the pen position at x = 0.
#pragma once

#include <cstdint>

namespace mivo::graphics {

struct BitmapGlyph {
  uint16_t code;    // UTF-16 unit
  uint8_t advance;  // pen step in pixels
  uint8_t width;    // bitmap width: rightmost lit pixel + 1, or the advance when nothing is lit
  uint32_t offset;  // into the font's bits
};

struct BitmapFont {
  const char* name;
  int16_t pixel_size;
  int16_t ascent, descent, leading;
  uint16_t glyph_count;
  const BitmapGlyph* glyphs;  // sorted by code
  const uint8_t* bits;
  uint32_t bits_size;  // bytes; every glyph's bitmap lies inside
};

// Index = face (0 proportional, 1 monospace) * 6 + bold * 3 + size (0: 11 px, 1: 14 px, 2: 16 px).
constexpr int kBitmapFontCount = 12;
extern const BitmapFont kBitmapFonts[kBitmapFontCount];

}  // namespace mivo::graphics
