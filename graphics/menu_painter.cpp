/*
 * Lays out one box per open menu level, then either paints the boxes or finds the row under a
 * point. Painting and hit testing share MetricsOf and Boxes, so a tap meets the row that was
 * drawn; a change to row heights belongs in MenuMetrics, where both see it. No scroll position is
 * stored: each layout derives it from the highlighted row.
 */
#include "graphics/menu_painter.h"

#include <algorithm>
#include <vector>

#include "graphics/command_label.h"
#include "graphics/frame_paint.h"
#include "graphics/raster.h"

namespace mivo::graphics {
namespace {

// The pixels at a row's right end that DrawMenuMark may draw in, and a gap before them.
constexpr int32_t kMarkRoom = 16;

// Heights include a one-pixel frame at top and bottom. With row_h 20 and separator_h 5, the rows
// {item, separator, item} give a height of 2 + 20 + 5 + 20 = 47, and the last row starts at 1 + 20
// + 5 = 26.
struct MenuMetrics {
  FontSpec spec;
  int32_t row_h;
  int32_t separator_h;
  int32_t RowHeight(const MenuItem& m) const { return m.kind == MenuItem::kSeparator ? separator_h : row_h; }
  int32_t Height(const Menu& m) const {
    int32_t h = 2;
    for (const MenuItem& item : m.items()) h += RowHeight(item);
    return h;
  }
  int32_t RowTop(const Menu& m, int32_t row) const {
    int32_t y = 1;
    for (int32_t i = 0; i < row && size_t(i) < m.size(); ++i) y += RowHeight(m.at(size_t(i)));
    return y;
  }
};

// Draws in the pixel the caller left set, so the mark matches the row's text. A sub-menu item
// shows its arrow even when checked. The marks reach back at most 12 pixels from `right`, inside
// kMarkRoom.
void DrawMenuMark(RenderContext& c, const MenuItem& item, int32_t right, int32_t ry, int32_t row_h) {
  int32_t mid = ry + row_h / 2;
  if (item.kind == MenuItem::kSubMenu) {
    FillTriangle(c, right - 8, mid - 4, right - 8, mid + 4, right - 4, mid);
  } else if (item.checked) {
    for (int32_t t = 0; t < 2; ++t) {  // a tick two pixels thick
      Line(c, right - 12, mid - 1 + t, right - 9, mid + 2 + t);
      Line(c, right - 9, mid + 2 + t, right - 3, mid - 4 + t);
    }
  }
}

// One box: the menu's rows from `scroll` down, the row `lit` highlighted.
void PaintMenuBox(const Menu& menu, int32_t lit, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scroll,
                  const MenuMetrics& mm, GlyphCache& glyphs) {
  Scratch box(w, h, kSoftKeyBarPixel);
  RenderContext& c = box.context();
  // Negative once scrolled: with scroll 30 the first row starts at -29.
  int32_t ry = 1 - scroll;
  for (size_t i = 0; i < menu.size(); ++i) {
    const MenuItem& item = menu.at(i);
    int32_t row_h = mm.RowHeight(item);
    if (item.kind == MenuItem::kSeparator) {
      c.pixel = kGreyedTextPixel;
      Span(c, 4, w - 5, ry + row_h / 2);
    } else {
      bool is_lit = int32_t(i) == lit;
      if (is_lit) {
        c.pixel = kTitleBarPixel;
        FillRect(c, 1, ry, w - 2, row_h);
      }
      c.pixel = item.greyed ? (is_lit ? kGreyedLitTextPixel : kGreyedTextPixel)
                            : (is_lit ? kTitleTextPixel : kSoftKeyTextPixel);
      // The row's text stops short of the mark at its right end (a sub-menu's arrow, a tick).
      std::u16string text = FitCommandLabel(glyphs, mm.spec, item.long_text, item.text, w - 6 - kMarkRoom);
      // The 3 pixels above the text are half of the 6 that MetricsOf adds to the font height.
      glyphs.DrawText(c, mm.spec, 6, ry + 3, kTop | kLeft, reinterpret_cast<const uint16_t*>(text.data()),
                      int32_t(text.size()));
      DrawMenuMark(c, item, w - 1, ry, row_h);
    }
    ry += row_h;
  }
  c.pixel = kSoftKeyTextPixel;
  // The frame goes on last, over any scrolled row that reaches the box's first or last line.
  DrawRect(c, 0, 0, w - 1, h - 1);
  box.BlitTo(x, y);
}

MenuMetrics MetricsOf(GlyphCache& glyphs) {
  MenuMetrics mm;
  FontMetrics m = glyphs.Metrics(mm.spec);
  mm.row_h = m.ascent + m.descent + 6;
  mm.separator_h = 5;
  return mm;
}

std::vector<MenuBox> Boxes(const MenuPath& path, const MenuPlace& place, const MenuMetrics& mm) {
  std::vector<MenuBox> boxes;
  int32_t area_y = place.area_y, area_h = place.area_height;
  int32_t menu_w = place.screen_width * 2 / 3;
  // A height of 2 or less would leave only the frame.
  if (!path.open() || menu_w <= 0 || area_h <= 2) return boxes;
  int32_t x = 0, y = 0;
  for (size_t level = 0; level < path.depth(); ++level) {
    const Menu& menu = path.MenuAt(level);
    int32_t full_h = mm.Height(menu);
    // Capped to the area, which also keeps the upper bounds of the clamps below from falling under
    // the lower ones.
    int32_t menu_h = std::min(full_h, area_h);
    if (level == 0) {
      x = place.screen_width - menu_w;
      y = area_y + area_h - menu_h;
      if (place.at_point) {
        x = std::clamp(place.x, 0, place.screen_width - menu_w);
        y = std::clamp(place.y, area_y, area_y + area_h - menu_h);
      }
    } else {
      const Menu& parent = path.MenuAt(level - 1);
      // Each sub-menu steps left by a third of the width: on a 240-pixel screen menu_w is 160, so
      // x goes from 80 to 27, then stops at 0.
      x = std::max(0, x - menu_w / 3);
      // Here y and boxes.back() still belong to the parent, so the box lines up with the parent
      // row that opened it, less the parent's scroll.
      y = std::clamp(y + mm.RowTop(parent, path.RowAt(level - 1)) - boxes.back().scroll, area_y,
                     area_y + area_h - menu_h);
    }
    // The rows around the highlighted one, when the box cannot show them all.
    int32_t lit_top = mm.RowTop(menu, path.RowAt(level));
    int32_t scroll = std::clamp(lit_top + mm.row_h + 1 - menu_h, 0, full_h - menu_h);
    boxes.push_back(MenuBox{x, y, menu_w, menu_h, scroll});
  }
  return boxes;
}

}  // namespace

std::vector<MenuBox> MenuBoxes(const MenuPath& path, const MenuPlace& place, GlyphCache& glyphs) {
  return Boxes(path, place, MetricsOf(glyphs));
}

MenuHit HitMenu(const MenuPath& path, const MenuPlace& place, GlyphCache& glyphs, int32_t x, int32_t y) {
  MenuMetrics mm = MetricsOf(glyphs);
  std::vector<MenuBox> boxes = Boxes(path, place, mm);
  // Innermost first, because PaintMenu draws that box over the others.
  for (size_t level = boxes.size(); level-- > 0;) {
    const MenuBox& b = boxes[level];
    if (x < b.x || x >= b.x + b.w || y < b.y || y >= b.y + b.h) continue;
    // A point on the box but on no row keeps row -1 and still reports the level; a separator is
    // reported by its index.
    MenuHit hit{int32_t(level), -1};
    const Menu& menu = path.MenuAt(level);
    int32_t at = y - b.y + b.scroll;  // in the menu's own rows, as PaintMenuBox draws them
    for (size_t i = 0; i < menu.size(); ++i) {
      int32_t top = mm.RowTop(menu, int32_t(i));
      if (at >= top && at < top + mm.RowHeight(menu.at(i))) hit.row = int32_t(i);
    }
    return hit;
  }
  return MenuHit{};
}

void PaintMenu(const MenuPath& path, const MenuPlace& place, GlyphCache& glyphs) {
  MenuMetrics mm = MetricsOf(glyphs);
  std::vector<MenuBox> boxes = Boxes(path, place, mm);
  for (size_t level = 0; level < boxes.size(); ++level) {
    const MenuBox& b = boxes[level];
    PaintMenuBox(path.MenuAt(level), path.RowAt(level), b.x, b.y, b.w, b.h, b.scroll, mm, glyphs);
  }
}

}  // namespace mivo::graphics
