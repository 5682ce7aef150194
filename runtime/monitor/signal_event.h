// SignalEvent: a single-waiter event that code other than green threads (natives on the VM
// thread, host callbacks, the event queue's native put) signals by setting two bytes; the
// scheduler's next tick wakes the waiter.
//
// The waiter sits in the companion monitor's wait set, where the tick looks for it. The wait and
// the tick both run atomically with respect to green threads, so the companion monitor is never
// owned here: it only holds the wait set.
#pragma once

#include <cstdint>

#include "runtime/threads/records.h"

namespace mivo::monitor {

// A new event of the given class (SignalEvent or AsyncCallState) with its companion monitor.
// May collect.
uint32_t NewSignalEvent(uint32_t type_record, bool pinned);
void Signal(threads::SignalEvent* ev);
void SignalWithValueA(threads::SignalEvent* ev, int32_t v);
void SignalWithValueB(threads::SignalEvent* ev, int32_t v);
// Blocks the current thread until the event is signalled or `micros` passed (0: no limit); the
// result (1 signalled, 0 timed out) is r0 of the call. A second waiter gets java.lang.Error.
void WaitFor(threads::SignalEvent* ev, int64_t micros);
// The same, with `after` run with the outcome once the wait ended (before the thread resumes).
void WaitFor(threads::SignalEvent* ev, int64_t micros, void (*after)(threads::SignalEvent* ev, bool signalled));

}  // namespace mivo::monitor

extern "C" {
void mivo_signal_wait_body(uint32_t event, uint32_t micros_lo, uint32_t micros_hi);
void Mivo_SignalEvent(uint32_t event);
void Mivo_SignalEventAlt(uint32_t event);
void Mivo_SignalEventWithValue(uint32_t event, int32_t value);
void Mivo_SignalEventWithValueAlt(uint32_t event, int32_t value);
void Mivo_SignalEventWithFirstValue(uint32_t event, int32_t value);
void Mivo_SignalEventWithFirstValueAlt(uint32_t event, int32_t value);
}
