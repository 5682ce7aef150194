#include "graphics/visual_order.h"

#include <algorithm>

#include "graphics/arabic_joining.h"
#include "graphics/combining_marks.h"

namespace mivo::graphics {
namespace {

// The bidirectional classes a line without embeddings can hold: strong left-to-right,
// right-to-left and Arabic letters; European and Arabic numbers with their separators and
// terminators; marks (which take their letter's class); white space; other neutrals.
enum Class : uint8_t { L, R, AL, EN, ES, ET, AN, CS, NSM, WS, ON };

Class AsciiClass(uint16_t c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return L;
  if (c >= '0' && c <= '9') return EN;
  switch (c) {
    case '+': case '-': return ES;
    case ',': case '.': case ':': case '/': return CS;
    case '#': case '$': case '%': return ET;
    case ' ': case '\t': case '\n': case '\r': case '\f': return WS;
    default: return ON;
  }
}

Class ArabicBlockClass(uint16_t c) {
  if (c <= 0x0605 || (c >= 0x0660 && c <= 0x0669) || c == 0x066B || c == 0x066C || c == 0x06DD) return AN;
  if (c == 0x0609 || c == 0x060A || c == 0x066A) return ET;
  if (c == 0x060C) return CS;
  if (c >= 0x06F0 && c <= 0x06F9) return EN;  // the Persian digits count as European ones
  return AL;
}

Class ClassOf(uint16_t c) {
  if (c < 0x80) return AsciiClass(c);
  if (IsCombiningMark(c)) return NSM;
  if (c >= 0x0590 && c <= 0x05FF) return R;
  if (c >= 0x0600 && c <= 0x06FF) return ArabicBlockClass(c);
  if (c >= 0x0700 && c <= 0x08FF) return c >= 0x07C0 && c <= 0x085F ? R : AL;  // NKo to Mandaic are R
  if (c >= 0xFB1D && c <= 0xFB4F) return R;
  if ((c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFE)) return AL;
  if (c == 0x00A0) return CS;
  if ((c >= 0x00A2 && c <= 0x00A5) || c == 0x00B0 || c == 0x00B1 || (c >= 0x20A0 && c <= 0x20CF) ||
      (c >= 0x2030 && c <= 0x2034)) {
    return ET;
  }
  if (c == 0x00B2 || c == 0x00B3 || c == 0x00B9 || (c >= 0xFF10 && c <= 0xFF19)) return EN;
  if ((c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x205F || c == 0x3000) return WS;
  if (c == 0x200E) return L;
  if (c == 0x200F) return R;
  if (c == 0x2212) return ES;
  if (c == 0x00AA || c == 0x00B5 || c == 0x00BA || (c >= 0x00C0 && c <= 0x058F && c != 0x00D7 && c != 0x00F7) ||
      (c >= 0x0900 && c <= 0x1FFF) || (c >= 0x3040 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFB1C) ||
      (c >= 0xFF21 && c <= 0xFFDC)) {
    return L;
  }
  return ON;  // surrogate halves too: a pair's low half is joined to its high one below
}

constexpr bool IsHighSurrogate(uint16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
constexpr bool IsLowSurrogate(uint16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Whether unit i only continues the character before it: a mark, or a pair's low half.
bool Continues(const uint16_t* chars, int32_t i) {
  return i > 0 && (IsCombiningMark(chars[i]) || (IsLowSurrogate(chars[i]) && IsHighSurrogate(chars[i - 1])));
}

// A bracket at a right-to-left level faces the other way.
uint16_t Mirrored(uint16_t c) {
  switch (c) {
    case '(': return ')';
    case ')': return '(';
    case '[': return ']';
    case ']': return '[';
    case '{': return '}';
    case '}': return '{';
    case '<': return '>';
    case '>': return '<';
    case 0x00AB: return 0x00BB;
    case 0x00BB: return 0x00AB;
    case 0x2039: return 0x203A;
    case 0x203A: return 0x2039;
    default: return c;
  }
}

Class FirstStrong(const uint16_t* chars, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    Class k = ClassOf(chars[i]);
    if (k == L) return L;
    if (k == R || k == AL) return R;
  }
  return L;
}

// The weak types resolved in place (marks, numbers after Arabic letters, separators between and
// terminators beside numbers, numbers after left-to-right letters), leaving L, R, EN, AN and ON.
void ResolveWeak(std::vector<uint8_t>& t, Class sos) {
  const int32_t n = int32_t(t.size());
  Class strong = sos;
  for (int32_t i = 0; i < n; ++i) {
    if (t[i] == NSM) t[i] = i == 0 ? uint8_t(sos) : t[i - 1];
    if (t[i] == L || t[i] == R || t[i] == AL) strong = Class(t[i]);
    if (t[i] == EN && strong == AL) t[i] = AN;
  }
  for (uint8_t& k : t) {
    if (k == AL) k = R;
  }
  for (int32_t i = 1; i + 1 < n; ++i) {
    if (t[i - 1] != t[i + 1]) continue;
    if ((t[i] == ES && t[i - 1] == EN) || (t[i] == CS && (t[i - 1] == EN || t[i - 1] == AN))) t[i] = t[i - 1];
  }
  for (int32_t i = 0; i < n;) {
    if (t[i] != ET) {
      ++i;
      continue;
    }
    int32_t end = i;
    while (end < n && t[end] == ET) ++end;
    if ((i > 0 && t[i - 1] == EN) || (end < n && t[end] == EN)) std::fill(t.begin() + i, t.begin() + end, uint8_t(EN));
    i = end;
  }
  strong = sos;
  for (uint8_t& k : t) {
    if (k == ES || k == ET || k == CS) k = ON;
    if (k == L || k == R) strong = Class(k);
    if (k == EN && strong == L) k = L;
  }
}

// Neutrals between two characters of one direction take it (numbers count as right-to-left),
// the others the line's; then the levels of the line (0 or 1) with numbers a level up.
void ResolveLevels(std::vector<uint8_t>& t, Class line) {
  const int32_t n = int32_t(t.size());
  auto side = [&](int32_t i) { return i < 0 || i >= n ? line : t[i] == L ? L : R; };
  for (int32_t i = 0; i < n;) {
    if (t[i] != WS && t[i] != ON) {
      ++i;
      continue;
    }
    int32_t end = i;
    while (end < n && (t[end] == WS || t[end] == ON)) ++end;
    const Class before = side(i - 1), after = side(end);
    std::fill(t.begin() + i, t.begin() + end, uint8_t(before == after ? before : line));
    i = end;
  }
  for (uint8_t& k : t) {
    if (line == L) k = k == L ? 0 : k == R ? 1 : 2;
    else k = k == R ? 1 : 2;
  }
}

// Reverses the clusters [first, last) of order.
void Reverse(std::vector<int32_t>& order, int32_t first, int32_t last) {
  std::reverse(order.begin() + first, order.begin() + last);
}

}  // namespace

bool RunsRightToLeft(const uint16_t* chars, int32_t n) { return FirstStrong(chars, n) == R; }

void OrderForDisplay(const uint16_t* chars, int32_t n, VisualLine* line, LineDirection direction) {
  const Class dir = direction == LineDirection::kOwn           ? FirstStrong(chars, n)
                    : direction == LineDirection::kRightToLeft ? R
                                                               : L;
  std::vector<uint8_t> level(size_t(n) > 0 ? size_t(n) : 0);
  for (int32_t i = 0; i < n; ++i) level[i] = ClassOf(chars[i]);
  ResolveWeak(level, dir);
  ResolveLevels(level, dir);
  const uint8_t base = dir == R ? 1 : 0;
  for (int32_t i = n - 1; i >= 0 && (ClassOf(chars[i]) == WS || Continues(chars, i)); --i) level[i] = base;

  // A lam-alef's alef (shaped 0, where the text held no 0) moves with its lam.
  std::vector<uint16_t> shaped(chars, chars + n);
  JoinArabic(chars, n, shaped.data());
  auto drawn_by_ligature = [&](int32_t i) { return shaped[i] == 0 && chars[i] != 0; };
  auto continues = [&](int32_t i) { return Continues(chars, i) || drawn_by_ligature(i); };

  // The clusters (their first units) in logical order, then reordered by level.
  std::vector<int32_t> order;
  for (int32_t i = 0; i < n; ++i) {
    if (!continues(i)) order.push_back(i);
  }
  const int32_t clusters = int32_t(order.size());
  for (uint8_t at = 2; at >= 1; --at) {
    for (int32_t c = 0; c < clusters;) {
      if (level[order[c]] < at) {
        ++c;
        continue;
      }
      int32_t end = c;
      while (end < clusters && level[order[end]] >= at) ++end;
      Reverse(order, c, end);
      c = end;
    }
  }

  line->units.clear(), line->source.clear(), line->right_to_left.clear();
  for (int32_t c = 0; c < clusters; ++c) {
    const int32_t first = order[c];
    const bool rtl = (level[first] & 1) != 0;
    for (int32_t i = first; i < n && (i == first || continues(i)); ++i) {
      if (drawn_by_ligature(i)) continue;
      line->units.push_back(rtl && i == first ? Mirrored(shaped[i]) : shaped[i]);
      line->source.push_back(i);
      line->right_to_left.push_back(rtl);
    }
  }
}

}  // namespace mivo::graphics
