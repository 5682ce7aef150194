/*
 * Turns an arc, sector or rounded rectangle into one quarter-ellipse walk whose steps are mirrored
 * into four quadrants. The entry points settle tiny and oversized shapes first, then set up an
 * Ellipse and hand Walk a callback: OutlineStep plots single pixels, FillStep draws row spans.
 * SetArc or SetFull has to run before the walk, because a new quadrant is empty and draws nothing.
 * Derived coordinates are worked out in 64 bits and narrowed only after a clip, clamp or range
 * check. The dash counters live in the caller's RenderContext and are reset before each outline
 * walk.
 */
#include "graphics/ellipse.h"

#include <algorithm>

#include "graphics/raster.h"

namespace mivo::graphics {
namespace {

// round(65536 * sin(k degrees)) for k = 1 .. 89.
constexpr uint16_t kSine[89] = {
    1144, 2287, 3430, 4572, 5712, 6850, 7987, 9121, 10252, 11380, 12505, 13626, 14742,
    15855, 16962, 18064, 19161, 20252, 21336, 22415, 23486, 24550, 25607, 26656, 27697, 28729,
    29753, 30767, 31772, 32768, 33754, 34729, 35693, 36647, 37590, 38521, 39441, 40348, 41243,
    42126, 42995, 43852, 44695, 45525, 46341, 47143, 47930, 48703, 49461, 50203, 50931, 51643,
    52339, 53020, 53684, 54332, 54963, 55578, 56175, 56756, 57319, 57865, 58393, 58903, 59396,
    59870, 60326, 60764, 61183, 61584, 61966, 62328, 62672, 62997, 63303, 63589, 63856, 64104,
    64332, 64540, 64729, 64898, 65048, 65177, 65287, 65376, 65446, 65496, 65526,
};
// Takes 1 to 89 only: 0 and 90 would index outside the table, so Point handles them itself.
int64_t Sine(int32_t degrees) { return kSine[degrees - 1]; }

// Which part of the walk a quadrant keeps. First and second are in walk order, from the vertical
// axis to the horizontal one, not in order of angle.
enum Mode { kEmpty = 0, kFull = 1, kUpToFirst = 2, kFromFirst = 3, kOutsideBoth = 4, kBetween = 5 };

// A boundary point relative to the centre (quadrant-local: x outwards, y away from the centre
// row) and which coordinate decides whether a walk point lies before or after it.
struct Boundary {
  int64_t bx = 0;
  int64_t by = 0;
  bool x_region = false;

  // The walk runs from the vertical axis towards the horizontal one.
  bool Before(int64_t px, int64_t py) const { return x_region ? px < bx : py > by; }
  // A point level with the boundary in the deciding coordinate is neither before nor after it, so
  // the tests in Draws keep the boundary pixel itself.
  bool After(int64_t px, int64_t py) const { return x_region ? px > bx : py < by; }

  // The pixels of the radius line from this point to the centre on row py (Bresenham from the
  // boundary end): the outermost when the line closes a span that starts at the centre column,
  // the innermost when it opens one that ends at the ellipse.
  void RadiusRun(int64_t py, int64_t* inner, int64_t* outer) const {
    // The boundary is rounded separately from the walk, so a walk row may lie beyond it; the clamp
    // keeps j within 0 to by.
    int64_t row = std::clamp<int64_t>(py, 0, by);
    if (by == 0) {  // along the centre row
      *inner = 0;
      *outer = bx;
      return;
    }
    if (bx == 0) {  // along the centre column
      *inner = *outer = 0;
      return;
    }
    int64_t j = by - row;  // rows walked from the boundary
    int64_t lo, hi;
    if (bx > by) {
      // For a shallow line, gives the number of columns walked when the rounded line first reaches
      // row r. With bx = 4 and by = 2, first(1) = 1 and first(2) = 3, so row 1 holds columns 2 to
      // 3 and row 0 holds columns 0 to 1.
      auto first = [&](int64_t r) {
        int64_t num = 2 * bx * r - bx;
        return num <= 0 ? int64_t{0} : (num + 2 * by - 1) / (2 * by);
      };
      int64_t k_lo = first(j);
      int64_t k_hi = j == by ? bx : first(j + 1) - 1;
      hi = bx - k_lo;
      lo = bx - k_hi;
    } else {
      // A steep line has one pixel per row; adding by before the division rounds to the nearest
      // column.
      lo = hi = bx - (2 * bx * j + by) / (2 * by);
    }
    *inner = lo;
    *outer = hi;
  }
};

struct Quadrant {
  int mode = kEmpty;
  int sx = 1;
  int sy = -1;
  Boundary first;
  Boundary second;

  bool Draws(int64_t px, int64_t py) const {
    switch (mode) {
      case kFull: return true;
      case kUpToFirst: return !first.After(px, py);
      case kFromFirst: return !first.Before(px, py);
      case kOutsideBoth: return !first.After(px, py) || !second.Before(px, py);
      case kBetween: return !first.Before(px, py) && !second.After(px, py);
      default: return false;
    }
  }
};

// The work of one ellipse call: centre, straight-part offsets, odd-size flags and the quadrants
// 0 upper right, 1 upper left, 2 lower left, 3 lower right.
struct Ellipse {
  // Borrowed from the caller; OutlineStep writes its dash counters back through this pointer.
  RenderContext* c;
  int64_t cx, cy, ox = 0, oy = 0;
  int64_t odd_w, odd_h;
  Quadrant q[4];

  Ellipse(RenderContext* context, int64_t x, int64_t y, int64_t w, int64_t h)
      : c(context), cx(x + (w >> 1)), cy(y + (h >> 1)), odd_w(w & 1), odd_h(h & 1) {
    for (int i = 0; i < 4; ++i) {
      q[i].sx = (i == 0 || i == 3) ? 1 : -1;
      q[i].sy = i < 2 ? -1 : 1;
    }
  }

  // An odd width has no single middle column, so the right half moves one pixel outwards. With x =
  // 0 and w = 5, cx is 2 and px = 2 lands on columns 0 and 5.
  int64_t X(const Quadrant& quad, int64_t px) const {
    return cx + quad.sx * (px + ox) + (quad.sx > 0 ? odd_w : 0);
  }
  int64_t Y(const Quadrant& quad, int64_t py) const {
    return cy + quad.sy * (py + oy) + (quad.sy > 0 ? odd_h : 0);
  }
  // A column of a quadrant's fill as an offset from the centre column (arcs only: ox is 0).
  int64_t Column(const Quadrant& quad, int64_t offset) const {
    // Offset 0 stays on cx even in the right half, so with an odd width a right-hand span from the
    // centre also covers the extra middle column.
    return cx + quad.sx * offset + (quad.sx > 0 && offset != 0 ? odd_w : 0);
  }

  void PlotAt(int64_t x, int64_t y) {
    // The clip is tested on the 64-bit values, right and bottom excluded, so the casts cannot
    // wrap.
    if (x >= c->left && x < c->right && y >= c->top && y < c->bottom) {
      Plot(*c, static_cast<int32_t>(x), static_cast<int32_t>(y));
    }
  }
  void SpanAt(int64_t x1, int64_t x2, int64_t y) {
    if (y < c->top || y >= c->bottom) return;
    // Left quadrants count offsets leftwards, so their ends arrive in reverse order.
    if (x1 > x2) std::swap(x1, x2);
    if (x2 < c->left || x1 >= c->right) return;
    // Fills ignore the dotted stroke; working on a copy leaves the caller's stroke as it was.
    RenderContext solid = *c;
    solid.stroke = Stroke::kSolid;
    Span(solid, static_cast<int32_t>(std::max<int64_t>(x1, c->left)),
         static_cast<int32_t>(std::min<int64_t>(x2, c->right - 1)), static_cast<int32_t>(y));
  }

  void OutlineStep(int64_t px, int64_t py) {
    bool on_a = true, on_b = true;
    // Each counter runs 3 down to -3 and restarts: four steps on, three off. Both advance once per
    // walk step, even where no quadrant draws, so an arc's dashes fall where the full ellipse
    // would have them.
    if (c->stroke == Stroke::kDotted) {
      on_a = c->dash_a >= 0;
      on_b = c->dash_b >= 0;
      c->dash_a = c->dash_a < -2 ? 3 : c->dash_a - 1;
      c->dash_b = c->dash_b < -2 ? 3 : c->dash_b - 1;
    }
    static constexpr int kOrder[4] = {3, 1, 0, 2};
    for (int i : kOrder) {
      bool on = (i == 3 || i == 1) ? on_a : on_b;
      if (on && q[i].Draws(px, py)) PlotAt(X(q[i], px), Y(q[i], py));
    }
  }

  // The part of row py a quadrant fills (offsets from the centre column); up to two spans.
  void QuadrantRow(const Quadrant& quad, int64_t px, int64_t py) {
    int64_t row = Y(quad, py);
    int64_t inner, outer;
    auto span = [&](int64_t from, int64_t to) { SpanAt(Column(quad, from), Column(quad, to), row); };
    auto up_to = [&](const Boundary& b) {  // from the centre column, cut at b's radius line
      // Past the boundary the row ends at the radius line; up to it, the row reaches the ellipse.
      if (b.After(px, py)) {
        b.RadiusRun(py, &inner, &outer);
        span(0, outer);
      } else {
        span(0, px);
      }
    };
    auto from = [&](const Boundary& b) {  // from b's radius line to the ellipse
      if (b.Before(px, py)) return;
      b.RadiusRun(py, &inner, &outer);
      span(inner, px);
    };
    switch (quad.mode) {
      case kFull: span(0, px); break;
      case kUpToFirst: up_to(quad.first); break;
      case kFromFirst: from(quad.first); break;
      case kOutsideBoth:
        up_to(quad.first);
        from(quad.second);
        break;
      case kBetween: {
        // Rows before the first boundary are outside the sector. Later ones start at the first
        // radius line and end at the ellipse, or at the second radius line once the walk has
        // passed that boundary.
        if (quad.first.Before(px, py)) break;
        int64_t start;
        quad.first.RadiusRun(py, &start, &outer);
        int64_t end = px;
        if (quad.second.After(px, py)) quad.second.RadiusRun(py, &inner, &end);
        span(start, end);
        break;
      }
      default: break;
    }
  }

  void FillStep(int64_t px, int64_t py) {
    // Lower half (quadrants 2 and 3), then the upper half (0 and 1).
    static constexpr int kHalves[2][2] = {{2, 3}, {0, 1}};
    for (const auto& half : kHalves) {
      const Quadrant& a = q[half[0]];
      const Quadrant& b = q[half[1]];
      // One span joins both halves across the straight part. QuadrantRow leaves ox out, so a shape
      // with a straight part must have all its quadrants full.
      if (a.mode == kFull && b.mode == kFull) {
        SpanAt(cx - ox - px, cx + ox + odd_w + px, Y(a, py));
      } else {
        QuadrantRow(a, px, py);
        QuadrantRow(b, px, py);
      }
    }
  }

  // Midpoint walk of the quarter ellipse with radii rx, ry, handing quadrant-local offsets on.
  template <typename Step>
  static void Walk(int64_t rx, int64_t ry, Step step) {
    int64_t a = rx * rx;
    int64_t b = ry * ry;
    int64_t px = 0, py = ry;
    int64_t e = (a >> 2) + b - a * ry;
    int64_t g = 3 * b, h = b, l = a * (2 * ry - 1);
    for (;;) {
      step(px, py);
      // Here the slope passes 45 degrees: until now each step moved one column, from here on each
      // moves one row. Radii 4 and 2 give (0,2), (1,2), (2,2), (3,1) here and (4,0) from the
      // second loop.
      if (h >= (l >> 1)) break;
      if (e < 0) {
        e += g;
      } else {
        e += g + (2 - 2 * py) * a;
        --py;
        l -= 2 * a;
      }
      ++px;
      g += 2 * b;
      h += b;
    }
    // Restarts the error term for the row-wise part from the point already handed on, which is why
    // the loop below steps to py - 1.
    l = (py - 1) * (py - 1) * a + ((2 * px + 1) * (2 * px + 1) * b) / 4 - a * ry * ry;
    int64_t m = (2 * px + 2) * b;
    while (py > 0) {
      bool stepped = l < 0;
      if (stepped) ++px;
      step(px, py - 1);
      l += (3 - 2 * py) * a;
      if (stepped) {
        l += m;
        m += 2 * b;
      }
      --py;
    }
    // A flat ellipse can reach the centre row before its full width. With radii 8 and 1 the first
    // loop ends at (7,0) and this adds (8,0). With ry = 0 it draws the whole row.
    while (px < rx) {
      ++px;
      step(px, 0);
    }
  }

  void SetFull() {
    for (Quadrant& quad : q) quad.mode = kFull;
  }

  // Quadrant modes and boundaries of the arc [start, end] (both in [0, 360)) on an ellipse of the
  // drawn size w x h.
  void SetArc(int32_t start, int32_t end, int64_t w, int64_t h) {
    if (start == end) {
      SetFull();
      return;
    }
    bool wraps = start > end;
    for (int i = 0; i < 4; ++i) {
      Quadrant& quad = q[i];
      int32_t base = 90 * i;
      // An arc through 0 degrees has start above end, so it holds the angles from start upwards
      // and those up to end.
      bool base_in = wraps ? (base >= start || base <= end) : (start <= base && base <= end);
      bool has_start = start - base >= 0 && start - base <= 90;
      bool has_end = end - base >= 0 && end - base <= 90;
      // In even quadrants growing angles run against the walk, in odd ones along it; the swaps
      // below put the two boundaries into walk order.
      bool even = (i & 1) == 0;
      quad.mode = base_in ? kFull : kEmpty;
      if (has_start && has_end) {
        quad.first = Point(i, start, w, h);
        quad.second = Point(i, end, w, h);
        bool swap = false;
        // Both ends lie in this quadrant. If its base angle is outside the arc, the arc is a piece
        // within it, such as 30 to 60. If inside, as with 60 to 30, the arc goes all the way round
        // and leaves out the middle.
        if (!base_in) {
          quad.mode = kBetween;
          swap = even;
        } else if (start == base + 90 && end == base) {
          quad.mode = kEmpty;
        } else if (start == base && end == base + 90) {
          quad.mode = kFull;
        } else if (start == base) {
          quad.mode = kBetween;
          swap = even;
        } else {
          quad.mode = kOutsideBoth;
          swap = !even;
        }
        if (swap) std::swap(quad.first, quad.second);
      } else if (has_start || has_end) {
        int32_t t = has_start ? start : end;
        quad.first = Point(i, t, w, h);
        // Only one end lies here. An end exactly on an axis makes the quadrant full or empty, so
        // no radius line is cut along the axis.
        if (base_in) {
          if ((has_start && t == base) || (has_end && t == base + 90)) quad.mode = kFull;
          else if ((has_end && t == base) || (has_start && t == base + 90)) quad.mode = kEmpty;
          else quad.mode = even ? kFromFirst : kUpToFirst;
        } else {
          quad.mode = (has_start && t == base + 90) ? kEmpty : (even ? kUpToFirst : kFromFirst);
        }
      }
    }
  }

  static Boundary Point(int i, int32_t t, int64_t w, int64_t h) {
    int32_t base = 90 * i;
    // The angle above the centre row, whichever way the quadrant's own angles run.
    int32_t e = (i & 1) == 0 ? t - base : base + 90 - t;
    Boundary b;
    if (e == 0) {
      b.bx = w >> 1;
      b.by = 0;
      b.x_region = false;
    } else if (e == 90) {
      b.bx = 0;
      b.by = h >> 1;
      b.x_region = true;
    } else {
      // The shift by 17 removes the table's 16-bit scale and halves the side to a radius: 100 x
      // 100 at 30 degrees gives (43, 25).
      b.bx = (w * Sine(90 - e)) >> 17;
      b.by = (h * Sine(e)) >> 17;
      // The same slope test as in Walk. In the flat part several steps share a row, so only the
      // column tells them apart; in the steep part it is the row.
      b.x_region = ((h * h) >> 2) * (b.bx + 1) < (((w * w) >> 2) * (2 * b.by - 1)) >> 1;
    }
    return b;
  }
};

// The angles of an arc as [start, end] in [0, 360); equal ends mean the full ellipse.
void NormaliseArc(int32_t start, int32_t arc, int32_t* from, int32_t* to) {
  int64_t s = start, e;
  // An arc of exactly 360 needs no case here: both ends reduce to the same angle, which SetArc
  // reads as full. An arc of 0 would look the same, so callers return before this.
  if (arc > 360 || arc < -360) {
    s = e = 0;
  } else {
    e = s + arc;
    if (arc < 0) std::swap(s, e);
  }
  auto reduce = [](int64_t v) { return static_cast<int32_t>(((v % 360) + 360) % 360); };
  *from = reduce(s);
  *to = reduce(e);
}

bool TooLarge(int32_t w, int32_t h) { return w > kMaxEllipseSide || h > kMaxEllipseSide; }

int32_t Sat32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

void PrepareArcAngles(int32_t* start, int32_t* arc) {
  // The same sweep from its lower end: start 30 with arc -90 becomes start 300 with arc 90.
  // INT32_MIN has no positive counterpart, so it becomes INT32_MAX, still a full ellipse.
  int64_t s = *arc < 0 ? static_cast<int64_t>(*start) + *arc : *start;
  *start = static_cast<int32_t>((s + 360) % 360);
  *arc = *arc == INT32_MIN ? INT32_MAX : (*arc < 0 ? -*arc : *arc);
}

void DrawArc(RenderContext& c, int32_t x, int32_t y, int32_t w, int32_t h, int32_t start, int32_t arc) {
  PrepareArcAngles(&start, &arc);
  if (w < 2 || h < 2) {
    if (w >= 0 && h >= 0) Line(c, x, y, Sat32(int64_t{x} + w), Sat32(int64_t{y} + h));
    return;
  }
  if (arc == 0 || TooLarge(w, h)) return;
  int32_t from, to;
  NormaliseArc(start, arc, &from, &to);
  Ellipse el(&c, x, y, w, h);
  el.SetArc(from, to, w, h);
  c.dash_a = 3;
  c.dash_b = 0;
  Ellipse::Walk(w >> 1, h >> 1, [&](int64_t px, int64_t py) { el.OutlineStep(px, py); });
}

void FillArc(RenderContext& c, int32_t x, int32_t y, int32_t w, int32_t h, int32_t start, int32_t arc) {
  PrepareArcAngles(&start, &arc);
  if (w < 2 || h < 2) {
    if (w == 1 && h == 1) Plot(c, x, y);
    return;
  }
  if (arc == 0 || TooLarge(w, h)) return;
  int32_t from, to;
  NormaliseArc(start, arc, &from, &to);
  // An outline of size w covers w + 1 pixels, so a fill of w pixels uses w - 1.
  int64_t dw = w - 1, dh = h - 1;
  Ellipse el(&c, x, y, dw, dh);
  el.SetArc(from, to, dw, dh);
  Ellipse::Walk(dw >> 1, dh >> 1, [&](int64_t px, int64_t py) { el.FillStep(px, py); });
}

void DrawRoundRect(RenderContext& c, int32_t x, int32_t y, int32_t w, int32_t h, int32_t aw, int32_t ah) {
  if (w < 2 || h < 2) {
    DrawRect(c, x, y, w, h);
    return;
  }
  if (TooLarge(w, h)) return;
  int64_t rx = std::min(std::max(aw, 0), w) >> 1;
  int64_t ry = std::min(std::max(ah, 0), h) >> 1;
  Ellipse el(&c, x, y, 0, 0);
  // Half the straight part, with the odd pixel kept in odd_w. For w = 11 and aw = 4, rx is 2 and
  // ox is 3, so the corners reach from x to x + 11.
  el.ox = (w - 2 * rx) >> 1;
  el.oy = (h - 2 * ry) >> 1;
  el.cx = x + rx + el.ox;
  el.cy = y + ry + el.oy;
  el.odd_w = w & 1;
  el.odd_h = h & 1;
  el.SetFull();
  c.dash_a = 3;
  c.dash_b = 0;
  Ellipse::Walk(rx, ry, [&](int64_t px, int64_t py) { el.OutlineStep(px, py); });
  int64_t x64 = x, y64 = y;
  auto line = [&](int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    Line(c, Sat32(x1), Sat32(y1), Sat32(x2), Sat32(y2));
  };
  int64_t right = x64 + 2 * rx + 2 * el.ox + el.odd_w;
  int64_t bottom = y64 + 2 * ry + 2 * el.oy + el.odd_h;
  line(x64 + rx + 1, y64, x64 + rx + 2 * el.ox + el.odd_w, y64);
  line(x64 + rx + 1, bottom, x64 + rx + 2 * el.ox + el.odd_w, bottom);
  line(x64, y64 + ry + 1, x64, y64 + ry + 2 * el.oy + el.odd_h - 1);
  line(right, y64 + ry + 1, right, y64 + ry + 2 * el.oy + el.odd_h - 1);
}

void FillRoundRect(RenderContext& c, int32_t x, int32_t y, int32_t w, int32_t h, int32_t aw, int32_t ah) {
  if (w < 3 || h < 3) {
    FillRect(c, x, y, w, h);
    return;
  }
  if (TooLarge(w, h)) return;
  int64_t rx = std::min(std::max(aw, 0), w - 1) >> 1;
  int64_t ox = (w - 1 - 2 * rx) >> 1;
  int64_t ry = std::min(std::max(ah, 0), h - 1) >> 1;
  int64_t g = h - 1 - 2 * ry;
  Ellipse el(&c, x, y, 0, 0);
  el.ox = ox;
  el.oy = g >> 1;
  el.cx = x + rx + ox;
  el.cy = y + ry + el.oy;
  el.odd_w = (w - 1) & 1;
  el.odd_h = g & 1;
  el.SetFull();
  Ellipse::Walk(rx, ry, [&](int64_t px, int64_t py) { el.FillStep(px, py); });
  // The corner walk ends at row y + ry and resumes at y + ry + g, leaving g - 1 rows. For h = 10
  // and ah = 4, g is 5 and the band is four rows from y + 3.
  if (g > 1) {
    int64_t band_top = static_cast<int64_t>(y) + ry + 1;
    if (band_top <= INT32_MAX) FillRect(c, x, static_cast<int32_t>(band_top), w, static_cast<int32_t>(g - 1));
  }
}

}  // namespace mivo::graphics
