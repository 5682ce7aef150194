/*
 * Carries out the step protocol that lets a native wait while other green threads run. Each step
 * acts on the state word left by the previous round, puts 1 in r0 to have the native called or 0
 * to end the loop, and waits or yields where asked. A wait ends in AfterWait, which records the
 * outcome for the native's next call.
 */
#include "runtime/native/async_call.h"

#include "runtime/monitor/signal_event.h"
#include "runtime/native/services.h"
#include "runtime/threads/scheduler.h"
#include "runtime/threads/vm.h"
#include "runtime/threads/vm_thread.h"

namespace mivo::native {

using namespace mivo::threads;

namespace {

// Finish has set the result to 0 on a time-out; it becomes 1 here so that the native is called
// again either way and can read the outcome from the state.
void AfterWait(SignalEvent* state, bool signalled) {
  state->timeout_ms = 0;
  state->async_state = signalled ? kAsyncCompleted : kAsyncTimedOut;
  SetResult(1);
}

// The reschedule point of compiled code: switches only when a tick asked for it.
void ReschedulePoint() {
  if (mivo_reschedule_flag != 0) Preempt();
}

// The state exists once AsyncNative.step ran; the service makes it otherwise (it may allocate).
SignalEvent* CallerState() { return At<SignalEvent>(Mivo_GetAsyncCallState()); }

}  // namespace

uint32_t CurrentAsyncToken() { return Mivo_GetAsyncCallState() + kAsyncTokenOffset; }

bool FirstAsyncCall() { return CallerState()->async_state == kAsyncIssued; }

uint32_t RequestAsyncWait(int32_t timeout_ms) {
  SignalEvent* state = CallerState();
  state->timeout_ms = timeout_ms;
  state->async_state = kAsyncWait;
  return CurrentAsyncToken();
}

}  // namespace mivo::native

using namespace mivo::native;
using namespace mivo::threads;

extern "C" {

void mivo_async_step_body(uint32_t, uint32_t, uint32_t) {
  VmThread* self = Current();
  uint32_t state_object = AsyncCallStateOf(self);
  SignalEvent* state = At<SignalEvent>(state_object);
  if (state->buffer == 0) {
    NativeRefs refs;
    refs.Push(&state_object);
    uint32_t buffer = NewArray(g_types.byte_array, kAsyncBufferSize, true);
    // The allocation may have moved the record, so the pointer is derived again from the
    // registered reference.
    state = At<SignalEvent>(state_object);
    state->buffer = buffer;
  }
  self = Current();
  mivo_current_waiter_token = 0;  // the native sees this thread's token
  state->signal_fn = 0;
  switch (state->async_state) {
    case kAsyncIdle:
      state->async_state = kAsyncIssued;
      // Drops a signal left over from an earlier operation, which would otherwise end this one's
      // wait at once.
      state->signalled = 0;
      state->timeout_ms = 0;
      self->resume_regs[0] = 1;
      return;
    case kAsyncWait:
      self->resume_regs[0] = 1;
      // A completion that came before this step has already set signalled, so the wait ends
      // without blocking. 250 ms becomes 250000 microseconds, widened first because a 32-bit
      // product overflows above 2147483 ms.
      mivo::monitor::WaitFor(state, int64_t{state->timeout_ms} * 1000, AfterWait);
      return;
    case kAsyncIssued:
    case kAsyncCompleted:
    case kAsyncTimedOut:
      // The native returned without asking to wait or to be called again, so the operation is
      // over.
      self->resume_regs[0] = 0;
      state->async_state = kAsyncIdle;
      OPL_event_runContinuation(state_object);
      ReschedulePoint();
      return;
    case kAsyncReschedule:
      self->resume_regs[0] = 1;
      // Set before yielding, so FirstAsyncCall is false on the repeated call and the loop ends if
      // the native asks for nothing more.
      state->async_state = kAsyncCompleted;
      YieldThread();
      return;
    default:
      Fatal("Undefined asynch state", state_object);
  }
}

void OPL_event_runContinuation(uint32_t state_object) {
  SignalEvent* state = At<SignalEvent>(state_object);
  uint32_t continuation = state->continuation;
  // Cleared before the call, so it runs once and a continuation stored by the callee is kept.
  state->continuation = 0;
  if (continuation != 0) {
    reinterpret_cast<void (*)(uint32_t)>(static_cast<uintptr_t>(continuation))(state_object + kAsyncTokenOffset);
  }
}

void Mivo_CompleteAsyncCall(uint32_t token) {
  SignalEvent* state = At<SignalEvent>(token - kAsyncTokenOffset);
  if (state->signal_fn != 0) {
    reinterpret_cast<void (*)(uint32_t)>(static_cast<uintptr_t>(state->signal_fn))(token);
  } else {
    mivo::monitor::Signal(state);
  }
}

uint32_t OPL_event_getTokenBuffer(uint32_t token) {
  SignalEvent* state = At<SignalEvent>(token - kAsyncTokenOffset);
  // With signal_fn set the buffer lies 20 bytes past the token; otherwise it is the array's first
  // element, or 0 before a step has allocated it.
  if (state->signal_fn != 0) return token + 20;
  return state->buffer == 0 ? 0 : state->buffer + mivo::kArrayElementsOffset;
}

int32_t OPL_event_asyncBufferSize() { return kAsyncBufferSize; }

}
