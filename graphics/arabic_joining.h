// Arabic letters joined: each letter of U+0621 to U+064A takes its isolated, final, initial or
// medial form (the Arabic Presentation Forms-B of the glyph file, U+FE80 to U+FEF4) by whether
// the letters on either side join it, and lam followed by an alef is drawn as one lam-alef
// (U+FEF5 to U+FEFC). Marks between letters are passed over (they join nothing and break no
// join); the tatweel and the zero width joiner join on both sides without a form of their own.
//
// A letter of the Arabic block outside U+0621 to U+064A (Persian peh, gaf and the like) has no
// form in Forms-B: it is drawn nominal and counts as joining nothing, so that its neighbours do
// not reach for a join it cannot show.
#pragma once

#include <cstdint>

namespace mivo::graphics {

// Whether c is a letter this file gives forms to: the cheap test before JoinArabic.
constexpr bool HasJoiningForms(uint16_t c) { return c >= 0x0621 && c <= 0x064A; }

// Writes the character to draw for each of the n logical units of chars into shaped[i]: a
// letter's contextual form, the lam-alef ligature in place of the lam and 0 in place of its alef
// (drawn by the ligature), every other unit as it is. shaped holds n units.
void JoinArabic(const uint16_t* chars, int32_t n, uint16_t* shaped);

}  // namespace mivo::graphics
