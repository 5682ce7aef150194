// Ellipses, arcs and rounded rectangles: the stated cases, then golden sheets over odd and even
// sizes, the angle set 0, 45, 270, 400 and negative arcs, dotted outlines and rounded corners.
#include <gtest/gtest.h>

#include "graphics/ellipse.h"
#include "graphics/raster.h"
#include "graphics/tests/golden.h"

namespace mivo::graphics {
namespace {

using testing::Canvas;
constexpr Pixel kBlack = 0;

TEST(Arc, AngleCases) {
  struct Case {
    int32_t start, arc, want_start, want_arc;
  };
  const Case cases[] = {{0, 90, 0, 90}, {45, -90, 315, 90}, {-30, 60, 330, 60}, {10, -400, -30, 400},
                        {400, 10, 40, 10}};
  for (const Case& k : cases) {
    int32_t s = k.start, a = k.arc;
    PrepareArcAngles(&s, &a);
    EXPECT_EQ(s, k.want_start) << k.start << " " << k.arc;
    EXPECT_EQ(a, k.want_arc) << k.start << " " << k.arc;
  }
}

TEST(Arc, FullCircleAndDegenerates) {
  Canvas a(20, 20), b(20, 20);
  RenderContext ra = RenderContext::For(a.State(0), &a.image);
  RenderContext rb = RenderContext::For(b.State(0), &b.image);
  DrawArc(ra, 0, 0, 10, 10, 0, 400);
  DrawArc(rb, 0, 0, 10, 10, 30, 360);
  EXPECT_EQ(a.CountOf(kBlack), b.CountOf(kBlack));
  EXPECT_GT(a.CountOf(kBlack), 20);
  EXPECT_EQ(a.At(10, 5), kBlack);  // 11 pixels across: the right end at x + w
  EXPECT_EQ(a.At(5, 10), kBlack);

  Canvas c(20, 20);
  RenderContext rc = RenderContext::For(c.State(0), &c.image);
  DrawArc(rc, 0, 0, 10, 10, 0, 0);
  EXPECT_EQ(c.CountOf(kBlack), 0);
  DrawArc(rc, 0, 0, 1, 5, 0, 90);  // a line from (0, 0) to (1, 5)
  EXPECT_EQ(c.CountOf(kBlack), 6);
  EXPECT_EQ(c.At(0, 0), kBlack);
  EXPECT_EQ(c.At(1, 5), kBlack);

  Canvas d(20, 20);
  RenderContext rd = RenderContext::For(d.State(0), &d.image);
  FillArc(rd, 3, 3, 1, 1, 0, 10);
  EXPECT_EQ(d.CountOf(kBlack), 1);
  FillArc(rd, 8, 3, 1, 4, 0, 360);
  EXPECT_EQ(d.CountOf(kBlack), 1);
  FillArc(rd, 8, 3, 100000, 100000, 0, 360);  // beyond the walk's range: nothing
  EXPECT_EQ(d.CountOf(kBlack), 1);
}

TEST(Arc, FilledCircleCoversItsBox) {
  for (int32_t size : {9, 10}) {
    Canvas c(16, 16);
    RenderContext r = RenderContext::For(c.State(0), &c.image);
    FillArc(r, 2, 2, size, size, 0, 360);
    int32_t min_x = 99, max_x = -1, min_y = 99, max_y = -1;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        if (c.At(x, y) != kBlack) continue;
        min_x = std::min(min_x, x), max_x = std::max(max_x, x);
        min_y = std::min(min_y, y), max_y = std::max(max_y, y);
      }
    }
    EXPECT_EQ(min_x, 2);
    EXPECT_EQ(max_x, 2 + size - 1);
    EXPECT_EQ(min_y, 2);
    EXPECT_EQ(max_y, 2 + size - 1);
  }
}

TEST(RoundRect, SquareCornersEqualDrawRect) {
  Canvas a(16, 16), b(16, 16);
  RenderContext ra = RenderContext::For(a.State(0), &a.image);
  RenderContext rb = RenderContext::For(b.State(0), &b.image);
  DrawRoundRect(ra, 2, 2, 10, 10, 0, 0);
  DrawRect(rb, 2, 2, 10, 10);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) ASSERT_EQ(a.At(x, y), b.At(x, y)) << x << "," << y;
  }
}

TEST(Arc, DottedFullEllipsePhases) {
  // Quadrants 3 and 1 follow counter A (4 steps on from the first), 0 and 2 counter B (1 on,
  // 3 off, then 4 on): the first step's points on the vertical axis are on in every quadrant, the
  // second step's only in quadrants 3 and 1.
  Canvas c(40, 40);
  GraphicsState g = c.State(0);
  g.stroke = Stroke::kDotted;
  RenderContext r = RenderContext::For(g, &c.image);
  DrawArc(r, 5, 5, 29, 29, 0, 360);  // centre (19, 19), radius 14, odd: right and lower +1
  EXPECT_EQ(c.At(20, 34), kBlack);   // step 0, quadrant 3
  EXPECT_EQ(c.At(19, 5), kBlack);    // step 0, quadrant 1
  EXPECT_EQ(c.At(20, 5), kBlack);    // step 0, quadrant 0
  EXPECT_EQ(c.At(19, 34), kBlack);   // step 0, quadrant 2
  EXPECT_EQ(c.At(21, 34), kBlack);   // step 1, quadrant 3
  EXPECT_EQ(c.At(18, 5), kBlack);    // step 1, quadrant 1
  EXPECT_NE(c.At(21, 5), kBlack);    // step 1, quadrant 0
  EXPECT_NE(c.At(18, 34), kBlack);   // step 1, quadrant 2
}

TEST(Golden, Arcs) {
  const int32_t angles[][2] = {{0, 360}, {0, 45}, {45, 90}, {270, 45}, {0, 400}, {30, -100},
                               {-45, 270}, {100, -270}, {90, 90}, {10, 350}};
  const int32_t sizes[] = {26, 25, 26, 17};
  const int32_t heights[] = {26, 25, 15, 28};
  testing::Sheet s(10, 8, 32);
  int i = 0;
  for (int fill = 0; fill < 2; ++fill) {
    for (int k = 0; k < 4; ++k) {
      for (const auto& a : angles) {
        s.Draw(i++, fill ? 0x2050C0 : 0x000000, [&](RenderContext& c, int x, int y) {
          if (fill) {
            FillArc(c, x + 2, y + 2, sizes[k], heights[k], a[0], a[1]);
          } else {
            DrawArc(c, x + 2, y + 2, sizes[k], heights[k], a[0], a[1]);
          }
        });
      }
    }
  }
  EXPECT_TRUE(testing::MatchesGolden("arcs", s.canvas.image));
}

TEST(Golden, DottedAndClippedEllipses) {
  testing::Sheet s(4, 1, 48);
  s.Draw(0, 0x000000, [](RenderContext& c, int x, int y) {
    c.stroke = Stroke::kDotted;
    DrawArc(c, x + 2, y + 2, 41, 41, 0, 360);
  });
  s.Draw(1, 0x000000, [](RenderContext& c, int x, int y) {
    c.stroke = Stroke::kDotted;
    DrawArc(c, x + 2, y + 8, 42, 28, 20, 250);
  });
  s.Draw(2, 0xC00000, [](RenderContext& c, int x, int y) { FillArc(c, x - 20, y - 10, 60, 50, 0, 360); });
  s.Draw(3, 0x00A000, [](RenderContext& c, int x, int y) {
    c.alpha = 128;
    FillArc(c, x + 2, y + 2, 42, 42, 60, 240);
  });
  EXPECT_TRUE(testing::MatchesGolden("ellipses", s.canvas.image));
}

TEST(Golden, RoundRects) {
  const int32_t cases[][4] = {{26, 26, 10, 10}, {25, 25, 9, 9},  {26, 15, 26, 15}, {27, 20, 40, 40},
                              {26, 26, 0, 8},   {26, 26, 8, 0},  {20, 9, 7, 3},    {4, 4, 4, 4},
                              {3, 3, 2, 2},     {2, 2, 2, 2},    {1, 9, 4, 4},     {26, 26, -5, 6}};
  testing::Sheet s(12, 3, 32);
  int i = 0;
  for (int kind = 0; kind < 3; ++kind) {
    for (const auto& k : cases) {
      s.Draw(i++, kind == 1 ? 0x2050C0 : 0x000000, [&](RenderContext& c, int x, int y) {
        if (kind == 1) {
          FillRoundRect(c, x + 2, y + 2, k[0], k[1], k[2], k[3]);
        } else {
          if (kind == 2) c.stroke = Stroke::kDotted;
          DrawRoundRect(c, x + 2, y + 2, k[0], k[1], k[2], k[3]);
        }
      });
    }
  }
  EXPECT_TRUE(testing::MatchesGolden("roundrects", s.canvas.image));
}

}  // namespace
}  // namespace mivo::graphics
