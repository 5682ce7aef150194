// Text cut to a room of pixels: the longest beginning of a text that fits, cut between whole
// characters (a letter with its marks, a surrogate pair, an Indic syllable, a Thai consonant with
// its vowels and tone marks), never inside one. One measure decides what fits: the ink extent
// (GlyphCache::TextWidth), the pixels a clip at the room's edge would cut; the advance of a
// trailing space or of a glyph's right bearing draws nothing and is let past the edge. A
// right-to-left text is cut at its logical end, which is drawn at its left. The search halves
// the cluster edges, so a text of n characters is measured about 2 log2(n) times, never n.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "graphics/text.h"

namespace mivo::graphics {

// The ink extent of the first n units of s.
int32_t InkWidth(GlyphCache& glyphs, const FontSpec& spec, const char16_t* s, size_t n);
inline int32_t InkWidth(GlyphCache& glyphs, const FontSpec& spec, const std::u16string& s) {
  return InkWidth(glyphs, spec, s.data(), s.size());
}

// How many units of s, at a cluster edge, fit `width` pixels followed by `mark` (the ellipsis of
// a cut label; no gap before it: the spaces ending the kept part are dropped from the answer
// when a mark follows). The whole text when it fits; 0 when not even its first character does.
size_t FittingPrefix(GlyphCache& glyphs, const FontSpec& spec, const std::u16string& s, int32_t width,
                     const std::u16string& mark = std::u16string());

// s as it shows in `width` pixels: whole when it fits, else its longest beginning that fits
// followed by an ellipsis (three full stops in a font without one), so a cut text shows that it
// is cut; the mark alone when nothing fits. A right-to-left text keeps its logical beginning, and
// the mark at its logical end is drawn at its left.
std::u16string FitWithEllipsis(GlyphCache& glyphs, const FontSpec& spec, const std::u16string& s, int32_t width);

}  // namespace mivo::graphics
