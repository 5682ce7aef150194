// The characters MIDlets of the Chinese, Japanese, Korean, Hebrew, Arabic, Thai and Vietnamese
// markets draw, each looked up and measured the way Font and drawString do it, at the three sizes:
// none may fall to the '?' a missing glyph draws. The Chinese ideographs are every one of GB2312
// and Big5 as the class library's own code-page tables decode them. The few characters no font
// on the build machine has are left out of the sets below, one comment each (README.md, "Fonts").
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "classlib/natives/codepages/codepages.h"
#include "graphics/combining_marks.h"
#include "graphics/text.h"

namespace mivo::graphics {
namespace {

struct Span {
  uint32_t first, last;
};

struct CharacterSet {
  const char* name;
  std::vector<Span> spans;
};

// Every ideograph of a double-byte code page: the codes of the lead and trail byte ranges that
// the converter maps into the CJK ideograph blocks.
template <typename Decode>
std::vector<Span> Ideographs(uint32_t lead_first, uint32_t lead_last, const std::vector<Span>& trails, Decode decode) {
  std::vector<Span> out;
  for (uint32_t lead = lead_first; lead <= lead_last; ++lead) {
    for (const Span& t : trails) {
      for (uint32_t trail = t.first; trail <= t.last; ++trail) {
        const uint32_t c = decode(int32_t(lead), int32_t(trail));
        if ((c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF)) out.push_back({c, c});
      }
    }
  }
  return out;
}

std::vector<CharacterSet> MarketSets() {
  return {
      // 0x3004, the tone marks 0x302A to 0x302D and 0x3030 to 0x3037, 0x303B to 0x303F: no font.
      {"CJK symbols and punctuation", {{0x3000, 0x3003}, {0x3005, 0x3029}, {0x302E, 0x302F}, {0x3038, 0x303A}}},
      // 0xFF5F and 0xFF60, the white parentheses: no font; 0xFFA0, the Hangul filler, takes no room.
      {"halfwidth and fullwidth forms",
       {{0xFF01, 0xFF5E}, {0xFF61, 0xFF9F}, {0xFFA1, 0xFFBE}, {0xFFC2, 0xFFC7}, {0xFFCA, 0xFFCF}, {0xFFD2, 0xFFD7}, {0xFFDA, 0xFFDC},
        {0xFFE0, 0xFFE6}, {0xFFE8, 0xFFEE}}},
      {"GB2312 ideographs",
       Ideographs(0xB0, 0xF7, {{0xA1, 0xFE}}, [](int32_t l, int32_t t) { return OPL_charconv_gb2312ToUnicode(l, t); })},
      {"Big5 ideographs", Ideographs(0xA4, 0xF9, {{0x40, 0x7E}, {0xA1, 0xFE}},
                                     [](int32_t l, int32_t t) { return OPL_charconv_big5ToUnicode(l, t); })},
      // 0x30FF, the katakana digraph koto: no font.
      {"kana", {{0x3041, 0x3096}, {0x3099, 0x30FE}}},
      {"Hangul syllables", {{0xAC00, 0xD7A3}}},
      // 0x3164, the Hangul filler, takes no room.
      {"Hangul jamo", {{0x1100, 0x1112}, {0x1161, 0x1175}, {0x11A8, 0x11C2}, {0x3131, 0x3163}, {0x3165, 0x318E}}},
      {"Hebrew with points and cantillation", {{0x0591, 0x05C7}, {0x05D0, 0x05EA}, {0x05F0, 0x05F4}}},
      {"Hebrew presentation forms",
       {{0xFB1D, 0xFB36}, {0xFB38, 0xFB3C}, {0xFB3E, 0xFB3E}, {0xFB40, 0xFB41}, {0xFB43, 0xFB44}, {0xFB46, 0xFB4F}}},
      {"Arabic with harakat", {{0x060C, 0x060C}, {0x061B, 0x061B}, {0x061F, 0x061F}, {0x0621, 0x065E}, {0x0660, 0x06FF}}},
      {"Arabic presentation forms A",
       {{0xFB50, 0xFBB1}, {0xFBD3, 0xFD3F}, {0xFD50, 0xFD8F}, {0xFD92, 0xFDC7}, {0xFDF0, 0xFDFD}}},
      {"Arabic presentation forms B", {{0xFE70, 0xFE74}, {0xFE76, 0xFEFC}}},
      {"Thai", {{0x0E01, 0x0E3A}, {0x0E3F, 0x0E5B}}},
      {"Vietnamese",
       {{0x0102, 0x0103}, {0x0110, 0x0111}, {0x0128, 0x0129}, {0x0168, 0x0169}, {0x01A0, 0x01A1}, {0x01AF, 0x01B0},
        {0x0300, 0x0301}, {0x0303, 0x0303}, {0x0309, 0x0309}, {0x0323, 0x0323}, {0x1EA0, 0x1EF9}, {0x20AB, 0x20AB}}},
      {"Latin-1 and Latin Extended-A and -B", {{0x00A0, 0x024F}}},
      {"Cyrillic", {{0x0400, 0x04FF}}},
      {"arrows", {{0x2190, 0x21FF}}},
      {"box drawing", {{0x2500, 0x257F}}},
      {"geometric shapes", {{0x25A0, 0x25FF}}},
      {"miscellaneous symbols", {{0x2600, 0x26FF}}},
  };
}

TEST(MarketCharacters, NoneFallsToTheMissingGlyph) {
  auto cache = std::make_unique<GlyphCache>();
  const std::vector<CharacterSet> sets = MarketSets();
  for (const CharacterSet& set : sets) {
    size_t count = 0;
    for (const Span& s : set.spans) count += s.last - s.first + 1;
    // A table that decoded nothing would pass by checking nothing.
    EXPECT_GT(count, 0u) << set.name;
    if (std::string(set.name).find("GB2312") != std::string::npos) EXPECT_EQ(count, 6763u);
    for (int32_t size : {kSizeSmall, kSizeMedium, kSizeLarge}) {
      const FontSpec f{kFaceSystem, kStylePlain, size};
      std::string missing;
      int missed = 0;
      for (const Span& s : set.spans) {
        for (uint32_t c = s.first; c <= s.last; ++c) {
          const bool drawn = cache->HasGlyph(f, uint16_t(c));
          // A letter measures by its own glyph; a mark takes no room of its own.
          const bool measured = IsCombiningMark(c) || cache->CharWidth(f, uint16_t(c)) > 0;
          if (drawn && measured) continue;
          if (++missed <= 16) {
            char code[8];
            std::snprintf(code, sizeof code, " %04X", unsigned(c));
            missing += code;
          }
        }
      }
      EXPECT_EQ(missed, 0) << set.name << " at size " << size << ":" << missing;
    }
  }
}

}  // namespace
}  // namespace mivo::graphics
