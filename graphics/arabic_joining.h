// Arabic letters joined: each letter takes its isolated, final, initial or medial form by whether
// the letters on either side join it, and lam followed by an alef is drawn as one lam-alef
// (U+FEF5 to U+FEFC). The forms are those of the glyph file's presentation forms: Forms-B (U+FE80
// to U+FEF4) for the letters of U+0621 to U+064A, Forms-A (U+FB50 to U+FBFF) for the letters
// Persian, Urdu and the other languages written in Arabic letters add (peh, tcheh, jeh, gaf,
// keheh, farsi yeh, tteh, ddal, rreh, heh goal, yeh barree...). Marks between letters are passed
// over (they join nothing and break no join); the tatweel and the zero width joiner join on both
// sides without a form of their own.
//
// A letter of the Arabic block without presentation forms (U+063B to U+063F, the dotless beh) is
// drawn nominal and counts as joining nothing, so that its neighbours do not reach for a join it
// cannot show. Noon ghunna, which has only its isolated and final forms, joins only the letter
// before it: it ends the Urdu words it is written in.
#pragma once

#include <cstdint>

namespace mivo::graphics {

// Whether c lies among the letters this file may give forms to: the cheap test before JoinArabic.
constexpr bool HasJoiningForms(uint16_t c) { return c >= 0x0621 && c <= 0x06D3; }

// Writes the character to draw for each of the n logical units of chars into shaped[i]: a
// letter's contextual form, the lam-alef ligature in place of the lam and 0 in place of its alef
// (drawn by the ligature), every other unit as it is. shaped holds n units.
void JoinArabic(const uint16_t* chars, int32_t n, uint16_t* shaped);

}  // namespace mivo::graphics
