#include <gtest/gtest.h>

#include "host/clock.h"

namespace mivo::host {
namespace {

// A scripted device: a tick counter, a system time and a monotonic counter moved by the test.
struct FakeDevice {
  uint32_t tick;
  int64_t system;
  uint64_t monotonic;
} g_dev;

class ClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_dev = {0xFFFFF000u, 1700000000000, 5000000};
    SetClockSources({[] { return g_dev.tick; }, [] { return g_dev.system; }, [] { return g_dev.monotonic; }});
  }
  void TearDown() override { UseSystemClockSources(); }
  // Real time passes: every counter moves together.
  void Pass(uint32_t ms) {
    g_dev.tick += ms;
    g_dev.system += ms;
    g_dev.monotonic += uint64_t(ms) * 1000;
  }
};

TEST_F(ClockTest, FollowsTheTickAcrossItsWrap) {
  int64_t t0 = GetMillis();
  EXPECT_EQ(t0, g_dev.system);
  for (int i = 0; i < 40; ++i) {  // crosses the 32-bit wrap of the tick counter
    Pass(250);
    EXPECT_EQ(GetMillis(), t0 + 250 * (i + 1));
  }
}

TEST_F(ClockTest, AbsorbsASmallSystemTimeChangeAndTakesOverALargeOneWithinASecond) {
  int64_t t0 = GetMillis();
  g_dev.system -= 1500;  // set back by less than 2 s: the clock never goes backwards
  int64_t last = t0;
  for (int i = 0; i < 12; ++i) {
    Pass(200);
    int64_t t = GetMillis();
    EXPECT_GT(t, last);
    last = t;
  }
  EXPECT_EQ(last, t0 + 2400);

  g_dev.system += 3600000;  // an hour forward
  Pass(100);
  int64_t jumped = 0;
  for (int i = 0; i < 11 && jumped == 0; ++i) {
    int64_t t = GetMillis();
    if (t > last + 3000000) jumped = t;
    Pass(100);
  }
  EXPECT_EQ(jumped != 0, true) << "the clock took over the new system time within a second";
}

TEST_F(ClockTest, SchedulerTimeBaseIgnoresWallClockSteps) {
  GetMillis();
  uint64_t us0 = CurrentTimeMicros();
  g_dev.system -= 3600000;  // the wall clock is set back an hour
  Pass(5);
  Pass(2000);  // long enough for the wall clock to be re-read
  EXPECT_LT(GetMillis(), g_dev.system + 10) << "System.currentTimeMillis follows the wall clock";
  EXPECT_EQ(CurrentTimeMicros() - us0, 2005000u) << "a thread's wake-up does not move with it";
}

}  // namespace
}  // namespace mivo::host
