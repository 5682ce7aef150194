// Speed of the pixel engine on a 240 x 320 target: fillRect, drawImage (opaque, key colour,
// alpha) and drawString, each in pixels per second next to memset or memcpy of the same bytes.
// Run by graphics/bench/run (target tree, under qemu-arm); prints one line per case.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "graphics/blit.h"
#include "graphics/image_creator.h"
#include "graphics/raster.h"
#include "graphics/text.h"

namespace mivo::graphics {
namespace {

// Owns one image for a case: the pixel record, whose pixels the destructor releases, and the alpha
// plane, empty until NewAlpha sizes it. NewAlpha may move the plane's storage, so a View taken
// before it must not be used after; the cases below take a new View for each draw.
class Store final : public ImageStore {
 public:
  ~Store() override { FreePixels(&record_); }
  ImageBuffer* Record() override { return &record_; }
  uint8_t* Alpha() override { return alpha_.empty() ? nullptr : alpha_.data(); }
  ImageStatus NewAlpha(uint32_t bytes) override {
    alpha_.assign(bytes, 0);
    return ImageStatus::kOk;
  }
  void DropAlpha() override { alpha_.clear(); }
  void Collect(int) override {}
  ImageView View() { return ImageView{&record_, Alpha()}; }

 private:
  ImageBuffer record_{};
  std::vector<uint8_t> alpha_;
};

double Seconds(const std::chrono::steady_clock::time_point& since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Runs fn until at least 0.3 s have passed; answers calls per second.
template <typename Fn>
double Rate(Fn fn) {
  // The clock is read once per ten calls, so that reading it weighs little on a short fn. The
  // first batch runs before any test, so n is at least 10 and t at least 0.3 when they are
  // divided.
  int n = 0;
  auto start = std::chrono::steady_clock::now();
  double t = 0;
  do {
    for (int k = 0; k < 10; ++k) fn();
    n += 10;
    t = Seconds(start);
  } while (t < 0.3);
  return n / t;
}

// A write to a volatile must really happen, so storing one byte of the result here keeps the
// compiler from dropping the reference loops as dead work.
volatile uint8_t g_sink;

void Report(const char* name, double pixels_per_call, double calls, double ref_calls, const char* ref) {
  double mp = pixels_per_call * calls / 1e6;
  double ref_mp = pixels_per_call * ref_calls / 1e6;
  // The ratio is reference over measured: 2.00 means memset or memcpy handles twice as many pixels
  // in the same time.
  std::printf("%-22s %9.1f Mpixel/s   %-7s %9.1f Mpixel/s   ratio %.2f\n", name, mp, ref, ref_mp, ref_mp / mp);
}

int Main() {
  constexpr int kW = 240, kH = 320;
  constexpr size_t kBytes = static_cast<size_t>(kW) * kH * 2;
  Store screen;
  ImageCreator sc(&screen, true);
  sc.Allocate(kW, kH);
  RenderContext c = RenderContext::For(StateFor(*screen.Record(), 0x3060C0), screen.Record());
  std::vector<uint8_t> a(kBytes), b(kBytes);
  double memset_rate = Rate([&] {
    // The fill value comes from the previous round's bytes, so no two successive calls write the
    // same thing and none can be folded away. 255 + 1 is cut to a byte by memset and starts again
    // at 0.
    std::memset(a.data(), static_cast<int>(a[7]) + 1, kBytes);
    g_sink = a[kBytes / 2];
  });
  double memcpy_rate = Rate([&] {
    std::memcpy(a.data(), b.data(), kBytes);
    // Changes the source from the copy just made, so that the next memcpy depends on this one and
    // cannot be moved out of the loop.
    b[3] = a[5] + 1;
    g_sink = a[kBytes / 3];
  });
  Report("fillRect", kW * kH, Rate([&] { FillRect(c, 0, 0, kW, kH); }), memset_rate, "memset");

  std::vector<int32_t> argb(static_cast<size_t>(kW) * kH);
  // The unsigned product wraps and is shifted clear of the top byte, which leaves every pixel
  // opaque with scattered colours: i = 1 gives 0x9E3779B1, hence 0xFF9E3779.
  for (int i = 0; i < kW * kH; ++i) argb[i] = static_cast<int32_t>(0xFF000000u | (i * 2654435761u >> 8));
  Store opaque;
  ImageCreator oc(&opaque, false);
  oc.Allocate(kW, kH);
  oc.WriteArgb(argb.data(), kW, kH, false);
  Report("drawImage opaque", kW * kH, Rate([&] { DrawImage(c, opaque.View(), 0, 0, 0); }), memcpy_rate, "memcpy");

  Store keyed;
  ImageCreator kc(&keyed, false);
  kc.Allocate(kW, kH);
  kc.WriteArgb(argb.data(), kW, kH, false);
  // The key is the colour of pixel 5 of the picture itself, so that the key colour is one the
  // source was written with.
  kc.SetTransparent(static_cast<uint32_t>(argb[5]), -1);
  Report("drawImage key colour", kW * kH, Rate([&] { DrawImage(c, keyed.View(), 0, 0, 0); }), memcpy_rate, "memcpy");

  // Alpha runs from 0 to 250 and repeats, so the bytes include fully clear pixels but never 255,
  // the value Blit copies without blending.
  for (int i = 0; i < kW * kH; ++i) argb[i] = (argb[i] & 0x00FFFFFF) | static_cast<int32_t>((i % 251u) << 24);
  Store alpha;
  ImageCreator ac(&alpha, false);
  ac.Allocate(kW, kH);
  ac.WriteArgb(argb.data(), kW, kH, true);
  Report("drawImage alpha", kW * kH, Rate([&] { DrawImage(c, alpha.View(), 0, 0, 0); }), memcpy_rate, "memcpy");

  GlyphCache cache;
  FontSpec font;
  const char* text = "The quick brown fox jumps over";
  std::vector<uint16_t> chars(text, text + std::strlen(text));
  int32_t extent, advances;
  cache.TextWidth(font, chars.data(), static_cast<int32_t>(chars.size()), &extent, &advances);
  FontMetrics m = cache.Metrics(font);
  int lines = kH / (m.ascent + m.descent);
  // Pixels of the text box for one call: the line's width, cut to the target since the rest is
  // clipped, times the whole lines that fit.
  double box = static_cast<double>(std::min(extent, kW)) * (m.ascent + m.descent) * lines;
  double text_rate = Rate([&] {
    for (int l = 0; l < lines; ++l) {
      cache.DrawText(c, font, 0, l * (m.ascent + m.descent), 0, chars.data(), static_cast<int32_t>(chars.size()));
    }
  });
  // memset_rate counts calls that fill the full target, while Report multiplies by box. Scaling by
  // kW * kH / box turns it into calls of box pixels, so the printed reference is memset's true
  // pixel rate.
  Report("drawString (text box)", box, text_rate, memset_rate * kW * kH / box, "memset");
  return 0;
}

}  // namespace
}  // namespace mivo::graphics

int main() { return mivo::graphics::Main(); }
