/*
 * Tests how a green thread's stack grows under deep compiled recursion, where growth stops, and
 * which stack limit compiled code sees inside native callbacks. Apart from the pure length
 * calculation, each test describes its frames with FrameSpec records, starts a thread that logs
 * what it observed, runs it with RunSlice and compares the joined log.
 */
#include <gtest/gtest.h>

#include "runtime/exceptions/throw.h"
#include "runtime/threads/scheduler.h"
#include "runtime/threads/stacks.h"
#include "runtime/threads/tests/frames.h"
#include "runtime/threads/tests/test_vm.h"
#include "runtime/threads/transition.h"

namespace mivo::testvm {
namespace {

using namespace mivo::threads;
using namespace mivo::exceptions;

TEST(StackGrowthLength, StepsOfAtMost2048UpToTheMaximum) {
  struct Case {
    uint32_t length, need, expected;
  };
  // From 22000, one step gives 24048, enough for 24000, and four give 30192, enough for 30000.
  // From 31000 a full step would be 33048, so it is cut to 32768. The answer is 0 when the need
  // exceeds the maximum or the stack already has the maximum length.
  for (const Case& c : {Case{22000, 24000, 24048}, Case{22000, 30000, 30192}, Case{22000, 33000, 0},
                        Case{32768, 20000, 0}, Case{30000, 32000, 32048}, Case{31000, 32700, 32768}}) {
    EXPECT_EQ(GrownStackLength(c.length, c.need, 32768), c.expected) << c.length << " " << c.need;
  }
}

class StackGrowthTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testvm::Start();
    // Covers the four bytes from frame_call_site and leads to frame_call_handler. The tests catch
    // both a NullPointerException and the StackOverflowError through this one entry.
    list_[0] = {Code(frame_call_site), Code(frame_call_site) + 4, Code(frame_call_handler), 0};
  }
  ExceptionTableEntry list_[2] = {};
  // The result points into the fixture, so it is valid only while the test object lives; the
  // threads run inside the test body.
  uint32_t CatchAll() { return Code(list_) + 1; }
};

TEST_F(StackGrowthTest, DeepRecursionGrowsTheStackAndOuterHandlersStillCatch) {
  uint32_t npe = NewObject(g_types.null_pointer);
  VmThread* t = NewThread(5, [&] {
    FrameSpec thrower{0, Code(reinterpret_cast<void*>(&VmRuntime_athrow)), npe, 0, 0};
    FrameSpec root{CatchAll(), Code(reinterpret_cast<void*>(&recurse)), 150, Code(&thrower), 0};
    // recurse(150, &thrower) from a frame with a handler: the throw at the bottom comes
    // from frames that moved to the new stack.
    Log(frame_call_root(&root) == npe ? "caught " : "? ");
    // Read after the catch and through Current(), so it shows the array the thread ended up on.
    Log(std::to_string(At<ArrayHeader>(Current()->stack)->length));
  });
  Start(t);
  EXPECT_EQ(RunSlice(0), -3);
  EXPECT_EQ(Joined(), "caught 30192");  // 22000 + 4 x 2048, reached in several moves
  EXPECT_EQ(g_limits.reserve_nesting, 0u);
}

TEST_F(StackGrowthTest, GrowthStopsAtTheMaximumWithStackOverflowErrorAndReleasesTheReserve) {
  VmThread* t = NewThread(5, [&] {
    FrameSpec root{CatchAll(), Code(reinterpret_cast<void*>(&recurse)), 1000, 0, 0};
    // The second round starts on a stack that is already at its maximum and must overflow and be
    // caught just like the first, which needs the reserve to have been given back.
    for (int i = 0; i < 2; ++i) {
      Log(frame_call_root(&root) == g_core.stack_overflow ? "soe " : "? ");
      Log(g_limits.reserve_nesting == 0 ? "released " : "held ");
    }
    Log(std::to_string(At<ArrayHeader>(Current()->stack)->length));
  });
  Start(t);
  EXPECT_EQ(RunSlice(0), -3);
  EXPECT_EQ(Joined(), "soe released soe released 32768");
}

// Called as a native, it enters the VM again and runs the given frame from there, so the recursion
// lies above an open native call.
extern "C" uint32_t RecurseInCallback(uint32_t spec, uint32_t) {
  return static_cast<uint32_t>(mivo_enter_vm(spec, 0, 0, reinterpret_cast<uint64_t (*)(uint32_t, uint32_t, uint32_t)>(reinterpret_cast<void (*)()>(&frame_call))));
}

TEST_F(StackGrowthTest, AStackWithAnOpenNativeCallIsNotGrown) {
  VmThread* t = NewThread(5, [&] {
    // The same 150 levels grow the stack to 30192 in the first test; here the length must stay
    // 22000 and the overflow is thrown instead.
    FrameSpec deep{0, Code(reinterpret_cast<void*>(&recurse)), 150, 0, 0};
    FrameSpec root{CatchAll(), Code(reinterpret_cast<void*>(&VmRuntime_callNative)), Code(&deep),
                   Code(reinterpret_cast<void*>(&RecurseInCallback)), 0};
    Log(frame_call_root(&root) == g_core.stack_overflow ? "soe " : "? ");
    Log(std::to_string(At<ArrayHeader>(Current()->stack)->length));
  });
  Start(t);
  EXPECT_EQ(RunSlice(0), -3);
  EXPECT_EQ(Joined(), "soe 22000");
}

// A native that calls back into compiled code which catches a throw: the limit compiled code got
// in the callback, before and after the catch.
uint32_t g_limit_before, g_limit_after;
extern "C" uint32_t CatchInCallback(uint32_t spec, uint32_t) {
  // The lambda captures nothing because it is passed as a plain function pointer, so the two
  // limits travel through globals.
  return static_cast<uint32_t>(mivo_enter_vm(spec, 0, 0, [](uint32_t s, uint32_t, uint32_t) -> uint64_t {
    g_limit_before = mivo_limit_register;
    uint32_t r = frame_call(At<FrameSpec>(s));
    g_limit_after = mivo_limit_register;
    return r;
  }));
}

TEST_F(StackGrowthTest, CallbacksRunWithTheLimitOfTheStackTheyRunOnAlsoAfterACatch) {
  // On the green stack the thread's own limit; moved to the native stack, the host's limit.
  static uint32_t npe;
  // Static because the thread body below captures nothing.
  static FrameSpec thrower, catching;
  npe = NewObject(g_types.null_pointer);
  thrower = {0, Code(reinterpret_cast<void*>(&VmRuntime_athrow)), npe, 0, 0};
  // The handler sits two frames above the throw: `catching` calls frame_call on `thrower`, which
  // has no handler of its own.
  catching = {CatchAll(), Code(reinterpret_cast<void*>(&frame_call)), Code(&thrower), 0, 0};
  Start(NewThread(5, [] {
    // The root has no handler, so the exception must be caught inside the callback and come back
    // as an ordinary return value.
    FrameSpec root{0, Code(reinterpret_cast<void*>(&VmRuntime_callNative)), Code(&catching),
                   Code(reinterpret_cast<void*>(&CatchInCallback)), 0};
    Log(frame_call_root(&root) == npe ? "caught " : "? ");
    Log(g_limit_before == g_limits.thread_limit && g_limit_after == g_limit_before ? "green " : "? ");
    // The same callback again, this time on the native stack, where the limit must be the host's
    // both before and after the catch.
    uint32_t on_native = call_on_native_stack(
        [](uint32_t spec) { return CatchInCallback(spec, 0); }, Code(&catching));
    Log(on_native == npe ? "caught " : "? ");
    Log(g_limit_before == g_limits.host_limit && g_limit_after == g_limit_before ? "native" : "?");
  }));
  EXPECT_EQ(RunSlice(0), -3);
  EXPECT_EQ(Joined(), "caught green caught native");
}

}  // namespace
}  // namespace mivo::testvm
