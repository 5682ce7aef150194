// Drawing into a see-through mutable image: every routine marks exactly the pixels it writes in
// the target's coverage (its alpha plane), so that what is drawn shows whatever its colour and the
// rest stays transparent; copyArea moves the coverage with the pixels.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "graphics/blit.h"
#include "graphics/direct_pixels.h"
#include "graphics/ellipse.h"
#include "graphics/raster.h"
#include "graphics/tests/golden.h"
#include "graphics/text.h"

namespace mivo::graphics {
namespace {

constexpr int32_t kW = 40, kH = 20;
constexpr Pixel kWhite = 0xFFFF;

struct Target {
  testing::Canvas canvas{kW, kH};
  std::vector<uint8_t> coverage = std::vector<uint8_t>(size_t(kW) * kH, 0);
  RenderContext Context(uint32_t argb) {
    GraphicsState g = canvas.State(argb & 0xFFFFFF);
    g.argb = argb;
    RenderContext c = RenderContext::For(g, &canvas.image);
    c.coverage = coverage.data();
    return c;
  }
  // The pixels that differ from the white the canvas began with, and those covered, as rows of
  // '#' and '.'; both must be the same picture.
  std::string Changed() const {
    std::string s;
    for (int32_t y = 0; y < kH; ++y, s += '/') {
      for (int32_t x = 0; x < kW; ++x) s += canvas.At(x, y) != kWhite ? '#' : '.';
    }
    return s;
  }
  std::string Covered() const {
    std::string s;
    for (int32_t y = 0; y < kH; ++y, s += '/') {
      for (int32_t x = 0; x < kW; ++x) s += coverage[size_t(y) * kW + x] == 255 ? '#' : '.';
    }
    return s;
  }
};

TEST(CoverageTest, EveryRoutineCoversWhatItWritesAndNothingElse) {
  // A 4 x 2 source whose key colour (red) and alpha-0 pixels are not drawn.
  testing::Canvas keyed(4, 2);
  for (int32_t x = 0; x < 4; ++x) PixelRow(keyed.image, 0)[x] = PixelRow(keyed.image, 1)[x] = x % 2 ? 0xF800 : 0;
  keyed.image.flags |= kImageTransparent | kImageKeyColour;
  keyed.image.key = 0xF800;
  const int32_t argb[4] = {int32_t(0xFF000000), 0x00000000, int32_t(0x80000000), 0x07000000};
  const uint16_t argb4444[4] = {0xF000, 0x0000, 0x8000, 0xF00F};
  GlyphCache glyphs;
  const std::u16string text = u"Hi";
  struct Case {
    const char* name;
    uint32_t argb;  // the Graphics colour
    std::function<void(RenderContext&)> draw;
  };
  const Case cases[] = {
      {"fillRect", 0xFF000000, [](RenderContext& c) { FillRect(c, 2, 3, 5, 4); }},
      {"blended fillRect", 0x80000000, [](RenderContext& c) { FillRect(c, 2, 3, 5, 4); }},
      {"dotted line", 0xFF000000, [](RenderContext& c) { c.stroke = Stroke::kDotted; Line(c, 0, 0, 39, 19); }},
      {"triangle", 0xFF000000, [](RenderContext& c) { FillTriangle(c, 1, 1, 30, 5, 8, 18); }},
      {"arc", 0xFF000000, [](RenderContext& c) { FillArc(c, 5, 2, 20, 15, 30, 200); }},
      {"text", 0xFF000000,
       [&](RenderContext& c) {
         glyphs.DrawText(c, FontSpec(), 1, 1, kTop | kLeft, reinterpret_cast<const uint16_t*>(text.data()), 2);
       }},
      {"keyed image", 0xFF000000,
       [&](RenderContext& c) {
         BlitRegion r;
         r.x = 3, r.y = 4, r.w = 4, r.h = 2, r.transform = kTransRot90;
         Blit(c, ImageView{&keyed.image, nullptr}, r, true);
       }},
      {"drawRGB with alpha", 0xFF000000, [&](RenderContext& c) { DrawRgb(c, argb, 4, 0, 2, 5, 5, 2, 2, true); }},
      {"drawPixels 4444", 0xFF000000,
       [&](RenderContext& c) { DrawPixels16(c, argb4444, 4, 0, 2, 9, 9, 2, 2, kTransNone, kFormat4444, true); }},
  };
  for (const Case& k : cases) {
    Target t;
    RenderContext c = t.Context(k.argb);
    k.draw(c);
    EXPECT_NE(t.Changed().find('#'), std::string::npos) << k.name;
    EXPECT_EQ(t.Covered(), t.Changed()) << k.name;
  }

  // copyArea moves what is covered along with the pixels: the hole it copies stays a hole.
  Target t;
  RenderContext c = t.Context(0xFF000000);
  FillRect(c, 0, 0, 4, 4);
  CopyArea(c, 2, 0, 4, 4, 20, 10, kTop | kLeft);
  EXPECT_EQ(t.Covered(), t.Changed());
  EXPECT_EQ(t.coverage[size_t(10) * kW + 21], 255);
  EXPECT_EQ(t.coverage[size_t(10) * kW + 22], 0);
}

}  // namespace
}  // namespace mivo::graphics
