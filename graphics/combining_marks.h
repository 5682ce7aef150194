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
    {0x135D, 0x135F},                                                                    // Ethiopic
    {0x1AB0, 0x1AFF},  // Combining Diacritical Marks Extended
    {0x1DC0, 0x1DFF},  // Combining Diacritical Marks Supplement
    {0x20D0, 0x20FF},  // Combining Diacritical Marks for Symbols
    {0x302A, 0x302F},  // ideographic tone marks
    {0x3099, 0x309A},  // kana voicing marks
    {0xFB1E, 0xFB1E},  // Hebrew varika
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

// Devanagari, Bengali and Tamil share one layout of their blocks: consonants at 0x15 to 0x39 of
// the block (and the nukta forms at 0x58 to 0x5F), the nukta at 0x3C, the vowel signs at 0x3E to
// 0x4C with the virama at 0x4D, the length marks at 0x55 to 0x57.
constexpr bool InIndicScripts(uint32_t c) { return c >= 0x0900 && c <= 0x0BFF && (c < 0x0A00 || c >= 0x0B80); }
constexpr bool IsIndicConsonant(uint32_t c) {
  const uint32_t k = c & 0x7F;
  return InIndicScripts(c) && ((k >= 0x15 && k <= 0x39) || (k >= 0x58 && k <= 0x5F));
}
constexpr bool IsNukta(uint32_t c) { return InIndicScripts(c) && (c & 0x7F) == 0x3C; }
constexpr bool IsVirama(uint32_t c) { return InIndicScripts(c) && (c & 0x7F) == 0x4D; }

// Whether c, after `before`, belongs to the syllable `before` is in: a vowel sign written beside
// its consonant (Hindi's aa and i, Tamil's e), a visarga, or a consonant a virama ties to the one
// before it. The combining marks belong to their letter anyway.
constexpr bool JoinsSyllable(uint32_t before, uint32_t c) {
  if (!InIndicScripts(c)) return false;
  const uint32_t k = c & 0x7F;
  if ((k >= 0x3E && k <= 0x4C) || (k >= 0x55 && k <= 0x57) || k == 0x02 || (k == 0x03 && c != 0x0B83)) return true;
  return IsIndicConsonant(c) && IsVirama(before);
}

// Thai SARA AM is a spacing vowel, but its ring stands over the consonant before it (and over
// that consonant's tone mark): the caret never parts them.
constexpr uint32_t kThaiSaraAm = 0x0E33;
constexpr uint32_t kThaiSaraAa = 0x0E32, kThaiNikhahit = 0x0E4D;  // what SARA AM is drawn as

// The Thai marks above a consonant stand in two tiers: the upper vowels (and NIKHAHIT, SARA AM's
// ring) sit on the consonant, the tone marks (and THANTHAKHAT, YAMAKKAN) over an upper vowel of
// the same consonant when it has one, else where an upper vowel would be.
constexpr bool IsThaiUpperVowel(uint32_t c) {
  return c == 0x0E31 || (c >= 0x0E34 && c <= 0x0E37) || c == 0x0E47 || c == kThaiNikhahit;
}
constexpr bool IsThaiToneMark(uint32_t c) { return (c >= 0x0E48 && c <= 0x0E4C) || c == 0x0E4E; }

// The Thai consonants whose stroke rises into the marks' rows (PO PLA, FO FA, FO FAN, LO CHULA):
// the marks above them stand left of that stroke, as Thai fonts' shifted marks do.
constexpr bool IsThaiTallConsonant(uint32_t c) { return c == 0x0E1B || c == 0x0E1D || c == 0x0E1F || c == 0x0E2C; }

// Whether unit i of s continues the character before it: a combining mark, the second half of a
// surrogate pair, the next part of an Indic syllable, or a Thai SARA AM after its consonant.
inline bool ContinuesCluster(const char16_t* s, size_t i) {
  const uint32_t c = s[i];
  if (c < 0x0300) return false;
  if (IsCombiningMark(c) || JoinsSyllable(s[i - 1], c)) return true;
  if (c == kThaiSaraAm) {
    const uint32_t before = s[i - 1];
    return (before >= 0x0E01 && before <= 0x0E2E) || (before >= 0x0E31 && before <= 0x0E4E && IsCombiningMark(before));
  }
  return c >= 0xDC00 && c <= 0xDFFF && s[i - 1] >= 0xD800 && s[i - 1] <= 0xDBFF;
}

// The editors' caret moves over a letter and its marks (and the two halves of a surrogate pair,
// an Indic syllable: its consonants, their viramas and its vowel signs, and a Thai consonant with
// its vowels and tone marks above and below and a SARA AM after them) as over one
// character, so that it never stands inside what is drawn as one: the cluster that ends at `at`
// starts here ...
inline size_t ClusterBefore(const char16_t* s, size_t at) {
  if (at == 0) return 0;
  size_t i = at - 1;
  while (i > 0 && ContinuesCluster(s, i)) --i;
  return i;
}

// ... and the one that starts at `at` ends here.
inline size_t ClusterAfter(const char16_t* s, size_t n, size_t at) {
  if (at >= n) return n;
  size_t i = at + 1;
  while (i < n && ContinuesCluster(s, i)) ++i;
  return i;
}

// What Backspace takes from the cluster before `at`: its last character (a tone mark before the
// vowel under it, a vowel sign before its consonant, as a phone's editor for Thai or Hindi does),
// a surrogate pair whole. Answers where that character starts.
inline size_t LastCharacterBefore(const char16_t* s, size_t at) {
  if (at == 0) return 0;
  size_t i = at - 1;
  if (i > 0 && s[i] >= 0xDC00 && s[i] <= 0xDFFF && s[i - 1] >= 0xD800 && s[i - 1] <= 0xDBFF) --i;
  return i;
}

}  // namespace mivo::graphics
