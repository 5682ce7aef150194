/*
 * Drives the green-thread scheduler through whole slices on a simulated clock and checks the order
 * of a log that the thread bodies write. Threads are created and started from the host, then run
 * inside RunSlice, whose answer is checked as well: a positive delay in milliseconds until the
 * next sleeper, -1 to be called again at once, or -3 when the life has ended. Time moves only
 * through Advance, so the expected delays are exact.
 */
#include <climits>

#include <gtest/gtest.h>

#include "records/reschedule_word.h"
#include "runtime/exceptions/throw.h"
#include "runtime/threads/scheduler.h"
#include "runtime/threads/tests/test_vm.h"
#include "runtime/threads/vm_thread.h"

extern "C" uint32_t pingpong_body(uint32_t seed, uint32_t rounds);

namespace mivo::testvm {
namespace {

using namespace mivo::threads;

void Preempt() { Call([](uint32_t, uint32_t, uint32_t) { threads::Preempt(); }); }
void SleepMicros(int64_t us) {
  // The body takes 32-bit arguments, so the 64-bit time goes in as low word, then high word.
  Call(mivo_sleep_body, static_cast<uint32_t>(us), static_cast<uint32_t>(static_cast<uint64_t>(us) >> 32));
}

class SchedulerTest : public ::testing::Test {
 protected:
  void SetUp() override { testvm::Start(); }
};

// Compiled code takes thin locks inline through the reschedule word's address.
TEST(SchedulerWords, RunningThreadLiesRightAfterTheRescheduleWord) {
  EXPECT_EQ(Addr(&mivo_current_thread), Addr(&mivo_reschedule_flag) + kRunningThreadAfterRescheduleWord);
}

TEST_F(SchedulerTest, RunsByPriorityFifoAmongEqualsAndFinishesWhenAllThreadsEnd) {
  for (auto [name, p] : {std::pair{"a", 5}, {"b", 5}, {"c", 7}, {"d", 3}, {"e", 5}}) {
    std::string n = name;
    Start(NewThread(p, [n] { Log(n); }));
  }
  EXPECT_EQ(RunSlice(0), -3);
  // c has priority 7; a, b and e share 5 and keep their start order; d has 3.
  EXPECT_EQ(Joined(), "cabed");
  EXPECT_EQ(g_sched.live_threads, 0);
}

TEST_F(SchedulerTest, EqualThreadsRotateAfterMoreThanTenTicksAndLowerPriorityWaits) {
  auto ticker = [](const char* name) {
    return [name] {
      for (int i = 0; i < 22; ++i) {
        Log(name);
        Preempt();
      }
    };
  };
  Start(NewThread(5, ticker("A")));
  Start(NewThread(5, ticker("B")));
  Start(NewThread(4, [] { Log("-"); }));
  EXPECT_EQ(RunSlice(0), -3);
  std::string a11(11, 'A'), b11(11, 'B');
  // The switch comes at the 11th tick, so 22 rounds make two turns of 11 per thread. The thread of
  // priority 4 runs only after both have ended.
  EXPECT_EQ(Joined(), a11 + b11 + a11 + b11 + "-");
}

TEST_F(SchedulerTest, PingPongKeepsCalleeSavedRegistersOverManySwitches) {
  // The expected result is 0, so starting at 99 makes a body that did not run fail the test.
  uint32_t results[2] = {99, 99};
  const uint32_t rounds = 50000;  // two threads: 10^5 switches
  Start(NewThread(5, [&] { results[0] = pingpong_body(0x1000, rounds); }));
  Start(NewThread(5, [&] { results[1] = pingpong_body(0x7000, rounds); }));
  EXPECT_EQ(RunSlice(0), -3);
  EXPECT_EQ(results[0], 0u);
  EXPECT_EQ(results[1], 0u);
}

TEST_F(SchedulerTest, SleepersWakeOnTimeAndTheSliceReportsTheDelay) {
  Start(NewThread(5, [] {
    SleepMicros(30000);
    Log("woke");
  }));
  EXPECT_EQ(RunSlice(0), 30);  // every Java thread blocked: the delay to the earliest sleeper
  EXPECT_EQ(Joined(), "");
  Advance(29000);
  // 29000 of the 30000 microseconds have passed, which leaves 1 ms.
  EXPECT_EQ(RunSlice(0), 1);
  Advance(1000);
  EXPECT_EQ(RunSlice(0), -3);
  EXPECT_EQ(Joined(), "woke");
}

TEST_F(SchedulerTest, SliceWithoutSleepersAnswersIntMaxAndNeverIsClamped) {
  // The clock starts at 1000000, so adding INT64_MAX to it would overflow; the wake-up time must
  // stop at INT64_MAX and the delay at INT_MAX.
  VmThread* t = NewThread(5, [] { SleepMicros(INT64_MAX); });
  Start(t);
  EXPECT_EQ(RunSlice(0), INT_MAX);
  EXPECT_EQ(static_cast<int64_t>(Join64(t->wake_up_lo, t->wake_up_hi)), INT64_MAX);
  EXPECT_TRUE(t->in_timeout);
}

TEST_F(SchedulerTest, SliceEndsWhenTheHostWakeUpPassesWhileAThreadLoops) {
  int loops = 0;
  Start(NewThread(5, [&] {
    for (;;) {
      ++loops;
      Advance(10000);
      Preempt();
    }
  }));
  EXPECT_EQ(RunSlice(50), -1);
  // Each round advances 10000 microseconds, so 50 ms end after five rounds, and the next slice of
  // 20 ms adds two.
  EXPECT_EQ(loops, 5);
  EXPECT_EQ(RunSlice(20), -1);
  EXPECT_EQ(loops, 7);
}

TEST_F(SchedulerTest, PauseEndsTheSliceWhateverItsLengthAndTheThreadContinuesInTheNext) {
  auto pausing = [] {
    Log("1");
    Call(mivo_pause_body);
    Log("2");
  };
  for (int32_t ms : {100, 0}) {
    testvm::Start();
    Start(NewThread(5, pausing));
    EXPECT_EQ(RunSlice(ms), -1) << ms;  // call again at once: the thread is still ready
    EXPECT_EQ(Joined(), "1") << ms;
    EXPECT_EQ(RunSlice(ms), -3) << ms;
    EXPECT_EQ(Joined(), "12") << ms;
  }
  testvm::Start();
  Start(NewThread(5, pausing));
  // This calls the scheduler itself; the unqualified RunSlice of the other checks goes through the
  // entry.
  EXPECT_EQ(threads::RunSlice(100), -4);  // the entry hands this on as -1
  EXPECT_FALSE(g_sched.host->in_timeout);
}

TEST_F(SchedulerTest, SleepZeroGivesWayToEqualThreadsAndInterruptedSleepReturnsAtOnce) {
  VmThread* b = nullptr;
  // Captures b by reference: it is still null here and is set before the slice runs this body.
  Start(NewThread(5, [&] {
    Log("a1");
    SleepMicros(0);
    Log("a2");
    Call(mivo_interrupt_body, Addr(b));
  }));
  b = NewThread(5, [] {
    Log("b1");
    SleepMicros(1000000000);  // cut short by the interrupt
    Log(TestAndClearInterrupted() ? "b-int" : "b-timeout");
    // The first test has cleared the flag, so the second must find it clear.
    Log(TestAndClearInterrupted() ? "again" : "clear");
  });
  Start(b);
  EXPECT_EQ(RunSlice(0), -3);
  EXPECT_EQ(Joined(), "a1b1a2b-intclear");
}

TEST_F(SchedulerTest, ThreadNumbersTableLimitAndStartingTwice) {
  EXPECT_EQ(g_sched.host->number, 0);
  VmThread* first = NewThread(5, [] {});
  EXPECT_EQ(first->number, 1);
  // Threads never started hold no slot and keep nothing alive; numbers count constructions.
  for (int i = 1; i < 100; ++i) NewThread(5, [] {});
  EXPECT_EQ(g_sched.live_threads, 0);
  EXPECT_EQ(first->table_index, -1);
  Start(first);
  EXPECT_EQ(CountAlive(), 1);
  // With first that makes 64 started threads. The numbers 1 to 100 went to the threads above and
  // 101 to 163 to these, so the next is 164.
  for (int i = 1; i < 64; ++i) Start(NewThread(5, [] {}));
  EXPECT_EQ(g_sched.live_threads, 64);
  VmThread* late = NewThread(5, [] {});
  EXPECT_EQ(late->number, 164);
  uint32_t thrown = CatchThrow(mivo_start_body, Addr(late));  // the table is full
  ASSERT_NE(thrown, 0u);
  // The first word of an object is its type record, which tells the class of the throwable.
  EXPECT_EQ(Word(thrown), g_types.out_of_memory);
  // A refused start must leave the thread as new.
  EXPECT_EQ(late->state, kThreadNew);
  thrown = CatchThrow(mivo_start_body, Addr(first));
  ASSERT_NE(thrown, 0u);
  EXPECT_EQ(Word(thrown), g_types.illegal_thread_state);
  EXPECT_EQ(RunSlice(0), -3);  // every started thread ends; the unstarted ones keep nothing going
}

TEST_F(SchedulerTest, ServiceThreadsKeepNoVmLifeGoing) {
  VmThread* service = NewThread(5, [] {
    SleepMicros(1000000000);
    Log("s");
  });
  service->service = 1;
  Start(service);
  Start(NewThread(5, [] { Log("m"); }));
  // The clock stands still, so the service thread cannot wake; the end is reported once the
  // ordinary thread is done.
  EXPECT_EQ(RunSlice(0), -3);
  EXPECT_EQ(Joined(), "m");
  EXPECT_EQ(CountAlive(), 1);  // the service thread still sleeps; the life ends all the same
}

TEST_F(SchedulerTest, JoinWaitsForTheEndAndReturnsAtOnceForUnstartedThreads) {
  VmThread* worker = NewThread(5, [] {
    SleepMicros(5000);
    Log("w");
  });
  VmThread* idle = NewThread(5, [] {});
  // Priority 6 makes this thread run before worker, so it is already waiting in the second join
  // when worker goes to sleep for 5 ms.
  Start(NewThread(6, [&] {
    Call(mivo_join_body, Addr(idle));
    Log("i");
    Call(mivo_join_body, Addr(worker));
    Log("j");
  }));
  Start(worker);
  EXPECT_EQ(RunSlice(0), 5);
  EXPECT_EQ(Joined(), "i");
  Advance(5000);
  RunSlice(0);
  EXPECT_EQ(Joined(), "iwj");
}

TEST_F(SchedulerTest, SetPriorityRequeuesAReadyThreadAndRejectsOutOfRangeValues) {
  VmThread* low = NewThread(3, [] { Log("low "); });
  Start(NewThread(5, [&] {
    Log("raise ");
    // Priority 9 is above this thread's 5, so low overtakes it inside the call.
    Call(mivo_set_priority_body, low->thread, 9);  // low now runs before this thread goes on
    Log("main");
  }));
  Start(low);
  EXPECT_EQ(RunSlice(0), -3);
  EXPECT_EQ(Joined(), "raise low main");
  // The values just outside the Java range of 1 to 10.
  for (int32_t p : {0, 11}) {
    uint32_t thrown = CatchThrow(mivo_set_priority_body, low->thread, static_cast<uint32_t>(p));
    ASSERT_NE(thrown, 0u);
    EXPECT_EQ(Word(thrown), g_types.illegal_argument) << p;
  }
}

TEST_F(SchedulerTest, NoSwitchWhileANativeCallIsOpen) {
  Start(NewThread(5, [] {
    // Sleeping inside a native's callback fails cleanly; a switch there would be fatal.
    uint32_t thrown = CatchThrow(mivo_sleep_body, 1000);
    Log(thrown != 0 && Word(thrown) == g_types.error ? "error" : "?");
    Log(TestAndClearInterrupted() ? "?" : " ok");
  }));
  EXPECT_EQ(RunSlice(0), -3);
  EXPECT_EQ(Joined(), "error ok");
  // The death test runs its statement in a child process, so the fatal stop does not end the test
  // program.
  EXPECT_DEATH(
      {
        Start(NewThread(5, [] { CatchThrow([](uint32_t, uint32_t, uint32_t) { threads::BlockCurrent(); }); }));
        RunSlice(0);
      },
      "blocking inside a native call");
}

}  // namespace
}  // namespace mivo::testvm
