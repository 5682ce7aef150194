// Text in every script: glyphs from the glyph file (CJK, kana, Hangul, Hebrew, Arabic, Thai,
// symbols) at each size and style, '?' without the file or for a character no font has, letters
// written with their marks apart measured and drawn as the precomposed ones, lines in visual order
// with Arabic joined, the editors' caret in them, metrics that hold what is drawn, and golden
// lines of each script at the three sizes and of mixed directions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "graphics/combining_marks.h"
#include "graphics/glyph_file.h"
#include "graphics/raster.h"
#include "graphics/tests/golden.h"
#include "graphics/text.h"

namespace mivo::graphics {
namespace {

using testing::Canvas;

const uint16_t* Units(const std::u16string& s) { return reinterpret_cast<const uint16_t*>(s.data()); }
int32_t Count(const std::u16string& s) { return static_cast<int32_t>(s.size()); }

int32_t Advances(GlyphCache& cache, const FontSpec& f, const std::u16string& s) {
  int32_t extent, advances;
  cache.TextWidth(f, Units(s), Count(s), &extent, &advances);
  return advances;
}

// The pixels a string sets, drawn at (x, 4) on a white 300x40 canvas.
std::vector<Pixel> Drawn(GlyphCache& cache, const FontSpec& f, const std::u16string& s, int32_t x = 4) {
  Canvas c(300, 40);
  RenderContext r = RenderContext::For(c.State(0), &c.image);
  cache.DrawText(r, f, x, 4, 0, Units(s), Count(s));
  std::vector<Pixel> out;
  for (int y = 0; y < 40; ++y) {
    for (int k = 0; k < 300; ++k) out.push_back(c.At(k, y));
  }
  return out;
}

const FontSpec kSpecs[] = {
    {kFaceSystem, kStylePlain, kSizeSmall},      {kFaceSystem, kStylePlain, kSizeMedium},
    {kFaceSystem, kStylePlain, kSizeLarge},      {kFaceProportional, kStyleBold, kSizeMedium},
    {kFaceMonospace, kStyleItalic, kSizeLarge},  {kFaceSystem, kStyleBold | kStyleItalic, kSizeSmall},
};

TEST(Scripts, EveryScriptHasItsGlyphs) {
  auto cache = std::make_unique<GlyphCache>();
  const char16_t samples[] = {u'中', u'體', u'あ', u'カ', u'한', u'ㄱ', u'ש', u'ع', u'ก', u'★', u'①', u'，', u'Ａ', u'ｶ',
                              u'\uFEB3', u'\uFECC', u'\uFEFB',   // Arabic joined forms, lam-alef
                              u'\uFB58', u'\uFBFE', u'\uFB94', u'\uFBA8', u'\uFBAF', u'\u06D2',  // Persian, Urdu
                              u'\u0915', u'\u093F', u'\u0995', u'\u0B95', u'\u0531', u'\u10D0', u'\u12A0'};
  for (const FontSpec& f : kSpecs) {
    for (char16_t c : samples) EXPECT_TRUE(cache->HasGlyph(f, c)) << std::hex << int(c) << " size " << f.size;
    // A private-use character and an unassigned one: no font has them.
    EXPECT_FALSE(cache->HasGlyph(f, 0xE000));
    EXPECT_EQ(cache->CharWidth(f, 0xE000), cache->CharWidth(f, '?'));
  }
}

// The widths the Font API answers, against the advances of the glyphs drawn.
TEST(Scripts, WidthTable) {
  auto cache = std::make_unique<GlyphCache>();
  struct Row {
    std::u16string decomposed, precomposed;
  };
  const Row rows[] = {
      {u"THO\u031B\u0300I KHO\u0301A BIE\u0302\u0309U", u"THỜI KHÓA BIỂU"},
      {u"Tie\u0302\u0301ng Vie\u0323\u0302t", u"Tiếng Việt"},
      {u"e\u0301le\u0300ve", u"élève"},
      {u"\u0391\u0301\u03B8\u03B7\u03BD\u03B1", u"Άθηνα"},
      {u"\u3053\u3099\u3093", u"ごん"},
  };
  for (const FontSpec& f : kSpecs) {
    for (const Row& r : rows) {
      EXPECT_EQ(Advances(*cache, f, r.decomposed), Advances(*cache, f, r.precomposed))
          << "size " << f.size << " style " << f.style;
      EXPECT_EQ(Drawn(*cache, f, r.decomposed), Drawn(*cache, f, r.precomposed));
    }
    // A mark alone takes no advance (an accent, a Devanagari sign above or below, a virama); a
    // string's advances are its characters'.
    for (char16_t mark : {u'\u0301', u'\u0947', u'\u0941', u'\u094D', u'\u0902', u'\u09C1', u'\u0BCD'}) {
      EXPECT_EQ(cache->CharWidth(f, mark), 0) << std::hex << int(mark);
    }
    // A Devanagari i drawn before its consonant measures as the two side by side.
    EXPECT_EQ(Advances(*cache, f, u"\u0915\u093F"), cache->CharWidth(f, 0x0915) + cache->CharWidth(f, 0x093F));
    std::u16string cjk = u"中文象棋，日本語";
    int32_t sum = 0;
    for (char16_t c : cjk) sum += cache->CharWidth(f, c);
    EXPECT_EQ(Advances(*cache, f, cjk), sum);
  }
  // An ideograph is as wide as its glyph's advance: the bitmap's size, one more when bold.
  const BitmapFont* face = GlyphFileFaceAt(2);
  ASSERT_NE(face, nullptr);
  const BitmapGlyph* g = std::lower_bound(face->glyphs, face->glyphs + face->glyph_count, uint16_t(0x4E2D),
                                          [](const BitmapGlyph& a, uint16_t c) { return a.code < c; });
  ASSERT_EQ(g->code, 0x4E2D);
  EXPECT_EQ(cache->CharWidth(FontSpec{kFaceSystem, kStylePlain, kSizeLarge}, 0x4E2D), g->advance);
  EXPECT_EQ(cache->CharWidth(FontSpec{kFaceSystem, kStyleBold, kSizeLarge}, 0x4E2D), g->advance + 1);
  EXPECT_GE(g->advance, 14);
  // A halfwidth katakana (no font has them) is its fullwidth letter at half the advance.
  for (int32_t size : {kSizeSmall, kSizeMedium, kSizeLarge}) {
    FontSpec f{kFaceSystem, kStylePlain, size};
    EXPECT_EQ(cache->CharWidth(f, u'ｶ'), (cache->CharWidth(f, u'カ') + 1) / 2) << "size " << size;
  }
}

// Everything drawn lies in the box the metrics give: height ascent + descent from the top, and
// from the pen to the extent TextWidth answers.
TEST(Scripts, MetricsHoldWhatIsDrawn) {
  auto cache = std::make_unique<GlyphCache>();
  const std::u16string lines[] = {u"中文象棋 繁體", u"日本語のテキスト", u"한국어 텍스트", u"שָׁלוֹם 12", u"مرحبا",
                                  u"Player: سعيد 12", u"שלום 123 world", u"ภาษาไทย", u"THO\u031B\u0300I q\u0303", u"☺★♪①→",
                                  u"\u0939\u093F\u0902\u0926\u0940 \u0915\u0941\u091B", u"\u067E\u062F\u0631 \u06C1\u06D2",
                                  u"\u0531\u0562 \u10E5\u10D0 \u12A0\u121B"};
  for (const FontSpec& f : kSpecs) {
    FontMetrics m = cache->Metrics(f);
    for (const std::u16string& s : lines) {
      int32_t extent, advances;
      cache->TextWidth(f, Units(s), Count(s), &extent, &advances);
      std::vector<Pixel> px = Drawn(*cache, f, s, 10);
      int32_t left = 300, right = -1, top = 40, bottom = -1;
      for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 300; ++x) {
          if (px[size_t(y) * 300 + x] != 0) continue;
          left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
        }
      }
      ASSERT_GE(right, 0);
      EXPECT_GE(left, 10 - 1) << "size " << f.size;  // a mark centred over a narrow first letter
      EXPECT_LT(right, 10 + extent);
      EXPECT_GE(top, 4);
      EXPECT_LT(bottom, 4 + m.ascent + m.descent);
      EXPECT_LE(extent, advances + m.ascent / 4 + 2);
    }
  }
}

// What the Font API answers for a text is what drawString draws of it, in every script: a string
// and each start of it cut between characters hold their ink within the width measured, and one
// anchored at its RIGHT or HCENTER ends at, or straddles, its x whichever way it reads.
TEST(Scripts, WidthsAndAnchorsAgreeWithWhatIsDrawn) {
  auto cache = std::make_unique<GlyphCache>();
  const std::u16string lines[] = {u"中文象棋", u"שלום עולם", u"مرحبا بالعالم", u"Player: سعيد 12", u"ภาษาไทย",
                                  u"\u0939\u093F\u0928\u094D\u0926\u0940", u"Ти\u0301ше", u"Tiếng Việt", u"a\U0001F600b"};
  for (const FontSpec& f : {kSpecs[0], kSpecs[1], kSpecs[3]}) {
    for (const std::u16string& s : lines) {
      int32_t extent, advances;
      cache->TextWidth(f, Units(s), Count(s), &extent, &advances);
      // The ink of the text anchored at x = 150: its columns.
      auto ink = [&](int32_t anchor) {
        Canvas c(300, 40);
        RenderContext r = RenderContext::For(c.State(0), &c.image);
        cache->DrawText(r, f, 150, 4, anchor, Units(s), Count(s));
        int32_t left = 300, right = -1;
        for (int y = 0; y < 40; ++y) {
          for (int x = 0; x < 300; ++x) {
            if (c.At(x, y) == 0) left = std::min(left, x), right = std::max(right, x);
          }
        }
        return std::pair{left, right};
      };
      const auto at_left = ink(kTop | kLeft), at_right = ink(kTop | kRight), centred = ink(kTop | kHCenter);
      EXPECT_EQ(at_right.first, at_left.first - extent) << Count(s) << " units, size " << f.size;
      EXPECT_EQ(centred.first, at_left.first - (extent >> 1)) << Count(s) << " units";
      EXPECT_LT(at_right.second, 150);
      EXPECT_GE(at_right.second, 150 - 3);
      // Each start cut between characters, as substringWidth measures it, holds what drawSubstring
      // draws of it.
      for (size_t cut = ClusterAfter(s.data(), s.size(), 0); cut < s.size(); cut = ClusterAfter(s.data(), s.size(), cut)) {
        const std::u16string head = s.substr(0, cut), tail = s.substr(cut);
        int32_t e, a;
        cache->TextWidth(f, Units(head), Count(head), &e, &a);
        Canvas c(300, 40);
        RenderContext r = RenderContext::For(c.State(0), &c.image);
        cache->DrawText(r, f, 10, 4, 0, Units(head), Count(head));
        int32_t right = -1;
        for (int y = 0; y < 40; ++y) {
          for (int x = 0; x < 300; ++x) {
            if (c.At(x, y) == 0) right = std::max(right, x);
          }
        }
        EXPECT_LT(right, 10 + e) << Count(s) << " units cut at " << cut;
      }
    }
  }
}

TEST(Scripts, MarkWithoutPrecomposedLetterSitsOverItsLetter) {
  auto cache = std::make_unique<GlyphCache>();
  FontSpec f{kFaceSystem, kStylePlain, kSizeLarge};
  EXPECT_EQ(Advances(*cache, f, u"q\u0303x"), Advances(*cache, f, u"qx"));
  // The x after it is where it is without the mark, and the mark adds ink.
  std::vector<Pixel> with = Drawn(*cache, f, u"q\u0303x"), without = Drawn(*cache, f, u"qx");
  int added = 0;
  for (size_t i = 0; i < with.size(); ++i) {
    EXPECT_FALSE(without[i] == 0 && with[i] != 0);
    added += with[i] == 0 && without[i] != 0;
  }
  EXPECT_GT(added, 0);
}

// The pixels of units drawn one at a time from x = 4, each where the one before it ended.
std::vector<Pixel> DrawnOneByOne(GlyphCache& cache, const FontSpec& f, const std::u16string& units) {
  Canvas c(300, 40);
  RenderContext r = RenderContext::For(c.State(0), &c.image);
  int32_t x = 4;
  for (char16_t u : units) {
    uint16_t unit = u;
    cache.DrawText(r, f, x, 4, 0, &unit, 1);
    x += cache.CharWidth(f, unit);
  }
  std::vector<Pixel> out;
  for (int y = 0; y < 40; ++y) {
    for (int k = 0; k < 300; ++k) out.push_back(c.At(k, y));
  }
  return out;
}

// A line is drawn in its visual order, Arabic joined, and measured as drawn: each row's text draws
// the pixels and takes the advances of its visual units drawn one by one from the left.
TEST(Scripts, LinesAreDrawnInVisualOrder) {
  auto cache = std::make_unique<GlyphCache>();
  struct Row {
    std::u16string stored, drawn;
  };
  const Row rows[] = {
      // Alef, bet from the right; the number left to right; the bracket facing the other way.
      {u"(אב 12)", u"(12 בא)"},
      {u"שלום 123 world", u"world 123 םולש"},
      {u"Player: سعيد", u"Player: \uFEAA\uFEF4\uFECC\uFEB3"},
      {u"مرحبا", u"\uFE8E\uFE92\uFEA3\uFEAE\uFEE3"},
      {u"سلام", u"\uFEE1\uFEFC\uFEB3"},
      // A part of a word is joined as if it were the whole text, as drawSubstring draws it.
      {u"مرح", u"\uFEA1\uFEAE\uFEE3"},
  };
  for (const FontSpec& f : kSpecs) {
    for (const Row& r : rows) {
      int32_t sum = 0;
      for (char16_t u : r.drawn) sum += cache->CharWidth(f, u);
      EXPECT_EQ(Advances(*cache, f, r.stored), sum) << Count(r.stored) << " units, size " << f.size;
      EXPECT_EQ(Drawn(*cache, f, r.stored), DrawnOneByOne(*cache, f, r.drawn)) << Count(r.stored) << " units";
    }
  }
}

// An editor's caret stands at the edge of the character after it on the side that character is
// read from, after the last at the edge it is left by, inside a lam-alef in its middle.
TEST(Scripts, CaretStandsWhereItsCharacterIsDrawn) {
  auto cache = std::make_unique<GlyphCache>();
  FontSpec f;
  auto w = [&](const std::u16string& s) { return Advances(*cache, f, s); };
  const std::u16string hebrew = u"אבג", mixed = u"ab אב", number = u"שלום 12", lam_alef = u"لا";
  struct Row {
    std::u16string text;
    int32_t caret, x;
  };
  const Row rows[] = {
      {u"abc", 1, w(u"a")},          {u"abc", 3, w(u"abc")},
      {hebrew, 0, w(hebrew)},        {hebrew, 1, w(hebrew) - w(u"א")},  {hebrew, 3, 0},
      {mixed, 3, w(mixed)},          {mixed, 4, w(u"ab ב")},            {mixed, 5, w(u"ab ")},
      {number, 5, 0},                {number, 6, w(u"1")},              {number, 7, w(u"12")},
      {lam_alef, 0, w(lam_alef)},    {lam_alef, 1, w(lam_alef) / 2},    {lam_alef, 2, 0},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(cache->CaretX(f, Units(r.text), Count(r.text), r.caret), r.x) << Count(r.text) << " units, caret " << r.caret;
  }
}

// The arrow keys walk the caret over a line holding right-to-left text in the order its places
// are drawn: from the right end, Left visits every cluster edge once, never moving right, and
// stops at the left end; Right walks back the same way.
TEST(Scripts, ArrowsWalkTheCaretInDrawnOrder) {
  auto cache = std::make_unique<GlyphCache>();
  FontSpec f;
  struct Row {
    std::u16string text;
    std::vector<int32_t> leftwards;  // the stops from the right end; empty: only the walk's rules
  };
  const Row rows[] = {
      // Hebrew from the right, then the number read from the left.
      {u"שלום 12", {0, 1, 2, 3, 4, 7, 6, 5}},
      // A Latin line holding a Hebrew word.
      {u"ab אב", {3, 4, 5, 2, 1, 0}},
      {u"שלום world 42!", {}},
      {u"(אב 12.5%) abc", {}},
      {u"مرحبا abc 12", {}},
      {u"لا إله", {}},
      {u"שָׁלוֹם x", {}},
  };
  for (const Row& r : rows) {
    const int32_t n = Count(r.text);
    std::vector<int32_t> stops;  // cluster edges in stored order
    for (int32_t i = 0;; i = int32_t(ClusterAfter(r.text.data(), size_t(n), size_t(i)))) {
      stops.push_back(i);
      if (i >= n) break;
    }
    int32_t at = stops[0];
    for (int32_t s : stops) {
      if (cache->CaretX(f, Units(r.text), n, s) > cache->CaretX(f, Units(r.text), n, at)) at = s;
    }
    while (cache->CaretStep(f, Units(r.text), n, at, 1) >= 0) at = cache->CaretStep(f, Units(r.text), n, at, 1);
    std::vector<int32_t> walked{at};
    for (int32_t next; (next = cache->CaretStep(f, Units(r.text), n, at, -1)) >= 0; at = next) {
      EXPECT_LE(cache->CaretX(f, Units(r.text), n, next), cache->CaretX(f, Units(r.text), n, at)) << n << " units";
      walked.push_back(next);
    }
    if (!r.leftwards.empty()) EXPECT_EQ(walked, r.leftwards) << n << " units";
    std::vector<int32_t> sorted = walked;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, stops) << n << " units";
    std::vector<int32_t> back{at};
    for (int32_t next; (next = cache->CaretStep(f, Units(r.text), n, at, 1)) >= 0; at = next) back.push_back(next);
    std::reverse(back.begin(), back.end());
    EXPECT_EQ(back, walked) << n << " units";
  }
}

// Thai SARA AM is drawn with its ring over the consonant before it (a tone mark there too), as
// NIKHAHIT and SARA AA: nam (water) never reads as naa (aunt).
TEST(Scripts, ThaiSaraAmDrawsItsRingOverTheConsonant) {
  auto cache = std::make_unique<GlyphCache>();
  for (const FontSpec& f : kSpecs) {
    for (const std::u16string& consonant : {std::u16string(u"\u0E01"), std::u16string(u"\u0E19\u0E49")}) {
      const std::u16string am = consonant + u"\u0E33", parts = consonant + u"\u0E4D\u0E32", aa = consonant + u"\u0E32";
      EXPECT_EQ(Drawn(*cache, f, am), Drawn(*cache, f, parts)) << "size " << f.size;
      EXPECT_NE(Drawn(*cache, f, am), Drawn(*cache, f, aa)) << "size " << f.size;
      EXPECT_EQ(Advances(*cache, f, am), Advances(*cache, f, aa));
    }
  }
}

// The rows of a drawn string's pixels that `more` sets and `less` does not (first > last: none).
std::pair<int32_t, int32_t> RowsAdded(const std::vector<Pixel>& more, const std::vector<Pixel>& less) {
  std::pair<int32_t, int32_t> rows{40, -1};
  for (size_t i = 0; i < more.size(); ++i) {
    if (more[i] == 0 && less[i] != 0) {
      rows.first = std::min(rows.first, int32_t(i / 300)), rows.second = std::max(rows.second, int32_t(i / 300));
    }
  }
  return rows;
}

// A Thai tone mark (and THANTHAKHAT) over an upper vowel or SARA AM's ring stands above it,
// whichever of the two is stored first, and inside the line's cell (lines stand a font's height
// apart); the common vowels and tone marks stand clear of each other at every size, the others
// as far apart as the cell allows. Alone over its consonant a tone mark stays where the font puts
// it, in the vowels' rows.
TEST(Scripts, ThaiToneMarksStackOverUpperVowels) {
  auto cache = std::make_unique<GlyphCache>();
  const std::u16string common_vowels = u"\u0E31\u0E34\u0E35\u0E37", common_tones = u"\u0E48\u0E49\u0E4B";
  for (const FontSpec& f : kSpecs) {
    const std::vector<Pixel> consonant = Drawn(*cache, f, u"\u0E19");
    for (char16_t vowel : u"\u0E31\u0E34\u0E35\u0E36\u0E37\u0E4D") {
      if (vowel == 0) break;
      const std::u16string with_vowel = std::u16string(u"\u0E19") + vowel;
      const auto vowel_rows = RowsAdded(Drawn(*cache, f, with_vowel), consonant);
      ASSERT_LE(vowel_rows.first, vowel_rows.second);
      for (char16_t tone : u"\u0E48\u0E49\u0E4A\u0E4B\u0E4C") {
        if (tone == 0) break;
        const std::vector<Pixel> stacked = Drawn(*cache, f, with_vowel + tone);
        const auto tone_rows = RowsAdded(stacked, Drawn(*cache, f, with_vowel));
        const std::string what = "size " + std::to_string(f.size) + " vowel " + std::to_string(vowel - 0x0E00) +
                                 " tone " + std::to_string(tone - 0x0E00);
        ASSERT_LE(tone_rows.first, tone_rows.second) << what;
        EXPECT_LT(tone_rows.first, vowel_rows.first) << what;
        EXPECT_GE(tone_rows.first, 4) << what;  // the cell's top row
        if (common_vowels.find(vowel) != std::u16string::npos && common_tones.find(tone) != std::u16string::npos) {
          EXPECT_LT(tone_rows.second, vowel_rows.first) << what;
        }
        EXPECT_EQ(Drawn(*cache, f, std::u16string(u"\u0E19") + tone + vowel), stacked) << what;
        if (vowel == u'\u0E4D') {  // SARA AM draws its ring so
          EXPECT_EQ(Drawn(*cache, f, std::u16string(u"\u0E19") + tone + u"\u0E33"),
                    Drawn(*cache, f, with_vowel + tone + u"\u0E32"));
        }
        const auto alone = RowsAdded(Drawn(*cache, f, std::u16string(u"\u0E19") + tone), consonant);
        EXPECT_GE(alone.second, vowel_rows.first) << what;
      }
    }
  }
}

// Over the consonants whose stroke rises into the marks' rows (PO PLA, FO FA, FO FAN, LO CHULA)
// the marks above stand left of the stroke: no pixel of an upper vowel, a tone mark, both
// stacked, or SARA AM's ring touches the stroke (its pixels from the leftmost of those above a
// short consonant's top rightwards), at every size and style. The stroke is found in the
// drawing, so a mark that overlaps it shows by its neighbours.
TEST(Scripts, ThaiMarksStandLeftOfTallConsonants) {
  auto cache = std::make_unique<GlyphCache>();
  const std::u16string marks[] = {u"\u0E34", u"\u0E35", u"\u0E36", u"\u0E37", u"\u0E31", u"\u0E47", u"\u0E48",
                                  u"\u0E49", u"\u0E4A", u"\u0E4B", u"\u0E4C", u"\u0E35\u0E48", u"\u0E31\u0E49",
                                  u"\u0E37\u0E4B", u"\u0E33", u"\u0E48\u0E33"};
  for (const FontSpec& f : kSpecs) {
    const std::vector<Pixel> short_one = Drawn(*cache, f, u"\u0E19");
    const int32_t body_top = int32_t(std::find(short_one.begin(), short_one.end(), Pixel(0)) - short_one.begin()) / 300;
    for (char16_t tall : u"\u0E1B\u0E1D\u0E1F\u0E2C") {
      if (tall == 0) break;
      const std::vector<Pixel> alone = Drawn(*cache, f, std::u16string(1, tall));
      int32_t stroke = 300;
      for (int32_t i = 0; i < body_top * 300; ++i) stroke = alone[i] == 0 ? std::min(stroke, i % 300) : stroke;
      ASSERT_LT(stroke, 300);
      // SARA AM's own SARA AA stands beside the consonant: compare with the consonant and it.
      for (const std::u16string& m : marks) {
        const bool am = m.back() == u'\u0E33';
        const std::vector<Pixel> letter = Drawn(*cache, f, std::u16string(1, tall) + (am ? u"\u0E32" : u""));
        const std::vector<Pixel> with = Drawn(*cache, f, std::u16string(1, tall) + m);
        const std::string what = "size " + std::to_string(f.size) + " style " + std::to_string(f.style) + " consonant " +
                                 std::to_string(tall - 0x0E00) + " marks " + std::to_string(m[0] - 0x0E00) + "+" +
                                 std::to_string(m.size());
        int32_t touching = 0, added = 0;
        for (int32_t y = 1; y < 39; ++y) {
          for (int32_t x = 1; x < 299; ++x) {
            if (with[y * 300 + x] != 0 || letter[y * 300 + x] == 0) continue;
            ++added;
            for (int32_t dy = -1; dy <= 1; ++dy) {
              for (int32_t dx = -1; dx <= 1; ++dx) {
                touching += x + dx >= stroke && letter[(y + dy) * 300 + x + dx] == 0 ? 1 : 0;
              }
            }
          }
        }
        EXPECT_GT(added, 0) << what;
        EXPECT_EQ(touching, 0) << what;
      }
    }
  }
}

// A common tone mark (MAI EK, MAI THO, MAI CHATTAWA; the taller MAI TRI as far as the cell
// allows) over SARA AM's ring stands a row of space above it at every size: where the cell has
// no room for that over the full-size ring, the ring is a smaller face's. The common words nam
// (water), kham (evening), tam (low), and a tall consonant.
TEST(Scripts, ThaiToneMarkOverSaraAmStandsClearOfTheRing) {
  auto cache = std::make_unique<GlyphCache>();
  for (const FontSpec& f : kSpecs) {
    for (char16_t consonant : u"\u0E19\u0E04\u0E15\u0E1B") {
      if (consonant == 0) break;
      for (char16_t tone : u"\u0E48\u0E49\u0E4B") {
        if (tone == 0) break;
        const std::u16string base = std::u16string(1, consonant) + u"\u0E32";
        const std::u16string word = std::u16string(1, consonant) + tone + u"\u0E33";
        const std::vector<Pixel> plain = Drawn(*cache, f, base), stacked = Drawn(*cache, f, word);
        std::vector<bool> rows(40, false);  // rows where the marks set a pixel
        for (size_t i = 0; i < stacked.size(); ++i) rows[i / 300] = rows[i / 300] || (stacked[i] == 0 && plain[i] != 0);
        const auto first = std::find(rows.begin(), rows.end(), true) - rows.begin();
        const auto last = rows.rend() - std::find(rows.rbegin(), rows.rend(), true) - 1;
        const std::string what = "size " + std::to_string(f.size) + " style " + std::to_string(f.style) + " consonant " +
                                 std::to_string(consonant - 0x0E00) + " tone " + std::to_string(tone - 0x0E00);
        ASSERT_LT(first, last) << what;
        EXPECT_GE(first, 4) << what;  // inside the cell
        const bool parted = std::find(rows.begin() + first, rows.begin() + last, false) != rows.begin() + last;
        EXPECT_TRUE(parted) << what;
      }
    }
  }
}

// The format controls (direction marks, embeddings and isolates, joiners, the byte order mark)
// draw nothing and take no room in any font, whatever glyph the fonts have for them: a text
// holding them draws and measures as the text without them.
TEST(Scripts, FormatControlsDrawNothing) {
  auto cache = std::make_unique<GlyphCache>();
  for (const FontSpec& f : kSpecs) {
    for (char16_t control : u"\u061C\u200B\u200C\u200D\u200E\u200F\u202A\u202B\u202C\u202D\u202E\u2060\u2066"
                             u"\u2067\u2068\u2069\uFEFF") {
      if (control == 0) break;
      const std::u16string with = std::u16string(u"ab") + control + u"c" + control;
      EXPECT_EQ(cache->CharWidth(f, control), 0) << std::hex << int(control);
      int32_t extent, advances, plain_extent, plain_advances;
      cache->TextWidth(f, Units(with), Count(with), &extent, &advances);
      cache->TextWidth(f, Units(u"abc"), 3, &plain_extent, &plain_advances);
      EXPECT_EQ(advances, plain_advances) << std::hex << int(control);
      EXPECT_EQ(extent, plain_extent) << std::hex << int(control);
      EXPECT_EQ(Drawn(*cache, f, with), Drawn(*cache, f, u"abc")) << std::hex << int(control);
    }
  }
}

// A Hindi syllable is one place to the caret: its consonants, the virama between them and its
// vowel signs, the i drawn before them among them. At each edge the caret stands at the width
// of the syllables before it, drawn.
TEST(Scripts, CaretStandsAtTheEdgesOfIndicSyllables) {
  auto cache = std::make_unique<GlyphCache>();
  struct Row {
    std::u16string text;
    std::vector<size_t> edges;
  };
  const Row rows[] = {
      {u"\u0939\u093F\u0928\u094D\u0926\u0940 \u0916\u0947\u0932", {2, 6, 7, 9, 10}},  // Hindi khel
      {u"\u0915\u093F\u0924\u093E\u092C", {2, 4, 5}},                               // kitaab
      {u"\u0995\u09CB \u0B95\u0BCA", {2, 3, 5}},                                      // Bengali ko, Tamil ko
      {u"\u0E01\u0E31\u0E49\u0E1A", {3, 4}},                                          // Thai: a letter, two marks
      {u"\u0E19\u0E49\u0E33\u0E44\u0E21\u0E49 \u0E01\u0E33", {3, 4, 6, 7, 9}},  // nam, mai: SARA AM with its consonant
  };
  for (const FontSpec& f : kSpecs) {
    for (const Row& r : rows) {
      std::vector<size_t> edges;
      for (size_t i = 0; i < r.text.size();) edges.push_back(i = ClusterAfter(r.text.data(), r.text.size(), i));
      EXPECT_EQ(edges, r.edges) << Count(r.text) << " units";
      for (size_t e : edges) {
        EXPECT_EQ(cache->CaretX(f, Units(r.text), Count(r.text), int32_t(e)),
                  Advances(*cache, f, r.text.substr(0, e))) << "edge " << e << ", size " << f.size;
      }
    }
  }
}

TEST(Scripts, WithoutTheGlyphFileTheOtherScriptsAreQuestionMarks) {
  const std::string copy = "scripts_test_damaged.bin";
  {
    // A glyph file cut short is refused whole.
    std::ifstream in(MIVO_GLYPH_FILE_FOR_TESTS, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 1000u);
    std::ofstream(copy, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size() - 1));
  }
  for (const char* path : {"/nonexistent/mivo-glyphs.bin", copy.c_str()}) {
    EXPECT_FALSE(UseGlyphFileForTest(path));
    auto cache = std::make_unique<GlyphCache>();
    FontSpec f;
    EXPECT_EQ(Drawn(*cache, f, u"中"), Drawn(*cache, f, u"?"));
    EXPECT_EQ(Drawn(*cache, f, u"\U0001F0A1"), Drawn(*cache, f, u"?"));
    EXPECT_EQ(Drawn(*cache, f, u"Tie\u0302\u0301ng"), Drawn(*cache, f, u"Tiếng"));  // compiled in
  }
  EXPECT_TRUE(UseGlyphFileForTest(nullptr));
  std::remove(copy.c_str());
}

// A character beyond 16 bits (an emoji, a CJK extension ideograph) comes as a surrogate pair: it
// is drawn and measured as one character, its glyph from the glyph file's plane-1 faces (a playing
// card) or one '?' (a face laughing, CJK extension B: no font here has them); a half without its
// partner is a '?' of its own, and a mark after a pair sits over it.
TEST(Scripts, ASurrogatePairIsOneCharacter) {
  auto cache = std::make_unique<GlyphCache>();
  struct Row {
    std::u16string text, as;
  };
  const Row rows[] = {
      {u"a\U0001F923b", u"a?b"},                    // an emoji
      {u"\U0002000B\U0002A6D6", u"??"},             // two CJK extension B ideographs
      {u"x\xD83Dy", u"x?y"},                        // a high half alone
      {u"x\xDE00", u"x?"},                          // a low half alone
      {u"\xDE00\xD83D", u"??"},                     // the halves the wrong way round
      {u"\U0001F923\u0301", u"?\u0301"},            // a mark over the pair
      {u"אב \U0001F923", u"אב ?"},                   // in a line drawn from the right
  };
  for (const FontSpec& f : kSpecs) {
    for (const Row& r : rows) {
      EXPECT_EQ(Advances(*cache, f, r.text), Advances(*cache, f, r.as)) << Count(r.text) << " units, size " << f.size;
      EXPECT_EQ(Drawn(*cache, f, r.text), Drawn(*cache, f, r.as)) << Count(r.text) << " units, size " << f.size;
    }
    // The ace of spades has a glyph of its own, as wide as the file's.
    const std::u16string ace = u"\U0001F0A1";
    EXPECT_NE(Drawn(*cache, f, ace), Drawn(*cache, f, u"?"));
    EXPECT_NE(Drawn(*cache, f, ace), Drawn(*cache, f, u"\U0001F0A2"));
    const BitmapFont* plane1 = GlyphFileFaceAt(f.size == kSizeSmall ? 0 : f.size == kSizeLarge ? 2 : 1, 1);
    ASSERT_NE(plane1, nullptr);
    const BitmapGlyph* g = std::lower_bound(plane1->glyphs, plane1->glyphs + plane1->glyph_count, uint16_t(0xF0A1),
                                            [](const BitmapGlyph& a, uint16_t c) { return a.code < c; });
    ASSERT_EQ(g->code, 0xF0A1);
    EXPECT_EQ(Advances(*cache, f, u"a" + ace), cache->CharWidth(f, 'a') + g->advance + ((f.style & kStyleBold) ? 1 : 0));
    // A pair measured in part: each half apart is a '?'.
    std::u16string pair = u"\U0001F923";
    int32_t extent, half;
    cache->TextWidth(f, Units(pair), 1, &extent, &half);
    EXPECT_EQ(half, cache->CharWidth(f, '?'));
    EXPECT_EQ(cache->CharWidth(f, pair[1]), cache->CharWidth(f, '?'));
  }
}

// Each line in each font, one under another, on a canvas `width` wide, against golden `name`.
template <size_t kLines, size_t kSpecs>
bool DrawnLinesMatchGolden(const char* name, int32_t width, const std::u16string (&lines)[kLines],
                           const FontSpec (&specs)[kSpecs]) {
  auto cache = std::make_unique<GlyphCache>();
  int32_t height = 4;
  for (const FontSpec& f : specs) height += int32_t(kLines) * (cache->Metrics(f).ascent + cache->Metrics(f).descent);
  Canvas c(width, height);
  RenderContext r = RenderContext::For(c.State(0), &c.image);
  int32_t y = 2;
  for (const FontSpec& f : specs) {
    for (const std::u16string& s : lines) {
      cache->DrawText(r, f, 2, y, 0, Units(s), Count(s));
      y += cache->Metrics(f).ascent + cache->Metrics(f).descent;
    }
  }
  return testing::MatchesGolden(name, c.image);
}

// At two sizes: pairs no font has beside the '?'s they stand for; pairs the glyph file has (a
// playing card, a mahjong tile, a globe, a smiling face, the card with an accent over it),
// halves alone and a mark over a pair.
TEST(Golden, SurrogatePairs) {
  const std::u16string lines[] = {u"a\U0001F923b \U0002000B\U0002A6D6 a?b ??",
                                  u"\U0001F0A1\U0001F004\U0001F30D\U0001F600\U0001F0A1\u0301 x\xD83Dy x\xDE00 \U0001F923\u0301"};
  const FontSpec specs[] = {{kFaceSystem, kStylePlain, kSizeSmall}, {kFaceSystem, kStyleBold, kSizeLarge}};
  EXPECT_TRUE(DrawnLinesMatchGolden("surrogate_pairs", 180, lines, specs));
}

// Lines that mix the directions, with Arabic joined (a lam-alef, a tatweel), small and large bold.
TEST(Golden, MixedDirections) {
  const std::u16string lines[] = {u"Player: سعيد 1200", u"שלום 123 world", u"(אב 12.5%) abc",
                                  u"مرحبا بالعالم، سلام", u"لا إله ـبـ"};
  const FontSpec specs[] = {{kFaceSystem, kStylePlain, kSizeSmall}, {kFaceSystem, kStyleBold, kSizeLarge}};
  EXPECT_TRUE(DrawnLinesMatchGolden("mixed_directions", 180, lines, specs));
}

// The scripts of India, Persian and Urdu, Armenian, Georgian and Amharic, small and large bold:
// Hindi's i before its consonant, its signs above and below over their letter, the virama;
// Bengali's and Tamil's vowel signs before and around their consonants; Persian and Urdu letters
// joined; conjuncts as their letters side by side with the virama.
TEST(Golden, IndicPersianAndOtherScripts) {
  const std::u16string lines[] = {
      u"\u0939\u093F\u0928\u094D\u0926\u0940 \u0916\u0947\u0932 \u0936\u0941\u0930\u0942 \u0915\u0930\u0947\u0902",
      u"\u09AC\u09BE\u0982\u09B2\u09BE \u0995\u09C7\u09AE\u09A8 \u0995\u09CB \u0BA4\u0BAE\u0BBF\u0BB4\u0BCD \u0B95\u0BCA",
      u"\u0628\u0627\u0632\u06CC \u062C\u062F\u06CC\u062F \u06AF\u0641\u062A\u06AF\u0648 \u067E\u0698",
      u"\u0646\u06CC\u0627 \u06A9\u06BE\u06CC\u0644 \u06A9\u0631\u06CC\u06BA \u06C1\u06D2 \u0679",
      u"\u0540\u0561\u0575\u0565\u0580\u0565\u0576 \u10E5\u10D0\u10E0\u10D7\u10E3\u10DA\u10D8 \u12A0\u121B\u122D\u129B",
  };
  const FontSpec specs[] = {{kFaceSystem, kStylePlain, kSizeSmall}, {kFaceSystem, kStyleBold, kSizeLarge}};
  EXPECT_TRUE(DrawnLinesMatchGolden("indic_persian_and_others", 220, lines, specs));
}

// Thai marks in their tiers at the three sizes and bold: tone marks over upper vowels, over SARA
// AM's ring and alone, over tall consonants, with vowels below, THANTHAKHAT.
TEST(Golden, ThaiMarks) {
  const std::u16string lines[] = {
      u"\u0E17\u0E35\u0E48 \u0E19\u0E35\u0E49 \u0E1B\u0E35\u0E48 \u0E0A\u0E37\u0E48\u0E2D \u0E2A\u0E31\u0E48\u0E07 "
      u"\u0E19\u0E49\u0E33 \u0E01\u0E34\u0E4A",
      u"\u0E01\u0E48 \u0E01\u0E49 \u0E01\u0E4A \u0E01\u0E4B \u0E1C\u0E39\u0E49\u0E43\u0E2B\u0E0D\u0E48 "
      u"\u0E08\u0E31\u0E19\u0E17\u0E23\u0E4C \u0E17\u0E33",
  };
  const FontSpec specs[] = {{kFaceSystem, kStylePlain, kSizeSmall},
                            {kFaceSystem, kStylePlain, kSizeMedium},
                            {kFaceSystem, kStylePlain, kSizeLarge},
                            {kFaceSystem, kStyleBold, kSizeMedium}};
  // Three rows between the lines, where a raised mark shows whole.
  auto cache = std::make_unique<GlyphCache>();
  int32_t height = 4;
  for (const FontSpec& f : specs) height += 2 * (cache->Metrics(f).ascent + cache->Metrics(f).descent + 3);
  Canvas c(180, height);
  RenderContext r = RenderContext::For(c.State(0), &c.image);
  int32_t y = 2;
  for (const FontSpec& f : specs) {
    for (const std::u16string& s : lines) {
      cache->DrawText(r, f, 2, y + 3, 0, Units(s), Count(s));
      y += cache->Metrics(f).ascent + cache->Metrics(f).descent + 3;
    }
  }
  EXPECT_TRUE(testing::MatchesGolden("thai_marks", c.image));
}

// One line of each script at the three sizes, plain, then bold and italic at the medium size.
TEST(Golden, Scripts) {
  const std::u16string lines[] = {
      u"中文象棋 简体 繁體中文 電腦",
      u"日本語 ひらがな カタカナ ｶﾀｶﾅ",
      u"한국어 텍스트 안녕하세요",
      u"שלום עולם 2026 (עברית)",
      u"مرحبا بالعالم",
      u"ภาษาไทย สวัสดี",
      u"THO\u031B\u0300I KHO\u0301A BIE\u0302\u0309U q\u0303",
      u"☺★♪①②→⇒■●※〒",
  };
  const FontSpec specs[] = {
      {kFaceSystem, kStylePlain, kSizeSmall},      {kFaceSystem, kStylePlain, kSizeMedium},
      {kFaceSystem, kStylePlain, kSizeLarge},      {kFaceSystem, kStyleBold, kSizeMedium},
      {kFaceSystem, kStyleItalic | kStyleUnderlined, kSizeMedium},
  };
  EXPECT_TRUE(DrawnLinesMatchGolden("scripts", 240, lines, specs));
}

}  // namespace
}  // namespace mivo::graphics
