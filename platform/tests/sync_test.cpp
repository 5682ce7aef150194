/*
 * Checks the waiting and threading primitives against real threads and the monotonic clock:
 * events, a one-shot timer, pooled threads and a thread with a chosen stack size. Each test builds
 * its own objects and joins or outwaits the work it started before its locals go away. Upper time
 * limits are generous polling loops, so a slow machine delays a test rather than failing it at
 * once.
 */
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <set>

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
  // The setter may run before this wait begins; the event remembers that set, so the endless wait
  // still returns.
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
  // Six times the 5 ms delay, so a repeating timer would have raised the count by now.
  usleep(30000);
  EXPECT_EQ(g_fired, 1) << "one shot: no repeat without a new arming";

  // If the second arming did not replace this one, the count would stay at 1 through the roughly
  // one second of polling below.
  timer.Arm(10000);
  timer.Arm(1);  // the later arming wins
  for (int i = 0; i < 500 && g_fired == 1; ++i) usleep(2000);
  EXPECT_EQ(g_fired, 2);
}

// Tasks run one after another share one kept thread (kernel thread ids are not reused, so a new
// thread would show); tasks running at once each have their own; Join returns once the task has.
TEST(PooledThreadTest, KeepsItsThreadsForTheNextTasks) {
  std::set<long> threads;
  for (int i = 0; i < 50; ++i) {
    long tid = 0;
    PooledThread t;
    ASSERT_TRUE(t.Start([&tid] { tid = syscall(SYS_gettid); }));
    t.Join();
    threads.insert(tid);
  }
  EXPECT_EQ(threads.size(), 1u);
  // Manual reset lets a single Set release all three tasks.
  Event release(Event::Mode::kManualReset);
  std::atomic<int> running{0};
  std::atomic<long> tids[3] = {};
  {
    PooledThread together[3];
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(together[i].Start([&, i] {
        tids[i] = syscall(SYS_gettid);
        ++running;
        release.Wait(kWaitForever);
      }));
    }
    while (running < 3) Event(Event::Mode::kAutoReset).Wait(1);
    // Must come before the block ends, or the destructors would wait for tasks still blocked on
    // the event.
    release.Set();
  }  // each destructor waits for its task
  EXPECT_EQ((std::set<long>{tids[0], tids[1], tids[2]}).size(), 3u);
  EXPECT_EQ(threads.count(tids[0]) + threads.count(tids[1]) + threads.count(tids[2]), 1u)
      << "the thread kept from before runs one of them";
}

TEST(ThreadTest, HonoursALargeStackReservation) {
  Thread t;
  ASSERT_TRUE(t.Start(
      [](void*) -> void* {
        // 3145728 bytes fit in the 4259840 requested; writing both ends touches the full span, and
        // volatile keeps the writes.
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
