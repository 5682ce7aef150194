#include "graphics/command_label.h"

#include "graphics/combining_marks.h"

namespace mivo::graphics {
namespace {

constexpr char16_t kEllipsis = u'\u2026';

int32_t WidthOf(GlyphCache& glyphs, const FontSpec& spec, const std::u16string& s) {
  int32_t extent = 0, advances = 0;
  glyphs.TextWidth(spec, reinterpret_cast<const uint16_t*>(s.data()), int32_t(s.size()), &extent, &advances);
  return extent;
}

}  // namespace

std::u16string FitCommandLabel(GlyphCache& glyphs, const FontSpec& spec, const std::u16string& long_label,
                               const std::u16string& label, int32_t width) {
  if (!long_label.empty() && WidthOf(glyphs, spec, long_label) <= width) return long_label;
  if (WidthOf(glyphs, spec, label) <= width) return label;
  // The font without the ellipsis character: three full stops say the same.
  const std::u16string mark = glyphs.HasGlyph(spec, kEllipsis) ? std::u16string(1, kEllipsis) : u"...";
  // Whole characters (a letter with its marks, a surrogate pair) come off the end until the rest
  // and the mark fit; a label of which nothing fits shows the mark alone.
  std::u16string cut = label;
  while (!cut.empty()) {
    cut.resize(ClusterBefore(cut.data(), cut.size()));
    while (!cut.empty() && cut.back() == u' ') cut.pop_back();  // no gap before the mark
    if (WidthOf(glyphs, spec, cut + mark) <= width) break;
  }
  return cut + mark;
}

}  // namespace mivo::graphics
