#include "graphics/text_fit.h"

#include <vector>

#include "graphics/combining_marks.h"

namespace mivo::graphics {
namespace {

// The end of the kept part without the spaces before a mark.
size_t WithoutGap(const std::u16string& s, size_t end, bool marked) {
  while (marked && end > 0 && s[end - 1] == u' ') --end;
  return end;
}

}  // namespace

int32_t InkWidth(GlyphCache& glyphs, const FontSpec& spec, const char16_t* s, size_t n) {
  int32_t extent = 0, advances = 0;
  glyphs.TextWidth(spec, reinterpret_cast<const uint16_t*>(s), int32_t(n), &extent, &advances);
  return extent;
}

size_t FittingPrefix(GlyphCache& glyphs, const FontSpec& spec, const std::u16string& s, int32_t width,
                     const std::u16string& mark) {
  const bool marked = !mark.empty();
  std::u16string probe;
  auto fits = [&](size_t end) {
    probe.assign(s, 0, WithoutGap(s, end, marked));
    probe += mark;
    return InkWidth(glyphs, spec, probe) <= width;
  };
  if (fits(s.size())) return WithoutGap(s, s.size(), marked);
  std::vector<size_t> edges;  // the end of each cluster but the last
  for (size_t i = ClusterAfter(s.data(), s.size(), 0); i < s.size(); i = ClusterAfter(s.data(), s.size(), i)) {
    edges.push_back(i);
  }
  // Whether the first k clusters fit, each answer measured once.
  std::vector<int8_t> known(edges.size() + 1, -1);
  auto first = [&](size_t k) {
    if (k == 0) return true;
    if (known[k] < 0) known[k] = fits(edges[k - 1]) ? 1 : 0;
    return known[k] == 1;
  };
  // The ink grows with the text but for a lam cut from its alef, which alone is wider than the
  // lam-alef the alef makes of it: asking whether k or k + 1 clusters fit is true up to the
  // answer and false after it, so halving finds the most that fit.
  size_t lo = 0, hi = edges.size();
  while (lo < hi) {
    const size_t mid = (lo + hi + 1) / 2;
    if (first(mid) || (mid < edges.size() && first(mid + 1))) {
      lo = mid;
    } else {
      hi = mid - 1;
    }
  }
  return lo == 0 ? 0 : WithoutGap(s, edges[lo - 1], marked);
}

std::u16string FitWithEllipsis(GlyphCache& glyphs, const FontSpec& spec, const std::u16string& s, int32_t width) {
  if (InkWidth(glyphs, spec, s) <= width) return s;
  const std::u16string mark = glyphs.HasGlyph(spec, u'\u2026') ? std::u16string(1, u'\u2026') : u"...";
  return s.substr(0, FittingPrefix(glyphs, spec, s, width, mark)) + mark;
}

}  // namespace mivo::graphics
