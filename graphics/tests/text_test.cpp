// Text: the glyph cache's flush at the 101st distinct character and eviction at the 73rd font,
// anchors by ink extent, the right clip edge ending a string, width answers, and golden
// renderings of every face, style and size.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/raster.h"
#include "graphics/tests/golden.h"
#include "graphics/text.h"

namespace mivo::graphics {
namespace {

using testing::Canvas;

// Each char is widened as it is. Where char is signed, a byte above 0x7F comes out sign-extended
// (0xE9 as 0xFFE9), so callers with such bytes must mask the units.
std::vector<uint16_t> U16(const std::string& s) { return std::vector<uint16_t>(s.begin(), s.end()); }

// A context's text as drawn, compared by the pixels it sets.
std::vector<Pixel> Render(GlyphCache& cache, const FontSpec& f, const std::string& s) {
  // A fresh canvas for each call, read row by row, so that two results are equal only if every
  // pixel is.
  Canvas c(200, 24);
  RenderContext r = RenderContext::For(c.State(0), &c.image);
  std::vector<uint16_t> u = U16(s);
  cache.DrawText(r, f, 2, 2, 0, u.data(), static_cast<int32_t>(u.size()));
  std::vector<Pixel> out;
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 200; ++x) out.push_back(c.At(x, y));
  }
  return out;
}

TEST(GlyphCache, HundredAndFirstCharacterFlushesAndRendersAgain) {
  auto cache = std::make_unique<GlyphCache>();
  FontSpec f;
  std::vector<Pixel> before = Render(*cache, f, "Hello, world");
  // "Hello, world" has nine distinct characters and this loop adds 90 more. 0x41 below is then the
  // hundredth, which still fits, and 0x7A the one too many.
  for (uint16_t c = 0xC0; c < 0xC0 + 100 - 10; ++c) cache->CharWidth(f, c);  // 100 distinct in all
  EXPECT_EQ(cache->flushes(), 0);
  cache->CharWidth(f, 0x41);  // cached: no flush
  EXPECT_EQ(cache->flushes(), 0);
  cache->CharWidth(f, 0x7A);  // the 101st distinct character
  EXPECT_EQ(cache->flushes(), 1);
  // The flush dropped the string's glyphs, so this drawing has to make them again, and they must
  // come out pixel for pixel the same.
  EXPECT_EQ(Render(*cache, f, "Hello, world"), before);
}

TEST(GlyphCache, SeventyThirdFontEvictsTheOldestInserted) {
  auto cache = std::make_unique<GlyphCache>();
  // Sizes -1 to -72 give 72 different keys, which fill the table without pushing anything out.
  for (int k = 0; k < 72; ++k) cache->Metrics(FontSpec{kFaceSystem, kStylePlain, -(k + 1)});
  EXPECT_EQ(cache->evictions(), 0);
  FontSpec oldest{kFaceSystem, kStylePlain, -1};
  // Asking again for a font already held must not renew its place: eviction goes by order of
  // insertion, not of last use.
  cache->Metrics(oldest);  // used last, but still the oldest inserted
  cache->Metrics(FontSpec{kFaceMonospace, kStyleBold, kSizeLarge});
  EXPECT_EQ(cache->evictions(), 1);
  // The evicted key must be gone from every slot. Slot 0 then holds the newest font and slot 71
  // the oldest one left, size -2, since size -1 went.
  for (int i = 0; i < GlyphCache::kFonts; ++i) EXPECT_NE(cache->FontKeyAt(i), GlyphCache::KeyOf(oldest));
  EXPECT_EQ(cache->FontKeyAt(0), GlyphCache::KeyOf(FontSpec{kFaceMonospace, kStyleBold, kSizeLarge}));
  EXPECT_EQ(cache->FontKeyAt(71), GlyphCache::KeyOf(FontSpec{kFaceSystem, kStylePlain, -2}));
}

TEST(Text, WidthsAndMetrics) {
  auto cache = std::make_unique<GlyphCache>();
  FontSpec f;
  // Starting at -1 shows that the empty string's zero was really written, even though the text
  // pointer is null.
  int32_t extent = -1, advances = -1;
  cache->TextWidth(f, nullptr, 0, &extent, &advances);
  EXPECT_EQ(advances, 0);
  std::vector<uint16_t> sp = U16(" ");
  cache->TextWidth(f, sp.data(), 1, &extent, &advances);
  EXPECT_EQ(extent, advances);  // a space lights nothing: its width is its advance
  std::vector<uint16_t> s = U16("Wide text.");
  cache->TextWidth(f, s.data(), 10, &extent, &advances);
  int32_t sum = 0;
  for (uint16_t c : s) sum += cache->CharWidth(f, c);
  EXPECT_EQ(advances, sum);
  // Ink may reach a little past the last advance, as a slanted or wide glyph can; two pixels are
  // allowed for it.
  EXPECT_LE(extent, advances + 2);
  FontSpec mono{kFaceMonospace, kStylePlain, kSizeMedium};
  // The narrowest and the widest letters must share one advance in the monospace face.
  EXPECT_EQ(cache->CharWidth(mono, 'i'), cache->CharWidth(mono, 'W'));
  FontMetrics small = cache->Metrics(FontSpec{kFaceSystem, kStylePlain, kSizeSmall});
  FontMetrics large = cache->Metrics(FontSpec{kFaceSystem, kStylePlain, kSizeLarge});
  EXPECT_LT(small.ascent + small.descent, large.ascent + large.descent);
  EXPECT_GT(cache->CharWidth(FontSpec{kFaceSystem, kStyleBold, kSizeLarge}, 'm'),
            cache->CharWidth(FontSpec{kFaceSystem, kStylePlain, kSizeSmall}, 'm'));
  // A character the fonts lack (one for private use) is drawn and measured as '?'.
  EXPECT_EQ(cache->CharWidth(f, 0xE000), cache->CharWidth(f, '?'));
}

TEST(Text, AnchorsUseTheInkExtent) {
  auto cache = std::make_unique<GlyphCache>();
  FontSpec f;
  std::vector<uint16_t> s = U16("Ty");
  FontMetrics m = cache->Metrics(f);
  Canvas c(100, 60);
  RenderContext r = RenderContext::For(c.State(0), &c.image);
  // With a right anchor at x = 50 the last inked column must be 49, whatever blank space the final
  // glyph's advance leaves after it.
  cache->DrawText(r, f, 50, 40, kTop | kRight, s.data(), 2);
  int32_t rightmost = -1, top = 99;
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 100; ++x) {
      // The text is drawn in pixel value 0, so a zero pixel is ink.
      if (c.At(x, y) == 0) rightmost = std::max(rightmost, x), top = std::min(top, y);
    }
  }
  EXPECT_EQ(rightmost, 49);  // the ink ends at x - 1
  Canvas b(100, 60);
  RenderContext rb = RenderContext::For(b.State(0), &b.image);
  cache->DrawText(rb, f, 10, 40, kBaseline | kLeft, s.data(), 2);
  Canvas t(100, 60);
  RenderContext rt = RenderContext::For(t.State(0), &t.image);
  // A baseline at y = 40 and a top at 40 less the ascent name the same place, so the two canvases
  // must agree at every pixel.
  cache->DrawText(rt, f, 10, 40 - m.ascent, kTop | kLeft, s.data(), 2);
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 100; ++x) ASSERT_EQ(b.At(x, y), t.At(x, y));
  }
}

TEST(Text, RightClipEdgeEndsTheString) {
  auto cache = std::make_unique<GlyphCache>();
  FontSpec f{kFaceMonospace, kStylePlain, kSizeMedium};
  int32_t adv = cache->CharWidth(f, 'M');
  Canvas c(100, 30);
  GraphicsState g = c.State(0);
  // The clip's right edge is exclusive. The string starts at x = 4, so with an advance of 7, say,
  // the edge would be 18, exactly where the third M begins.
  g.clip_right = 4 + 2 * adv;  // the third glyph starts at the edge
  RenderContext r = RenderContext::For(g, &c.image);
  std::vector<uint16_t> s = U16("MMMM");
  cache->DrawText(r, f, 4, 2, 0, s.data(), 4);
  int lit = c.CountOf(0);
  // The reference: just the first two letters, with the clip left wide. Equal ink counts mean that
  // the clipped string lost nothing of those two and gained nothing from the others.
  Canvas d(100, 30);
  RenderContext rd = RenderContext::For(d.State(0), &d.image);
  cache->DrawText(rd, f, 4, 2, 0, s.data(), 2);
  EXPECT_EQ(lit, d.CountOf(0));
  for (int y = 0; y < 30; ++y) {
    for (int x = g.clip_right; x < 100; ++x) ASSERT_NE(c.At(x, y), 0);
  }
}

TEST(Golden, Text) {
  auto cache = std::make_unique<GlyphCache>();
  Canvas c(240, 236);
  GraphicsState g = c.State(0);
  RenderContext r = RenderContext::For(g, &c.image);
  int y = 2;
  const int32_t faces[] = {kFaceSystem, kFaceMonospace};
  const int32_t sizes[] = {kSizeSmall, kSizeMedium, kSizeLarge};
  for (int32_t face : faces) {
    for (int32_t style : {kStylePlain, kStyleBold}) {
      for (int32_t size : sizes) {
        std::vector<uint16_t> s = U16("Java ME g\xE9q 0123 {}!");
        // Undoes the sign extension U16 can give the 0xE9 byte, so that the same character is
        // drawn whether char is signed or not.
        for (uint16_t& ch : s) ch &= 0xFF;
        FontSpec f{face, style, size};
        cache->DrawText(r, f, 2, y, 0, s.data(), static_cast<int32_t>(s.size()));
        // Each line moves down by its own font's height, so a change in any font's metrics shifts
        // all the lines below it in the picture.
        y += cache->Metrics(f).ascent + cache->Metrics(f).descent;
      }
    }
  }
  // Anchors, a blended string and a string cut by the clip.
  FontSpec f;
  std::vector<uint16_t> a = U16("Anchor");
  // Set on the context itself, so the red holds for the three drawings that follow through r.
  r.pixel = ToRgb565(0xC00000);
  cache->DrawText(r, f, 238, 216, kBaseline | kRight, a.data(), 6);
  cache->DrawText(r, f, 130, 218, kBottom | kHCenter, a.data(), 6);
  r.alpha = 128;
  cache->DrawText(r, f, 2, 218, 0, a.data(), 6);
  r.alpha = 255;
  g.clip_right = 100;
  // The changed clip needs a context built anew from g. The string starts at x = 70, which leaves
  // it 30 pixels before the edge at 100.
  RenderContext cut = RenderContext::For(g, &c.image);
  cache->DrawText(cut, f, 70, 218, 0, a.data(), 6);
  EXPECT_TRUE(testing::MatchesGolden("text", c.image));
}

}  // namespace
}  // namespace mivo::graphics
