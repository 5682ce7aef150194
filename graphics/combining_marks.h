// The combining marks: characters drawn over the character before them, with no advance of their
// own (accents written apart from their letter, Hebrew points, Arabic vowel signs, the vowel signs
// above and below the consonant of Devanagari, Bengali, Tamil and Thai, the viramas). One table, read by the font generator (which stores a mark's
// ink from x = 0 with advance 0), the text renderer and the editors' caret.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mivo::graphics {

struct CodeSpan {
  uint16_t first, last;
};

inline constexpr CodeSpan kCombiningMarks[] = {
    {0x0300, 0x036F},  // Combining Diacritical Marks
    {0x0483, 0x0489},  // Cyrillic
    {0x0591, 0x05BD}, {0x05BF, 0x05BF}, {0x05C1, 0x05C2}, {0x05C4, 0x05C5}, {0x05C7, 0x05C7},  // Hebrew
    {0x0610, 0x061A}, {0x064B, 0x065F}, {0x0670, 0x0670}, {0x06D6, 0x06DC}, {0x06DF, 0x06E4},
    {0x06E7, 0x06E8}, {0x06EA, 0x06ED},                                                  // Arabic
    {0x0900, 0x0902}, {0x093A, 0x093A}, {0x093C, 0x093C}, {0x0941, 0x0948}, {0x094D, 0x094D},
    {0x0951, 0x0957}, {0x0962, 0x0963},  // Devanagari: signs above and below, nukta, virama
    {0x0981, 0x0981}, {0x09BC, 0x09BC}, {0x09C1, 0x09C4}, {0x09CD, 0x09CD}, {0x09E2, 0x09E3},
    {0x09FE, 0x09FE},                                                                    // Bengali
    {0x0B82, 0x0B82}, {0x0BC0, 0x0BC0}, {0x0BCD, 0x0BCD},                                // Tamil
    {0x0E31, 0x0E31}, {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E},                                // Thai
    {0x1AB0, 0x1AFF},  // Combining Diacritical Marks Extended
    {0x1DC0, 0x1DFF},  // Combining Diacritical Marks Supplement
    {0x20D0, 0x20FF},  // Combining Diacritical Marks for Symbols
    {0x302A, 0x302F},  // ideographic tone marks
    {0x3099, 0x309A},  // kana voicing marks
    {0xFE20, 0xFE2F},  // Combining Half Marks
};

constexpr bool IsCombiningMark(uint32_t c) {
  if (c < 0x0300) return false;
  for (const CodeSpan& s : kCombiningMarks) {
    if (c < s.first) return false;
    if (c <= s.last) return true;
  }
  return false;
}

// The editors' caret moves over a letter and its marks (and the two halves of a surrogate pair)
// as over one character: the cluster that ends at `at` starts here ...
inline size_t ClusterBefore(const char16_t* s, size_t at) {
  if (at == 0) return 0;
  size_t i = at - 1;
  while (i > 0 && IsCombiningMark(s[i])) --i;
  if (i > 0 && s[i] >= 0xDC00 && s[i] <= 0xDFFF && s[i - 1] >= 0xD800 && s[i - 1] <= 0xDBFF) --i;
  return i;
}

// ... and the one that starts at `at` ends here.
inline size_t ClusterAfter(const char16_t* s, size_t n, size_t at) {
  if (at >= n) return n;
  size_t i = at + 1;
  if (s[at] >= 0xD800 && s[at] <= 0xDBFF && i < n && s[i] >= 0xDC00 && s[i] <= 0xDFFF) ++i;
  while (i < n && IsCombiningMark(s[i])) ++i;
  return i;
}

}  // namespace mivo::graphics
