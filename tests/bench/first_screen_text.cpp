// A first screen of text: a fresh glyph cache draws ten lines of twenty characters (200 in all)
// at the medium size on a 240 x 320 screen, Latin prose against 200 distinct CJK ideographs (whose
// glyphs come from the mapped glyph file, every one a cache miss; the cache holds 100, so the
// screen flushes it twice), or Arabic words mixed with Latin ones and numbers (each line put in
// visual order and its letters joined, their forms from the glyph file). One case a process, so
// the file's first mapping counts as a first screen's would; tests/bench/first_screen_text.py
// runs it and prints the ratios.
// Usage: first_screen_text latin|cjk|arabic  -> prints the microseconds of the first screen and
// of a repaint of the same screen.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "graphics/image_buffer.h"
#include "graphics/raster.h"
#include "graphics/text.h"

namespace g = mivo::graphics;

namespace {

std::vector<uint16_t> Latin() {
  const char* prose =
      "The quick brown fox jumps over the lazy dog while a small team of engineers writes a virtual "
      "machine for phones; every line of this screen holds twenty characters of ordinary text here.";
  return std::vector<uint16_t>(prose, prose + 200);
}

std::vector<uint16_t> Cjk() {
  std::vector<uint16_t> s;
  for (uint16_t c = 0x4E00; s.size() < 200; c += 37) s.push_back(c);  // spread over the block
  return s;
}

std::vector<uint16_t> Arabic() {
  const char16_t* line = u"Name: \u0633\u0639\u064A\u062F 12 \u0645\u0631\u062D\u0628\u0627 ";  // 20 units
  std::vector<uint16_t> s;
  while (s.size() < 200) {
    for (const char16_t* c = line; *c != 0 && s.size() < 200; ++c) s.push_back(*c);
  }
  return s;
}

double Micros(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - since).count();
}

double DrawScreen(g::GlyphCache& cache, g::ImageBuffer& screen, const std::vector<uint16_t>& text) {
  auto start = std::chrono::steady_clock::now();
  g::RenderContext c = g::RenderContext::For(g::StateFor(screen, 0x000000), &screen);
  g::FontSpec f;
  int32_t line = cache.Metrics(f).ascent + cache.Metrics(f).descent;
  for (int i = 0; i < 10; ++i) cache.DrawText(c, f, 2, 2 + i * line, 0, text.data() + i * 20, 20);
  return Micros(start);
}

}  // namespace

int main(int argc, char** argv) {
  const char* cases[] = {"latin", "cjk", "arabic"};
  int which = -1;
  for (int i = 0; i < 3; ++i) which = argc == 2 && std::strcmp(argv[1], cases[i]) == 0 ? i : which;
  if (which < 0) {
    std::fprintf(stderr, "usage: first_screen_text latin|cjk|arabic\n");
    return 2;
  }
  std::vector<uint16_t> text = which == 0 ? Latin() : which == 1 ? Cjk() : Arabic();
  g::ImageBuffer screen{};
  if (g::AllocatePixels(&screen, 240, 320, true) != g::ImageStatus::kOk) return 1;
  auto cache = std::make_unique<g::GlyphCache>();
  double first = DrawScreen(*cache, screen, text);
  double again = DrawScreen(*cache, screen, text);
  std::printf("%s first %.0f us, repaint %.0f us, flushes %d\n", argv[1], first, again, cache->flushes());
  g::FreePixels(&screen);
  return 0;
}
