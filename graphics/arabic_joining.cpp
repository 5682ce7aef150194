#include "graphics/arabic_joining.h"

#include "graphics/combining_marks.h"

namespace mivo::graphics {
namespace {

// How a letter joins: to neither side, only to the letter before it in reading order (alef, dal,
// reh, waw: they have an isolated and a final form), to both, or as a joiner without forms.
enum class Joining : uint8_t { kNone, kRight, kDual, kCauser };

struct Forms {
  uint16_t isolated;  // then final, initial, medial, as far as the joining allows
  Joining joining;
};

constexpr Joining R = Joining::kRight, D = Joining::kDual, U = Joining::kNone;

// U+0621 to U+064A; U+063B to U+0640 have no forms in the block (the tatweel is a joiner).
constexpr Forms kForms[] = {
    {0xFE80, U}, {0xFE81, R}, {0xFE83, R}, {0xFE85, R}, {0xFE87, R}, {0xFE89, D}, {0xFE8D, R},  // 0621-0627
    {0xFE8F, D}, {0xFE93, R}, {0xFE95, D}, {0xFE99, D}, {0xFE9D, D}, {0xFEA1, D}, {0xFEA5, D},  // 0628-062E
    {0xFEA9, R}, {0xFEAB, R}, {0xFEAD, R}, {0xFEAF, R}, {0xFEB1, D}, {0xFEB5, D}, {0xFEB9, D},  // 062F-0635
    {0xFEBD, D}, {0xFEC1, D}, {0xFEC5, D}, {0xFEC9, D}, {0xFECD, D},                            // 0636-063A
    {0, U},      {0, U},      {0, U},      {0, U},      {0, U},      {0, Joining::kCauser},     // 063B-0640
    {0xFED1, D}, {0xFED5, D}, {0xFED9, D}, {0xFEDD, D}, {0xFEE1, D}, {0xFEE5, D}, {0xFEE9, D},  // 0641-0647
    {0xFEED, R}, {0xFEEF, R}, {0xFEF1, D},                                                      // 0648-064A
};
static_assert(sizeof kForms / sizeof kForms[0] == 0x064A - 0x0621 + 1);

constexpr uint16_t kLam = 0x0644, kZeroWidthJoiner = 0x200D;

Joining JoiningOf(uint16_t c) {
  if (HasJoiningForms(c)) return kForms[c - 0x0621].joining;
  return c == kZeroWidthJoiner ? Joining::kCauser : Joining::kNone;
}

bool JoinsForward(Joining j) { return j == Joining::kDual || j == Joining::kCauser; }
bool JoinsBack(Joining j) { return j != Joining::kNone; }

// The lam-alef ligature's isolated form for the alef c, or 0 when c is no alef that makes one.
uint16_t LamAlef(uint16_t c) {
  switch (c) {
    case 0x0622: return 0xFEF5;  // with madda above
    case 0x0623: return 0xFEF7;  // with hamza above
    case 0x0625: return 0xFEF9;  // with hamza below
    case 0x0627: return 0xFEFB;
    default: return 0;
  }
}

// The next unit after i that is not a mark, or n.
int32_t NextLetter(const uint16_t* chars, int32_t n, int32_t i) {
  do ++i;
  while (i < n && IsCombiningMark(chars[i]));
  return i;
}

}  // namespace

void JoinArabic(const uint16_t* chars, int32_t n, uint16_t* shaped) {
  bool joined_before = false;  // the letter before the current one joins forward into it
  for (int32_t i = 0; i < n;) {
    const uint16_t c = chars[i];
    shaped[i] = c;
    if (IsCombiningMark(c)) {
      ++i;
      continue;  // transparent: joined_before carries over it
    }
    const Joining j = JoiningOf(c);
    const int32_t next = NextLetter(chars, n, i);
    const bool back = joined_before && JoinsBack(j);
    if (c == kLam && next < n && LamAlef(chars[next]) != 0) {
      // The ligature joins back as lam does and forward as its alef does: never.
      shaped[i] = uint16_t(LamAlef(chars[next]) + (back ? 1 : 0));
      for (int32_t k = i + 1; k < next; ++k) shaped[k] = chars[k];
      shaped[next] = 0;
      joined_before = false;
      i = next + 1;
      continue;
    }
    const bool forward = JoinsForward(j) && next < n && JoinsBack(JoiningOf(chars[next]));
    if (HasJoiningForms(c) && kForms[c - 0x0621].isolated != 0) {
      const int form = j == Joining::kDual ? (back ? 1 : 0) + (forward ? 2 : 0) : (back ? 1 : 0);
      shaped[i] = uint16_t(kForms[c - 0x0621].isolated + form);
    }
    joined_before = forward;
    ++i;
  }
}

}  // namespace mivo::graphics
