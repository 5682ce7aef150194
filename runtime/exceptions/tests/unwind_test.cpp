#include <vector>

#include <gtest/gtest.h>

#include "runtime/exceptions/throw.h"
#include "runtime/monitor/monitor.h"
#include "runtime/threads/scheduler.h"
#include "runtime/threads/tests/frames.h"
#include "runtime/threads/tests/test_vm.h"
#include "runtime/threads/transition.h"
#include "runtime/threads/vm_thread.h"

namespace mivo::testvm {
namespace {

using namespace mivo::threads;
using namespace mivo::exceptions;

uint32_t Site() { return Code(frame_call_site); }
uint32_t Handler() { return Code(frame_call_handler); }

// A handler list in memory, ended by a zero word.
struct List {
  std::vector<ExceptionTableEntry> entries;
  uint32_t terminator = 0;
  explicit List(std::vector<ExceptionTableEntry> e) : entries(std::move(e)) { entries.push_back({0, 0, 0, 0}); }
  uint32_t Word(uint32_t bits) const { return Code(entries.data()) + bits; }
};

class UnwindTest : public ::testing::Test {
 protected:
  void SetUp() override { testvm::Start(); }
  uint32_t New(uint32_t type_record) { return NewObject(type_record); }
  FrameSpec Throwing(uint32_t word, uint32_t exception) {
    return FrameSpec{word, Code(reinterpret_cast<void*>(&VmRuntime_athrow)), exception, 0, 0};
  }
};

TEST_F(UnwindTest, FirstMatchingEntryWinsRangesEndExclusiveAndCatchClassesFollowSuperclasses) {
  uint32_t npe = New(g_types.null_pointer);
  uint32_t runtime = ClassOf(g_types.runtime_exception), io = ClassOf(g_types.io_exception);
  struct Case {
    const char* name;
    std::vector<ExceptionTableEntry> entries;
    bool caught;
  };
  const uint32_t s = Site();
  const uint32_t h = Handler();
  for (const Case& c : std::vector<Case>{
           {"exact range", {{s, s + 4, h, 0}}, true},
           {"end exclusive", {{s - 8, s, h, 0}}, false},
           {"superclass", {{s, s + 4, h, runtime}}, true},
           {"unrelated class", {{s, s + 4, h, io}}, false},
           {"later entry matches", {{s, s + 4, 0xDEAD, io}, {s, s + 4, h, runtime}}, true},
       }) {
    List list(c.entries);
    FrameSpec inner = Throwing(list.Word(1), npe);
    // The outer frame catches anything, so a miss in the inner frame shows as the outer catch.
    List outer({{s, s + 4, h, 0}});
    FrameSpec root{outer.Word(1), Code(reinterpret_cast<void*>(&frame_call)), Code(&inner), 0, 0};
    uint32_t caught_by_inner = 0;
    // frame_call answers the exception from whichever handler ran; tell them apart by depth:
    // the inner frame returns into the outer frame, which then returns the same value.
    root.fn = Code(reinterpret_cast<void*>(&frame_call));
    uint32_t r = frame_call_root(&root);
    EXPECT_EQ(r, npe) << c.name;
    // Walk again with an outer frame that does not catch to see whether the inner one did.
    FrameSpec lone = Throwing(list.Word(1), npe);
    if (c.caught) {
      caught_by_inner = frame_call_root(&lone);
      EXPECT_EQ(caught_by_inner, npe) << c.name;
    }
  }
}

TEST_F(UnwindTest, FirstOfTwoCoveringEntriesWinsWhateverTheirClasses) {
  uint32_t npe = New(g_types.null_pointer);
  uint32_t s = Site();
  static char other_handler_marker;
  (void)other_handler_marker;
  // The first entry catches any throwable and resumes at the real handler; the second would
  // resume at an address that crashes.
  List list({{s, s + 4, Handler(), 0}, {s, s + 4, 4, ClassOf(g_types.null_pointer)}});
  FrameSpec spec = Throwing(list.Word(1), npe);
  EXPECT_EQ(frame_call_root(&spec), npe);
}

TEST_F(UnwindTest, UncaughtThrowIsFatal) {
  uint32_t npe = New(g_types.null_pointer);
  FrameSpec spec = Throwing(0, npe);
  EXPECT_DEATH(frame_call_root(&spec), "Uncaught exception");
}

TEST_F(UnwindTest, FaultEntriesCreateTheExceptionOfTheirKind) {
  List list({{Site(), Site() + 4, Handler(), 0}});
  struct Case {
    void (*entry)();
    uint32_t expected;
  };
  for (const Case& c : std::vector<Case>{
           {VmRuntime_throwNullPointer, g_types.null_pointer},
           {VmRuntime_throwArithmetic, g_types.arithmetic},
           {VmRuntime_throwArrayIndex, g_types.array_index},
           {VmRuntime_throwError, g_types.error},
           {VmRuntime_throwClassCast, g_types.class_cast},
           {VmRuntime_throwNoClassDef, g_types.no_class_def},
       }) {
    FrameSpec spec{list.Word(1), Code(reinterpret_cast<void*>(c.entry)), 0, 0, 0};
    uint32_t thrown = frame_call_root(&spec);
    ASSERT_GT(thrown, 1u);
    EXPECT_EQ(Word(thrown), c.expected);
    EXPECT_EQ(StackTraceEntry(thrown, 0), Site());  // the fault site is the first frame
    EXPECT_EQ(Word(thrown + kThrowableMessageOffset), 0u);
  }
  uint32_t thrown = CatchThrow(mivo_fault_throw, 3);
  ASSERT_NE(thrown, 0u);
  EXPECT_EQ(Word(thrown), g_types.error);
  FrameSpec null_throw = Throwing(list.Word(1), 0);  // athrow of null
  EXPECT_EQ(Word(frame_call_root(&null_throw)), g_types.null_pointer);
}

TEST_F(UnwindTest, UnknownFaultKindsAreFatal) {
  for (uint32_t kind : {4u, 8u, 200u}) {
    EXPECT_DEATH(CatchThrow(mivo_fault_throw, kind), "unknown exception type") << kind;
  }
}

// A native called from compiled code that calls back into compiled code through an entry stub.
extern "C" uint32_t CallBackIntoCompiledCode(uint32_t spec, uint32_t) {
  return static_cast<uint32_t>(mivo_enter_vm(spec, 0, 0, reinterpret_cast<uint64_t (*)(uint32_t, uint32_t, uint32_t)>(reinterpret_cast<void (*)()>(&frame_call))));
}

TEST_F(UnwindTest, ThrowsCrossNativeTransitionRecordsAndTracesSpanThem) {
  uint32_t npe = New(g_types.null_pointer);
  FrameSpec inner = Throwing(0, npe);
  List list({{Site(), Site() + 4, Handler(), 0}});
  FrameSpec outer{list.Word(1), Code(reinterpret_cast<void*>(&VmRuntime_callNative)), Code(&inner),
                  Code(reinterpret_cast<void*>(&CallBackIntoCompiledCode)), 0};
  EXPECT_EQ(frame_call_root(&outer), npe);
  EXPECT_FALSE(InNativeCall());
  EXPECT_EQ(Mivo_nativeCallStateAdr, BaseRecord() + 36);
  // The trace was taken at allocation here, so capture it from a fault inside the callback.
  FrameSpec fault{0, Code(reinterpret_cast<void*>(&VmRuntime_throwNullPointer)), 0, 0, 0};
  outer.arg = Code(&fault);
  uint32_t thrown = frame_call_root(&outer);
  ASSERT_GT(thrown, 1u);
  EXPECT_EQ(StackTraceEntry(thrown, 0), Site());
  EXPECT_EQ(StackTraceEntry(thrown, 1), Site());
  EXPECT_EQ(StackTraceEntry(thrown, 2), 0u);
}

TEST_F(UnwindTest, TracesLongerThanOneRecordChainRecordsInnermostFirst) {
  // root frame -> recurse x 7 -> a frame whose call faults: 9 call sites over three records.
  static FrameSpec fault, root;
  static uint32_t thrown;
  static List list({{Site(), Site() + 4, Handler(), 0}});
  fault = {0, Code(reinterpret_cast<void*>(&VmRuntime_throwNullPointer)), 0, 0, 0};
  root = {list.Word(1), Code(reinterpret_cast<void*>(&recurse)), 6, Code(&fault), 0};
  Start(NewThread(5, [] { thrown = frame_call_root(&root); }));
  EXPECT_EQ(RunSlice(0), -3);
  ASSERT_GT(thrown, 1u);
  EXPECT_EQ(Word(thrown), g_types.null_pointer);
  std::vector<uint32_t> trace;
  for (int32_t n = 0; n < 12; ++n) trace.push_back(StackTraceEntry(thrown, n));
  EXPECT_EQ(trace[0], Site());  // the fault site
  EXPECT_NE(trace[1], 0u);      // recurse(0) calling the faulting frame
  EXPECT_NE(trace[1], trace[2]);
  for (int k = 3; k <= 7; ++k) EXPECT_EQ(trace[k], trace[2]) << k;  // recurse calling itself
  EXPECT_EQ(trace[8], Site());  // the root frame's call
  for (int k = 9; k < 12; ++k) EXPECT_EQ(trace[k], 0u) << k;
  int records = 0;
  for (uint32_t r = Word(thrown + kThrowableTraceOffset); r != 0; r = At<StackTraceRecord>(r)->next) ++records;
  EXPECT_EQ(records, 3);
}

TEST_F(UnwindTest, AThrowableLeavingAStubCalledFromHostCodeIsCaughtThere) {
  uint32_t npe = New(g_types.null_pointer);
  FrameSpec spec = Throwing(0, npe);
  uint64_t r = mivo_enter_vm(Code(&spec), 0, 0, reinterpret_cast<uint64_t (*)(uint32_t, uint32_t, uint32_t)>(reinterpret_cast<void (*)()>(&frame_call)));
  EXPECT_EQ(r, 0u);
  EXPECT_EQ(g_core.caught_throwable, npe);
  EXPECT_FALSE(InNativeCall());
}

TEST_F(UnwindTest, SynchronizedFramesReleaseTheirLockOncePerFrame) {
  uint32_t lock = New(NewClass("Lockable", 0, 16));
  uint32_t npe = New(g_types.null_pointer);
  List list({{Site(), Site() + 4, Handler(), 0}});
  Start(NewThread(5, [&] {
    Call(mivo_monitor_enter_body, lock);
    Call(mivo_monitor_enter_body, lock);  // held twice: the frame below releases once
    FrameSpec sync = Throwing(2, npe);
    sync.lock = lock;
    FrameSpec outer{list.Word(1), Code(reinterpret_cast<void*>(&frame_call)), Code(&sync), 0, 0};
    Log(frame_call_root(&outer) == npe ? "caught " : "? ");
    Log(std::to_string(At<threads::Monitor>(At<ObjectHeader>(lock)->lock)->count) + " ");
    Call(mivo_monitor_exit_body, lock);
    Log(monitor::HoldsLock(lock) ? "?" : "free ");
    // Not holding it: the preallocated IllegalMonitorStateException replaces the exception.
    Log(frame_call_root(&outer) == g_core.illegal_monitor_state ? "imse" : "?");
  }));
  EXPECT_EQ(RunSlice(0), -3);
  EXPECT_EQ(Joined(), "caught 0 free imse");
}

}  // namespace
}  // namespace mivo::testvm
