/*
 * Measures the long label by its ink width, where an exact fit counts, and leaves any cutting of
 * the short label to FitWithEllipsis.
 */
#include "graphics/command_label.h"

#include "graphics/text_fit.h"

namespace mivo::graphics {

std::u16string FitCommandLabel(GlyphCache& glyphs, const FontSpec& spec, const std::u16string& long_label,
                               const std::u16string& label, int32_t width) {
  if (!long_label.empty() && InkWidth(glyphs, spec, long_label) <= width) return long_label;
  return FitWithEllipsis(glyphs, spec, label, width);
}

}  // namespace mivo::graphics
