// A command's label in the room a soft key or a menu row gives it: the long label when the command
// has one and it fits, else the short label, else the short label cut at a character and ended
// with an ellipsis, so that a cut label shows that it is cut.
#pragma once

#include <cstdint>
#include <string>

#include "graphics/text.h"

namespace mivo::graphics {

// What to draw of a label `width` pixels wide at most in font `spec` (an empty long label: none).
std::u16string FitCommandLabel(GlyphCache& glyphs, const FontSpec& spec, const std::u16string& long_label,
                               const std::u16string& label, int32_t width);

}  // namespace mivo::graphics
