// The order a line is drawn in: the part of the bidirectional algorithm a phone's single lines
// need, without embeddings, overrides or isolates.
//
// The line's direction is that of its first strong letter (Hebrew or Arabic: right to left; any
// other letter, or none: left to right), so "Player: <an Arabic name>" is a Latin line holding
// an Arabic word and a Hebrew sentence quoting an English word is a Hebrew line. Each character
// gets a level from its class (the weak types resolved: numbers with their separators and
// currency signs, Arabic-Indic digits; the neutrals between two letters of one direction take it,
// the others the line's); trailing spaces take the line's level; then every run at a level or
// above is reversed, highest first, so that a run of right-to-left letters reads from the right
// and a number inside it still reads from the left. A letter and the marks after it (and the two
// halves of a surrogate pair) move as one. Brackets at a right-to-left level face the other way,
// and Arabic letters take their joined forms (arabic_joining.h) before the line is reordered.
//
// Widths do not change with the order; they change with the joining, which is why every width
// the Font API answers goes through the same walk the drawing does (text.cpp).
#pragma once

#include <cstdint>
#include <vector>

namespace mivo::graphics {

// Whether the line holds a character that may be reordered or joined (of the Hebrew, Arabic and
// the other right-to-left blocks, U+0590 to U+08FF, U+FB1D to U+FDFF, U+FE70 to U+FEFF): a line
// without one is drawn as it is stored.
inline bool NeedsVisualOrder(const uint16_t* chars, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t c = chars[i];
    if (c - 0x0590u <= 0x08FFu - 0x0590u || c - 0xFB1Du <= 0xFEFFu - 0xFB1Du) return true;
  }
  return false;
}

// Whether the line runs from the right: its first strong letter is right-to-left.
bool RunsRightToLeft(const uint16_t* chars, int32_t n);

// The direction a line is drawn in: its own (its first strong letter's), or that of the paragraph
// it was wrapped from, which a wrapped line takes whatever its own first letter is (the second
// line of a Hebrew paragraph that starts with a Latin word or a number still runs from the right).
enum class LineDirection : uint8_t { kOwn, kLeftToRight, kRightToLeft };

// Whether a line of that direction is drawn other than as stored: it holds a right-to-left
// character, or it runs from the right (its neutrals at the ends move to the other side).
inline bool Reorders(const uint16_t* chars, int32_t n, LineDirection direction) {
  return direction == LineDirection::kRightToLeft || NeedsVisualOrder(chars, n);
}

// A line in the order drawn, from the left: the units to draw (joined forms, mirrored brackets;
// a lam-alef's alef left out) and, for each, the logical index it stands for and whether it lies
// in a right-to-left run. Reused from line to line: its vectors keep their room.
struct VisualLine {
  std::vector<uint16_t> units;
  std::vector<int32_t> source;
  std::vector<uint8_t> right_to_left;
};

// Fills line with the n units of chars in the order they are drawn, from the left, at the
// direction given (kOwn: the line's first strong letter's).
void OrderForDisplay(const uint16_t* chars, int32_t n, VisualLine* line,
                     LineDirection direction = LineDirection::kOwn);

}  // namespace mivo::graphics
