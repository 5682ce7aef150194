/*
 * Takes green threads through creation, start, sleep, join, interrupt and exit by updating their
 * VmThread and the scheduler's lists. A blocking function only records how the thread waits and
 * calls BlockCurrent; the stacks are switched after the C++ code has returned. Everything about
 * the wait must therefore be set up beforehand, and the cleanup goes into a continuation instead
 * of following the call.
 */
#include "runtime/threads/vm_thread.h"

#include "runtime/exceptions/throw.h"
#include "runtime/monitor/signal_event.h"
#include "runtime/threads/scheduler.h"
#include "runtime/threads/stacks.h"
#include "runtime/threads/transition.h"
#include "runtime/threads/vm.h"

namespace mivo::threads {

bool IsAlive(const VmThread* t) {
  return t->state == kThreadStarted || t->state == kThreadWaiting || t->state == kThreadRunning ||
         t->state == kThreadReady;
}

VmThread* CreateHostThread() {
  NativeRefs refs;
  uint32_t host = NewObject(g_types.vm_thread, true);
  refs.Push(&host);
  uint32_t monitor = NewObject(g_types.monitor);
  VmThread* t = At<VmThread>(host);
  t->join_monitor = monitor;
  t->table_index = -1;
  t->state = kThreadRunning;
  t->transition_frames = TransitionStackObject();
  uint32_t here = Addr(__builtin_frame_address(0));
  t->stack_top = here;
  // Stacks grow down: the limit is 4096 - 512 = 3584 bytes below this frame.
  t->stack_limit = here - kPageSize + kStackReserve;
  InstallThreadLimits(t);
  return t;
}

uint32_t NewVmThread(uint32_t thread, uint32_t target) {
  NativeRefs refs;
  // The parameters are registered by address, so a collection during the allocations below updates
  // them in place; they are stored in the record only after the last allocation.
  refs.Push(&thread);
  refs.Push(&target);
  uint32_t vm = NewObject(g_types.vm_thread, true);
  refs.Push(&vm);
  uint32_t monitor = NewObject(g_types.monitor);
  VmThread* t = At<VmThread>(vm);
  t->thread = thread;
  t->target = target;
  t->join_monitor = monitor;
  t->table_index = -1;
  VmThread* cur = Current();
  // Without a current thread the record keeps its context and creator as allocated.
  if (cur != nullptr) {
    t->context = cur->context;
    t->inherited_byte = cur->inherited_byte;
    t->creator = Addr(cur);
  }
  return vm;
}

void RegisterVmThread(VmThread* t) { NumberThread(t); }

void SetPriorities(VmThread* t, int32_t p) { t->base_priority = t->priority = t->java_priority = p; }

void SetSchedulingPriority(uint32_t thread_object, int32_t p) {
  if (p < 1 || p > 10) exceptions::ThrowNew(g_types.illegal_argument);
  VmThread* t = At<VmThread>(At<ThreadObject>(thread_object)->vm_thread);
  SetPriorities(t, p);
  // A thread that is not in the ready queue just takes the new numbers, and no switch is
  // considered.
  if (t->in_ready) {
    Requeue(t);
    YieldCurrent();
  }
}

VmThread* NewThread(int32_t priority) {
  NativeRefs refs;
  uint32_t thread = NewObject(g_types.thread);
  refs.Push(&thread);
  uint32_t vm = NewVmThread(thread, thread);
  At<ThreadObject>(thread)->vm_thread = vm;
  VmThread* t = At<VmThread>(vm);
  SetPriorities(t, priority);
  RegisterVmThread(t);
  return t;
}

bool StartThread(VmThread* t, bool yield) {
  if (t->state != kThreadNew) exceptions::ThrowNew(g_types.illegal_thread_state);
  // Only a thread with a Thread object and no slot yet joins the table. Room is checked before the
  // stack is allocated, so a full table leaves t unchanged.
  bool enter = t->thread != 0 && t->table_index == -1;
  if (enter && !ThreadTableHasRoom()) return false;
  // The stack's allocation may move the record: what joins the table and the ready queue is
  // where it is now. A failed allocation leaves the thread new and outside the table.
  NativeRefs refs;
  uint32_t vm = Addr(t);
  refs.Push(&vm);
  AllocateStack(t);
  t = At<VmThread>(vm);
  t->state = kThreadStarted;
  if (enter) RegisterThread(t);
  MakeReady(t);
  if (yield) YieldCurrent();
  return true;
}

void ExitThread(VmThread* t) {
  if (t->join_monitor != 0) WakeAllWaiters(At<Monitor>(t->join_monitor));
  // Possible even for the current thread, since this code runs on the native stack.
  t->stack = 0;
  t->state = kThreadDead;
  MakeUnready(t);
  RemoveTimeout(t);
  UnregisterThread(t);
  // Comes last: by now t has left the ready queue, the timeouts and the table.
  if (t == Current()) YieldCurrent();
}

void Interrupt(VmThread* t) {
  t->interrupted = 1;
  // In other cases, such as a thread still entering a monitor, only the flag is set and stays
  // until it is tested.
  if (t->interruptible && t->state == kThreadWaiting && t->entering == 0) AbortWait(t);
}

bool TestAndClearInterrupted() {
  VmThread* cur = Current();
  bool was = cur->interrupted != 0;
  cur->interrupted = 0;
  return was;
}

namespace {
void AfterSleep(VmThread* t) { t->interruptible = 0; }
}  // namespace

void SleepCurrent(int64_t micros) {
  VmThread* cur = Current();
  // The flag is left set, so the caller can still see and clear it with TestAndClearInterrupted.
  if (cur->interrupted) return;
  // Inside a native call the thread cannot leave the processor.
  if (InNativeCall()) exceptions::ThrowNew(g_types.error);
  cur->interruptible = 1;
  SetWakeUp(cur, micros);
  SetContinuation(cur, AfterSleep, 0, 0);
  BlockCurrent();
}

void YieldThread() {
  Requeue(Current());
  YieldCurrent();
}

void JoinThread(VmThread* t, int64_t millis, int32_t nanos) {
  if (millis < 0 || nanos < 0 || nanos > 999999) exceptions::ThrowNew(g_types.illegal_argument);
  // Precedes the native-call check, so joining a finished thread returns normally even inside a
  // native.
  if (!IsAlive(t)) return;
  if (InNativeCall()) exceptions::ThrowNew(g_types.error);
  if (t->join_monitor == 0) {
    NativeRefs refs;
    uint32_t vm = Addr(t);
    refs.Push(&vm);
    uint32_t m = NewObject(g_types.monitor);
    t = At<VmThread>(vm);
    t->join_monitor = m;
  }
  // The join monitor is private to the run-time and the exit that wakes it runs atomically with
  // respect to green threads, so waiting in its wait set needs no ownership.
  VmThread* cur = Current();
  cur->interruptible = 1;
  EnqueueWaiter(cur, At<Monitor>(t->join_monitor));
  // 2 ms and 1500 ns give 2001 microseconds. A join with 0 and 0 sets no timeout and lasts until t
  // exits or the wait is aborted.
  int64_t micros = millis * 1000 + nanos / 1000;
  if (micros != 0) SetWakeUp(cur, micros);
  SetContinuation(cur, [](VmThread* self) {
    self->interruptible = 0;
    // A waiting_on that is still set means the thread is still in the wait set, and it must take
    // itself out before going on.
    if (self->waiting_on != 0) DequeueWaiter(self, At<Monitor>(self->waiting_on));
  }, 0, 0);
  BlockCurrent();
}

uint32_t AsyncCallStateOf(VmThread* t) {
  if (t->async_call != 0) return t->async_call;
  NativeRefs refs;
  uint32_t vm = Addr(t);
  refs.Push(&vm);
  uint32_t state = monitor::NewSignalEvent(g_types.async_call_state, true);
  // Stored through vm, not t, because the allocation may have collected.
  At<VmThread>(vm)->async_call = state;
  return state;
}

}  // namespace mivo::threads

using namespace mivo::threads;

extern "C" {
void mivo_sleep_body(uint32_t lo, uint32_t hi, uint32_t) { SleepCurrent(static_cast<int64_t>(Join64(lo, hi))); }
void mivo_yield_body(uint32_t, uint32_t, uint32_t) { YieldThread(); }
// millis is widened unsigned, so 0xFFFFFFFF means 4294967295 ms and never fails the negative
// check.
void mivo_join_body(uint32_t vm, uint32_t millis, uint32_t) { JoinThread(At<VmThread>(vm), millis, 0); }
void mivo_start_body(uint32_t vm, uint32_t yield, uint32_t) {
  if (!StartThread(At<VmThread>(vm), yield != 0)) mivo::exceptions::ThrowNew(g_types.out_of_memory);
}
void mivo_interrupt_body(uint32_t vm, uint32_t, uint32_t) { Interrupt(At<VmThread>(vm)); }
void mivo_pause_body(uint32_t, uint32_t, uint32_t) { Pause(); }
void mivo_set_priority_body(uint32_t thread, uint32_t p, uint32_t) {
  SetSchedulingPriority(thread, static_cast<int32_t>(p));
}
void mivo_thread_finish_body(uint32_t throwable, uint32_t, uint32_t) {
  // Reported first, while the thread is still current and in the scheduler's lists.
  if (throwable != 0 && g_host.uncaught != nullptr) g_host.uncaught(throwable);
  ExitThread(Current());
}
}
