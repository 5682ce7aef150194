/*
 * Checks class initialisation with green threads running: superclass order, a failing initialiser,
 * a second thread that has to wait, and contention inside a native callback. The tests build class
 * objects whose static_init is a C++ function and run them through Initialize, which answers the
 * class on success and the caught throwable otherwise. The logging initialisers write to the
 * fixture's log through g_init_log, so its text shows how often and in which order they ran.
 */
#include <gtest/gtest.h>

#include "runtime/exceptions/throw.h"
#include "runtime/monitor/class_init.h"
#include "runtime/threads/scheduler.h"
#include "runtime/threads/tests/frames.h"
#include "runtime/threads/tests/test_vm.h"
#include "runtime/threads/vm_thread.h"

namespace mivo::testvm {
namespace {

using namespace mivo::threads;

std::string* g_init_log;
void InitA() { *g_init_log += "A"; }
void InitB() { *g_init_log += "B"; }
// Yields in the middle of the initialiser, so another thread can run and meet the class half
// initialised.
void InitYielding() {
  *g_init_log += "run ";
  Call(mivo_yield_body);
}

class ClassInitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testvm::Start();
    g_init_log = &log_;
    list_[0] = {Code(frame_call_site), Code(frame_call_site) + 4, Code(frame_call_handler), 0};
  }
  // A class object: an image class (flags) or, with a state byte, a class loaded at run time.
  uint32_t NewTestClass(uint32_t super, void (*init)(), int8_t* state_byte) {
    uint32_t cls = ClassOf(NewClass("C", 0, 16));
    ClassObject* c = At<ClassObject>(cls);
    // An image class keeps its progress in flags, so both progress bits start clear; a class
    // loaded at run time starts with flags 0 and keeps its progress in the byte that init_state
    // points to.
    c->flags = state_byte != nullptr ? 0 : (kClassImageStateBits & ~(kClassInitStarted | kClassInitialized));
    c->super_class = super;
    c->static_init = Code(reinterpret_cast<void*>(init));
    c->init_state = state_byte != nullptr ? Code(state_byte) : 0;
    return cls;
  }
  // Initialises cls from a frame that catches everything: answers cls, or the throwable.
  uint32_t Initialize(uint32_t cls) {
    FrameSpec spec{Code(list_) + 1, Code(reinterpret_cast<void*>(&VmRuntime_initializeClass)), cls, 0, 0};
    return frame_call_root(&spec);
  }
  std::string log_;
  ExceptionTableEntry list_[2] = {};
};

// The image class a has the run-time class b as its superclass, so "BA" shows that b ran first and
// that the repeated calls added nothing. Success shows as 255 in b's byte and as a bit in a's
// flags.
TEST_F(ClassInitTest, RunsOnceAfterTheSuperclassForBothKindsOfClasses) {
  int8_t state = 0;
  uint32_t b = NewTestClass(0, InitB, &state);
  uint32_t a = NewTestClass(b, InitA, nullptr);
  EXPECT_EQ(Initialize(a), a);
  EXPECT_EQ(Initialize(a), a);
  EXPECT_EQ(Initialize(b), b);
  EXPECT_EQ(log_, "BA");
  EXPECT_EQ(static_cast<uint8_t>(state), 255);
  EXPECT_TRUE(At<ClassObject>(a)->flags & kClassInitialized);
}

TEST_F(ClassInitTest, AThrowingInitialiserGivesErrorFirstAndNoClassDefFoundErrorAfter) {
  int8_t state = 0;
  // The null pointer selects an image class, &state a run-time one.
  for (int8_t* byte : {static_cast<int8_t*>(nullptr), &state}) {
    uint32_t cls = NewTestClass(0, reinterpret_cast<void (*)()>(&VmRuntime_throwNullPointer), byte);
    uint32_t first = Initialize(cls);
    ASSERT_NE(first, cls);
    EXPECT_EQ(Word(first), g_types.error);
    uint32_t second = Initialize(cls);
    ASSERT_NE(second, cls);
    EXPECT_EQ(Word(second), g_types.no_class_def);
    EXPECT_EQ(At<ObjectHeader>(cls)->lock, 0u);  // the lock was released both times
  }
  // Only the second round writes this byte: a failed initialiser leaves 2, where a successful one
  // leaves 255.
  EXPECT_EQ(state, 2);
}

TEST_F(ClassInitTest, ASecondThreadWaitingForTheLockSeesTheClassDone) {
  int8_t state = 0;
  uint32_t cls = NewTestClass(0, InitYielding, &state);
  for (const char* name : {"t1 ", "t2 "}) {
    Start(NewThread(5, [&, name] { log_ += Initialize(cls) == cls ? name : "failed "; }));
  }
  EXPECT_EQ(RunSlice(0), -3);
  // "run" appears once: t1 yields inside the initialiser, t2 waits, and both then get the class
  // back.
  EXPECT_EQ(log_, "run t1 t2 ");
}

TEST_F(ClassInitTest, ContentionInsideANativeCallbackFailsCleanlyAndTheInitialiserRunsOnce) {
  int8_t state = 0;
  // Static because the lambda given to CatchThrow captures nothing and could reach neither locals
  // nor this.
  static uint32_t cls;
  static decltype(this) self;
  cls = NewTestClass(0, InitYielding, &state);
  self = this;
  Start(NewThread(5, [&] { log_ += Initialize(cls) == cls ? "t1 " : "failed "; }));
  Start(NewThread(5, [&] {
    // A native's callback cannot wait for the initialising thread: the attempt fails with Error.
    static uint32_t result;
    // Initialize catches the Error in its own frame, so it arrives in result.
    CatchThrow([](uint32_t, uint32_t, uint32_t) { result = self->Initialize(cls); });
    log_ += result > 1 && Word(result) == g_types.error ? "error " : "? ";
    log_ += Initialize(cls) == cls ? "t2" : "failed";  // outside the callback it waits
  }));
  EXPECT_EQ(RunSlice(0), -3);
  EXPECT_EQ(log_, "run error t1 t2");
  EXPECT_EQ(static_cast<uint8_t>(state), 255);
}

}  // namespace
}  // namespace mivo::testvm
