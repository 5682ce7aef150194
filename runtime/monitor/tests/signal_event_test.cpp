/*
 * Exercises waiting and signalling on one event, with signals sent before a wait, between two
 * slices and from another thread. The outcome is read from the log, from what RunSlice answers and
 * from the event's fields after the wait.
 */
#include <climits>

#include <gtest/gtest.h>

#include "runtime/exceptions/throw.h"
#include "runtime/monitor/signal_event.h"
#include "runtime/threads/scheduler.h"
#include "runtime/threads/tests/test_vm.h"
#include "runtime/threads/vm_thread.h"

namespace mivo::testvm {
namespace {

using namespace mivo::threads;
using namespace mivo::monitor;

bool WaitFor(uint32_t ev, int64_t us) {
  return Call(mivo_signal_wait_body, ev, static_cast<uint32_t>(us), static_cast<uint32_t>(static_cast<uint64_t>(us) >> 32)) & 1;
}

class SignalEventTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testvm::Start();
    ev_ = NewSignalEvent(g_types.signal_event, true);
  }
  uint32_t ev_ = 0;
};

// Two signals before the wait still set just one byte, so the first wait returns at once and the
// second finds nothing and times out. Its 1000 microseconds show up as RunSlice answering 1. The
// stored value outlives both waits.
TEST_F(SignalEventTest, SignalBeforeWaitIsConsumedByOneWait) {
  Mivo_SignalEvent(ev_);
  Mivo_SignalEventWithValue(ev_, 42);
  Start(NewThread(5, [&] {
    Log(WaitFor(ev_, 0) ? "signalled " : "? ");
    Log(WaitFor(ev_, 1000) ? "?" : "timeout");
  }));
  EXPECT_EQ(RunSlice(0), 1);
  Advance(1000);
  EXPECT_EQ(RunSlice(0), -3);
  EXPECT_EQ(Joined(), "signalled timeout");
  EXPECT_EQ(At<SignalEvent>(ev_)->value_b, 42);
  EXPECT_FALSE(At<SignalEvent>(ev_)->signalled);
}

TEST_F(SignalEventTest, SignalWhileWaitingWakesAtTheNextTickAndInterruptsDoNotCutIt) {
  VmThread* waiter = NewThread(5, [&] { Log(WaitFor(ev_, 0) ? "woke" : "?"); });
  Start(waiter);
  EXPECT_EQ(RunSlice(0), INT_MAX);
  // The wait cleared interruptible, so the interrupt leaves the thread blocked and the log empty.
  CatchThrow(mivo_interrupt_body, Addr(waiter));
  EXPECT_EQ(RunSlice(0), INT_MAX);
  EXPECT_EQ(Joined(), "");
  Mivo_SignalEventWithFirstValue(ev_, 7);  // a host callback on the VM thread
  EXPECT_EQ(RunSlice(0), -3);
  EXPECT_EQ(Joined(), "woke");
  EXPECT_EQ(At<SignalEvent>(ev_)->value_a, 7);
  EXPECT_EQ(g_sched.pending_signals, 0u);
}

TEST_F(SignalEventTest, ASecondWaiterGetsError) {
  Start(NewThread(5, [&] { WaitFor(ev_, 0); }));
  Start(NewThread(5, [&] {
    // The first thread is already waiting, so this call throws before it queues anything; the
    // signal below then releases that first thread.
    uint32_t thrown = CatchThrow(mivo_signal_wait_body, ev_);
    Log(thrown != 0 && Word(thrown) == g_types.error ? "error" : "?");
    Mivo_SignalEvent(ev_);
  }));
  EXPECT_EQ(RunSlice(0), -3);
  EXPECT_EQ(Joined(), "error");
}

}  // namespace
}  // namespace mivo::testvm
