#include "graphics/color.h"

namespace mivo::graphics {
namespace {

int g_display_depth = 16;

// The grey shades of 2-bit and 4-bit displays (0x00RRGGBB), darkest first; a 1-bit display shows
// the brightest shade or black.
constexpr uint32_t kGrey2[4] = {0x000000, 0x6F7B6F, 0x94A394, 0xAEC0AE};
constexpr uint32_t kGrey4[16] = {0x000000, 0x3A403A, 0x4D544D, 0x5B645B, 0x667166, 0x707B70,
                                 0x788578, 0x808D80, 0x879587, 0x8D9C8D, 0x93A393, 0x99A999,
                                 0x9FAF9F, 0xA4B5A4, 0xA9BAA9, 0xAEC0AE};

}  // namespace

void SetDisplayDepth(int bits_per_pixel) { g_display_depth = bits_per_pixel; }
int DisplayDepth() { return g_display_depth; }

Pixel MapColorToDisplay(uint32_t rgb, int32_t grey, bool is_grey) {
  int depth = g_display_depth;
  if (depth >= 8) return ToRgb565(rgb);
  int32_t level = is_grey ? grey
                          : static_cast<int32_t>((((rgb >> 16) & 0xFF) * 76 + ((rgb >> 8) & 0xFF) * 150 +
                                                  (rgb & 0xFF) * 29) >> 8);
  // A grey level outside 0-255 (setGrayScale checks its argument) is kept inside the tables.
  if (level < 0) level = 0;
  if (level > 255) level = 255;
  switch (depth) {
    case 4: return ToRgb565(kGrey4[level / 16]);
    case 2: return ToRgb565(kGrey2[level / 64]);
    case 1: return ToRgb565(level > 127 ? kGrey2[3] : 0);
    default: return 0;
  }
}

}  // namespace mivo::graphics
