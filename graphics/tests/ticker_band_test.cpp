// The ticker band's bookkeeping alone: the bounded table of kept positions and the steps of a
// long wait, which skip whole rounds and must land where one step at a time would.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace mivo::graphics
