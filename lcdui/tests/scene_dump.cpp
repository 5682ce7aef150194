// The expectation of the Scene Java program (lcdui/tests/scene/Scene.java): the same steps drawn
// straight through the pixel engine, with the Graphics state kept here as the Java class keeps
// it, and after each step the same hash of the getRGB pixels. Keep the two in step.
//
// usage: lcdui-scene-dump > scene.expected (the console lines and the exit status the VM must give)
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "graphics/blit.h"
#include "graphics/ellipse.h"
#include "graphics/image_creator.h"
#include "graphics/raster.h"
#include "graphics/tests/test_store.h"
#include "graphics/text.h"

namespace {

using namespace mivo::graphics;
using mivo::graphics::testing::TestStore;

constexpr int32_t kSize = 96;
constexpr int32_t kTL = kTop | kLeft;

// A Graphics over a mutable image, as javax.microedition.lcdui.Graphics keeps its state.
class Mirror {
 public:
  // Both clips start as the whole image: SetClip is bounded by the outer one and ClipRect by the
  // current one, so the outer values must not change afterwards.
  Mirror() : glyphs_(new GlyphCache) {
    ImageCreator(&target_, true).Allocate(kSize, kSize);
    s_.clip_right = s_.outer_right = kSize;
    s_.clip_bottom = s_.outer_bottom = kSize;
    SetColor(0);
  }

  // Hashes the whole image whatever the clip or translation, starting afresh each time. Pixels
  // carry over from step to step until Clear, so one wrong drawing call also changes the later
  // hashes up to the next Clear. The name is part of the printed line and must match the Java
  // program's.
  void Step(const char* name) {
    std::vector<int32_t> rgb(kSize * kSize);
    GetRgb(target_.View(), rgb.data(), kSize * kSize, 0, kSize, 0, 0, kSize, kSize);
    uint32_t h = 0x811C9DC5u;
    for (int32_t v : rgb) {
    h = (h ^ static_cast<uint32_t>(v)) * 16777619u;
    h ^= h >> 13;  // high bits fed back, so that every bit of every pixel reaches the whole hash
  }
    std::printf("%s %x\n", name, h);
  }

  // argb and pixel describe one colour and must change together, as C() hands both to the engine.
  void SetColor(uint32_t rgb) {
    s_.argb = 0xFF000000u | rgb;
    s_.pixel = MapColorToDisplay(s_.argb, 0, false);
  }
  // Multiplying copies the grey into the three channels: 100 is 0x64, giving 0xFF646464. v must
  // lie in 0..255, since a larger value carries into the neighbouring channel. The grey is also
  // passed to the mapping by itself, a different call from SetColor's.
  void SetGrey(int32_t v) {
    s_.argb = 0xFF000000u + static_cast<uint32_t>(v) * 0x010101u;
    s_.pixel = MapColorToDisplay(s_.argb, v, true);
  }
  uint32_t Colour() const { return s_.argb & 0xFFFFFF; }
  void SetStroke(Stroke k) { s_.stroke = k; }
  void SetFont(FontSpec f) { font_ = f; }
  void Translate(int32_t x, int32_t y) { s_.translate_x += x, s_.translate_y += y; }
  void SetClip(int32_t x, int32_t y, int32_t w, int32_t h) {
    Intersect(x, y, w, h, s_.outer_left, s_.outer_top, s_.outer_right, s_.outer_bottom);
  }
  void ClipRect(int32_t x, int32_t y, int32_t w, int32_t h) {
    Intersect(x, y, w, h, s_.clip_left, s_.clip_top, s_.clip_right, s_.clip_bottom);
  }

  // Builds the context from the state as it is now. A context made earlier doesn't see a later
  // change of colour, stroke or clip, which is why main calls this before each drawing call. The
  // translation is not in it, so coordinates have to go through X() and Y() first.
  RenderContext C() {
    GraphicsState g;
    g.clip_left = s_.clip_left, g.clip_top = s_.clip_top, g.clip_right = s_.clip_right, g.clip_bottom = s_.clip_bottom;
    g.argb = s_.argb, g.pixel = s_.pixel, g.stroke = s_.stroke;
    return RenderContext::For(g, target_.Record());
  }
  int32_t X(int32_t x) const { return x + s_.translate_x; }
  int32_t Y(int32_t y) const { return y + s_.translate_y; }

  void Text(const std::u16string& text, int32_t x, int32_t y, int32_t anchor) {
    RenderContext c = C();
    glyphs_->DrawText(c, font_, X(x), Y(y), anchor, reinterpret_cast<const uint16_t*>(text.data()),
                      static_cast<int32_t>(text.size()));
  }
  // Paints white under the current clip and translation, so it wipes the whole image only with the
  // clip fully open and no translation, as at each call in main. The colour is put back through
  // SetColor, even if SetGrey had set it.
  void Clear() {
    uint32_t c = Colour();
    SetColor(0xFFFFFF);
    RenderContext ctx = C();
    FillRect(ctx, X(0), Y(0), kSize, kSize);
    SetColor(c);
  }

 private:
  struct State {
    int32_t translate_x = 0, translate_y = 0;
    int32_t clip_left = 0, clip_top = 0, clip_right = 0, clip_bottom = 0;
    int32_t outer_left = 0, outer_top = 0, outer_right = 0, outer_bottom = 0;
    uint32_t argb = 0xFF000000u;
    Pixel pixel = 0;
    Stroke stroke = Stroke::kSolid;
  };
  // Sums are 64-bit so that a large x + w cannot wrap before it is cut to the bounds. With
  // translation (10, 20), SetClip(0, 0, 30, 30) gives 10..40 by 20..50; ClipRect(10, 10, 100, 5)
  // then gives 20..40 by 30..35. An empty result collapses to zero size at the bounds' top left
  // corner. The bounds come by value because ClipRect passes the very fields written here.
  void Intersect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    int64_t x1 = int64_t{x} + s_.translate_x, y1 = int64_t{y} + s_.translate_y;
    int64_t x2 = std::min<int64_t>(x1 + w, right), y2 = std::min<int64_t>(y1 + h, bottom);
    x1 = std::max<int64_t>(x1, left), y1 = std::max<int64_t>(y1, top);
    if (w > 0 && h > 0 && x1 < x2 && y1 < y2) {
      s_.clip_left = int32_t(x1), s_.clip_top = int32_t(y1), s_.clip_right = int32_t(x2), s_.clip_bottom = int32_t(y2);
    } else {
      s_.clip_left = s_.clip_right = left;
      s_.clip_top = s_.clip_bottom = top;
    }
  }
  TestStore target_;
  State s_;
  FontSpec font_;
  std::unique_ptr<GlyphCache> glyphs_;
};

// A 12x8 image whose red grows by column and green by row, so that every pixel differs and a
// misplaced one shows. Column 0 is fully transparent, 1 to 5 opaque, and 6 to 11 have alpha 40, 80
// up to 240.
std::vector<int32_t> Sprite() {
  std::vector<int32_t> argb(12 * 8);
  for (int32_t y = 0; y < 8; ++y) {
    for (int32_t x = 0; x < 12; ++x) {
      uint32_t alpha = x == 0 ? 0 : x < 6 ? 255 : 40 * (x - 5);
      argb[y * 12 + x] = static_cast<int32_t>(alpha << 24 | uint32_t(x * 20) << 16 | uint32_t(y * 30) << 8 | 0x40);
    }
  }
  return argb;
}

}  // namespace

int main() {
  Mirror g;
  g.Step("blank");
  RenderContext c;

  g.SetColor(0xFF0000);
  c = g.C(), Line(c, g.X(2), g.Y(3), g.X(60), g.Y(40));
  c = g.C(), Line(c, g.X(90), g.Y(2), g.X(10), g.Y(80));
  g.Step("lines");
  g.SetStroke(Stroke::kDotted);
  c = g.C(), Line(c, g.X(0), g.Y(50), g.X(95), g.Y(50));
  c = g.C(), DrawRect(c, g.X(5), g.Y(5), 30, 20);
  c = g.C(), DrawArc(c, g.X(40), g.Y(40), 30, 20, 0, 360);
  g.SetStroke(Stroke::kSolid);
  g.Step("dotted");
  g.SetColor(0x00A000);
  c = g.C(), FillRect(c, g.X(40), g.Y(10), 30, 15);
  c = g.C(), DrawRect(c, g.X(1), g.Y(60), 20, 10);
  g.Step("rects");
  g.SetColor(0x123456);
  c = g.C(), DrawRoundRect(c, g.X(10), g.Y(60), 40, 30, 10, 8);
  c = g.C(), FillRoundRect(c, g.X(55), g.Y(60), 38, 30, 12, 12);
  g.Step("roundrects");
  g.SetColor(0x8000FF);
  c = g.C(), DrawArc(c, g.X(5), g.Y(5), 50, 40, 30, 200);
  c = g.C(), FillArc(c, g.X(50), g.Y(5), 40, 40, -45, -270);
  g.Step("arcs");
  g.SetColor(0xFF8000);
  c = g.C(), FillTriangle(c, g.X(10), g.Y(90), g.X(50), g.Y(70), g.X(30), g.Y(95));
  g.Step("triangle");

  g.SetColor(0x0000FF);
  const int32_t text_anchors[] = {0, kTL, kTop | kHCenter, kTop | kRight, kBaseline | kLeft, kBaseline | kHCenter,
                                  kBaseline | kRight, kBottom | kLeft, kBottom | kHCenter, kBottom | kRight};
  // The anchor's number goes into the step name, so the constants' values matter as well as the
  // pixels.
  for (int32_t a : text_anchors) {
    g.Clear();
    g.Text(u"Ag", 48, 48, a);
    g.Step(("string " + std::to_string(a)).c_str());
  }
  g.Clear();
  g.SetFont(FontSpec{kFaceMonospace, kStyleBold, kSizeLarge});
  g.Text(u"Word", 2, 2, kTL);
  g.Text(u"Q", 94, 94, kBottom | kRight);
  g.Text(u"bc", 48, 60, kBaseline | kHCenter);
  g.SetFont(FontSpec{kFaceProportional, kStylePlain, kSizeSmall});
  g.Text(u"small", 2, 94, kBottom | kLeft);
  g.SetFont(FontSpec{});
  g.Step("text");

  std::vector<int32_t> argb = Sprite();
  TestStore src;
  {
    ImageCreator creator(&src, false);
    creator.Allocate(12, 8);
    creator.WriteArgb(argb.data(), 12, 8, true);
  }
  const int32_t image_anchors[] = {0, kTL, kVCenter | kHCenter, kBottom | kRight, kVCenter | kLeft, kTop | kRight};
  for (int32_t a : image_anchors) {
    g.Clear();
    c = g.C(), DrawImage(c, src.View(), g.X(48), g.Y(48), a);
    g.Step(("image " + std::to_string(a)).c_str());
  }
  for (int32_t t = 0; t < 8; ++t) {
    g.Clear();
    // Takes columns 2..10 and rows 1..6 of the sprite. The 9x6 size is not square, so a transform
    // that fails to swap width and height changes the hash.
    BlitRegion r;
    r.x = g.X(48), r.y = g.Y(48), r.anchor = kBottom | kHCenter;
    r.src_x = 2, r.src_y = 1, r.w = 9, r.h = 6, r.transform = t;
    c = g.C(), DrawRegion(c, src.View(), r);
    g.Step(("region " + std::to_string(t)).c_str());
  }
  g.Clear();
  int32_t n = static_cast<int32_t>(argb.size());
  c = g.C(), DrawRgb(c, argb.data(), n, 0, 12, g.X(10), g.Y(10), 12, 8, false);
  c = g.C(), DrawRgb(c, argb.data(), n, 0, 12, g.X(30), g.Y(10), 12, 8, true);
  // Offset 13 is row 1, column 1 of the 12-wide array; the last pixel read is 13 + 5 * 12 + 9 =
  // 82, within the 96. The next call hangs over the left and bottom edges.
  c = g.C(), DrawRgb(c, argb.data(), n, 13, 12, g.X(50), g.Y(10), 10, 6, true);
  c = g.C(), DrawRgb(c, argb.data(), n, 0, 12, g.X(-5), g.Y(90), 12, 8, true);
  g.Step("rgb");

  g.Clear();
  g.Translate(10, 20);
  g.SetClip(0, 0, 30, 30);
  g.SetColor(0x00FFFF);
  c = g.C(), FillRect(c, g.X(-100), g.Y(-100), 500, 500);
  g.ClipRect(10, 10, 100, 5);
  g.SetColor(0xFF00FF);
  c = g.C(), FillRect(c, g.X(0), g.Y(0), kSize, kSize);
  // Opens the clip to the full image again, which works because SetClip ignores the narrower clip
  // left by ClipRect.
  g.SetClip(-50, -50, 1000, 1000);
  c = g.C(), Line(c, g.X(-10), g.Y(-10), g.X(200), g.Y(100));
  g.Translate(-10, -20);
  g.Step("clip");
  // These copies read what the clip step left, and each reads the result of the one before, so
  // their order counts. The second one's source and destination overlap.
  c = g.C(), CopyArea(c, g.X(0), g.Y(0), 40, 40, g.X(50), g.Y(50), kTL);
  c = g.C(), CopyArea(c, g.X(10), g.Y(10), 30, 30, g.X(5), g.Y(5), 0);
  c = g.C(), CopyArea(c, g.X(20), g.Y(20), 20, 20, g.X(95), g.Y(95), kBottom | kRight);
  g.Step("copyArea");
  g.SetGrey(100);
  c = g.C(), FillRect(c, g.X(0), g.Y(0), 10, 10);
  g.Step("grey");
  std::printf("exit status: 0\n");  // the expectation file's last line (scripts/vm-output-check.py)
  return 0;
}
