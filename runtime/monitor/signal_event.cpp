/*
 * Blocks a green thread on an event until the event is signalled or a time limit passes.
 * Signalling only stores a byte and raises the scheduler's flag, so it never switches threads
 * itself. WaitFor either consumes a signal that is already there or queues the thread and leaves a
 * continuation. Both paths end in Finish, which sets the result and clears the byte for the next
 * wait.
 */
#include "runtime/monitor/signal_event.h"

#include "runtime/exceptions/throw.h"
#include "runtime/threads/scheduler.h"
#include "runtime/threads/transition.h"
#include "runtime/threads/vm.h"

namespace mivo::monitor {

using namespace mivo::threads;

uint32_t NewSignalEvent(uint32_t type_record, bool pinned) {
  NativeRefs refs;
  uint32_t ev = NewObject(type_record, pinned);
  // The second allocation may collect, so ev is registered by address and read again afterwards.
  refs.Push(&ev);
  uint32_t m = NewObject(g_types.monitor);
  At<SignalEvent>(ev)->monitor = m;
  return ev;
}

void Signal(SignalEvent* ev) {
  ev->signalled = 1;
  g_sched.signals_pending = 1;
}

void SignalWithValueA(SignalEvent* ev, int32_t v) {
  ev->value_a = v;
  Signal(ev);
}

void SignalWithValueB(SignalEvent* ev, int32_t v) {
  ev->value_b = v;
  Signal(ev);
}

namespace {

using After = void (*)(SignalEvent*, bool);

// Reads the byte only now, so a signal that arrives before a timed-out wait is finished still
// counts as signalled. RemovePendingSignal also runs when the event was never queued. The callback
// comes last and may replace the result.
void Finish(SignalEvent* ev, After after) {
  RemovePendingSignal(ev);
  ev->waiting = 0;
  bool signalled = ev->signalled != 0;
  SetResult(signalled ? 1 : 0);
  ev->signalled = 0;
  if (after != nullptr) after(ev, signalled);
}

void AfterWait(VmThread* t) {
  SignalEvent* ev = At<SignalEvent>(t->continuation_ref);
  if (t->waiting_on != 0) DequeueWaiter(t, At<Monitor>(t->waiting_on));
  RemoveTimeout(t);
  Finish(ev, reinterpret_cast<After>(static_cast<uintptr_t>(t->continuation_arg)));
}

}  // namespace

void WaitFor(SignalEvent* ev, int64_t micros) { WaitFor(ev, micros, nullptr); }

void WaitFor(SignalEvent* ev, int64_t micros, After after) {
  if (ev->waiting) exceptions::ThrowNew(g_types.error);
  if (!ev->signalled) {
    // Blocking needs a thread switch, which a native call rules out; a signal already set skips
    // this check because it needs none.
    if (InNativeCall()) exceptions::ThrowNew(g_types.error);
    ev->waiting = 1;
    VmThread* t = Current();
    AddPendingSignal(ev);
    t->interruptible = 0;
    EnqueueWaiter(t, At<Monitor>(ev->monitor));
    if (micros != 0) SetWakeUp(t, micros);
    // What follows the wait runs in AfterWait, not below, so the callback and the event travel in
    // the continuation.
    SetContinuation(t, AfterWait, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(after)), Addr(ev));
    BlockCurrent();
    return;
  }
  Finish(ev, after);
}

}  // namespace mivo::monitor

using namespace mivo::monitor;
using mivo::threads::At;
using mivo::threads::SignalEvent;

extern "C" {
void mivo_signal_wait_body(uint32_t event, uint32_t lo, uint32_t hi) {
  WaitFor(At<SignalEvent>(event), static_cast<int64_t>(mivo::threads::Join64(lo, hi)));
}
void Mivo_SignalEvent(uint32_t event) { Signal(At<SignalEvent>(event)); }
void Mivo_SignalEventAlt(uint32_t event) { Signal(At<SignalEvent>(event)); }
void Mivo_SignalEventWithValue(uint32_t event, int32_t v) { SignalWithValueB(At<SignalEvent>(event), v); }
void Mivo_SignalEventWithValueAlt(uint32_t event, int32_t v) { SignalWithValueB(At<SignalEvent>(event), v); }
void Mivo_SignalEventWithFirstValue(uint32_t event, int32_t v) { SignalWithValueA(At<SignalEvent>(event), v); }
void Mivo_SignalEventWithFirstValueAlt(uint32_t event, int32_t v) { SignalWithValueA(At<SignalEvent>(event), v); }
}
