// Paints an open menu (graphics/menu.h) over the screen. The pop-up stands at the bottom right of
// its area (the context menu at the point it was opened at); each open sub-menu is drawn over its
// parent, a third of a box to the left, its top at the row that opened it. A box taller than the
// area shows the rows around the highlighted one. Greyed rows are drawn in grey, checked ones with
// a tick at the right, rows of a sub-menu with an arrow there. User-interface thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/menu.h"
#include "graphics/text.h"

namespace mivo::graphics {

// Where the menu stands: the screen's width and the band of rows it may cover; for a context
// menu the point it was opened at (screen coordinates).
struct MenuPlace {
  int32_t screen_width = 0;
  int32_t area_y = 0;
  int32_t area_height = 0;
  bool at_point = false;
  int32_t x = 0;
  int32_t y = 0;
};

// Where one open level's box stands (screen coordinates) and its first row shown.
struct MenuBox {
  int32_t x = 0, y = 0, w = 0, h = 0;
  int32_t scroll = 0;
};
// The boxes of every open level, the pop-up first; none when the path is closed or the place has
// no room.
std::vector<MenuBox> MenuBoxes(const MenuPath& path, const MenuPlace& place, GlyphCache& glyphs);

// The row under a point: the innermost level whose box holds it (sub-menus are drawn over their
// parents) and the row there, -1 on a box's frame; level -1 when the point is outside every box.
struct MenuHit {
  int32_t level = -1;
  int32_t row = -1;
};
MenuHit HitMenu(const MenuPath& path, const MenuPlace& place, GlyphCache& glyphs, int32_t x, int32_t y);

// Paints every open level of the path; nothing when it is closed or the place has no room.
void PaintMenu(const MenuPath& path, const MenuPlace& place, GlyphCache& glyphs);

}  // namespace mivo::graphics
