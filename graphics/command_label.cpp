#include "graphics/command_label.h"

#include "graphics/text_fit.h"

namespace mivo::graphics {

std::u16string FitCommandLabel(GlyphCache& glyphs, const FontSpec& spec, const std::u16string& long_label,
                               const std::u16string& label, int32_t width) {
  if (!long_label.empty() && InkWidth(glyphs, spec, long_label) <= width) return long_label;
  if (InkWidth(glyphs, spec, label) <= width) return label;
  // The font without the ellipsis character: three full stops say the same. A label of which
  // nothing fits shows the mark alone.
  const std::u16string mark = glyphs.HasGlyph(spec, u'\u2026') ? std::u16string(1, u'\u2026') : u"...";
  return label.substr(0, FittingPrefix(glyphs, spec, label, width, mark)) + mark;
}

}  // namespace mivo::graphics
