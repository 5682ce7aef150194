// Green threads and the scheduler. Every Java thread runs on the VM thread with a stack of its
// own; the host's execution context is itself a thread (the host thread, priority 0) and a slice
// ends when it is scheduled again.
//
// Invariants:
// - The ready queue is ordered by effective priority, highest first, FIFO among equals; the
//   running thread stays in it and its head runs next. The timeout list is unordered.
// - Entry queues and wait sets of monitors are singly linked, ordered like the ready queue.
// - Functions that switch (Tick, YieldCurrent, BlockCurrent, Preempt and their users) only set
//   the current thread: they are called from bodies entered through mivo_rt_call, and the glue
//   resumes the chosen thread after the body returned. A body that blocked the current thread
//   must not touch it afterwards except through its continuation.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/threads/records.h"
#include "runtime/threads/vm.h"

namespace mivo::threads {

// Scheduler statics. Zero at VM start.
struct SchedulerState {
  VmThread* host = nullptr;
  VmThread* queue_head = nullptr;  // head node of the ready queue and the timeout list
  uint32_t thread_table = 0;       // VmThread[]
  int32_t next_free_slot = 0;
  int32_t thread_counter = 0;
  int32_t live_threads = 0;
  int64_t last_switch_time = 0;
  int64_t tick_time = 0;
  uint8_t pause_requested = 0;
  uint8_t signals_pending = 0;
  uint8_t vm_finished = 0;
  uint32_t preemptions = 0;
  uint32_t pending_signals = 0;  // first SignalEvent of the pending-signal list
};
// The monitor entries' assembly (switch.S) reads the ready queue and the pending signals through
// this symbol, at the offsets of records/asm_offsets.h.
extern SchedulerState g_sched asm("mivo_scheduler_state");
static_assert(offsetof(SchedulerState, queue_head) == SCHED_QUEUE_HEAD);
static_assert(offsetof(SchedulerState, signals_pending) == SCHED_SIGNALS_PENDING);

inline VmThread* Current() { return At<VmThread>(mivo_current_thread); }

// Queues.
void MakeReady(VmThread* t);
void MakeUnready(VmThread* t);
void Requeue(VmThread* t);
void AddTimeout(VmThread* t);
void RemoveTimeout(VmThread* t);
void SetWakeUp(VmThread* t, int64_t delay_micros);
void EnqueueEntry(VmThread* t, Monitor* m);
void DequeueEntry(VmThread* t, Monitor* m);
void EnqueueWaiter(VmThread* t, Monitor* m);
void DequeueWaiter(VmThread* t, Monitor* m);
void WakeAllWaiters(Monitor* m);
void AbortWait(VmThread* t);
void SetEffectivePriority(VmThread* t, int32_t p);

// Thread numbers ("Thread-" names) count constructions; the table holds started threads only, so
// a thread never started takes no slot and keeps no VM life going.
void NumberThread(VmThread* t);
// The thread table. live_threads counts the registered threads that are not service threads:
// the VM life ends when it reaches 0.
bool ThreadTableHasRoom();
bool RegisterThread(VmThread* t);
void UnregisterThread(VmThread* t);
int32_t CountAlive();

// Pending signals (SignalEvent).
void AddPendingSignal(SignalEvent* ev);
void RemovePendingSignal(SignalEvent* ev);

// Switching. See the header comment: these choose the next thread; the glue switches.
void Tick();
void YieldCurrent();
void BlockCurrent();
// False when a yield now would only bring the current thread back: it heads the ready queue, the
// next ready thread has a lower priority and no signal waits to be handed out. Sleepers whose
// time has come are not looked for (that needs the clock): the next timer tick wakes them.
bool OthersWantProcessor();
void Preempt();
// The yield point of a throw. A thread whose every frame ends by an exception (recursion that
// catches its overflow and recurses again, or throws at a depth with a finally that calls again)
// passes no loop's or return's yield check, so a throw of a run-time call from compiled code
// yields too when a reschedule is due: the call is closed as the glue closes it, the thread
// resumes later through `resume` (a continuation, with the throwable as its kept object), which
// reopens the call (ReopenThrowingCall) and throws. Answers false, having changed nothing, when
// the throw goes on now (no reschedule due, nobody else to run, or not such a call); otherwise it
// does not return. overflow: the throwable is the stack overflow, whose stack reserve is given
// back before another thread runs (the reserve is the running thread's alone).
bool YieldAtThrow(uint32_t throwable, bool overflow, void (*resume)(VmThread*));
// In `resume`: the current transition record describes t's call again, as the glue filled it.
void ReopenThrowingCall(VmThread* t);
void RequestReschedule();
void Pause();

// The slice (host thread only). RunSliceEntry is the body of Mivo_RunSlice.
int32_t RunSlice(int32_t ms);
int32_t RunSliceEntry(int32_t ms);

// VM start: SetUp creates the host thread; Initialize the table and the queue head. May collect.
void SetUp();
void Initialize();
// Clears every static of this layer (the next VM life starts from zero).
void ResetForNewLife();

// True while a native call (or a native's callback) is open on the current thread.
bool InNativeCall();
// Installs the stack-limit state of t (on every switch).
void InstallThreadLimits(VmThread* t);
// Sets the limit register of the current thread (the glue restores it from its saved context).
void SetLimitRegister(uint32_t value);

// Sets a continuation run on the native stack before t is next resumed.
void SetContinuation(VmThread* t, void (*fn)(VmThread*), uint32_t arg, uint32_t ref);
// The value r0 (and r1) hold when the current run-time call returns to compiled code.
void SetResult(uint32_t lo, uint32_t hi = 0);

}  // namespace mivo::threads
