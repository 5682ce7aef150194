// Text cut to a room of pixels (text_fit.h) and the command labels cut with it: at every width,
// in every script, the longest beginning that fits by its ink, cut between whole characters,
// against a plain walk over the cluster edges; right-to-left labels cut at their logical end.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "graphics/combining_marks.h"
#include "graphics/command_label.h"
#include "graphics/tests/golden.h"
#include "graphics/text_fit.h"

namespace mivo::graphics {
namespace {

const std::u16string kTexts[] = {
    u"Options menu",                                                  // Latin, a space to cut at
    u"\u8FD4\u56DE\u4E3B\u83DC\u5355",                                 // Chinese
    u"\u05D4\u05D2\u05D3\u05E8\u05D5\u05EA \u05E9\u05B8\u05C1\u05DC\u05D5\u05B9\u05DD",  // Hebrew, pointed
    u"\u0627\u0644\u0625\u0639\u062F\u0627\u062F\u0627\u062A",         // Arabic, joined
    u"\u0E19\u0E49\u0E33\u0E17\u0E35\u0E48\u0E01\u0E33\u0E25\u0E31\u0E07",  // Thai: nam, thi, kamlang
    u"Ca\u0301c mo\u0302n ho\u0323c",                                  // Vietnamese, marks apart
    u"\u0939\u093F\u0928\u094D\u0926\u0940 \u0916\u0947\u0932",        // Hindi syllables
    u"Go \U0001F600\U0001F3B2 now",                                   // pictographs as pairs
};

// The cluster edges of s after 0, its end among them.
std::vector<size_t> Edges(const std::u16string& s) {
  std::vector<size_t> edges;
  for (size_t i = 0; i < s.size();) edges.push_back(i = ClusterAfter(s.data(), s.size(), i));
  return edges;
}

// The ink columns of s drawn from x = 0, left to right.
std::vector<std::vector<bool>> Columns(GlyphCache& g, const FontSpec& f, const std::u16string& s) {
  testing::Canvas c(200, 30);
  RenderContext r = RenderContext::For(c.State(0), &c.image);
  g.DrawText(r, f, 0, 0, 0, reinterpret_cast<const uint16_t*>(s.data()), int32_t(s.size()));
  std::vector<std::vector<bool>> columns(200, std::vector<bool>(30));
  for (int x = 0; x < 200; ++x) {
    for (int y = 0; y < 30; ++y) columns[x][y] = c.At(x, y) != c.At(199, 29);
  }
  return columns;
}

// The answer walked edge by edge: the last edge whose text (without the spaces before a mark)
// and mark fit.
size_t Walked(GlyphCache& g, const FontSpec& f, const std::u16string& s, int32_t width, const std::u16string& mark) {
  size_t best = 0;
  for (size_t e : Edges(s)) {
    size_t end = e;
    while (!mark.empty() && end > 0 && s[end - 1] == u' ') --end;
    if (InkWidth(g, f, s.substr(0, end) + mark) <= width) best = end;
  }
  return best;
}

TEST(TextFit, TheLongestBeginningOfWholeCharactersThatFitsByItsInk) {
  auto g = std::make_unique<GlyphCache>();
  const FontSpec specs[] = {{kFaceSystem, kStylePlain, kSizeSmall}, {kFaceProportional, kStyleBold | kStyleItalic, kSizeLarge}};
  for (const FontSpec& f : specs) {
    for (const std::u16string& s : kTexts) {
      const std::vector<size_t> edges = Edges(s);
      const int32_t whole = InkWidth(*g, f, s);
      for (const std::u16string& mark : {std::u16string(), std::u16string(1, u'\u2026')}) {
        for (int32_t width = 0; width <= whole + 2; ++width) {
          const size_t fit = FittingPrefix(*g, f, s, width, mark);
          SCOPED_TRACE(::testing::Message() << s.size() << " units, width " << width << ", mark " << mark.size());
          EXPECT_TRUE(fit == 0 || std::find(edges.begin(), edges.end(), fit) != edges.end());
          EXPECT_EQ(fit, Walked(*g, f, s, width, mark));
          if (fit > 0) EXPECT_LE(InkWidth(*g, f, s.substr(0, fit) + mark), width);
        }
        EXPECT_EQ(FittingPrefix(*g, f, s, whole), s.size());
      }
    }
  }
}

// A label too long for its room keeps its logical beginning and ends with the ellipsis; in a
// right-to-left label that end is drawn at the left, where the cut words would have gone.
TEST(TextFit, CommandLabelsCutAtTheirLogicalEnd) {
  auto g = std::make_unique<GlyphCache>();
  const FontSpec f;
  const std::u16string hebrew = u"\u05D4\u05D2\u05D3\u05E8\u05D5\u05EA \u05DE\u05EA\u05E7\u05D3\u05DE\u05D5\u05EA";
  const std::u16string arabic = u"\u0627\u0644\u0625\u0639\u062F\u0627\u062F\u0627\u062A \u0627\u0644\u0639\u0627\u0645\u0629";
  for (const std::u16string& label : {hebrew, arabic}) {
    const int32_t width = InkWidth(*g, f, label) / 2;
    const std::u16string cut = FitCommandLabel(*g, f, u"", label, width);
    ASSERT_GE(cut.size(), 2u);
    EXPECT_EQ(cut.back(), u'\u2026');
    EXPECT_EQ(label.compare(0, cut.size() - 1, cut, 0, cut.size() - 1), 0) << "a beginning of the label";
    EXPECT_LE(InkWidth(*g, f, cut), width);
    const auto drawn = Columns(*g, f, cut), mark = Columns(*g, f, u"\u2026");
    const int32_t mark_width = InkWidth(*g, f, u"\u2026");
    EXPECT_TRUE(std::equal(mark.begin(), mark.begin() + mark_width, drawn.begin())) << "the ellipsis at the left";
    // The long label where it fits, the short one else.
    EXPECT_EQ(FitCommandLabel(*g, f, label, u"OK", InkWidth(*g, f, label)), label);
    EXPECT_EQ(FitCommandLabel(*g, f, label, u"OK", width), u"OK");
  }
  EXPECT_EQ(FitCommandLabel(*g, f, u"", hebrew, 0), u"\u2026");  // nothing fits: the mark alone
}

}  // namespace
}  // namespace mivo::graphics
