// The natives of the direct-graphics extension (com.mivo.nokia.NokiaGraphicsImpl, rows in
// graphics/natives.def). Each takes the wrapped Graphics, draws through its clip, translation
// and target, and overrides the colour for the call where an ARGB value is given. Nothing here
// but clearTransparent allocates on the Java heap, so the addresses resolved at the start stay
// valid for the call.
#include <cstdint>

#include "graphics/blit.h"
#include "graphics/direct_pixels.h"
#include "graphics/java_access.h"
#include "graphics/native_prototypes.h"
#include "graphics/raster.h"

using mivo::native::Ref;
namespace g = mivo::graphics;

namespace {

// The Graphics' context with the pixel and blend alpha of an ARGB colour.
g::RenderContext ArgbContext(Ref graphics, uint32_t argb) {
  g::RenderContext c = g::ContextOf(graphics);
  c.pixel = g::MapColorToDisplay(argb, 0, false);
  c.alpha = argb >> 24;
  return c;
}

// The polygon arguments: false with the exception pending when an array is null or the n
// vertices from an offset pass its end.
bool PolygonArgs(Ref xs, int32_t x_offset, Ref ys, int32_t y_offset, int32_t n) {
  if (xs == 0 || ys == 0) {
    mivo::native::Fail("java/lang/NullPointerException");
    return false;
  }
  if (x_offset < 0 || y_offset < 0 || int64_t{x_offset} + n > g::ArrayLength(xs) ||
      int64_t{y_offset} + n > g::ArrayLength(ys)) {
    mivo::native::Fail("java/lang/ArrayIndexOutOfBoundsException");
    return false;
  }
  return true;
}

bool Transparent(int32_t argb) { return (static_cast<uint32_t>(argb) >> 24) == 0; }

// The Graphics' target with its alpha plane: pixels read back keep a see-through image's alpha.
g::ImageView TargetView(Ref graphics) {
  g::ImageView view = g::ViewOf(g::At<g::GraphicsObject>(graphics)->target);
  view.image = g::ResolveTarget(graphics);
  return view;
}

}  // namespace

extern "C" {

void Java_com_mivo_nokia_NokiaGraphicsImpl_setAlpha__Ljavax_microedition_lcdui_Graphics_2I(Ref graphics,
                                                                                            int32_t alpha) {
  g::GraphicsObject* o = g::At<g::GraphicsObject>(graphics);
  o->argb = (o->argb & 0x00FFFFFFu) | (static_cast<uint32_t>(alpha) << 24);
}

void Java_com_mivo_nokia_NokiaGraphicsImpl_clearTransparent__Ljavax_microedition_lcdui_Image_2(Ref image) {
  g::SeeThroughImage(image);
}

void Java_com_mivo_nokia_NokiaGraphicsImpl_drawTriangle__Ljavax_microedition_lcdui_Graphics_2IIIIIII(
    Ref graphics, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t argb) {
  if (Transparent(argb)) return;
  g::RenderContext c = ArgbContext(graphics, static_cast<uint32_t>(argb));
  g::Point a = g::Translated(graphics, x1, y1), b = g::Translated(graphics, x2, y2);
  g::Point d = g::Translated(graphics, x3, y3);
  g::Line(c, a.x, a.y, b.x, b.y);
  g::Line(c, b.x, b.y, d.x, d.y);
  g::Line(c, d.x, d.y, a.x, a.y);
}

void Java_com_mivo_nokia_NokiaGraphicsImpl_fillTriangle__Ljavax_microedition_lcdui_Graphics_2IIIIIII(
    Ref graphics, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t argb) {
  if (Transparent(argb)) return;
  g::RenderContext c = ArgbContext(graphics, static_cast<uint32_t>(argb));
  c.stroke = g::Stroke::kSolid;
  g::Point a = g::Translated(graphics, x1, y1), b = g::Translated(graphics, x2, y2);
  g::Point d = g::Translated(graphics, x3, y3);
  g::FillTriangle(c, a.x, a.y, b.x, b.y, d.x, d.y);
}

void Java_com_mivo_nokia_NokiaGraphicsImpl_drawPolygon__Ljavax_microedition_lcdui_Graphics_2_3II_3IIII(
    Ref graphics, Ref xs, int32_t x_offset, Ref ys, int32_t y_offset, int32_t n, int32_t argb) {
  if (!PolygonArgs(xs, x_offset, ys, y_offset, n) || Transparent(argb) || n < 1) return;
  g::RenderContext c = ArgbContext(graphics, static_cast<uint32_t>(argb));
  const int32_t* px = g::Elements<int32_t>(xs) + x_offset;
  const int32_t* py = g::Elements<int32_t>(ys) + y_offset;
  // The closing edge first, then vertex 0 to 1 ... n-2 to n-1; each edge restarts the dots.
  g::Point from = g::Translated(graphics, px[n - 1], py[n - 1]);
  for (int32_t i = 0; i < n; ++i) {
    g::Point to = g::Translated(graphics, px[i], py[i]);
    g::Line(c, from.x, from.y, to.x, to.y);
    from = to;
  }
}

void Java_com_mivo_nokia_NokiaGraphicsImpl_fillPolygon__Ljavax_microedition_lcdui_Graphics_2_3II_3IIII(
    Ref graphics, Ref xs, int32_t x_offset, Ref ys, int32_t y_offset, int32_t n, int32_t argb) {
  if (!PolygonArgs(xs, x_offset, ys, y_offset, n) || Transparent(argb) || n < 1) return;
  g::RenderContext c = ArgbContext(graphics, static_cast<uint32_t>(argb));
  const g::GraphicsObject* o = g::At<g::GraphicsObject>(graphics);
  if (!g::FillPolygon(c, g::Elements<int32_t>(xs) + x_offset, g::Elements<int32_t>(ys) + y_offset, n,
                      o->translate_x, o->translate_y)) {
    mivo::native::FailOutOfMemory();
  }
}

void Java_com_mivo_nokia_NokiaGraphicsImpl_drawImage__Ljavax_microedition_lcdui_Graphics_2Ljavax_microedition_lcdui_Image_2IIII(
    Ref graphics, Ref image, int32_t x, int32_t y, int32_t anchor, int32_t transform) {
  if (image == 0) {
    mivo::native::Fail("java/lang/NullPointerException");
    return;
  }
  if (!g::AnchorValid(anchor, g::kBaseline)) {
    mivo::native::Fail("java/lang/IllegalArgumentException");
    return;
  }
  g::ImageView src = g::ViewOf(image);
  g::RenderContext c = g::ContextOf(graphics);
  // No pixels (an icon name with no icon), or the image the Graphics draws into: nothing.
  if (src.image == nullptr || src.image == c.target) return;
  g::Point p = g::Translated(graphics, x, y);
  g::BlitRegion r;
  r.x = p.x, r.y = p.y, r.anchor = anchor;
  r.w = src.image->width, r.h = src.image->height, r.transform = transform;
  g::Succeeded(g::Blit(c, src, r, true));
}

void Java_com_mivo_nokia_NokiaGraphicsImpl_drawPixels__Ljavax_microedition_lcdui_Graphics_2_3SZIIIIIIII(
    Ref graphics, Ref pixels, uint32_t transparency, int32_t offset, int32_t scan, int32_t x, int32_t y, int32_t w,
    int32_t h, int32_t transform, int32_t format) {
  if (pixels == 0) {
    mivo::native::Fail("java/lang/NullPointerException");
    return;
  }
  g::RenderContext c = g::ContextOf(graphics);
  g::Point p = g::Translated(graphics, x, y);
  g::Succeeded(g::DrawPixels16(c, g::Elements<uint16_t>(pixels), g::ArrayLength(pixels), offset, scan, p.x, p.y, w,
                               h, transform, format, transparency != 0));
}

void Java_com_mivo_nokia_NokiaGraphicsImpl_getPixels__Ljavax_microedition_lcdui_Graphics_2_3SIIIIIII(
    Ref graphics, Ref pixels, int32_t offset, int32_t scan, int32_t x, int32_t y, int32_t w, int32_t h,
    int32_t format) {
  if (pixels == 0) {
    mivo::native::Fail("java/lang/NullPointerException");
    return;
  }
  g::Point p = g::Translated(graphics, x, y);
  g::Succeeded(g::GetPixels16(TargetView(graphics), g::Elements<uint16_t>(pixels), g::ArrayLength(pixels),
                              offset, scan, p.x, p.y, w, h, format));
}

void Java_com_mivo_nokia_NokiaGraphicsImpl_getPixels__Ljavax_microedition_lcdui_Graphics_2_3IIIIIIII(
    Ref graphics, Ref pixels, int32_t offset, int32_t scan, int32_t x, int32_t y, int32_t w, int32_t h,
    int32_t format) {
  if (pixels == 0) {
    mivo::native::Fail("java/lang/NullPointerException");
    return;
  }
  g::Point p = g::Translated(graphics, x, y);
  g::Succeeded(g::GetPixels32(TargetView(graphics), g::Elements<int32_t>(pixels), g::ArrayLength(pixels),
                              offset, scan, p.x, p.y, w, h, format));
}

}  // extern "C"
