// Native waiters: records that native layers register so that a callback of theirs runs on the
// VM thread once per slice, when signalled (from any thread), or when a deadline passes; and
// named wait lists with which a native layer completes several pending asynchronous calls at
// once.
//
// Waiters are registered, removed and polled on the VM thread; other threads only set the
// signalled flag, through the token's signal function.
#pragma once

#include <cstdint>
#include <string>

namespace mivo::host {

enum TokenState : int32_t { kTokenIdle = 1, kTokenRegistered = 2, kTokenSignalled = 3, kTokenTimedOut = 4 };

struct AsyncToken;
using TokenSignal = void (*)(AsyncToken* token);

// The token of a pending asynchronous operation.
struct AsyncToken {
  volatile int32_t state;
  TokenSignal signal;          // null: the token belongs to a thread's AsyncCallState
  void* continuation;
  int32_t pending_timeout_ms;  // > 0: becomes a deadline at the next poll
};

struct NativeWaiter;
using WaiterCallback = int32_t (*)(NativeWaiter* waiter, void* user_data);  // non-zero: remove

// Embedded in the caller's own record.
struct NativeWaiter {
  NativeWaiter* next;
  void* user_data;
  WaiterCallback callback;
  int64_t deadline_ms;  // wall clock, 0 none
  AsyncToken token;
  volatile int32_t signalled;  // written from any thread
};

// What the VM gives: the calling thread's own token, and the completion of such a token (the
// signal of the event that contains it).
struct WaiterVm {
  AsyncToken* (*thread_token)() = nullptr;
  void (*signal_thread_token)(AsyncToken* token) = nullptr;
  int64_t (*now_ms)() = nullptr;  // wall clock; tests set their own
};
void SetWaiterVm(const WaiterVm& vm);

// The token of the waiter whose callback runs now, else the calling thread's token.
AsyncToken* CurrentAsyncToken();

// One named wait entry per (name, key) of an owner record.
struct NamedWaitEntry;
struct NamedWaitList {
  NamedWaitEntry* head = nullptr;
};

void ResetWaitersForTest();

}  // namespace mivo::host

extern "C" {
mivo::host::AsyncToken* OPL_event_addWaiter(mivo::host::NativeWaiter* waiter, mivo::host::WaiterCallback callback,
                                            void* user_data);
void OPL_event_removeWaiter(mivo::host::NativeWaiter* waiter);
void OPL_event_signalWaiter(mivo::host::AsyncToken* token);
// Runs the callbacks that are due; answers how long the slice loop may wait (0 when a waiter is
// still signalled, INT_MAX when no deadline is ahead).
int32_t OPL_event_pollWaiters();
void OPL_event_completeAsyncCall(mivo::host::AsyncToken* token);
// 1 created (or the token already is the entry's first), 0 appended, 3 memory short.
int32_t OPL_event_addNamedWaiter(mivo::host::NamedWaitList* owner, const uint16_t* name, int32_t length, int32_t key);
void OPL_event_setNamedWaiterValue(mivo::host::NamedWaitList* owner, const uint16_t* name, int32_t length,
                                   int32_t value);
void OPL_event_notifyNamedWaiters(mivo::host::NamedWaitList* owner, int32_t value, int32_t key);
}
