/*
 * Checks what the thread layer shows the collector: registers in the transition record, compiled
 * frames of switched-out threads, and native reference slots. A visitor copies what the root walk
 * reports, so the tests can compare it with frames built in assembly. The last test covers the
 * switch from a green stack to the host's stack and back.
 */
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/threads/heap_roots.h"
#include "runtime/threads/scheduler.h"
#include "runtime/threads/tests/frames.h"
#include "runtime/threads/tests/test_vm.h"
#include "runtime/threads/transition.h"
#include "runtime/threads/vm_thread.h"

namespace mivo::testvm {
namespace {

using namespace mivo::threads;

struct Collect : runtime::ThreadStackVisitor {
  std::vector<runtime::ThreadStack> stacks;
  // The entries are addresses of the slots that hold references, not the references themselves; so
  // the test below looks for the address of held.
  std::vector<std::vector<uint32_t>> refs;  // per thread: every native reference entry
  void VisitThread(const runtime::ThreadStack& s) override {
    stacks.push_back(s);
    std::vector<uint32_t> entries;
    for (size_t i = 0; i < s.record_count; ++i) {
      for (uint32_t* e = s.records[i].refs_begin; e < s.records[i].refs_end; ++e) entries.push_back(*e);
    }
    refs.push_back(entries);
  }
};

class RootsTest : public ::testing::Test {
 protected:
  void SetUp() override { testvm::Start(); }
};

TEST_F(RootsTest, RegistersTheCollectorRewritesInTheRecordReachTheResumedCaller) {
  // As the compactor does when it moves the object r4 refers to during a run-time call.
  uint32_t r4 = call_with_r4(0x1234, [](uint32_t, uint32_t, uint32_t) { Record(mivo_tf_current)->regs[0] = 0x5678; });
  EXPECT_EQ(r4, 0x5678u);
}

TEST_F(RootsTest, SwitchedOutThreadsShowTheirCompiledFramesAndTheCurrentThreadItsRecordsAndStatics) {
  FrameSpec sleeper{0, Code(reinterpret_cast<void*>(&sleep_entry)), 1000, 0, 0};
  VmThread* t = NewThread(5, [&] { frame_call_root(&sleeper); });
  Start(t);
  // The sleep of 1000 microseconds is reported as a delay of 1 ms.
  EXPECT_EQ(RunSlice(0), 1);  // t sleeps inside frame_call
  uint32_t held = 0xABCD;
  NativeRefs refs;
  refs.Push(&held);
  Collect c;
  ThreadHeapRoots roots(nullptr, nullptr);
  roots.ForEachThread(&c);
  ASSERT_EQ(c.stacks.size(), 2u);  // the current (host) thread, then t
  EXPECT_EQ(c.stacks[0].fp, 0u);
  const std::vector<uint32_t>& statics = c.refs[0];
  EXPECT_NE(std::find(statics.begin(), statics.end(), Addr(&held)), statics.end());
  EXPECT_NE(std::find(statics.begin(), statics.end(), Addr(&g_sched.thread_table)), statics.end());
  const runtime::ThreadStack& s = c.stacks[1];
  EXPECT_EQ(s.return_address, Code(frame_call_site_end));
  EXPECT_EQ(s.sp, s.fp - 36);  // frame_call saved all six registers
  EXPECT_EQ(s.saved_registers[1], 0x50u);  // r5's marker
  Advance(1000);
  EXPECT_EQ(RunSlice(0), -3);
}

uint32_t WhereAmI(uint32_t arg) {
  volatile uint32_t here = arg;
  return Addr(const_cast<uint32_t*>(&here));
}

TEST_F(RootsTest, TheNativeStackSwitchRunsANativeOnTheHostStackAndComesBack) {
  uint32_t inside = 0, host_context = 0, stack_lo = 0, stack_hi = 0;
  Start(NewThread(5, [&] {
    host_context = g_sched.host->saved_context;
    stack_lo = Current()->stack;
    stack_hi = Current()->stack_top;
    inside = call_on_native_stack(WhereAmI, 7);
    Log(WhereAmI(0) > stack_lo && WhereAmI(0) < stack_hi ? "back" : "?");
  }));
  EXPECT_EQ(RunSlice(0), -3);
  // Stacks grow downwards, so a local of the native lies below the context the host thread saved
  // when it switched away.
  EXPECT_LT(inside, host_context);
  // Also rules out the green stack, whose array could itself lie below the host's context.
  EXPECT_FALSE(inside > stack_lo && inside < stack_hi);
  EXPECT_EQ(Joined(), "back");
  // Without a green thread there is no native stack: the pair changes nothing.
  uint32_t here = WhereAmI(0);
  uint32_t there = call_on_native_stack(WhereAmI, 0);
  // The subtraction is unsigned: a local above here would wrap to a huge value and fail too.
  EXPECT_LT(here - there, 256u);
}

}  // namespace
}  // namespace mivo::testvm
