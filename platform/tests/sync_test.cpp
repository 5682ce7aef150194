#include <atomic>

#include <gtest/gtest.h>

#include "platform/sync.h"

namespace mivo::platform {
namespace {

TEST(EventTest, AutoResetReleasesOneWaitPerSetAndRemembersAnEarlySet) {
  Event e(Event::Mode::kAutoReset);
  EXPECT_FALSE(e.Wait(0));
  e.Set();  // nobody waits: the next wait returns at once
  EXPECT_TRUE(e.Wait(0));
  EXPECT_FALSE(e.Wait(0)) << "an auto-reset event clears itself";
  e.Set();
  e.Set();
  EXPECT_TRUE(e.Wait(0));
  EXPECT_FALSE(e.Wait(0)) << "two sets without a waiter still release one wait";
}

TEST(EventTest, ManualResetStaysSetUntilReset) {
  Event e(Event::Mode::kManualReset, true);
  EXPECT_TRUE(e.Wait(0));
  EXPECT_TRUE(e.Wait(10));
  e.Reset();
  EXPECT_FALSE(e.Wait(0));
}

TEST(EventTest, TimedWaitEndsAfterItsTimeoutAndASetFromAnotherThreadWakesIt) {
  Event e(Event::Mode::kAutoReset);
  uint64_t t0 = MonotonicMillis();
  EXPECT_FALSE(e.Wait(30));
  EXPECT_GE(MonotonicMillis() - t0, 30u);

  struct Args {
    Event* e;
  } args{&e};
  Thread setter;
  ASSERT_TRUE(setter.Start(
      [](void* a) -> void* {
        static_cast<Args*>(a)->e->Set();
        return nullptr;
      },
      &args));
  EXPECT_TRUE(e.Wait(kWaitForever));
  setter.Join();
}

std::atomic<int> g_fired{0};

TEST(OneShotTimerTest, FiresOncePerArmingAndReArmingMovesTheDueTime) {
  g_fired = 0;
  OneShotTimer timer([] { ++g_fired; });
  timer.Arm(5);
  for (int i = 0; i < 500 && g_fired == 0; ++i) usleep(2000);
  EXPECT_EQ(g_fired, 1);
  usleep(30000);
  EXPECT_EQ(g_fired, 1) << "one shot: no repeat without a new arming";

  timer.Arm(10000);
  timer.Arm(1);  // the later arming wins
  for (int i = 0; i < 500 && g_fired == 1; ++i) usleep(2000);
  EXPECT_EQ(g_fired, 2);
}

TEST(ThreadTest, HonoursALargeStackReservation) {
  Thread t;
  ASSERT_TRUE(t.Start(
      [](void*) -> void* {
        volatile char big[3 * 1024 * 1024];
        big[0] = 1;
        big[sizeof big - 1] = 2;
        return nullptr;
      },
      nullptr, 4259840));
  t.Join();
}

}  // namespace
}  // namespace mivo::platform
