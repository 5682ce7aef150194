// The order lines are drawn in and the joined forms of Arabic letters, on tables of strings: the
// visual orders are those of the reference JVM's java.text.Bidi (paragraph direction from the first
// strong letter, or the one given), with brackets mirrored at right-to-left levels and marks kept
// after their letter; and the Indic vowel signs drawn before their consonants.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/arabic_joining.h"
#include "graphics/visual_order.h"
#include "graphics/vowel_signs.h"

namespace mivo::graphics {
namespace {

const uint16_t* Units(const std::u16string& s) { return reinterpret_cast<const uint16_t*>(s.data()); }
int32_t Count(const std::u16string& s) { return static_cast<int32_t>(s.size()); }

std::string Hex(const std::u16string& s) {
  std::string out;
  char buf[8];
  for (char16_t c : s) {
    std::snprintf(buf, sizeof buf, c < 0x80 ? "%c" : "<%04X>", unsigned(c));
    out += buf;
  }
  return out;
}

std::u16string Visual(const std::u16string& s) {
  VisualLine line;
  OrderForDisplay(Units(s), Count(s), &line);
  return std::u16string(line.units.begin(), line.units.end());
}

TEST(VisualOrder, LinesInTheOrderDrawn) {
  struct Row {
    std::u16string stored, drawn;
  };
  const Row rows[] = {
      // A Latin line holding a Hebrew word; a Hebrew line holding a number and a Latin word.
      {u"Player: \u05D0\u05D1\u05D2", u"Player: \u05D2\u05D1\u05D0"},
      {u"\u05E9\u05DC\u05D5\u05DD 123 world", u"world 123 \u05DD\u05D5\u05DC\u05E9"},
      {u"abc \u05D0\u05D1 def", u"abc \u05D1\u05D0 def"},
      {u"\u05D0\u05D1 abc \u05D2\u05D3", u"\u05D3\u05D2 abc \u05D1\u05D0"},
      {u"\u05D0\u05D1 abc 123 def", u"abc 123 def \u05D1\u05D0"},
      {u"Score: 10 \u05D0\u05D1 20", u"Score: 10 20 \u05D1\u05D0"},
      // Numbers with their separators and signs keep their order.
      {u"\u05D0\u05D1 12.5% \u05D2", u"\u05D2 12.5% \u05D1\u05D0"},
      {u"\u05D0\u05D1 -12 \u05D2", u"\u05D2 12- \u05D1\u05D0"},
      {u"\u05D0\u05D1 1,000,000.", u".1,000,000 \u05D1\u05D0"},
      {u"\u05D0 $5", u"$5 \u05D0"},
      {u"12:30 \u05D0", u"\u05D0 12:30"},
      {u"123 \u05D0\u05D1", u"\u05D1\u05D0 123"},
      // Brackets face the other way at a right-to-left level only.
      {u"(\u05D0\u05D1 12)", u"(12 \u05D1\u05D0)"},
      {u"a (\u05D0\u05D1) b", u"a (\u05D1\u05D0) b"},
      {u"\u05D0 (b) \u05D1", u"\u05D1 (b) \u05D0"},
      {u"\u05D0\u05D1! ", u" !\u05D1\u05D0"},
      {u"abc \u05D0\u05D1!", u"abc \u05D1\u05D0!"},
      // A mark and a surrogate pair move with their character.
      {u"\u05D0\u05B8\u05D1 x", u"x \u05D1\u05D0\u05B8"},
      {u"\u05D0\u05D1 \U0001F600 x", u"x \U0001F600 \u05D1\u05D0"},
      // Arabic: joined, its own digits in order.
      {u"\u0645\u0631 \u0661\u0662\u0663 \u0628", u"\uFE8F \u0661\u0662\u0663 \uFEAE\uFEE3"},
      {u"\u0628\u0644\u0627 x", u"x \uFEFC\uFE91"},
      {u"Player: \u0633\u0639\u064A\u062F", u"Player: \uFEAA\uFEF4\uFECC\uFEB3"},
      {u"", u""},
      {u"Latin, 12 (text)", u"Latin, 12 (text)"},
  };
  for (const Row& r : rows) EXPECT_EQ(Hex(Visual(r.stored)), Hex(r.drawn)) << Hex(r.stored);
}

TEST(VisualOrder, EachDrawnUnitKnowsItsSourceAndDirection) {
  VisualLine line;
  const std::u16string s = u"ab \u05D0\u05B8\u05D1 \u0644\u0627";
  OrderForDisplay(Units(s), Count(s), &line);
  // Drawn: a b ' ' lam-alef ' ' bet alef qamats (the Latin line's Hebrew and Arabic run reversed).
  EXPECT_EQ(line.source, (std::vector<int32_t>{0, 1, 2, 7, 6, 5, 3, 4}));
  EXPECT_EQ(line.right_to_left, (std::vector<uint8_t>{0, 0, 0, 1, 1, 1, 1, 1}));
}

// Any line, marks first and halves alone among them: every unit is drawn once, but a lam-alef's
// alef, which its ligature draws.
TEST(VisualOrder, EveryUnitIsDrawnOnce) {
  const char16_t alphabet[] = u"a1 .,-$(\u05D0\u05D1\u05B8\u0644\u0627\u0628\u064E\u0661\u0640\xD83D\xDE00\u0301";
  const int kinds = int(sizeof alphabet / sizeof alphabet[0]) - 1;
  uint32_t seed = 12345;
  VisualLine line;
  for (int round = 0; round < 2000; ++round) {
    std::u16string s;
    for (int k = int(seed % 13); k > 0; --k) {
      seed = seed * 1103515245u + 12345u;
      s += alphabet[(seed >> 16) % kinds];
    }
    seed = seed * 1103515245u + 12345u;
    OrderForDisplay(Units(s), Count(s), &line);
    ASSERT_EQ(line.units.size(), line.source.size());
    ASSERT_EQ(line.units.size(), line.right_to_left.size());
    std::vector<int> seen(s.size(), 0);
    for (int32_t i : line.source) ++seen[size_t(i)];
    for (size_t i = 0; i < s.size(); ++i) {
      const bool alef_of_lam_alef = seen[i] == 0 && s[i] == u'\u0627';
      EXPECT_TRUE(seen[i] == 1 || alef_of_lam_alef) << Hex(s) << " unit " << i;
    }
  }
}

TEST(VisualOrder, WhichLinesNeedItAndTheirDirection) {
  struct Row {
    std::u16string text;
    bool needs, right_to_left;
  };
  const Row rows[] = {
      {u"Hello, world 123", false, false},   {u"\u4E2D\u6587 \u0416 \u00E9", false, false},
      {u"\u05D0", true, true},                {u"12 \u05D0 abc", true, true},
      {u"abc \u05D0", true, false},           {u"\uFEFB", true, true},
      {u"\u0661\u0662", true, false},         {u"", false, false},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(NeedsVisualOrder(Units(r.text), Count(r.text)), r.needs) << Hex(r.text);
    EXPECT_EQ(RunsRightToLeft(Units(r.text), Count(r.text)), r.right_to_left) << Hex(r.text);
  }
}

struct JoinedRow {
  std::u16string stored, shaped;  // shaped in stored order; 0 for an alef drawn by its lam
};

template <size_t N>
void ExpectJoined(const JoinedRow (&rows)[N]) {
  for (const JoinedRow& r : rows) {
    std::u16string shaped(r.stored.size(), u'?');
    JoinArabic(Units(r.stored), Count(r.stored), reinterpret_cast<uint16_t*>(shaped.data()));
    EXPECT_EQ(Hex(shaped), Hex(r.shaped)) << Hex(r.stored);
  }
}

TEST(ArabicJoining, FormsByTheirNeighbours) {
  const JoinedRow rows[] = {
      {u"\u0645\u0631\u062D\u0628\u0627", u"\uFEE3\uFEAE\uFEA3\uFE92\uFE8E"},  // reh joins only back
      {u"\u0639\u0639\u0639", u"\uFECB\uFECC\uFECA"},                           // initial, medial, final
      {u"\u0639", u"\uFEC9"},
      {u"\u0628 \u0628", u"\uFE8F \uFE8F"},                                     // a space parts them
      {u"\u0628\u0621\u0628", u"\uFE8F\uFE80\uFE8F"},                           // hamza joins nothing
      {u"\u0628\u067E\u0628", u"\uFE91\uFB59\uFE90"},                           // peh, from Forms-A
      {u"\u0628\u064E\u0628", u"\uFE91\u064E\uFE90"},                           // a mark is passed over
      {u"\u0640\u0628", u"\u0640\uFE90"},                                       // tatweel joins
      {u"\u0628\u0640", u"\uFE91\u0640"},
      {u"\u200D\u0628\u200D", u"\u200D\uFE92\u200D"},
      {u"\u0644\u0627", std::u16string(u"\uFEFB") + char16_t(0)},              // lam-alef
      {u"\u0633\u0644\u0627\u0645", std::u16string(u"\uFEB3\uFEFC") + char16_t(0) + u"\uFEE1"},
      {u"\u0644\u064E\u0623", std::u16string(u"\uFEF7\u064E") + char16_t(0)},
      {u"\u0644\u0625\u0644\u0622", std::u16string(u"\uFEF9") + char16_t(0) + u"\uFEF5" + char16_t(0)},
      {u"\u0644", u"\uFEDD"},
      {u"ab\u0628", u"ab\uFE8F"},
      {u"\u0628\u063B\u0628", u"\uFE8F\u063B\uFE8F"},  // a letter without forms joins nothing
  };
  ExpectJoined(rows);
}

// The letters Persian and Urdu add join from the forms of Forms-A, dual-joining ones on both
// sides, the others only back, noon ghunna only at a word's end.
TEST(ArabicJoining, PersianAndUrduLetters) {
  const JoinedRow rows[] = {
      {u"\u067E\u062F\u0631", u"\uFB58\uFEAA\uFEAD"},        // peh dal reh: Persian "father"
      {u"\u06AF\u0686", u"\uFB94\uFB7B"},                      // gaf, tcheh
      {u"\u06A9\u06CC\u06A9", u"\uFB90\uFBFF\uFB8F"},        // keheh, farsi yeh medial
      {u"\u06CC", u"\uFBFC"},                                    // farsi yeh alone
      {u"\u0698\u0698", u"\uFB8A\uFB8A"},                      // jeh joins nothing forward
      {u"\u0628\u0698", u"\uFE91\uFB8B"},
      {u"\u06C1\u06D2", u"\uFBA8\uFBAF"},                      // heh goal, yeh barree: Urdu
      {u"\u0679\u0648\u06BA", u"\uFB68\uFEEE\uFB9E"},        // tteh, waw, noon ghunna alone
      {u"\u0628\u06BA", u"\uFE91\uFB9F"},                      // noon ghunna at a word's end
      {u"\u06BA\u0628", u"\uFB9E\uFE8F"},                      // ... and joining nothing forward
      {u"\u06BE\u0627", u"\uFBAC\uFE8E"},                      // heh doachashmee
      {u"\u0688\u0691", u"\uFB88\uFB8C"},                      // ddal, rreh
      {u"\u0644\u06A9", u"\uFEDF\uFB8F"},                      // lam joins keheh, no ligature
  };
  ExpectJoined(rows);
}

// A wrapped line takes its paragraph's direction, whatever its own first letter: the second line
// of a Hebrew paragraph that starts with a Latin word or a number still runs from the right.
TEST(VisualOrder, LinesInTheirParagraphsDirection) {
  struct Row {
    std::u16string stored;
    LineDirection direction;
    std::u16string drawn;
  };
  const Row rows[] = {
      {u"world 123 \u05D0\u05D1", LineDirection::kOwn, u"world 123 \u05D1\u05D0"},
      {u"world 123 \u05D0\u05D1", LineDirection::kRightToLeft, u"\u05D1\u05D0 world 123"},
      {u"123 \u05D0\u05D1", LineDirection::kRightToLeft, u"\u05D1\u05D0 123"},
      {u"abc!", LineDirection::kRightToLeft, u"!abc"},  // a neutral at the end goes to the left
      {u"abc!", LineDirection::kLeftToRight, u"abc!"},
      {u"\u05D0\u05D1 abc", LineDirection::kLeftToRight, u"\u05D1\u05D0 abc"},
      {u"\u0633\u0639\u064A\u062F 2026", LineDirection::kLeftToRight, u"2026 \uFEAA\uFEF4\uFECC\uFEB3"},
  };
  for (const Row& r : rows) {
    VisualLine line;
    OrderForDisplay(Units(r.stored), Count(r.stored), &line, r.direction);
    EXPECT_EQ(Hex(std::u16string(line.units.begin(), line.units.end())), Hex(r.drawn)) << Hex(r.stored);
    EXPECT_EQ(Reorders(Units(r.stored), Count(r.stored), r.direction),
              r.direction == LineDirection::kRightToLeft || NeedsVisualOrder(Units(r.stored), Count(r.stored)));
  }
}

// The vowel signs written before their consonants move there, before the whole syllable a virama
// ties together; the two-part signs split around it; a sign with no consonant stays.
TEST(VowelSigns, DrawnBeforeTheirConsonants) {
  struct Row {
    std::u16string stored, drawn;
  };
  const Row rows[] = {
      {u"\u0915\u093F", u"\u093F\u0915"},                                  // ki
      {u"\u0939\u093F\u0928\u094D\u0926\u0940", u"\u093F\u0939\u0928\u094D\u0926\u0940"},  // hindi
      {u"\u0915\u094D\u0924\u093F", u"\u093F\u0915\u094D\u0924"},        // a conjunct's syllable
      {u"\u0921\u093C\u093F", u"\u093F\u0921\u093C"},                      // past the nukta
      {u"\u0907\u093F", u"\u0907\u093F"},                                  // after a vowel: stays
      {u"\u093Fa", u"\u093Fa"},
      {u"\u0995\u09C7", u"\u09C7\u0995"},                                  // Bengali e
      {u"\u0995\u09CB", u"\u09C7\u0995\u09BE"},                            // Bengali o, split
      {u"\u0B95\u0BCA", u"\u0BC6\u0B95\u0BBE"},                            // Tamil o, split
      {u"\u0B95\u0BC8 \u0B95", u"\u0BC8\u0B95 \u0B95"},
  };
  for (const Row& r : rows) {
    ASSERT_TRUE(HoldsVowelSignsBefore(Units(r.stored), Count(r.stored))) << Hex(r.stored);
    std::vector<uint16_t> out;
    PlaceVowelSigns(Units(r.stored), Count(r.stored), &out);
    EXPECT_EQ(Hex(std::u16string(out.begin(), out.end())), Hex(r.drawn)) << Hex(r.stored);
  }
  EXPECT_FALSE(HoldsVowelSignsBefore(Units(u"\u0915\u0940 abc"), 5));
}

}  // namespace
}  // namespace mivo::graphics
