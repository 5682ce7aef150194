/*
 * Keeps the list of native waiters that the event loop polls, and lists of named waits on which
 * several callers can queue. Signalling a waiter only marks it; OPL_event_pollWaiters later runs
 * its callback and answers how long the loop may sleep. Named waits store the current token, which
 * is the polled waiter's during a callback and the thread's otherwise, and complete it through
 * OPL_event_completeAsyncCall. The lists here take no lock.
 */
#include "host/native_waiters.h"

#include <climits>
#include <cstddef>
#include <new>
#include <vector>

#include "host/clock.h"
#include "host/vm_loop.h"

namespace mivo::host {

struct NamedWaitEntry {
  std::u16string name;
  int32_t key;
  int32_t value = 0;
  AsyncToken* first;
  std::vector<AsyncToken*> tokens;
  NamedWaitEntry* next;
};

namespace {

NativeWaiter* g_waiters = nullptr;
AsyncToken* g_current_token = nullptr;
WaiterVm g_vm;

// Steps back from the embedded token to its waiter, so it is valid only for a token that lies
// inside a NativeWaiter.
NativeWaiter* WaiterOf(AsyncToken* token) {
  return reinterpret_cast<NativeWaiter*>(reinterpret_cast<char*>(token) - offsetof(NativeWaiter, token));
}

int64_t NowMs() { return g_vm.now_ms != nullptr ? g_vm.now_ms() : OPL_time_currentTimeMillis(); }

// Does nothing for a waiter that is not listed, and never frees one: the memory stays the
// caller's.
void Unlink(NativeWaiter* waiter) {
  for (NativeWaiter** link = &g_waiters; *link != nullptr; link = &(*link)->next) {
    if (*link == waiter) {
      *link = waiter->next;
      return;
    }
  }
}

}  // namespace

void SetWaiterVm(const WaiterVm& vm) { g_vm = vm; }

AsyncToken* CurrentAsyncToken() {
  if (g_current_token != nullptr) return g_current_token;
  return g_vm.thread_token != nullptr ? g_vm.thread_token() : nullptr;
}

void ResetWaitersForTest() {
  g_waiters = nullptr;
  g_current_token = nullptr;
  g_vm = WaiterVm{};
}

}  // namespace mivo::host

using namespace mivo::host;

extern "C" {

// Adding a listed waiter again keeps its place but resets its signal, state and timeouts. New ones
// go to the end, so callbacks run in order of registration.
AsyncToken* OPL_event_addWaiter(NativeWaiter* waiter, WaiterCallback callback, void* user_data) {
  bool listed = false;
  for (NativeWaiter* w = g_waiters; w != nullptr; w = w->next) listed |= w == waiter;
  if (!listed) {
    waiter->next = nullptr;
    NativeWaiter** link = &g_waiters;
    while (*link != nullptr) link = &(*link)->next;
    *link = waiter;
  }
  waiter->user_data = user_data;
  waiter->callback = callback;
  waiter->token.signal = &OPL_event_signalWaiter;
  waiter->signalled = 0;
  waiter->token.state = kTokenRegistered;
  waiter->token.pending_timeout_ms = 0;
  waiter->deadline_ms = 0;
  return &waiter->token;
}

void OPL_event_removeWaiter(NativeWaiter* waiter) { Unlink(waiter); }

void OPL_event_signalWaiter(AsyncToken* token) { WaiterOf(token)->signalled = 1; }

int32_t OPL_event_pollWaiters() {
  int64_t now = NowMs();
  for (NativeWaiter* w = g_waiters, *next; w != nullptr; w = next) {
    next = w->next;  // the callback may remove its own waiter
    // A timeout is relative until a poll sees it: 200 ms at time 1000 becomes deadline 1200.
    if (w->token.pending_timeout_ms > 0) {
      w->deadline_ms = now + w->token.pending_timeout_ms;
      w->token.pending_timeout_ms = 0;
    }
    // A signal wins over a deadline that passed at the same time.
    if (w->signalled) {
      w->signalled = 0;
      w->token.state = kTokenSignalled;
    } else if (w->deadline_ms != 0 && w->deadline_ms <= now) {
      w->token.state = kTokenTimedOut;
      w->deadline_ms = 0;
    }
    // The state is not reset here: unless the callback makes it idle, it runs again at every poll.
    if (w->token.state == kTokenIdle) continue;
    AsyncToken* saved = g_current_token;
    g_current_token = &w->token;
    int32_t remove = w->callback(w, w->user_data);
    g_current_token = saved;
    if (remove != 0) Unlink(w);
  }
  // The answer is the shortest time to a deadline: at 1000, deadlines 1200 and 1050 give 50.
  // INT_MAX means none is near, and a waiter signalled during the callbacks gives 0, for another
  // poll at once.
  int64_t wait = INT_MAX;
  for (NativeWaiter* w = g_waiters; w != nullptr; w = w->next) {
    if (w->signalled) return 0;
    if (w->deadline_ms == 0) continue;
    int64_t ahead = w->deadline_ms - now;
    if (ahead < INT_MAX && ahead < wait) wait = ahead < 0 ? 0 : ahead;
  }
  return int32_t(wait);
}

void OPL_event_completeAsyncCall(AsyncToken* token) {
  if (token->signal != nullptr) {
    token->signal(token);
  } else if (g_vm.signal_thread_token != nullptr) {
    g_vm.signal_thread_token(token);
  }
  // Woken last, so that the VM finds the token already signalled.
  OPL_event_wakeVm();
}

// Answers 1 when the token is the entry's first, 0 when it queued behind another, 3 when memory
// ran out. A null name counts as empty.
int32_t OPL_event_addNamedWaiter(NamedWaitList* owner, const uint16_t* name, int32_t length, int32_t key) {
  AsyncToken* token = CurrentAsyncToken();
  std::u16string n = name != nullptr ? std::u16string(reinterpret_cast<const char16_t*>(name), size_t(length)) : u"";
  for (NamedWaitEntry* e = owner->head; e != nullptr; e = e->next) {
    if (e->name != n || e->key != key) continue;
    if (e->first == token) return 1;
    try {
      e->tokens.push_back(token);
    } catch (const std::bad_alloc&) {
      return 3;
    }
    return 0;
  }
  auto* entry = new (std::nothrow) NamedWaitEntry{n, key, 0, token, {}, owner->head};
  if (entry == nullptr) return 3;
  owner->head = entry;
  return 1;
}

void OPL_event_setNamedWaiterValue(NamedWaitList* owner, const uint16_t* name, int32_t length, int32_t value) {
  std::u16string n = name != nullptr ? std::u16string(reinterpret_cast<const char16_t*>(name), size_t(length)) : u"";
  for (NamedWaitEntry* e = owner->head; e != nullptr; e = e->next) {
    if (e->name == n) {
      e->value = value;
      return;
    }
  }
}

// Completes the tokens queued behind the first, not the first itself. If A registers, B queues and
// the value is set to 42, notifying 42 with their key completes B and deletes the entry.
void OPL_event_notifyNamedWaiters(NamedWaitList* owner, int32_t value, int32_t key) {
  for (NamedWaitEntry** link = &owner->head; *link != nullptr; link = &(*link)->next) {
    NamedWaitEntry* e = *link;
    if (e->value != value || e->key != key) continue;
    *link = e->next;
    for (AsyncToken* t : e->tokens) OPL_event_completeAsyncCall(t);
    delete e;
    return;
  }
}

}  // extern "C"
