#include "graphics/arabic_joining.h"

#include <algorithm>
#include <iterator>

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

// Beyond U+064A, by code: the letters Forms-A has forms of (isolated, final, then initial and
// medial for the dual-joining ones, as in Forms-B).
struct ExtendedForms {
  uint16_t letter;
  Forms forms;
};
constexpr ExtendedForms kExtended[] = {
    {0x0671, {0xFB50, R}},  // alef wasla
    {0x0679, {0xFB66, D}},  // tteh
    {0x067A, {0xFB5E, D}},  // tteheh
    {0x067B, {0xFB52, D}},  // beeh
    {0x067E, {0xFB56, D}},  // peh
    {0x067F, {0xFB62, D}},  // teheh
    {0x0680, {0xFB5A, D}},  // beheh
    {0x0683, {0xFB76, D}},  // nyeh
    {0x0684, {0xFB72, D}},  // dyeh
    {0x0686, {0xFB7A, D}},  // tcheh
    {0x0687, {0xFB7E, D}},  // tcheheh
    {0x0688, {0xFB88, R}},  // ddal
    {0x068C, {0xFB84, R}},  // dahal
    {0x068D, {0xFB82, R}},  // ddahal
    {0x068E, {0xFB86, R}},  // dul
    {0x0691, {0xFB8C, R}},  // rreh
    {0x0698, {0xFB8A, R}},  // jeh
    {0x06A4, {0xFB6A, D}},  // veh
    {0x06A6, {0xFB6E, D}},  // peheh
    {0x06A9, {0xFB8E, D}},  // keheh
    {0x06AD, {0xFBD3, D}},  // ng
    {0x06AF, {0xFB92, D}},  // gaf
    {0x06B1, {0xFB9A, D}},  // ngoeh
    {0x06B3, {0xFB96, D}},  // gueh
    {0x06BA, {0xFB9E, R}},  // noon ghunna (only isolated and final)
    {0x06BB, {0xFBA0, D}},  // rnoon
    {0x06BE, {0xFBAA, D}},  // heh doachashmee
    {0x06C0, {0xFBA4, R}},  // heh with yeh above
    {0x06C1, {0xFBA6, D}},  // heh goal
    {0x06C5, {0xFBE0, R}},  // kirghiz oe
    {0x06C6, {0xFBD9, R}},  // oe
    {0x06C7, {0xFBD7, R}},  // u
    {0x06C8, {0xFBDB, R}},  // yu
    {0x06C9, {0xFBE2, R}},  // kirghiz yu
    {0x06CB, {0xFBDE, R}},  // ve
    {0x06CC, {0xFBFC, D}},  // farsi yeh
    {0x06D0, {0xFBE4, D}},  // e
    {0x06D2, {0xFBAE, R}},  // yeh barree
    {0x06D3, {0xFBB0, R}},  // yeh barree with hamza above
};

constexpr uint16_t kLam = 0x0644, kZeroWidthJoiner = 0x200D;

// The forms of c, or nullptr for a character this file gives none.
const Forms* FormsOf(uint16_t c) {
  if (!HasJoiningForms(c)) return nullptr;
  if (c <= 0x064A) return &kForms[c - 0x0621];
  const ExtendedForms* end = std::end(kExtended);
  const ExtendedForms* e =
      std::lower_bound(std::begin(kExtended), end, c, [](const ExtendedForms& a, uint16_t k) { return a.letter < k; });
  return e != end && e->letter == c ? &e->forms : nullptr;
}

Joining JoiningOf(uint16_t c) {
  if (const Forms* f = FormsOf(c)) return f->joining;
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
    if (const Forms* f = FormsOf(c); f != nullptr && f->isolated != 0) {
      const int form = j == Joining::kDual ? (back ? 1 : 0) + (forward ? 2 : 0) : (back ? 1 : 0);
      shaped[i] = uint16_t(f->isolated + form);
    }
    joined_before = forward;
    ++i;
  }
}

}  // namespace mivo::graphics
