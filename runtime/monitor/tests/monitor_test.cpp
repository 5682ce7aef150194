#include <gtest/gtest.h>

#include "runtime/exceptions/throw.h"
#include "runtime/monitor/monitor.h"
#include "runtime/threads/scheduler.h"
#include "runtime/threads/tests/frames.h"
#include "runtime/threads/tests/test_vm.h"
#include "runtime/threads/vm_thread.h"

namespace mivo::testvm {
namespace {

using namespace mivo::threads;
using namespace mivo::monitor;

extern "C" void VmRuntime_monitorEnter();
extern "C" void VmRuntime_monitorExit();

// Each test runs twice: through the C++ bodies, and as compiled code enters and leaves a lock,
// through the entries, whose assembly takes an inflated lock's simple cases itself.
bool g_through_entries = false;
void ThroughEntry(void (*entry)(), uint32_t o) {
  FrameSpec spec{0, reinterpret_cast<uint32_t>(entry), o, 0, 0};
  frame_call_root(&spec);
}
void Enter(uint32_t o) {
  if (g_through_entries) return ThroughEntry(VmRuntime_monitorEnter, o);
  Call(mivo_monitor_enter_body, o);
}
void Exit(uint32_t o) {
  if (g_through_entries) return ThroughEntry(VmRuntime_monitorExit, o);
  Call(mivo_monitor_exit_body, o);
}
bool WaitOn(uint32_t o, int64_t us) {
  return Call(mivo_object_wait_body, o, static_cast<uint32_t>(us), static_cast<uint32_t>(static_cast<uint64_t>(us) >> 32)) & 1;
}
void NotifyOn(uint32_t o, bool all = false) { Call(mivo_object_notify_body, o, all); }
void Yield() { Call(mivo_yield_body); }
Monitor* MonitorOf(uint32_t o) { return At<Monitor>(At<ObjectHeader>(o)->lock); }
std::string Str(int v) { return std::to_string(v); }

class MonitorTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    g_through_entries = GetParam();
    testvm::Start();
    object_ = NewClass("Lockable", 0, 16);
  }
  uint32_t NewLockable() { return NewObject(object_); }
  uint32_t object_ = 0;
};

TEST_P(MonitorTest, FirstIdentityHashesAreFixedStableAndMayBeNegative) {
  uint32_t a = NewLockable(), b = NewLockable(), c = NewLockable();
  EXPECT_EQ(IdentityHashCode(a), 2386093);
  EXPECT_EQ(IdentityHashCode(b), 4772187);
  EXPECT_EQ(IdentityHashCode(c), -7232841);
  EXPECT_EQ(IdentityHashCode(a), 2386093);
  EXPECT_EQ(At<ObjectHeader>(c)->status & 0xFF, 0u);
}

// Re-entry inflates; the last release of a lock nobody contended for or waited on makes it thin
// again, its Monitor the thread's spare, which the next re-entry takes (of this lock or another).
TEST_P(MonitorTest, ReentryInflatesWithCountOneAndTheLastReleaseMakesItThinAgain) {
  uint32_t o = NewLockable(), p = NewLockable();
  Start(NewThread(5, [&] {
    Enter(o);
    Log(At<ObjectHeader>(o)->lock == mivo_current_thread ? "thin " : "? ");
    Enter(o);
    Monitor* m = MonitorOf(o);
    Log(Word(Addr(m)) == g_types.monitor ? "inflated " : "? ");
    Log(Str(m->count) + " ");
    Exit(o);
    Log(MonitorOf(o) == m ? "held " : "? ");
    Exit(o);
    VmThread* self = Current();
    Log(At<ObjectHeader>(o)->lock == 0 && self->spare_monitor == Addr(m) && self->owned_monitors == 0 &&
                m->owner == 0 && m->flags == 0 && m->count == 0 ? "thin again " : "? ");
    for (uint32_t lockable : {p, o}) {
      Enter(lockable);
      Enter(lockable);
      Log(MonitorOf(lockable) == m && m->count == 1 && self->spare_monitor == 0 ? "spare " : "? ");
      Exit(lockable);
      Exit(lockable);
    }
    Log(At<ObjectHeader>(p)->lock == 0 && At<ObjectHeader>(o)->lock == 0 ? "free" : "?");
  }));
  EXPECT_EQ(RunSlice(0), -3);
  EXPECT_EQ(Joined(), "thin inflated 1 held thin again spare spare free");
}

// A lock another thread waits in stays inflated after every release: o's Monitor then, until
// LetGo(o) ends that wait (the thread takes o back, leaves it and ends).
Monitor* KeepInflated(uint32_t o) {
  Start(NewThread(5, [o] {
    Enter(o);
    WaitOn(o, 0);
    Exit(o);
  }));
  Yield();  // it waits in o
  return MonitorOf(o);
}
void LetGo(uint32_t o) {
  Enter(o);
  NotifyOn(o);
  Exit(o);
  Yield();
}

// A waiter notified leaves the wait set before it runs again. The notifier's complete release
// (alone at its priority: made in the exit's assembly when through the entries) keeps the Monitor
// in the lock word, so the notifier's next inflation of another lock does not take it; the waiter
// takes it back with its count, and its own last release makes the lock thin.
TEST_P(MonitorTest, ANotifiedWaiterTakesBackItsMonitorAndTheLastReleaseMakesTheLockThin) {
  uint32_t o = NewLockable(), q = NewLockable(), pause = NewLockable();
  uint32_t m = 0;
  Start(NewThread(3, [&] {
    Enter(o);
    Enter(o);
    m = At<ObjectHeader>(o)->lock;
    WaitOn(o, 0);
    VmThread* self = Current();
    Log(At<ObjectHeader>(o)->lock == m && MonitorOf(o)->owner == Addr(self) && MonitorOf(o)->count == 1 ? "back "
                                                                                                          : "? ");
    Exit(o);
    Exit(o);
    Log(At<ObjectHeader>(o)->lock == 0 && MonitorOf(q) == nullptr ? "thin" : "?");
  }));
  Start(NewThread(5, [&] {
    Enter(pause);
    WaitOn(pause, 1000);  // the waiter runs meanwhile
    Exit(pause);
    Enter(o);
    NotifyOn(o);
    Exit(o);
    Log(At<ObjectHeader>(o)->lock == m && At<Monitor>(m)->waiting == 1 && At<Monitor>(m)->owner == 0 ? "kept " : "? ");
    Enter(q);
    Enter(q);
    Log(At<ObjectHeader>(q)->lock != m ? "own " : "? ");
    Exit(q);
    Exit(q);
  }));
  EXPECT_EQ(RunSlice(0), 1);  // the next wake-up: the pause
  Advance(1000);
  EXPECT_EQ(RunSlice(0), -3);
  EXPECT_EQ(Joined(), "kept own back thin");
}

// A complete release of an inflated lock yields only when another thread wants the processor:
// alone, it neither switches nor reads the clock; a higher thread made ready meanwhile runs at
// once; an equal one gets its turn when the rotation is due.
TEST_P(MonitorTest, ACompleteReleaseYieldsOnlyWhenAnotherThreadWantsTheProcessor) {
  uint32_t o = NewLockable();
  Start(NewThread(5, [&] {
    Monitor* m = KeepInflated(o);
    Log(m->owner == 0 && m->flags == 0 && m->waiting == 1 ? "kept " : "? ");
    uint32_t reads = g_clock_reads;
    for (int i = 0; i < 10; ++i) {
      Enter(o);
      Exit(o);
    }
    Log(g_clock_reads == reads ? "no tick " : "ticked ");
    Enter(o);
    Start(NewThread(7, [] { Log("b "); }));
    Exit(o);
    Log("a ");
    Start(NewThread(5, [] { Log("c "); }));
    for (int i = 0; i < 11; ++i) {
      Enter(o);
      Exit(o);
    }
    Log("a");
    LetGo(o);
  }));
  EXPECT_EQ(RunSlice(0), -3);
  EXPECT_EQ(Joined(), "kept no tick b a c a");
}

// Two inflated locks entered, entered again and left out of order: each count, owner and the
// thread's list of owned monitors (newest first) stay right, and everything ends free.
TEST_P(MonitorTest, InflatedLocksLeftOutOfOrderKeepCountsOwnersAndTheOwnedList) {
  uint32_t o1 = NewLockable(), o2 = NewLockable();
  Start(NewThread(5, [&] {
    Monitor *m1 = KeepInflated(o1), *m2 = KeepInflated(o2);
    VmThread* self = Current();
    auto state = [&] {
      std::string owned;
      for (uint32_t a = self->owned_monitors; a != 0; a = At<Monitor>(a)->next_owned) owned += a == Addr(m1) ? "1" : "2";
      return Str(m1->owner == Addr(self)) + Str(m1->count) + Str(m2->owner == Addr(self)) + Str(m2->count) + "[" +
             owned + "] ";
    };
    Enter(o1);
    Enter(o2);
    Enter(o2);
    Enter(o1);  // not the newest owned: entered again all the same
    Log(state());
    Exit(o1);
    Exit(o1);  // not the newest owned: taken out of the middle of the list
    Log(state());
    Exit(o2);
    Log(state());
    Exit(o2);
    Log(state());
    Log((m1->flags | m2->flags) == 0 ? "free" : "flags left");
    LetGo(o1);
    LetGo(o2);
  }));
  EXPECT_EQ(RunSlice(0), -3);
  EXPECT_EQ(Joined(), "1111[21] 0011[2] 0010[2] 0000[] free");
}

TEST_P(MonitorTest, ReleaseHandsOwnershipToEntrantsInPriorityOrder) {
  uint32_t o = NewLockable();
  auto entrant = [&](const char* name) {
    return [&, name] {
      Enter(o);
      Log(name);
      Exit(o);
    };
  };
  Start(NewThread(3, [&] {
    Enter(o);
    Start(NewThread(5, entrant("b")));
    Start(NewThread(7, entrant("c")));
    Start(NewThread(5, entrant("d")));
    Yield();  // all three block on o
    Log("a");
    Exit(o);
  }));
  EXPECT_EQ(RunSlice(0), -3);
  EXPECT_EQ(Joined(), "acbd");
}

TEST_P(MonitorTest, BlockedThreadsRaiseTheOwnerAlongAChainUntilRelease) {
  uint32_t m1 = NewLockable(), m2 = NewLockable();
  VmThread *t1 = nullptr, *t2 = nullptr;
  t1 = NewThread(3, [&] {
    Enter(m1);
    Start(t2);
    Yield();  // t2 (8) takes m2 and blocks on m1; then t3 (9) blocks on m2
    Log("t1@" + Str(t1->priority) + " t2@" + Str(t2->priority) + " ");
    Exit(m1);
    Log("t1@" + Str(t1->priority) + " ");
  });
  t2 = NewThread(8, [&] {
    Enter(m2);
    Start(NewThread(9, [&] {
      Enter(m2);
      Log("t3 ");
      Exit(m2);
    }));
    Enter(m1);
    Log("t2@" + Str(t2->priority) + " ");
    Exit(m1);
    Exit(m2);
    Log("t2@" + Str(t2->priority) + " ");
  });
  Start(t1);
  EXPECT_EQ(RunSlice(0), -3);
  EXPECT_EQ(Joined(), "t1@9 t2@9 t2@9 t3 t2@8 t1@3 ");
}

TEST_P(MonitorTest, WaitNotifyRestoresTheCountAndNotifyRaisesTheOwner) {
  uint32_t o = NewLockable();
  VmThread* owner = nullptr;
  Start(NewThread(7, [&] {
    Enter(o);
    Enter(o);
    Log(WaitOn(o, 0) ? "?" : "notified ");
    Log(Str(MonitorOf(o)->count) + " ");
    Exit(o);
    Exit(o);
  }));
  owner = NewThread(2, [&] {
    Enter(o);
    NotifyOn(o);
    Log("owner@" + Str(owner->priority) + " ");
    Exit(o);
  });
  Start(owner);
  EXPECT_EQ(RunSlice(0), -3);
  EXPECT_EQ(Joined(), "owner@7 notified 1 ");
  EXPECT_EQ(owner->priority, 2);
}

TEST_P(MonitorTest, WaitTimesOutAndAnInterruptedWaiterReturnsAtOnceKeepingTheLock) {
  uint32_t o = NewLockable();
  Start(NewThread(5, [&] {
    Enter(o);
    Log(WaitOn(o, 2000) ? "?" : "timeout ");
    Call(mivo_interrupt_body, mivo_current_thread);
    Log(WaitOn(o, 0) ? "interrupted " : "?");
    Log(HoldsLock(o) ? "held" : "lost");
    Exit(o);
  }));
  EXPECT_EQ(RunSlice(0), 2);
  Advance(2000);
  EXPECT_EQ(RunSlice(0), -3);
  EXPECT_EQ(Joined(), "timeout interrupted held");
}

TEST_P(MonitorTest, NotifyAllWakesEveryWaiterAndAnInterruptWakesAWaiter) {
  uint32_t o = NewLockable();
  VmThread* w3 = nullptr;
  for (const char* name : {"x", "y"}) {
    Start(NewThread(5, [&, name] {
      Enter(o);
      WaitOn(o, 0);
      Log(name);
      Exit(o);
    }));
  }
  w3 = NewThread(5, [&] {
    Enter(o);
    WaitOn(o, 0);
    Log(TestAndClearInterrupted() ? "i" : "?");
    Exit(o);
  });
  Start(w3);
  Start(NewThread(4, [&] {
    Call(mivo_interrupt_body, Addr(w3));
    Enter(o);
    NotifyOn(o, true);
    Exit(o);
  }));
  EXPECT_EQ(RunSlice(0), -3);
  EXPECT_EQ(Joined(), "ixy");
}

TEST_P(MonitorTest, MisuseThrowsIllegalMonitorStateAndNullPointer) {
  uint32_t o = NewLockable();
  struct Case {
    void (*body)(uint32_t, uint32_t, uint32_t);
    uint32_t object;
    uint32_t expected;
  };
  for (const Case& c : std::initializer_list<Case>{
           {mivo_monitor_exit_body, o, g_types.illegal_monitor_state},
           {mivo_object_notify_body, o, g_types.illegal_monitor_state},
           {mivo_object_wait_body, o, g_types.illegal_monitor_state},
           {mivo_monitor_enter_body, 0, g_types.null_pointer},
           {mivo_monitor_exit_body, 0, g_types.null_pointer},
       }) {
    uint32_t thrown = CatchThrow(c.body, c.object);
    ASSERT_NE(thrown, 0u);
    EXPECT_EQ(Word(thrown), c.expected);
  }
}

TEST_P(MonitorTest, ImageObjectsLockThroughTheirTableSlot) {
  uint32_t image_object = NewLockable();
  At<ObjectHeader>(image_object)->status = kStatusImageBits;
  At<ObjectHeader>(image_object)->lock = ImageLockWord(3);
  uint32_t* slot = At<uint32_t>(g_monitors.rom_lock_table + kArrayElementsOffset + 12);
  Start(NewThread(5, [&] {
    Enter(image_object);
    Log(*slot == mivo_current_thread ? "slot " : "? ");
    Enter(image_object);
    Log(Word(*slot) == g_types.monitor ? "inflated " : "? ");
    Exit(image_object);
    Exit(image_object);
    Log(*slot == 0 ? "thin again" : "?");
  }));
  EXPECT_EQ(RunSlice(0), -3);
  EXPECT_EQ(Joined(), "slot inflated thin again");
  EXPECT_EQ(At<ObjectHeader>(image_object)->lock, ImageLockWord(3));
}

TEST_P(MonitorTest, ContentionInsideANativeCallFailsCleanlyInsteadOfSwitching) {
  uint32_t o = NewLockable();
  Start(NewThread(5, [&] {
    Enter(o);
    Start(NewThread(5, [&] {
      // A native's callback: the thread cannot leave the processor, so the entry fails.
      uint32_t thrown = CatchThrow(mivo_monitor_enter_body, o);
      Log(thrown != 0 && Word(thrown) == g_types.error ? "error " : "? ");
    }));
    Yield();
    Log("owner");
    Exit(o);
  }));
  EXPECT_EQ(RunSlice(0), -3);
  EXPECT_EQ(Joined(), "error owner");
}

INSTANTIATE_TEST_SUITE_P(BodiesAndEntries, MonitorTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Entries" : "Bodies"; });

}  // namespace
}  // namespace mivo::testvm
