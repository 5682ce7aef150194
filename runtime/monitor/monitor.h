// Identity hashes, object locks and monitors.
//
// A lock starts thin (the owning VmThread in the lock word) and is inflated to a Monitor on
// re-entry, contention or wait/notify. Image objects keep their lock state in the RomLockTable
// slot named by their odd lock word. Monitors hand ownership directly to the first entrant
// (priority order) and raise an owner's priority to that of the threads it blocks (priority
// inheritance, following chains of blocked owners).
//
// A Monitor goes back to thin at the complete release of its object's lock (the lock word or slot
// 0 again) when no thread is blocked entering it and none is inside a wait on it (Monitor::
// waiting counts those from the wait's start until they own it again or are queued to enter:
// a waiter woken by notify, a time-out or an interrupt is out of the wait set before it runs, and
// takes back the Monitor it waited on, which must still be the object's). A release that hands
// the lock to an entrant leaves it owned, so inflated. So the synchronized method that calls
// another one of its own object inflates the lock only for that span, and the loop that calls it
// afterwards takes the thin lock inline. The Monitor becomes the releasing thread's spare
// (VmThread::spare_monitor), which its next inflation takes instead of allocating; nothing else
// refers to it then (no owner, entrant or waiter). Only the release of an object's own lock
// deflates; a Monitor no lock word holds (a thread's join monitor, a signal event's) never is.
//
// Everything runs on the VM thread between green-thread switches, so no atomic instructions are
// needed. Functions that block follow scheduler.h: they end the current run-time call with the
// thread blocked and finish in a continuation when it runs again. Blocking is impossible inside a
// native call (the thread cannot leave): contention there throws java.lang.Error.
#pragma once

#include <cstdint>

#include "runtime/threads/records.h"

namespace mivo::monitor {

using threads::Monitor;
using threads::VmThread;

struct MonitorStatics {
  uint32_t hash_seed = 0x0f123456;
  uint32_t rom_lock_table = 0;  // Object[] (slot k for lock word 2k + 1)
};
extern MonitorStatics g_monitors;

int32_t IdentityHashCode(uint32_t object);

void MonitorEnter(uint32_t object);   // May collect (inflation); may block.
void MonitorExit(uint32_t object);    // may yield
bool HoldsLock(uint32_t object);
uint32_t InflateLock(uint32_t object, bool create);  // May collect.
// Releases the current thread's hold while an exception leaves a synchronized frame; answers the
// exception to continue with. Never switches.
uint32_t ReleaseForUnwind(uint32_t exception, uint32_t object);

void EnterAs(Monitor* m, VmThread* t);
// Acquires m for t: answers true when it is t's at once, false when t blocked (the current thread
// only) and will own m when it runs again, its count then set to `count_after`.
bool Acquire(Monitor* m, VmThread* t, int32_t count_after);
void Release(Monitor* m);
void Exit(Monitor* m);
bool ExitIfOwner(Monitor* m);
void Notify(Monitor* m);
void NotifyAll(Monitor* m);
// Monitor.wait: the result (r0 of the call) is 1 when it returned at once for an interrupt.
void Wait(Monitor* m, int64_t micros, bool interruptible);
bool HasWaiters(const Monitor* m);

}  // namespace mivo::monitor

extern "C" {
void mivo_monitor_enter_body(uint32_t object, uint32_t, uint32_t);
void mivo_monitor_exit_body(uint32_t object, uint32_t, uint32_t);
void mivo_object_wait_body(uint32_t object, uint32_t micros_lo, uint32_t micros_hi);
void mivo_object_notify_body(uint32_t object, uint32_t all, uint32_t);
}
