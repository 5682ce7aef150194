// The vowel signs of Devanagari, Bengali and Tamil that are written before the consonant they
// follow in the text: Hindi's i (U+093F), Bengali's i, e and ai, Tamil's e, ee and ai. A line
// holding one is drawn with each such sign moved before its syllable's consonants (a consonant,
// its nukta, and the consonants a virama ties to it, which are drawn side by side: conjuncts are
// not shaped), and a two-part vowel sign (Bengali o and au, Tamil o, oo and au) split into its
// part before the consonants and its part after them. A sign with no consonant before it (after
// an independent vowel, at the start of a line) stays where it is.
//
// The units move, their widths do not: a line measures the same in either order (text.cpp walks
// the drawn order for both).
#pragma once

#include <cstdint>
#include <vector>

namespace mivo::graphics {

// Whether the line holds a vowel sign drawn before its consonants: the cheap test before
// PlaceVowelSigns.
bool HoldsVowelSignsBefore(const uint16_t* chars, int32_t n);

// The n units of chars in the order they are drawn, into out (which may grow by the second parts
// of two-part signs).
void PlaceVowelSigns(const uint16_t* chars, int32_t n, std::vector<uint16_t>* out);

}  // namespace mivo::graphics
