// Operations on VmThread, the run-time's record of a green thread, and the bodies behind
// java.lang.Thread. Functions that may block or switch follow the rule of scheduler.h: they are
// bodies entered through mivo_rt_call.
#pragma once

#include <cstdint>

#include "runtime/threads/records.h"

namespace mivo::threads {

bool IsAlive(const VmThread* t);

// The host thread's record: no stack array, state running, the current transition-frame stack.
// May collect.
VmThread* CreateHostThread();

// VmThread.<init>: a new record for `thread` (target: the Runnable, else the Thread), with its
// join monitor, inheriting context and creator from the current thread. May collect.
uint32_t NewVmThread(uint32_t thread, uint32_t target);
// VmThread.assignNumber: t's number, in construction order. The table slot comes with the start.
void RegisterVmThread(VmThread* t);
void SetPriorities(VmThread* t, int32_t p);
// ThreadScheduler.setPriority (the run-time's own threads): all three priorities become p (1..10,
// else IllegalArgumentException); a ready thread is requeued and the current thread yields.
void SetSchedulingPriority(uint32_t thread_object, int32_t p);

// Creates a java.lang.Thread with its VmThread at priority p (1..10), numbered. For the
// run-time's own threads and tests; Java code uses the Thread constructors. May collect.
VmThread* NewThread(int32_t priority);

// VmThread.start: IllegalThreadStateException unless new; false when the thread table is full
// (t stays new: the caller throws, with the message a layer that makes Strings can give); else
// enters t in the table, gives it its stack, makes it ready and answers true; with `yield` the
// current thread yields at once. May collect.
[[nodiscard]] bool StartThread(VmThread* t, bool yield);
// VmThread.exit: wakes the joiners, drops the stack, leaves every list and the table. When t is
// the current thread it switches away for good.
void ExitThread(VmThread* t);
void Interrupt(VmThread* t);
bool TestAndClearInterrupted();
// VmThread.sleep (microseconds), VmThread.yield, VmThread.join (millis, nanos).
void SleepCurrent(int64_t micros);
void YieldThread();
void JoinThread(VmThread* t, int64_t millis, int32_t nanos);
// The thread's AsyncCallState, created pinned on first use. May collect.
uint32_t AsyncCallStateOf(VmThread* t);

}  // namespace mivo::threads

// Bodies for mivo_rt_call / mivo_rt_call_c (C linkage; thread bodies written in C use them).
extern "C" {
void mivo_sleep_body(uint32_t micros_lo, uint32_t micros_hi, uint32_t);
void mivo_yield_body(uint32_t, uint32_t, uint32_t);
void mivo_join_body(uint32_t vm_thread, uint32_t millis, uint32_t);
// A full thread table throws OutOfMemoryError without a message.
void mivo_start_body(uint32_t vm_thread, uint32_t yield, uint32_t);
void mivo_interrupt_body(uint32_t vm_thread, uint32_t, uint32_t);
void mivo_pause_body(uint32_t, uint32_t, uint32_t);
void mivo_set_priority_body(uint32_t thread_object, uint32_t priority, uint32_t);
void mivo_thread_finish_body(uint32_t throwable, uint32_t, uint32_t);
}
