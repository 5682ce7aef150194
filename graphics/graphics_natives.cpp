// The drawing natives of javax.microedition.lcdui.Graphics (rows in graphics/natives.def): each
// checks its arguments, translates its coordinates and calls one routine of the engine. Nothing
// here allocates, so the addresses resolved at the start stay valid for the whole call.
#include <cstdint>
#include <string>

#include "graphics/blit.h"
#include "graphics/ellipse.h"
#include "graphics/java_access.h"
#include "graphics/native_prototypes.h"
#include "graphics/raster.h"

using mivo::native::Ref;
namespace g = mivo::graphics;

namespace {

// Draws units of text at (x, y) of the Graphics' font; the anchor must already be checked.
void DrawText(Ref self, const uint16_t* chars, int32_t n, int32_t x, int32_t y, int32_t anchor) {
  g::GlyphCache* glyphs = g::Glyphs();
  if (glyphs == nullptr) return;
  g::RenderContext c = g::ContextOf(self);
  g::Point p = g::Translated(self, x, y);
  glyphs->DrawText(c, g::FontOf(g::At<g::GraphicsObject>(self)->font), p.x, p.y, anchor, chars, n);
}

bool TextAnchor(int32_t anchor) {
  if (g::AnchorValid(anchor, g::kVCenter)) return true;
  mivo::native::Fail("java/lang/IllegalArgumentException");
  return false;
}

}  // namespace

extern "C" {

void Java_javax_microedition_lcdui_Graphics_drawLine__IIII(Ref self, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  g::RenderContext c = g::ContextOf(self);
  g::Point a = g::Translated(self, x1, y1), b = g::Translated(self, x2, y2);
  g::Line(c, a.x, a.y, b.x, b.y);
}

void Java_javax_microedition_lcdui_Graphics_fillRect__IIII(Ref self, int32_t x, int32_t y, int32_t w, int32_t h) {
  g::RenderContext c = g::ContextOf(self);
  g::Point p = g::Translated(self, x, y);
  g::FillRect(c, p.x, p.y, w, h);
}

void Java_javax_microedition_lcdui_Graphics_drawRect__IIII(Ref self, int32_t x, int32_t y, int32_t w, int32_t h) {
  g::RenderContext c = g::ContextOf(self);
  g::Point p = g::Translated(self, x, y);
  g::DrawRect(c, p.x, p.y, w, h);
}

void Java_javax_microedition_lcdui_Graphics_drawRoundRect__IIIIII(Ref self, int32_t x, int32_t y, int32_t w, int32_t h,
                                                                  int32_t aw, int32_t ah) {
  g::RenderContext c = g::ContextOf(self);
  g::Point p = g::Translated(self, x, y);
  g::DrawRoundRect(c, p.x, p.y, w, h, aw, ah);
}

void Java_javax_microedition_lcdui_Graphics_fillRoundRect__IIIIII(Ref self, int32_t x, int32_t y, int32_t w, int32_t h,
                                                                  int32_t aw, int32_t ah) {
  g::RenderContext c = g::ContextOf(self);
  g::Point p = g::Translated(self, x, y);
  g::FillRoundRect(c, p.x, p.y, w, h, aw, ah);
}

void Java_javax_microedition_lcdui_Graphics_fillArc__IIIIII(Ref self, int32_t x, int32_t y, int32_t w, int32_t h,
                                                            int32_t start, int32_t arc) {
  g::RenderContext c = g::ContextOf(self);
  g::Point p = g::Translated(self, x, y);
  g::FillArc(c, p.x, p.y, w, h, start, arc);
}

void Java_javax_microedition_lcdui_Graphics_drawArc__IIIIII(Ref self, int32_t x, int32_t y, int32_t w, int32_t h,
                                                            int32_t start, int32_t arc) {
  g::RenderContext c = g::ContextOf(self);
  g::Point p = g::Translated(self, x, y);
  g::DrawArc(c, p.x, p.y, w, h, start, arc);
}

void Java_javax_microedition_lcdui_Graphics_drawString__Ljava_lang_String_2III(Ref self, Ref s, int32_t x, int32_t y,
                                                                               int32_t anchor) {
  mivo::native::LocalRefs scope;
  mivo::native::StringView text(scope.Keep(s));
  if (s == 0) {
    mivo::native::Fail("java/lang/NullPointerException");
    return;
  }
  if (!TextAnchor(anchor)) return;
  std::u16string units = text.Utf16();
  DrawText(self, reinterpret_cast<const uint16_t*>(units.data()), static_cast<int32_t>(units.size()), x, y, anchor);
}

void Java_javax_microedition_lcdui_Graphics_drawSubstring__Ljava_lang_String_2IIIII(Ref self, Ref s, int32_t offset,
                                                                                    int32_t len, int32_t x, int32_t y,
                                                                                    int32_t anchor) {
  mivo::native::LocalRefs scope;
  mivo::native::StringView text(scope.Keep(s));
  if (s == 0) {
    mivo::native::Fail("java/lang/NullPointerException");
    return;
  }
  if (offset < 0 || len < 0 || offset > text.length() - len) {
    mivo::native::Fail("java/lang/StringIndexOutOfBoundsException");
    return;
  }
  if (!TextAnchor(anchor)) return;
  std::u16string units(static_cast<size_t>(len), u'\0');
  if (!text.CopyOut(offset, len, reinterpret_cast<uint16_t*>(units.data()))) return;
  DrawText(self, reinterpret_cast<const uint16_t*>(units.data()), len, x, y, anchor);
}

void Java_javax_microedition_lcdui_Graphics_drawChar__CIII(Ref self, uint32_t ch, int32_t x, int32_t y, int32_t anchor) {
  if (!TextAnchor(anchor)) return;
  uint16_t unit = static_cast<uint16_t>(ch);
  DrawText(self, &unit, 1, x, y, anchor);
}

void Java_javax_microedition_lcdui_Graphics_drawChars___3CIIIII(Ref self, Ref data, int32_t offset, int32_t length,
                                                               int32_t x, int32_t y, int32_t anchor) {
  if (data == 0) {
    mivo::native::Fail("java/lang/NullPointerException");
    return;
  }
  int32_t n = g::ArrayLength(data);
  if (offset < 0 || length < 0 || offset > n - length) {
    mivo::native::Fail("java/lang/ArrayIndexOutOfBoundsException");
    return;
  }
  if (!TextAnchor(anchor)) return;
  DrawText(self, g::Elements<uint16_t>(data) + offset, length, x, y, anchor);
}

void Java_javax_microedition_lcdui_Graphics_drawImage__Ljavax_microedition_lcdui_Image_2III(Ref self, Ref image,
                                                                                            int32_t x, int32_t y,
                                                                                            int32_t anchor) {
  if (image == 0) {
    mivo::native::Fail("java/lang/NullPointerException");
    return;
  }
  g::ImageView src = g::ViewOf(image);
  g::RenderContext c = g::ContextOf(self);
  g::Point p = g::Translated(self, x, y);
  if (src.image == nullptr) {
    // An image without pixels (an icon name with no icon) draws nothing; its anchor is still checked.
    if (!g::AnchorValid(anchor, g::kBaseline)) mivo::native::Fail("java/lang/IllegalArgumentException");
    return;
  }
  g::Succeeded(g::DrawImage(c, src, p.x, p.y, anchor));
}

void Java_javax_microedition_lcdui_Graphics_drawRegion__Ljavax_microedition_lcdui_Image_2IIIIIIII(
    Ref self, Ref image, int32_t xs, int32_t ys, int32_t w, int32_t h, int32_t transform, int32_t xd, int32_t yd,
    int32_t anchor) {
  if (image == 0) {
    mivo::native::Fail("java/lang/NullPointerException");
    return;
  }
  g::ImageView src = g::ViewOf(image);
  g::RenderContext c = g::ContextOf(self);
  g::Point p = g::Translated(self, xd, yd);
  if (src.image == nullptr) {
    // No pixels: the source is 0 x 0, so only an empty region at (0, 0) lies inside it.
    bool ok = xs == 0 && ys == 0 && w == 0 && h == 0 && transform >= 0 && transform <= 7 &&
              g::AnchorValid(anchor, g::kBaseline);
    if (!ok) mivo::native::Fail("java/lang/IllegalArgumentException");
    return;
  }
  g::BlitRegion r;
  r.x = p.x, r.y = p.y, r.anchor = anchor;
  r.src_x = xs, r.src_y = ys, r.w = w, r.h = h, r.transform = transform;
  g::Succeeded(g::DrawRegion(c, src, r));
}

void Java_javax_microedition_lcdui_Graphics_drawTiles__Ljavax_microedition_lcdui_Image_2_3I_3I_3IIIIIII(
    Ref self, Ref image, Ref tile_x, Ref tile_y, Ref cells, int32_t across, int32_t down, int32_t x, int32_t y,
    int32_t w, int32_t h) {
  if (image == 0 || tile_x == 0 || tile_y == 0 || cells == 0) {
    mivo::native::Fail("java/lang/NullPointerException");
    return;
  }
  if (across < 0 || down < 0 || g::ArrayLength(tile_x) != g::ArrayLength(tile_y)) {
    mivo::native::Fail("java/lang/IllegalArgumentException");
    return;
  }
  if (int64_t{across} * down > g::ArrayLength(cells)) {
    mivo::native::Fail("java/lang/ArrayIndexOutOfBoundsException");
    return;
  }
  g::TileGrid grid;
  grid.cells = g::Elements<int32_t>(cells);
  grid.across = across, grid.down = down;
  g::Point p = g::Translated(self, x, y);
  grid.x = p.x, grid.y = p.y, grid.w = w, grid.h = h;
  grid.tile_x = g::Elements<int32_t>(tile_x), grid.tile_y = g::Elements<int32_t>(tile_y);
  grid.tiles = g::ArrayLength(tile_x);
  g::RenderContext c = g::ContextOf(self);
  g::Succeeded(g::DrawTiles(c, g::ViewOf(image), grid));
}

void Java_javax_microedition_lcdui_Graphics_copyArea__IIIIIII(Ref self, int32_t xs, int32_t ys, int32_t w, int32_t h,
                                                              int32_t xd, int32_t yd, int32_t anchor) {
  const g::GraphicsObject* o = g::At<g::GraphicsObject>(self);
  if (o->target == 0 || o->display != 0) {
    mivo::native::Fail("java/lang/IllegalStateException");
    return;
  }
  g::RenderContext c = g::ContextOf(self);
  if (c.target == nullptr) return;
  g::Point s = g::Translated(self, xs, ys), d = g::Translated(self, xd, yd);
  g::Succeeded(g::CopyArea(c, s.x, s.y, w, h, d.x, d.y, anchor));
}

void Java_javax_microedition_lcdui_Graphics_fillTriangle__IIIIII(Ref self, int32_t x1, int32_t y1, int32_t x2,
                                                                 int32_t y2, int32_t x3, int32_t y3) {
  g::RenderContext c = g::ContextOf(self);
  g::Point a = g::Translated(self, x1, y1), b = g::Translated(self, x2, y2), d = g::Translated(self, x3, y3);
  g::FillTriangle(c, a.x, a.y, b.x, b.y, d.x, d.y);
}

void Java_javax_microedition_lcdui_Graphics_drawRGB___3IIIIIIIZ(Ref self, Ref rgb, int32_t offset, int32_t scan,
                                                               int32_t x, int32_t y, int32_t w, int32_t h,
                                                               uint32_t process_alpha) {
  if (rgb == 0) {
    mivo::native::Fail("java/lang/NullPointerException");
    return;
  }
  if (w == 0 || h == 0) return;
  g::RenderContext c = g::ContextOf(self);
  g::Point p = g::Translated(self, x, y);
  g::Succeeded(g::DrawRgb(c, g::Elements<int32_t>(rgb), g::ArrayLength(rgb), offset, scan, p.x, p.y, w, h,
                          process_alpha != 0));
}

int32_t Java_javax_microedition_lcdui_Graphics_getDisplayColor__I(Ref self, int32_t colour) {
  return static_cast<int32_t>(g::FromRgb565(g::ToRgb565(static_cast<uint32_t>(colour))));
}

int32_t Java_javax_microedition_lcdui_Graphics_mapColor__IIZ(int32_t rgb, int32_t grey, uint32_t is_grey) {
  return g::MapColorToDisplay(static_cast<uint32_t>(rgb), grey, is_grey != 0);
}

}  // extern "C"
