#include "runtime/threads/scheduler.h"

#include <climits>

#include "records/reschedule_word.h"
#include "runtime/exceptions/throw.h"
#include "runtime/threads/stacks.h"
#include "runtime/threads/transition.h"
#include "runtime/threads/vm_thread.h"

// mivo_reschedule_flag and mivo_current_thread: switch.S (side by side for compiled code).
extern "C" {
uint32_t mivo_native_stack_top = 0;
uint32_t mivo_limit_register = 0;
uint32_t mivo_thread_body = 0;
uint32_t mivo_current_waiter_token = 0;
}

namespace mivo::threads {

SchedulerState g_sched;

namespace {

constexpr int64_t kNever = INT64_MAX;

int64_t WakeUp(const VmThread* t) { return static_cast<int64_t>(Join64(t->wake_up_lo, t->wake_up_hi)); }
void SetWakeUpTime(VmThread* t, int64_t v) {
  t->wake_up_lo = static_cast<uint32_t>(v);
  t->wake_up_hi = static_cast<uint32_t>(static_cast<uint64_t>(v) >> 32);
}
VmThread* Thread(uint32_t a) { return At<VmThread>(a); }

void AccountTime() {
  int64_t now = static_cast<int64_t>(NowMicros());
  VmThread* cur = Current();
  uint64_t cpu = Join64(cur->cpu_time_lo, cur->cpu_time_hi) + static_cast<uint64_t>(now - g_sched.last_switch_time);
  cur->cpu_time_lo = static_cast<uint32_t>(cpu);
  cur->cpu_time_hi = static_cast<uint32_t>(cpu >> 32);
  g_sched.last_switch_time = g_sched.tick_time = now;
}

// Inserts t into a singly linked priority list whose head word is *head, linked through the
// word at link_offset: behind every thread of greater or equal priority.
void InsertOrdered(uint32_t* head, VmThread* t, uint32_t link_offset) {
  uint32_t* slot = head;
  while (*slot != 0 && Thread(*slot)->priority >= t->priority) slot = &Word(*slot + link_offset);
  Word(Addr(t) + link_offset) = *slot;
  *slot = Addr(t);
}

bool RemoveFrom(uint32_t* head, VmThread* t, uint32_t link_offset) {
  for (uint32_t* slot = head; *slot != 0; slot = &Word(*slot + link_offset)) {
    if (*slot == Addr(t)) {
      *slot = Word(Addr(t) + link_offset);
      Word(Addr(t) + link_offset) = 0;
      return true;
    }
  }
  return false;
}

constexpr uint32_t kWaitLink = offsetof(VmThread, wait_next);
constexpr uint32_t kEntryLink = offsetof(VmThread, entry_next);

// The head of the ready queue becomes the running thread; its limits are installed. The glue
// then restores its saved context.
void SwitchToNext() {
  if (InNativeCall()) Fatal("thread switch inside a native call");
  VmThread* prev = Current();
  VmThread* next = Thread(g_sched.queue_head->ready_next);
  if (next == nullptr) Fatal("no thread to run");
  mivo_current_thread = Addr(next);
  // last_switch_time is the instant Tick's accounting read a moment ago: one clock read a switch.
  next->state = kThreadRunning;
  if (next != prev) {
    prev->native_frame = SwapNativeFrameWord(next->native_frame);
    InstallThreadLimits(next);
    if (next == g_sched.host) {
      mivo_native_stack_top = 0;
    } else if (prev == g_sched.host) {
      mivo_native_stack_top = prev->saved_context;
      SaveHostLimit(prev->stack_limit);
    }
  }
}

}  // namespace

void MakeReady(VmThread* t) {
  if (t->in_ready) return;
  VmThread* prev = g_sched.queue_head;
  VmThread* cur = Thread(prev->ready_next);
  while (cur != nullptr && cur->priority >= t->priority) {
    prev = cur;
    cur = Thread(cur->ready_next);
  }
  t->ready_prev = Addr(prev);
  t->ready_next = Addr(cur);
  prev->ready_next = Addr(t);
  if (cur != nullptr) cur->ready_prev = Addr(t);
  t->in_ready = 1;
}

void MakeUnready(VmThread* t) {
  if (t->in_ready) {
    Thread(t->ready_prev)->ready_next = t->ready_next;
    if (t->ready_next != 0) Thread(t->ready_next)->ready_prev = t->ready_prev;
  }
  t->ready_next = t->ready_prev = 0;
  t->in_ready = 0;
}

void Requeue(VmThread* t) {
  MakeUnready(t);
  MakeReady(t);
}

void AddTimeout(VmThread* t) {
  if (t->in_timeout) return;
  VmThread* head = g_sched.queue_head;
  t->timeout_next = head->timeout_next;
  t->timeout_prev = Addr(head);
  if (head->timeout_next != 0) Thread(head->timeout_next)->timeout_prev = Addr(t);
  head->timeout_next = Addr(t);
  t->in_timeout = 1;
}

void RemoveTimeout(VmThread* t) {
  if (!t->in_timeout) return;
  Thread(t->timeout_prev)->timeout_next = t->timeout_next;
  if (t->timeout_next != 0) Thread(t->timeout_next)->timeout_prev = t->timeout_prev;
  t->timeout_next = t->timeout_prev = 0;
  t->in_timeout = 0;
}

void SetWakeUp(VmThread* t, int64_t delay) {
  int64_t now = static_cast<int64_t>(NowMicros());
  int64_t when = static_cast<int64_t>(static_cast<uint64_t>(now) + static_cast<uint64_t>(delay));
  if (when < 0) when = kNever;
  SetWakeUpTime(t, when);
  AddTimeout(t);
}

void EnqueueEntry(VmThread* t, Monitor* m) {
  t->entering = Addr(m);
  InsertOrdered(&m->entry_queue, t, kEntryLink);
}

void DequeueEntry(VmThread* t, Monitor* m) {
  if (RemoveFrom(&m->entry_queue, t, kEntryLink)) t->entering = 0;
}

void EnqueueWaiter(VmThread* t, Monitor* m) {
  t->waiting_on = Addr(m);
  InsertOrdered(&m->wait_set, t, kWaitLink);
}

void DequeueWaiter(VmThread* t, Monitor* m) {
  if (RemoveFrom(&m->wait_set, t, kWaitLink)) t->waiting_on = 0;
}

void WakeAllWaiters(Monitor* m) {
  while (m->wait_set != 0) {
    VmThread* t = Thread(m->wait_set);
    m->wait_set = t->wait_next;
    t->wait_next = 0;
    t->waiting_on = 0;
    RemoveTimeout(t);
    MakeReady(t);
  }
}

void AbortWait(VmThread* t) {
  MakeReady(t);
  RemoveTimeout(t);
  if (t->waiting_on != 0) DequeueWaiter(t, At<Monitor>(t->waiting_on));
}

void SetEffectivePriority(VmThread* t, int32_t p) {
  t->priority = p;
  if (t->in_ready) Requeue(t);
  if (t->waiting_on != 0) {
    Monitor* m = At<Monitor>(t->waiting_on);
    RemoveFrom(&m->wait_set, t, kWaitLink);
    InsertOrdered(&m->wait_set, t, kWaitLink);
  }
  if (t->entering != 0) {
    Monitor* m = At<Monitor>(t->entering);
    RemoveFrom(&m->entry_queue, t, kEntryLink);
    InsertOrdered(&m->entry_queue, t, kEntryLink);
  }
}

bool ThreadTableHasRoom() { return g_sched.next_free_slot < At<ArrayHeader>(g_sched.thread_table)->length; }

bool RegisterThread(VmThread* t) {
  ArrayHeader* table = At<ArrayHeader>(g_sched.thread_table);
  if (g_sched.next_free_slot >= table->length) return false;
  uint32_t* slots = At<uint32_t>(g_sched.thread_table + kArrayElementsOffset);
  if (!t->service) g_sched.live_threads += 1;
  t->table_index = g_sched.next_free_slot;
  slots[g_sched.next_free_slot] = Addr(t);
  int32_t i = g_sched.next_free_slot + 1;
  while (i < table->length && slots[i] != 0) ++i;
  g_sched.next_free_slot = i;
  return true;
}

void UnregisterThread(VmThread* t) {
  if (t->table_index == -1) return;
  uint32_t* slots = At<uint32_t>(g_sched.thread_table + kArrayElementsOffset);
  slots[t->table_index] = 0;
  if (t->table_index < g_sched.next_free_slot) g_sched.next_free_slot = t->table_index;
  t->table_index = -1;
  if (!t->service) g_sched.live_threads -= 1;
}

void NumberThread(VmThread* t) { t->number = ++g_sched.thread_counter; }

int32_t CountAlive() {
  ArrayHeader* table = At<ArrayHeader>(g_sched.thread_table);
  const uint32_t* slots = At<uint32_t>(g_sched.thread_table + kArrayElementsOffset);
  int32_t n = 0;
  for (int32_t i = 0; i < table->length; ++i) {
    if (slots[i] != 0 && IsAlive(Thread(slots[i]))) ++n;
  }
  return n;
}

void AddPendingSignal(SignalEvent* ev) {
  if (ev->on_list) return;
  ev->prev = 0;
  ev->next = g_sched.pending_signals;
  if (ev->next != 0) At<SignalEvent>(ev->next)->prev = Addr(ev);
  g_sched.pending_signals = Addr(ev);
  ev->on_list = 1;
}

void RemovePendingSignal(SignalEvent* ev) {
  if (!ev->on_list) return;
  if (ev->prev != 0) {
    At<SignalEvent>(ev->prev)->next = ev->next;
  } else {
    g_sched.pending_signals = ev->next;
  }
  if (ev->next != 0) At<SignalEvent>(ev->next)->prev = ev->prev;
  ev->next = ev->prev = 0;
  ev->on_list = 0;
}

void Tick() {
  AccountTime();
  VmThread* head = g_sched.queue_head;
  bool host_woken = false;
  for (uint32_t a = head->timeout_next; a != 0;) {
    VmThread* t = Thread(a);
    a = t->timeout_next;
    if (WakeUp(t) <= g_sched.tick_time) {
      MakeReady(t);
      RemoveTimeout(t);
      if (t == g_sched.host) host_woken = true;
    }
  }
  if (g_sched.signals_pending) {
    g_sched.signals_pending = 0;
    for (uint32_t a = g_sched.pending_signals; a != 0;) {
      SignalEvent* ev = At<SignalEvent>(a);
      a = ev->next;
      if (!ev->signalled) continue;
      Monitor* m = At<Monitor>(ev->monitor);
      if (m != nullptr && m->wait_set != 0) {
        WakeAllWaiters(m);
        RemovePendingSignal(ev);
      } else {
        g_sched.signals_pending = 1;
      }
    }
  }
  VmThread* cur = Current();
  if (cur->tick_count <= 9) {
    cur->tick_count += 1;
  } else if (cur->in_ready && cur->ready_next != 0 && Thread(cur->ready_next)->priority == cur->priority) {
    Requeue(cur);
    cur->tick_count = 0;
  }
  if (host_woken) {
    VmThread* host = g_sched.host;
    int32_t p = host->priority;
    host->priority = 11;
    Requeue(host);
    host->priority = p;
  }
  SwitchToNext();
}

void YieldCurrent() {
  VmThread* cur = Current();
  if (cur->state == kThreadRunning) cur->state = kThreadReady;
  // Inside a native's callback the thread cannot leave: the yield becomes a no-op.
  if (InNativeCall()) {
    cur->state = kThreadRunning;
    return;
  }
  Tick();
}

bool OthersWantProcessor() {
  VmThread* cur = Current();
  if (g_sched.signals_pending || g_sched.queue_head->ready_next != Addr(cur)) return true;
  return cur->ready_next != 0 && Thread(cur->ready_next)->priority >= cur->priority;
}

void BlockCurrent() {
  if (InNativeCall()) Fatal("blocking inside a native call");
  VmThread* cur = Current();
  MakeUnready(cur);
  cur->state = kThreadWaiting;
  Tick();
}

void Preempt() {
  mivo_reschedule_flag = 0;
  if (g_host.arm_timer != nullptr) g_host.arm_timer();
  g_sched.preemptions += 1;
  if (InNativeCall()) return;
  Tick();
}

namespace {
// The thread's call is the run-time call the glue entered from compiled code for this throw: its
// saved context lies right below the recorded sp and resumes where the record returns.
bool ThrowingCallOfCompiledCode(VmThread* t) {
  if (InNativeCall() || t == g_sched.host || t->saved_context == 0) return false;
  const TransitionRecord* record = Record(mivo_tf_current);
  const SavedContext* block = At<SavedContext>(t->saved_context);
  return record->fp != 0 && t->saved_context + sizeof(SavedContext) == record->sp && block->resume == record->lr;
}
}  // namespace

extern "C" [[noreturn]] void mivo_rt_dispatch();

bool YieldAtThrow(uint32_t throwable, bool overflow, void (*resume)(VmThread*)) {
  if (mivo_reschedule_flag == 0) return false;
  VmThread* cur = Current();
  if (cur->continuation != 0 || g_limits.reserve_nesting != (overflow ? 1u : 0u) ||
      !ThrowingCallOfCompiledCode(cur)) {
    return false;
  }
  if (overflow) ReleaseReservedStackSpace();
  SetContinuation(cur, resume, 0, throwable);
  Preempt();  // nothing here collects: cur and its saved context stay where they are
  if (Current() == cur) {
    SetContinuation(cur, nullptr, 0, 0);
    if (overflow) UseRuntimeReservedStackSpace();
    return false;
  }
  // Closed as the glue's return closes a call: the record's r4-r9, which the compactor keeps up
  // to date, go back into the saved context that resumes the thread.
  TransitionRecord* record = Record(mivo_tf_current);
  SavedContext* block = At<SavedContext>(cur->saved_context);
  for (int i = 0; i < 6; ++i) block->regs[i] = record->regs[i];
  record->fp = 0;
  Mivo_nativeCallStateAdr = mivo_tf_current + sizeof(TransitionRecord);
  mivo_rt_dispatch();
}

void ReopenThrowingCall(VmThread* t) {
  TransitionRecord* record = Record(mivo_tf_current);
  const SavedContext* block = At<SavedContext>(t->saved_context);
  for (int i = 0; i < 6; ++i) record->regs[i] = block->regs[i];
  record->fp = block->fp;
  record->sp = t->saved_context + sizeof(SavedContext);
  record->lr = block->resume;
  Mivo_nativeCallStateAdr = mivo_tf_current + sizeof(TransitionRecord);
}

void RequestReschedule() { mivo_reschedule_flag = kRescheduleRequested; }

namespace {
void RescheduleBody(uint32_t, uint32_t, uint32_t) { Tick(); }
// The host thread switches away from its own C++ and returns here when it is resumed.
void HostReschedule() { mivo_rt_call_c(0, 0, 0, RescheduleBody); }
void PauseBody(uint32_t, uint32_t, uint32_t) {
  VmThread* host = g_sched.host;
  g_sched.pause_requested = 1;
  RemoveTimeout(host);
  SetWakeUp(host, 0);
  Tick();
}
}  // namespace

void Pause() {
  if (Current() == g_sched.host) return;
  PauseBody(0, 0, 0);
}

int32_t RunSlice(int32_t ms) {
  VmThread* host = g_sched.host;
  if (Current() != host || ms > 2147483) exceptions::ThrowNew(g_types.runtime_exception);
  g_sched.pause_requested = 0;
  Requeue(host);
  if (ms > 0) SetWakeUp(host, int64_t{ms} * 1000);
  do {
    HostReschedule();
  } while (g_sched.signals_pending && (host->in_timeout || ms <= 0));
  int32_t result;
  // A pause ends the slice whatever ms was: the paused thread is still ready, so a slice of 0 ms
  // must not answer the delay to the earliest sleeper (or INT_MAX) and leave it stranded.
  if (g_sched.pause_requested) {
    result = -4;
  } else if (!host->in_timeout && ms > 0) {
    result = -1;
  } else {
    RemoveTimeout(host);
    int64_t earliest = kNever;
    bool any = false;
    for (uint32_t a = g_sched.queue_head->timeout_next; a != 0; a = Thread(a)->timeout_next) {
      any = true;
      if (WakeUp(Thread(a)) < earliest) earliest = WakeUp(Thread(a));
    }
    if (!any) {
      result = INT_MAX;
    } else {
      int64_t d = (earliest - g_sched.last_switch_time) / 1000;
      result = d < 0 ? 0 : d > INT_MAX ? INT_MAX : static_cast<int32_t>(d);
    }
  }
  if (g_sched.live_threads == 0) g_sched.vm_finished = 1;
  return result;
}

int32_t RunSliceEntry(int32_t ms) {
  EnterVmLimits();
  ResetTransitionState();
  int32_t result = RunSlice(ms);
  if (g_sched.vm_finished) {
    g_sched.vm_finished = 0;
    result = -3;
  }
  ResetTransitionState();
  LeaveVmLimits();
  return result == -4 ? -1 : result;
}

void SetUp() {
  if (g_host.set_timer_period != nullptr) g_host.set_timer_period(g_config.tick_micros);
  VmThread* host = CreateHostThread();
  mivo_current_thread = Addr(host);
  g_sched.host = host;
}

void Initialize() {
  NativeRefs refs;
  uint32_t head = NewObject(g_types.vm_thread, true);
  g_sched.queue_head = At<VmThread>(head);
  VmThread* host = g_sched.host;
  host->number = 0;
  host->base_priority = host->priority = host->java_priority = 0;
  uint32_t thread = NewObject(g_types.thread);
  host = g_sched.host;
  At<ThreadObject>(thread)->vm_thread = Addr(host);
  host->thread = thread;
  host->target = thread;
  g_sched.thread_table = NewArray(g_types.vm_thread_array, static_cast<int32_t>(g_config.thread_table_length));
  g_sched.next_free_slot = 0;
  host->in_ready = 0;
  MakeReady(host);
  host->state = kThreadRunning;
  g_sched.last_switch_time = g_sched.tick_time = static_cast<int64_t>(NowMicros());
}

void ResetForNewLife() {
  g_sched = SchedulerState{};
  mivo_current_thread = 0;
  mivo_native_stack_top = 0;
  mivo_reschedule_flag = 0;
  mivo_limit_register = 0;
  ResetStackState();
}

void SetContinuation(VmThread* t, void (*fn)(VmThread*), uint32_t arg, uint32_t ref) {
  t->continuation = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(fn));
  t->continuation_arg = arg;
  t->continuation_ref = ref;
}

void SetResult(uint32_t lo, uint32_t hi) {
  VmThread* cur = Current();
  cur->resume_regs[0] = lo;
  cur->resume_regs[1] = hi;
}

}  // namespace mivo::threads

extern "C" void mivo_preempt_body(uint32_t, uint32_t, uint32_t) { mivo::threads::Preempt(); }
