/*
 * A small stand-alone VM for the thread tests: a bump-allocated arena instead of a heap, hand-made
 * class records and a clock the tests move. Start rebuilds it all, in an order that matters:
 * allocation hooks first, then classes from super to subclass, then the transition frames and
 * thread layer, which use both. Thread bodies are C++ functions kept by thread number; the thread
 * entry reaches them through RunBody. Objects from an earlier Start must not be used afterwards,
 * since the arena is handed out again.
 */
#include "runtime/threads/tests/test_vm.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "runtime/exceptions/throw.h"
#include "runtime/monitor/monitor.h"
#include "runtime/threads/scheduler.h"
#include "runtime/threads/stacks.h"
#include "runtime/threads/transition.h"
#include "runtime/threads/vm_thread.h"

namespace mivo::testvm {

using namespace mivo::threads;

uint64_t g_now = 0;
uint32_t g_clock_reads = 0;
std::vector<std::string> g_log;

namespace {

constexpr uint32_t kArenaSize = 8 << 20;
alignas(32) uint8_t g_arena[kArenaSize];
uint32_t g_next = 0;
// Allocations that still succeed before the hooks answer 0: with 2, the third fails and so do
// those after it. Negative means no such limit.
int32_t g_fail_after = -1;
std::map<int32_t, std::function<void()>> g_bodies;

uint32_t Allocate(uint32_t bytes) {
  if (g_fail_after == 0) return 0;
  if (g_fail_after > 0) --g_fail_after;
  // Sizes are rounded up to 32 (33 becomes 64), which together with the arena's alignment keeps
  // each block 32-aligned.
  bytes = (bytes + 31) & ~31u;
  if (g_next + bytes > kArenaSize) return 0;
  uint32_t a = Addr(&g_arena[g_next]);
  g_next += bytes;
  // Start only rewinds the arena, so old contents must be cleared here.
  std::memset(At<void>(a), 0, bytes);
  return a;
}

uint32_t NewObjectHook(uint32_t type_record, bool) {
  // For a plain class, the word before the type record holds the instance size.
  int32_t size = static_cast<int32_t>(Word(type_record - 4));
  uint32_t o = Allocate(static_cast<uint32_t>(size));
  if (o != 0) Word(o) = type_record;
  return o;
}

uint32_t NewArrayHook(uint32_t type_record, int32_t length, bool) {
  if (length < 0) return 0;
  uint32_t d = Word(type_record - 4);
  // The low two bits of the array descriptor are the element size as a shift: 5 elements with
  // shift 2 take 16 + 20 = 36 bytes, rounded to 64.
  uint32_t o = Allocate(16 + (static_cast<uint32_t>(length) << (d & 3)));
  if (o != 0) {
    Word(o) = type_record;
    At<ArrayHeader>(o)->length = length;
  }
  return o;
}

uint64_t Clock() {
  ++g_clock_reads;
  return g_now;
}

// Entered with r0 = the VmThread by the thread entry (called like compiled code; sp is 8-aligned
// there, so a C function is fine).
void RunBody(uint32_t vm) {
  // A thread without a registered body just returns and ends.
  auto it = g_bodies.find(At<VmThread>(vm)->number);
  if (it != g_bodies.end()) it->second();
}

uint32_t g_class_class = 0;

uint32_t MakeArrayClass(const char* name, uint32_t descriptor, int16_t primitive_code) {
  uint32_t tr = NewClass(name, 0, 16);
  // Replaces the instance size NewClass stored: for arrays this word is the element descriptor.
  Word(tr - 4) = descriptor;
  if (primitive_code != 0) {
    // Only primitive arrays get a component class here; its size follows from the descriptor's
    // shift. With code 0 the array's super class stays 0.
    uint32_t component = ClassOf(NewClass(name + 1, 0, 1 << (descriptor & 3)));
    At<ClassObject>(component)->flags |= kClassPrimitive;
    At<ClassObject>(component)->class_index = primitive_code;
    At<ClassObject>(ClassOf(tr))->super_class = component;
  }
  return tr;
}

}  // namespace

// Answers the type record, not the class object; the super class is passed as a type record too,
// but stored as its class object. The record lies 32 bytes behind the class object, leaving room
// for the words at negative offsets.
uint32_t NewClass(const char* name, uint32_t super_type_record, int32_t instance_size) {
  // Class object, then the type record's words from -24 to +8.
  uint32_t block = Allocate(sizeof(ClassObject) + 64);
  ClassObject* c = At<ClassObject>(block);
  c->super_class = super_type_record != 0 ? Word(super_type_record) : 0;
  c->instance_size = instance_size;
  c->flags = kClassImageStateBits;
  c->header.type_record = g_class_class;
  uint32_t tr = block + sizeof(ClassObject) + 32;
  Word(tr - 4) = static_cast<uint32_t>(instance_size);
  Word(tr) = block;
  (void)name;
  return tr;
}

uint32_t ClassOf(uint32_t type_record) { return Word(type_record); }

void FailAllocationsAfter(int32_t n) { g_fail_after = n; }

void Start() {
  g_next = 0;
  g_fail_after = -1;
  g_now = 1000000;
  g_log.clear();
  g_bodies.clear();
  ResetForNewLife();
  exceptions::g_core = exceptions::CoreStatics{};
  monitor::g_monitors = monitor::MonitorStatics{};
  mivo_tf_base = 0;
  g_heap.new_object = NewObjectHook;
  g_heap.new_array = NewArrayHook;
  g_host = HostServices{};
  g_host.now_micros = Clock;
  g_config = ThreadConfig{};
  CoreTypes& t = g_types;
  t = CoreTypes{};
  // Otherwise the first class would take the previous life's type record as its header.
  g_class_class = 0;
  g_class_class = NewClass("java.lang.Class", 0, sizeof(ClassObject));
  // The class of classes describes itself, but its record did not exist while NewClass filled the
  // header.
  At<ClassObject>(ClassOf(g_class_class))->header.type_record = g_class_class;
  t.class_class = g_class_class;
  uint32_t object = NewClass("java.lang.Object", 0, 12);
  t.vm_thread = NewClass("VmThread", object, sizeof(VmThread));
  t.thread = NewClass("java.lang.Thread", object, 24);
  t.monitor = NewClass("Monitor", object, sizeof(Monitor));
  t.signal_event = NewClass("SignalEvent", object, sizeof(SignalEvent));
  t.async_call_state = NewClass("AsyncCallState", t.signal_event, sizeof(SignalEvent));
  t.transition_frame_stack = NewClass("TransitionFrameStack", object, sizeof(TransitionFrameStack));
  t.stack_trace_record = NewClass("StackTraceRecord", object, sizeof(StackTraceRecord));
  t.byte_array = MakeArrayClass("[B", kElementDescriptorByte, kTypeByte);
  t.char_array = MakeArrayClass("[C", kElementDescriptorChar, kTypeChar);
  t.int_array = MakeArrayClass("[I", kElementDescriptorInt, kTypeInt);
  t.object_array = MakeArrayClass("[Ljava.lang.Object;", kElementDescriptorObject, 0);
  t.vm_thread_array = MakeArrayClass("[LVmThread;", kElementDescriptorObject, 0);
  t.string = NewClass("java.lang.String", object, kStringInstanceSize);
  uint32_t throwable = NewClass("java.lang.Throwable", object, 24);
  uint32_t exception = NewClass("java.lang.Exception", throwable, 24);
  uint32_t runtime = NewClass("java.lang.RuntimeException", exception, 24);
  t.runtime_exception = runtime;
  t.error = NewClass("java.lang.Error", throwable, 24);
  t.null_pointer = NewClass("java.lang.NullPointerException", runtime, 24);
  t.arithmetic = NewClass("java.lang.ArithmeticException", runtime, 24);
  t.index_out_of_bounds = NewClass("java.lang.IndexOutOfBoundsException", runtime, 24);
  t.array_index = NewClass("java.lang.ArrayIndexOutOfBoundsException", t.index_out_of_bounds, 24);
  t.string_index = NewClass("java.lang.StringIndexOutOfBoundsException", t.index_out_of_bounds, 24);
  t.class_cast = NewClass("java.lang.ClassCastException", runtime, 24);
  t.illegal_argument = NewClass("java.lang.IllegalArgumentException", runtime, 24);
  t.illegal_thread_state = NewClass("java.lang.IllegalThreadStateException", t.illegal_argument, 24);
  t.illegal_monitor_state = NewClass("java.lang.IllegalMonitorStateException", runtime, 24);
  t.no_class_def = NewClass("java.lang.NoClassDefFoundError", t.error, 24);
  t.out_of_memory = NewClass("java.lang.OutOfMemoryError", t.error, 24);
  t.stack_overflow = NewClass("StackOverflowError", t.out_of_memory, 24);
  t.interrupted = NewClass("java.lang.InterruptedException", exception, 24);
  t.io_exception = NewClass("java.io.IOException", exception, 24);
  mivo_thread_body = Addr(reinterpret_cast<void*>(&RunBody));
  InitTransitionFrames();
  SetUp();
  Initialize();
  exceptions::InitCore();
  monitor::g_monitors.rom_lock_table = NewArray(t.object_array, 16);
}

VmThread* NewThread(int32_t priority, std::function<void()> body) {
  VmThread* t = threads::NewThread(priority);
  // The number exists only once the thread is made, so the body is registered after it and must be
  // there before the thread first runs.
  g_bodies[t->number] = std::move(body);
  return t;
}

void Start(VmThread* t) {
  if (!StartThread(t, false)) Fatal("Start: the thread table is full");
}

uint64_t Call(void (*body)(uint32_t, uint32_t, uint32_t), uint32_t a0, uint32_t a1, uint32_t a2) {
  return mivo_rt_call_c(a0, a1, a2, body);
}

namespace {
void (*g_catch_body)(uint32_t, uint32_t, uint32_t);
// Answers 1 so that CatchThrow can tell a normal return from the 0 it takes as ended by a
// throwable.
uint64_t CatchBody(uint32_t a0, uint32_t a1, uint32_t a2) {
  g_catch_body(a0, a1, a2);
  return 1;
}
}  // namespace

// Answers the throwable that ended body, or 0 when it returned normally. The body travels in a
// static because the three argument registers carry its own arguments.
uint32_t CatchThrow(void (*body)(uint32_t, uint32_t, uint32_t), uint32_t a0, uint32_t a1, uint32_t a2) {
  exceptions::g_core.caught_throwable = 0;
  g_catch_body = body;
  uint64_t r = mivo_enter_vm(a0, a1, a2, CatchBody);
  return r == 0 ? exceptions::g_core.caught_throwable : 0;
}

void Log(const std::string& s) { g_log.push_back(s); }

std::string Joined() {
  std::string out;
  for (const auto& s : g_log) out += s;
  return out;
}

// Goes through the entry the host calls, so tests see its translated answers, such as -1 for a
// pause.
int32_t RunSlice(int32_t ms) { return RunSliceEntry(ms); }

}  // namespace mivo::testvm
