#include "graphics/raster.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "graphics/word_runs.h"

namespace mivo::graphics {

RenderContext RenderContext::For(const GraphicsState& g, ImageBuffer* target) {
  RenderContext c;
  c.target = target;
  c.pixel = g.pixel;
  c.alpha = g.argb >> 24;
  c.stroke = g.stroke;
  if (target == nullptr || target->handle == 0) {
    c.right = c.bottom = 0;
    return c;
  }
  // The Java side keeps its clip inside the image; cutting it here as well means that no state,
  // however it was filled, can make a routine write outside the pixel block.
  c.left = std::max(g.clip_left, 0);
  c.top = std::max(g.clip_top, 0);
  c.right = std::min<int32_t>(g.clip_right, target->width);
  c.bottom = std::min<int32_t>(g.clip_bottom, target->height);
  return c;
}

GraphicsState StateFor(const ImageBuffer& target, uint32_t rgb) {
  GraphicsState g;
  g.clip_right = target.width;
  g.clip_bottom = target.height;
  g.argb = 0xFF000000 | rgb;
  g.pixel = ToRgb565(rgb);
  return g;
}

namespace {

// Lines and triangles walk their pixels with 64-bit error terms; end points are limited to
// +-2^30 so that no product of two differences can overflow. Only geometry that lies a billion
// pixels off the buffer is changed by it.
constexpr int32_t kCoordLimit = 1 << 30;
int32_t Limit(int32_t v) { return std::clamp(v, -kCoordLimit, kCoordLimit); }

inline Pixel* At(const RenderContext& c, int32_t x, int32_t y) { return PixelRow(*c.target, y) + x; }

inline bool Inside(const RenderContext& c, int32_t x, int32_t y) {
  return x >= c.left && x < c.right && y >= c.top && y < c.bottom;
}

// Dotted pattern: the counter gates the pixel, then steps 3, 2, 1, 0, -1, -2, -3, 3 ...
inline bool DashStep(int32_t& counter) {
  bool on = counter >= 0;
  counter = counter < -2 ? 3 : counter - 1;
  return on;
}

// One pixel of a stroked path (inside the clip).
inline void StrokePixel(RenderContext& c, int32_t x, int32_t y) {
  if (c.stroke == Stroke::kDotted && !DashStep(c.dash_a)) return;
  PutPixel(At(c, x, y), c.pixel, c.alpha);
  Cover(c, x, y, 1, c.alpha);
}

// Clipped solid span, whatever the stroke: the fills' row writer.
void SolidSpan(RenderContext& c, int32_t x1, int32_t x2, int32_t y) {
  if (y < c.top || y >= c.bottom) return;
  if (x1 > x2) std::swap(x1, x2);
  if (x2 < c.left || x1 >= c.right) return;
  x1 = std::max(x1, c.left);
  x2 = std::min(x2, c.right - 1);
  FillPixels(At(c, x1, y), x2 - x1 + 1, c.pixel, c.alpha);
  Cover(c, x1, y, x2 - x1 + 1, c.alpha);
}

void StrokedSpan(RenderContext& c, int32_t x1, int32_t x2, int32_t y) {
  if (c.stroke == Stroke::kSolid) {
    SolidSpan(c, x1, x2, y);
    return;
  }
  if (y < c.top || y >= c.bottom) return;
  if (x1 > x2) std::swap(x1, x2);
  if (x2 < c.left || x1 >= c.right) return;
  x1 = std::max(x1, c.left);
  x2 = std::min(x2, c.right - 1);
  for (int32_t x = x1; x <= x2; ++x) StrokePixel(c, x, y);
}

int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Bresenham along the major axis from (a0, b0), a the major coordinate increasing by 1 per pixel,
// b stepping by sb; `count` pixels. Pixel k has minor offset floor((2 d_minor k + d_major) /
// (2 d_major)), which lets the walk start at the first pixel whose major coordinate reaches the
// clip without visiting the ones before it.
template <bool kXMajor>
void WalkLine(RenderContext& c, int32_t a0, int32_t b0, int64_t d_major, int64_t d_minor, int32_t sb) {
  int32_t a_min = kXMajor ? c.left : c.top;
  int32_t a_max = kXMajor ? c.right - 1 : c.bottom - 1;
  int64_t k = std::max<int64_t>(0, static_cast<int64_t>(a_min) - a0);
  int64_t k_end = std::min<int64_t>(d_major, static_cast<int64_t>(a_max) - a0);
  if (k > k_end) return;
  int64_t m = FloorDiv(2 * d_minor * k + d_major, 2 * d_major);
  int64_t e = 2 * d_minor * (k + 1) - d_major - 2 * d_major * m;
  int64_t b = b0 + sb * m;
  bool written = false;
  for (; k <= k_end; ++k) {
    int32_t a = static_cast<int32_t>(a0 + k);
    int32_t x = kXMajor ? a : static_cast<int32_t>(b);
    int32_t y = kXMajor ? static_cast<int32_t>(b) : a;
    if (Inside(c, x, y)) {
      written = true;
      StrokePixel(c, x, y);
    } else if (written) {
      return;
    }
    if (e < 0) {
      e += 2 * d_minor;
    } else {
      b += sb;
      e += 2 * (d_minor - d_major);
    }
  }
}

}  // namespace

void FillPixels(Pixel* at, int32_t n, Pixel p, uint32_t alpha) {
  if (alpha < 255) {
    if (alpha < 8) return;
    for (int32_t i = 0; i < n; ++i) at[i] = Blend565(at[i], p, alpha);
    return;
  }
  // Word stores of the pixel twice once the address is 4-byte aligned.
  if (n > 7) {
    if ((reinterpret_cast<uintptr_t>(at) & 2) != 0) {
      *at++ = p;
      --n;
    }
    int32_t pairs = n >> 1;
    FillWords(reinterpret_cast<uint32_t*>(at), pairs, p * 0x10001u);
    at += pairs * 2;
    n &= 1;
  }
  for (int32_t i = 0; i < n; ++i) at[i] = p;
}

void Plot(RenderContext& c, int32_t x, int32_t y) {
  if (!Inside(c, x, y)) return;
  PutPixel(At(c, x, y), c.pixel, c.alpha);
  Cover(c, x, y, 1, c.alpha);
}

void Span(RenderContext& c, int32_t x1, int32_t x2, int32_t y) {
  c.dash_a = 3;
  StrokedSpan(c, x1, x2, y);
}

void Line(RenderContext& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  c.dash_a = 3;
  x1 = Limit(x1), y1 = Limit(y1), x2 = Limit(x2), y2 = Limit(y2);
  if (x1 == x2 && y1 == y2) {
    Plot(c, x1, y1);
    return;
  }
  if (x1 == x2) {
    if (x1 < c.left || x1 >= c.right) return;
    int32_t top = std::max(std::min(y1, y2), c.top);
    int32_t bottom = std::min(std::max(y1, y2), c.bottom - 1);
    for (int32_t y = top; y <= bottom; ++y) StrokePixel(c, x1, y);
    return;
  }
  if (y1 == y2) {
    StrokedSpan(c, x1, x2, y1);
    return;
  }
  int64_t dx = std::abs(static_cast<int64_t>(x2) - x1);
  int64_t dy = std::abs(static_cast<int64_t>(y2) - y1);
  if (dy < dx) {
    if (x1 > x2) std::swap(x1, x2), std::swap(y1, y2);
    WalkLine<true>(c, x1, y1, dx, dy, y2 > y1 ? 1 : -1);
  } else {
    if (y1 > y2) std::swap(x1, x2), std::swap(y1, y2);
    WalkLine<false>(c, y1, x1, dy, dx, x2 > x1 ? 1 : -1);
  }
}

void FillRect(RenderContext& c, int32_t x, int32_t y, int32_t w, int32_t h) {
  if (w <= 0 || h <= 0) return;
  int64_t x0 = std::max<int64_t>(x, c.left);
  int64_t y0 = std::max<int64_t>(y, c.top);
  int64_t x1 = std::min<int64_t>(static_cast<int64_t>(x) + w, c.right);
  int64_t y1 = std::min<int64_t>(static_cast<int64_t>(y) + h, c.bottom);
  for (int64_t row = y0; row < y1; ++row) {
    FillPixels(At(c, static_cast<int32_t>(x0), static_cast<int32_t>(row)), static_cast<int32_t>(x1 - x0),
               c.pixel, c.alpha);
    Cover(c, static_cast<int32_t>(x0), static_cast<int32_t>(row), static_cast<int32_t>(x1 - x0), c.alpha);
  }
}

void DrawRect(RenderContext& c, int32_t x, int32_t y, int32_t w, int32_t h) {
  if (w < 0 || h < 0) return;
  int32_t x2 = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(x) + w, INT32_MAX));
  int32_t y2 = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(y) + h, INT32_MAX));
  if (w == 0 || h == 0) {
    Line(c, x, y, x2, y2);
    return;
  }
  if ((w == 1 || h == 1) && (c.stroke == Stroke::kSolid || (w == 1 && h == 1))) {
    FillRect(c, x, y, w + 1, h + 1);
    return;
  }
  Line(c, x, y, x2, y);
  Line(c, x2, y, x2, y2);
  Line(c, x2, y2, x, y2);
  Line(c, x, y2, x, y);
}

namespace {

// One triangle edge, giving per row the leftmost and rightmost of the pixels Line puts on that
// row: Line walks an x-major edge from its left end and a y-major one from its top end, and at a
// tie of the minor step the start decides the pixel, so the edge starts where Line starts.
struct TriangleEdge {
  int64_t x0, y0;  // where Line starts
  int64_t top, bottom;  // the rows the edge covers, inclusive
  int64_t dx, dy;
  int32_t step;  // +1 or -1: along the minor axis per major step away from (x0, y0)
  bool x_major;

  static TriangleEdge Make(int32_t ax, int32_t ay, int32_t bx, int32_t by) {
    TriangleEdge e{};
    e.dx = std::abs(static_cast<int64_t>(bx) - ax);
    e.dy = std::abs(static_cast<int64_t>(by) - ay);
    e.x_major = e.dy < e.dx;
    bool a_starts = e.x_major ? ax < bx : ay < by;
    e.x0 = a_starts ? ax : bx, e.y0 = a_starts ? ay : by;
    int64_t x1 = a_starts ? bx : ax, y1 = a_starts ? by : ay;
    e.step = (e.x_major ? y1 >= e.y0 : x1 >= e.x0) ? 1 : -1;
    e.top = std::min<int64_t>(ay, by), e.bottom = std::max<int64_t>(ay, by);
    return e;
  }

  // Pixel k of the walk lies floor((2 d_minor k + d_major) / (2 d_major)) minor steps from the
  // start; on row y the y-major edge has one pixel, the x-major one the steps [k_lo, k_hi].
  void Run(int64_t y, int64_t* lo, int64_t* hi) const {
    if (!x_major) {
      int64_t j = y - y0;
      *lo = *hi = x0 + step * ((2 * dx * j + dy) / (2 * dy));
      return;
    }
    int64_t j = (y - y0) * step;
    // The first k of minor row j solves 2 dy k >= 2 dx j - dx.
    auto first = [&](int64_t row) {
      int64_t num = 2 * dx * row - dx;
      return num <= 0 ? int64_t{0} : (num + 2 * dy - 1) / (2 * dy);
    };
    *lo = x0 + first(j);
    *hi = x0 + (j == dy ? dx : first(j + 1) - 1);
  }
};

}  // namespace

void FillTriangle(RenderContext& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3,
                  int32_t y3) {
  if (c.Empty()) return;
  x1 = Limit(x1), y1 = Limit(y1), x2 = Limit(x2), y2 = Limit(y2), x3 = Limit(x3), y3 = Limit(y3);
  bool same12 = x1 == x2 && y1 == y2;
  bool same23 = x2 == x3 && y2 == y3;
  bool same13 = x1 == x3 && y1 == y3;
  if ((x1 == x2 && x2 == x3) || (y1 == y2 && y2 == y3) || same12 || same23 || same13) {
    Line(c, x1, y1, x2, y2);
    Line(c, x2, y2, x3, y3);
    return;
  }
  // The lines joining the vertices belong to the fill: each row runs from the leftmost to the
  // rightmost pixel the three lines put on it. The triangle is convex, so that is its row, and
  // three collinear vertices fill their lines and nothing more.
  int32_t px[3] = {x1, x2, x3};
  int32_t py[3] = {y1, y2, y3};
  TriangleEdge edges[3];
  int n = 0;
  for (int i = 0; i < 3; ++i) {
    int j = (i + 1) % 3;
    if (py[i] != py[j]) edges[n++] = TriangleEdge::Make(px[i], py[i], px[j], py[j]);
  }
  int64_t row0 = std::max<int64_t>(std::min({y1, y2, y3}), c.top);
  int64_t row1 = std::min<int64_t>(std::max({y1, y2, y3}), c.bottom - 1);
  for (int64_t y = row0; y <= row1; ++y) {
    int64_t lo = INT64_MAX, hi = INT64_MIN;
    for (int i = 0; i < n; ++i) {
      if (y < edges[i].top || y > edges[i].bottom) continue;
      int64_t a, b;
      edges[i].Run(y, &a, &b);
      lo = std::min(lo, a);
      hi = std::max(hi, b);
    }
    SolidSpan(c, static_cast<int32_t>(std::clamp<int64_t>(lo, INT32_MIN, INT32_MAX)),
              static_cast<int32_t>(std::clamp<int64_t>(hi, INT32_MIN, INT32_MAX)), static_cast<int32_t>(y));
  }
}

namespace {

// One edge of the polygon fill, x in 16.16 fixed point.
struct PolygonEdge {
  int64_t x;  // 64 bits: 65535 << 16 and the steps of short steep edges do not fit 32
  int64_t step;
  int32_t top;     // first row
  int32_t bottom;  // one past the last row
};

constexpr int32_t kPolygonMin = -65536;
constexpr int32_t kPolygonMax = 65535;

}  // namespace

bool FillPolygon(RenderContext& c, const int32_t* xs, const int32_t* ys, int32_t n, int32_t tx,
                 int32_t ty) {
  if (n <= 0 || c.Empty()) return true;
  PolygonEdge* edges = new (std::nothrow) PolygonEdge[static_cast<size_t>(n)];
  PolygonEdge** active = new (std::nothrow) PolygonEdge*[static_cast<size_t>(n)];
  if (edges == nullptr || active == nullptr) {
    delete[] edges;
    delete[] active;
    return false;
  }
  auto vx = [&](int32_t i) {
    return static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(xs[i]) + tx, kPolygonMin, kPolygonMax));
  };
  auto vy = [&](int32_t i) {
    return static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(ys[i]) + ty, kPolygonMin, kPolygonMax));
  };
  int32_t count = 0;
  int32_t first_row = INT32_MAX;
  int32_t last_row = INT32_MIN;
  for (int32_t i = 0; i < n; ++i) {
    int32_t a = i == 0 ? n - 1 : i - 1;  // the last vertex to the first, then consecutive ones
    int32_t ax = vx(a), ay = vy(a), bx = vx(i), by = vy(i);
    if (ay == by) continue;
    if (ay > by) std::swap(ax, bx), std::swap(ay, by);
    if (by <= c.top) continue;
    PolygonEdge e;
    e.step = (static_cast<int64_t>(bx - ax) * 65536) / (by - ay);
    e.x = static_cast<int64_t>(ax) * 65536;
    e.top = ay;
    e.bottom = by;
    if (e.top < c.top) {
      e.x += e.step * (static_cast<int64_t>(c.top) - e.top);
      e.top = c.top;
    }
    edges[count++] = e;
    first_row = std::min(first_row, e.top);
    last_row = std::max(last_row, e.bottom);
  }
  RenderContext solid = c;
  solid.stroke = Stroke::kSolid;
  int32_t end = std::min(last_row, c.bottom);
  for (int32_t row = std::max(first_row, c.top); row <= end; ++row) {
    int32_t live = 0;
    for (int32_t i = 0; i < count; ++i) {
      PolygonEdge* e = &edges[i];
      if (row < e->top || row >= e->bottom) continue;
      // Insertion by x: a new edge goes before the first whose x is not smaller.
      int32_t at = live;
      while (at > 0 && active[at - 1]->x > e->x) --at;
      for (int32_t k = live; k > at; --k) active[k] = active[k - 1];
      active[at] = e;
      ++live;
    }
    for (int32_t i = 0; i + 1 < live; i += 2) {
      Line(solid, static_cast<int32_t>(active[i]->x >> 16), row, static_cast<int32_t>(active[i + 1]->x >> 16), row);
    }
    for (int32_t i = 0; i < live; ++i) active[i]->x += active[i]->step;
  }
  delete[] edges;
  delete[] active;
  return true;
}

}  // namespace mivo::graphics
