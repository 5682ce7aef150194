// Asynchronous native calls: every blocking native is called in a loop that runs for as long as
// AsyncStep answers true. The native starts the work and, when it cannot finish at once, stores
// 1 (wait, with a timeout in ms) or 5 (call me again after other threads ran) in the calling
// thread's token; the thread then waits on its AsyncCallState (a SignalEvent) while other green
// threads run, and any thread that finishes the work completes the token.
//
// Token states: 0 idle, 1 wait requested, 2 issued, 3 completed, 4 timed out, 5 reschedule.
#pragma once

#include <cstdint>

namespace mivo::native {

enum AsyncState : int32_t {
  kAsyncIdle = 0,
  kAsyncWait = 1,
  kAsyncIssued = 2,
  kAsyncCompleted = 3,
  kAsyncTimedOut = 4,
  kAsyncReschedule = 5,
};
constexpr int32_t kAsyncBufferSize = 128;

// For blocking natives, on the VM thread inside the native:
// The calling thread's token: the address of its AsyncCallState's state word.
uint32_t CurrentAsyncToken();
// True on the first call of an operation; false on a call again after its wait ended.
bool FirstAsyncCall();
// Makes the protocol suspend the calling thread once the native returns, until its token is
// completed (Mivo_CompleteAsyncCall) or timeout_ms have passed (0: no time-out). Answers the
// token.
uint32_t RequestAsyncWait(int32_t timeout_ms);

}  // namespace mivo::native

extern "C" {
// AsyncNative.step for the current thread (r0 of the call: 1 call the native again, 0 done).
void mivo_async_step_body(uint32_t, uint32_t, uint32_t);
void OPL_event_runContinuation(uint32_t state_object);
// Completes the token of a thread's AsyncCallState (wakes its wait). VM thread only: other
// threads hand their completions to the VM thread (host/native_waiters.h). The host's
// OPL_event_completeAsyncCall is the completion of native waiters' tokens.
void Mivo_CompleteAsyncCall(uint32_t token);
uint32_t OPL_event_getTokenBuffer(uint32_t token);
int32_t OPL_event_asyncBufferSize();
}
