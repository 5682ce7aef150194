// Raster primitives: the blend, the dotted stroke, rectangle degenerates, triangles, the even-odd
// polygon, the grey mapping, and a golden sheet of them all.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "graphics/color.h"
#include "graphics/raster.h"
#include "graphics/tests/golden.h"

namespace mivo::graphics {
namespace {

using testing::Canvas;

constexpr Pixel kWhite = 0xFFFF;
constexpr Pixel kBlack = 0x0000;

// Which pixels of row y (or column x) are black, as a string of '#' and '.'.
std::string RowPattern(const Canvas& c, int32_t y, int32_t x0, int32_t n) {
  std::string s;
  for (int32_t x = x0; x < x0 + n; ++x) s += c.At(x, y) == kBlack ? '#' : '.';
  return s;
}
std::string ColumnPattern(const Canvas& c, int32_t x, int32_t y0, int32_t n) {
  std::string s;
  for (int32_t y = y0; y < y0 + n; ++y) s += c.At(x, y) == kBlack ? '#' : '.';
  return s;
}

TEST(Colour, ConversionsAndDisplayColour) {
  EXPECT_EQ(ToRgb565(0xFF123456), ToRgb565(0x123456));  // bits above 23 ignored
  EXPECT_EQ(FromRgb565(ToRgb565(0x123456)), 0x103450u);
  EXPECT_EQ(FromRgb565(ToRgb565(0xFFFFFF)), 0xF8FCF8u);
}

TEST(Colour, BlendSteps) {
  EXPECT_EQ(Blend565(0x0000, 0xF800, 128), 0x7800);
  for (uint32_t a = 0; a < 8; ++a) EXPECT_EQ(Blend565(0x1234, 0xF800, a), 0x1234) << a;
  // Over black each channel moves (value * (alpha >> 3)) >> 5 of the way.
  for (uint32_t a : {8u, 100u, 200u, 254u}) {
    Pixel src = 0xFD5B;  // r 31, g 42, b 27
    uint32_t w = a >> 3;
    Pixel want = static_cast<Pixel>((((31 * w) >> 5) << 11) | (((42 * w) >> 5) << 5) | ((27 * w) >> 5));
    EXPECT_EQ(Blend565(0, src, a), want) << a;
  }
  // Towards black from white the same number of 32nds is taken away, rounding down the result.
  EXPECT_EQ(Blend565(0xFFFF, 0x0000, 128), 0x7BEF);
  Pixel p = 0x1234;
  PutPixel(&p, 0xF800, 255);
  EXPECT_EQ(p, 0xF800);
}

TEST(Colour, GreyMappingPerDepth) {
  struct Case {
    int depth;
    uint32_t rgb;
    int32_t grey;
    bool is_grey;
    uint32_t shade;
  };
  const Case cases[] = {
      {16, 0x123456, 0, false, 0x123456},  {8, 0x123456, 0, false, 0x123456},
      {4, 0, 255, true, 0xAEC0AE},         {4, 0, 16, true, 0x3A403A},
      {4, 0, 15, true, 0x000000},          {4, 0xFF0000, 0, false, 0x667166},  // level 75
      {2, 0, 64, true, 0x6F7B6F},          {2, 0, 63, true, 0x000000},
      {2, 0xFFFFFF, 0, false, 0xAEC0AE},   {1, 0, 128, true, 0xAEC0AE},
      {1, 0, 127, true, 0x000000},         {1, 0x00FF00, 0, false, 0xAEC0AE},  // level 149
      {1, 0x0000FF, 0, false, 0x000000},   {3, 0xFFFFFF, 0, false, 0x000000},
  };
  for (const Case& k : cases) {
    SetDisplayDepth(k.depth);
    EXPECT_EQ(MapColorToDisplay(k.rgb, k.grey, k.is_grey), ToRgb565(k.shade)) << k.depth << " " << k.grey;
  }
  SetDisplayDepth(1);
  EXPECT_EQ(MapColorToDisplay(0xFFFFFF, 0, false), 0xAE15);
  SetDisplayDepth(16);
}

TEST(Raster, AlphaBelowEightLeavesPixels) {
  Canvas c(8, 8);
  GraphicsState g = c.State(0);
  g.argb = 0x07000000;
  RenderContext r = RenderContext::For(g, &c.image);
  FillRect(r, 0, 0, 8, 8);
  Line(r, 0, 0, 7, 5);
  Plot(r, 3, 3);
  EXPECT_EQ(c.CountOf(kWhite), 64);
  g.argb = 0x80000000;
  r = RenderContext::For(g, &c.image);
  FillRect(r, 0, 0, 8, 8);
  EXPECT_EQ(c.CountOf(Blend565(kWhite, kBlack, 128)), 64);
}

TEST(Raster, FillPixelsMatchesThePlainLoop) {
  // Every length up to past the word runs' blocks, from both alignments, with a guard pixel on
  // either side of the row.
  std::vector<Pixel> row(84);
  for (int32_t n = 0; n <= 70; ++n) {
    for (int32_t at = 1; at <= 2; ++at) {
      std::fill(row.begin(), row.end(), Pixel{0xABCD});
      FillPixels(row.data() + at, n, 0x1234, 255);
      for (int32_t i = 0; i < 84; ++i) {
        ASSERT_EQ(row[i], i >= at && i < at + n ? Pixel{0x1234} : Pixel{0xABCD}) << "n " << n << " from " << at << " at " << i;
      }
    }
  }
}

TEST(Raster, DottedPatternRestartsAtEveryCall) {
  Canvas c(24, 24);
  GraphicsState g = c.State(0);
  g.stroke = Stroke::kDotted;
  RenderContext r = RenderContext::For(g, &c.image);
  Line(r, 0, 0, 9, 0);
  EXPECT_EQ(RowPattern(c, 0, 0, 10), "####...###");
  Line(r, 0, 1, 5, 1);  // 6 pixels: the next call starts again with 4 on
  Line(r, 6, 1, 11, 1);
  EXPECT_EQ(RowPattern(c, 1, 0, 12), "####..####..");
  Span(r, 15, 5, 2);  // either order, drawn from the left
  EXPECT_EQ(RowPattern(c, 2, 5, 11), "####...####");
  // A vertical line starting above the clip starts its pattern at the first visible pixel.
  g.clip_top = 10;
  r = RenderContext::For(g, &c.image);
  Line(r, 20, 3, 20, 20);
  EXPECT_EQ(ColumnPattern(c, 20, 8, 13), "..####...####");
  // Diagonal: the counter moves only for pixels inside the clip.
  Line(r, 0, 5, 12, 17);
  std::string diag;
  for (int i = 5; i <= 12; ++i) diag += c.At(i, i + 5) == kBlack ? '#' : '.';
  EXPECT_EQ(diag, "####...#");
}

TEST(Raster, DrawRectDegenerates) {
  struct Case {
    int32_t w, h;
    Stroke stroke;
    int32_t black;
  };
  const Case cases[] = {
      {0, 5, Stroke::kSolid, 6},   // a 6-pixel vertical line
      {5, 0, Stroke::kSolid, 6},   // a 6-pixel horizontal line
      {3, 1, Stroke::kSolid, 8},   // fills 4 x 2
      {1, 1, Stroke::kDotted, 4},  // 1 x 1 fills 2 x 2 even dotted
      {3, 1, Stroke::kDotted, 8},  // four dotted lines of at most 4 pixels: all on
      {-1, 5, Stroke::kSolid, 0},
      {5, -1, Stroke::kSolid, 0},
      {0, 0, Stroke::kSolid, 1},
  };
  for (const Case& k : cases) {
    Canvas c(16, 16);
    GraphicsState g = c.State(0);
    g.stroke = k.stroke;
    RenderContext r = RenderContext::For(g, &c.image);
    DrawRect(r, 2, 2, k.w, k.h);
    EXPECT_EQ(c.CountOf(kBlack), k.black) << k.w << "x" << k.h;
  }
  Canvas c(16, 16);
  RenderContext r = RenderContext::For(c.State(0), &c.image);
  DrawRect(r, 2, 2, 0, 5);
  EXPECT_EQ(ColumnPattern(c, 2, 1, 8), ".######.");
}

TEST(Raster, TriangleDegenerates) {
  Canvas c(16, 16);
  RenderContext r = RenderContext::For(c.State(0), &c.image);
  FillTriangle(r, 1, 3, 9, 3, 5, 3);  // collinear on a row: that row from 1 to 9
  EXPECT_EQ(RowPattern(c, 3, 0, 11), ".#########.");
  EXPECT_EQ(c.CountOf(kBlack), 9);
  Canvas d(16, 16);
  r = RenderContext::For(d.State(0), &d.image);
  FillTriangle(r, 2, 2, 2, 2, 2, 9);  // two equal vertices: the two lines
  EXPECT_EQ(ColumnPattern(d, 2, 1, 10), ".########.");
  EXPECT_EQ(d.CountOf(kBlack), 8);
}

// The lines joining the vertices belong to the fill, pixel for pixel as Line draws them (at a tie
// of the minor step too, whichever way an edge runs); three collinear vertices fill just their
// lines.
TEST(Raster, TriangleHoldsTheLinesJoiningItsVertices) {
  const int32_t tris[][6] = {{33, 23, 3, 26, 2, 31}, {22, 3, 10, 8, 26, 19}, {25, 8, 31, 4, 9, 22},
                             {33, 14, 29, 9, 13, 21}, {18, 19, 8, 22, 20, 34}, {1, 1, 19, 10, 9, 5},
                             {30, 2, 2, 16, 16, 9},   {3, 3, 36, 4, 20, 35},   {36, 30, 2, 2, 19, 16}};
  uint32_t seed = 7;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int32_t>((seed >> 8) % 36 + 2);
  };
  for (int k = 0; k < 400; ++k) {
    int32_t t[6];
    for (int i = 0; i < 6; ++i) t[i] = k < 9 ? tris[k][i] : next();
    Canvas fill(40, 40), lines(40, 40);
    RenderContext f = RenderContext::For(fill.State(0), &fill.image);
    FillTriangle(f, t[0], t[1], t[2], t[3], t[4], t[5]);
    RenderContext l = RenderContext::For(lines.State(0), &lines.image);
    Line(l, t[0], t[1], t[2], t[3]);
    Line(l, t[2], t[3], t[4], t[5]);
    Line(l, t[4], t[5], t[0], t[1]);
    bool collinear = int64_t{t[2] - t[0]} * (t[5] - t[1]) == int64_t{t[3] - t[1]} * (t[4] - t[0]);
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 40; ++x) {
        if (lines.At(x, y) == kBlack || collinear) {
          ASSERT_EQ(fill.At(x, y), lines.At(x, y)) << "triangle " << k << " at " << x << "," << y;
        }
      }
    }
  }
}

TEST(Raster, TriangleCoversItsVerticesAndNothingOutsideTheClip) {
  Canvas c(32, 32);
  GraphicsState g = c.State(0);
  g.clip_left = 4;
  g.clip_right = 20;
  RenderContext r = RenderContext::For(g, &c.image);
  FillTriangle(r, -40, 2, 30, 10, 8, 29);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      if (x < 4 || x >= 20) {
        ASSERT_EQ(c.At(x, y), kWhite) << x << "," << y;
      }
    }
  }
  EXPECT_EQ(c.At(8, 29), kBlack);
  EXPECT_EQ(c.At(19, 12), kBlack);
}

TEST(Raster, PolygonEvenOddLeavesArraysAndFillsVisiblePart) {
  Canvas c(40, 40);
  RenderContext r = RenderContext::For(c.State(0), &c.image);
  // A pentagram: its centre is crossed twice and stays empty under the even-odd rule.
  std::vector<int32_t> xs = {20, 31, 2, 38, 9};
  std::vector<int32_t> ys = {1, 37, 14, 14, 37};
  std::vector<int32_t> xs_before = xs, ys_before = ys;
  ASSERT_TRUE(FillPolygon(r, xs.data(), ys.data(), 5, 0, 0));
  EXPECT_EQ(xs, xs_before);
  EXPECT_EQ(ys, ys_before);
  EXPECT_EQ(c.At(20, 20), kWhite);
  EXPECT_EQ(c.At(20, 8), kBlack);
  EXPECT_EQ(c.At(6, 15), kBlack);
  // A vertex far above the clip and the translation: the visible part is filled.
  Canvas d(20, 20);
  r = RenderContext::For(d.State(0), &d.image);
  int32_t px[] = {0, 10, 20};
  int32_t py[] = {-100000, 15, 15};
  ASSERT_TRUE(FillPolygon(r, px, py, 3, 2, 2));
  EXPECT_EQ(d.At(19, 16), kBlack);
  EXPECT_EQ(d.At(3, 16), kWhite);
  EXPECT_EQ(d.At(19, 17), kWhite);
}

TEST(Raster, HugeCoordinatesStayCheap) {
  Canvas c(16, 16);
  RenderContext r = RenderContext::For(c.State(0), &c.image);
  Line(r, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
  Line(r, INT32_MIN, 8, INT32_MAX, 9);
  FillTriangle(r, INT32_MIN, INT32_MIN, INT32_MAX, 0, 0, INT32_MAX);
  FillRect(r, INT32_MAX - 1, INT32_MAX - 1, INT32_MAX, INT32_MAX);
  DrawRect(r, INT32_MAX - 1, 0, INT32_MAX, 4);
  EXPECT_EQ(c.At(5, 5), kBlack);
  EXPECT_GT(c.CountOf(kBlack), 16);
}

TEST(Golden, Primitives) {
  testing::Sheet s(6, 4, 32);
  int i = 0;
  // Lines in all eight octants from the cell's centre, solid and dotted.
  for (Stroke st : {Stroke::kSolid, Stroke::kDotted}) {
    s.Draw(i++, 0x000000, [&](RenderContext& c, int x, int y) {
      c.stroke = st;
      const int ends[][2] = {{29, 20}, {29, 8}, {20, 29}, {8, 29}, {0, 20}, {0, 8}, {20, 0}, {8, 0}};
      for (const auto& e : ends) Line(c, x + 14, y + 14, x + e[0], y + e[1]);
    });
  }
  // Lines leaving the clip on both ends.
  s.Draw(i++, 0x0000FF, [](RenderContext& c, int x, int y) {
    Line(c, x - 20, y + 3, x + 50, y + 25);
    Line(c, x + 5, y - 30, x + 20, y + 60);
  });
  // Rectangles: outline, dotted outline, fill, blended fill over a fill.
  s.Draw(i++, 0x000000, [](RenderContext& c, int x, int y) {
    DrawRect(c, x + 1, y + 1, 27, 12);
    c.stroke = Stroke::kDotted;
    DrawRect(c, x + 1, y + 16, 27, 11);
  });
  s.Draw(i++, 0xFF0000, [](RenderContext& c, int x, int y) {
    FillRect(c, x + 2, y + 2, 20, 20);
    c.pixel = ToRgb565(0x0000FF);
    c.alpha = 128;
    FillRect(c, x + 10, y + 10, 30, 30);
    c.alpha = 40;
    FillRect(c, x + 2, y + 24, 26, 4);
  });
  s.Draw(i++, 0x008000, [](RenderContext& c, int x, int y) {
    DrawRect(c, x + 2, y + 2, 3, 1);
    DrawRect(c, x + 8, y + 2, 0, 10);
    DrawRect(c, x + 12, y + 2, 10, 0);
    c.stroke = Stroke::kDotted;
    DrawRect(c, x + 2, y + 16, 3, 1);
    DrawRect(c, x + 12, y + 16, 1, 1);
  });
  // Triangles: each orientation, thin ones, flat tops and bottoms, clipped.
  const int tris[][6] = {{2, 2, 27, 8, 10, 27}, {27, 2, 2, 15, 20, 28}, {2, 2, 28, 2, 15, 28},
                         {15, 2, 2, 28, 28, 28}, {2, 2, 28, 5, 3, 6},   {14, 1, 15, 28, 16, 2},
                         {-10, -5, 40, 14, 0, 40}, {3, 27, 27, 3, 26, 27}};
  for (const auto& t : tris) {
    s.Draw(i++, 0x804000, [&](RenderContext& c, int x, int y) {
      FillTriangle(c, x + t[0], y + t[1], x + t[2], y + t[3], x + t[4], y + t[5]);
    });
  }
  // Polygons: pentagram (even-odd), a concave arrow, a square with a vertex off the cell, with alpha.
  s.Draw(i++, 0x000080, [](RenderContext& c, int x, int y) {
    int32_t xs[] = {15, 24, 1, 29, 6};
    int32_t ys[] = {1, 28, 10, 10, 28};
    FillPolygon(c, xs, ys, 5, x, y);
  });
  s.Draw(i++, 0x800080, [](RenderContext& c, int x, int y) {
    int32_t xs[] = {2, 16, 16, 28, 16, 16, 2};
    int32_t ys[] = {10, 10, 2, 15, 28, 20, 20};
    FillPolygon(c, xs, ys, 7, x, y);
  });
  s.Draw(i++, 0x008080, [](RenderContext& c, int x, int y) {
    int32_t xs[] = {-30, 28, 28, 4};
    int32_t ys[] = {-30, 2, 28, 28};
    c.alpha = 160;
    FillPolygon(c, xs, ys, 4, x, y);
  });
  // Spans and plots with alpha steps.
  s.Draw(i++, 0x000000, [](RenderContext& c, int x, int y) {
    for (int k = 0; k < 30; ++k) {
      c.alpha = static_cast<uint32_t>(k * 9);
      Span(c, x, x + 29, y + k);
    }
  });
  EXPECT_TRUE(testing::MatchesGolden("primitives", s.canvas.image));
}

}  // namespace
}  // namespace mivo::graphics
