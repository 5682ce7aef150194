// The ticker band's bookkeeping alone: the bounded table of kept positions and the steps of a
// long wait, which skip whole rounds and must land where one step at a time would.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "graphics/ticker_band.h"

namespace mivo::graphics {
namespace {

TEST(TickerBandTest, KeepsTheLatestPositionsOfTheMostRecentTickers) {
  GlyphCache glyphs;
  TickerBand band;
  band.Keep(7);  // no Ticker shown: nothing kept
  EXPECT_EQ(band.KeptPosition(0, -1), -1);
  for (int32_t id = 1; id <= int32_t(kKeptTickerPositions) + 1; ++id) {
    band.Start(id, u"News", glyphs, 0);
    band.Keep(100 + id);
    band.Keep(200 + id);  // the same Ticker again: one entry, the latest position
  }
  EXPECT_EQ(band.KeptPosition(1, -1), -1);  // the oldest went
  for (int32_t id = 2; id <= int32_t(kKeptTickerPositions) + 1; ++id) EXPECT_EQ(band.KeptPosition(id, -1), 200 + id);
  band.Stop();
  band.Keep(5);
  EXPECT_EQ(band.KeptPosition(int32_t(kKeptTickerPositions) + 1, -1), 217);
}

TEST(TickerBandTest, ALongWaitLandsWhereSingleStepsWould) {
  GlyphCache glyphs;
  const int32_t width = 240;
  for (int64_t wait : {int64_t(1), int64_t(137), int64_t(1000), int64_t(123457)}) {
    TickerBand at_once, one_by_one;
    at_once.Start(1, u"Breaking news", glyphs, 0);
    one_by_one.Start(1, u"Breaking news", glyphs, 0);
    int32_t a = width, b = width;
    ASSERT_TRUE(at_once.Step(wait * kTickerStepMillis + kTickerStepMillis - 1, width, &a));
    for (int64_t i = 1; i <= wait; ++i) ASSERT_TRUE(one_by_one.Step(i * kTickerStepMillis, width, &b));
    EXPECT_EQ(a, b) << wait;
    EXPECT_FALSE(at_once.Step(wait * kTickerStepMillis + kTickerStepMillis - 1, width, &a));  // nothing more due
  }
}

// A Hebrew or Arabic text enters at the left edge and scrolls right, so that its first words,
// drawn at its right, come into view first; it enters again once it has left at the right.
TEST(TickerBandTest, RightToLeftTextScrollsRight) {
  GlyphCache glyphs;
  const int32_t width = 240;
  struct Case {
    std::u16string text;
    bool rightwards;
  } cases[] = {{u"Breaking news", false}, {u"חדשות היום", true}, {u"أخبار اليوم 24", true}, {u"News: חדשות", false}};
  for (const Case& c : cases) {
    TickerBand band;
    band.Start(1, c.text, glyphs, 0);
    int32_t extent = 0, advances = 0;
    glyphs.TextWidth(FontSpec(), reinterpret_cast<const uint16_t*>(c.text.data()), int32_t(c.text.size()), &extent,
                     &advances);
    const int32_t text_width = std::max(extent, advances);
    int32_t at = band.Entry(width);
    EXPECT_EQ(at, c.rightwards ? -text_width : width);
    ASSERT_TRUE(band.Step(kTickerStepMillis, width, &at));
    EXPECT_EQ(at, band.Entry(width) + (c.rightwards ? kTickerStepPixels : -kTickerStepPixels));
    // A whole round later it is where it entered again.
    int32_t round = (width + text_width) / kTickerStepPixels + 1;
    ASSERT_TRUE(band.Step(int64_t(round + 1) * kTickerStepMillis, width, &at));
    EXPECT_EQ(at, band.Entry(width) + (c.rightwards ? kTickerStepPixels : -kTickerStepPixels));
  }
}

}  // namespace
}  // namespace mivo::graphics
