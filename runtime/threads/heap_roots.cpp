#include "runtime/threads/heap_roots.h"

#include <vector>

#include "runtime/exceptions/throw.h"
#include "runtime/monitor/monitor.h"
#include "runtime/threads/scheduler.h"
#include "runtime/threads/transition.h"
#include "runtime/threads/vm.h"

namespace mivo::threads {

namespace {

uint32_t g_no_frames[9];  // a record without compiled frames (fp 0)

// Addresses of the run-time statics that hold references.
std::vector<uint32_t> StaticSlots() {
  std::vector<uint32_t> slots = {
      Addr(&g_sched.host), Addr(&g_sched.queue_head), Addr(&g_sched.thread_table),
      Addr(&g_sched.pending_signals), Addr(&mivo_current_thread), Addr(&exceptions::g_core.out_of_memory),
      Addr(&exceptions::g_core.stack_overflow), Addr(&exceptions::g_core.illegal_monitor_state),
      Addr(&exceptions::g_core.caught_throwable), Addr(&monitor::g_monitors.rom_lock_table),
  };
  slots.push_back(TransitionStackSlot());
  return slots;
}

runtime::ThreadStack FromSavedContext(VmThread* t) {
  runtime::ThreadStack s;
  SavedContext* c = At<SavedContext>(t->saved_context);
  if (c == nullptr || c->fp == 0) return s;
  s.saved_registers = c->regs;
  s.fp = c->fp;
  s.return_address = c->resume;
  s.sp = t->saved_context + sizeof(SavedContext);
  return s;
}

}  // namespace

void ThreadHeapRoots::StaticReferences(uint32_t** begin, uint32_t** end) {
  *begin = begin_;
  *end = end_;
}

void ThreadHeapRoots::ForEachThread(runtime::ThreadStackVisitor* visitor) {
  // The other threads are read out of the scheduler's statics first: those statics are roots of
  // the current thread, and a visitor may rewrite a root slot (the compactor threads it), after
  // which the slot no longer holds the thread table or the host thread.
  VmThread* cur = Current();
  std::vector<uint32_t> others;
  if (g_sched.thread_table != 0) {
    int32_t n = At<ArrayHeader>(g_sched.thread_table)->length;
    for (int32_t i = 0; i < n; ++i) others.push_back(Word(g_sched.thread_table + kArrayElementsOffset + 4 * static_cast<uint32_t>(i)));
  }
  others.push_back(Addr(g_sched.host));

  std::vector<uint32_t> statics = StaticSlots();
  statics.insert(statics.end(), extra_.begin(), extra_.end());
  std::vector<runtime::TransitionRecordView> records;
  // The current thread: its records newest first, each owning the entries up to the next link.
  uint32_t end = Mivo_nativeCallStateAdr;
  for (uint32_t r = mivo_tf_base != 0 ? mivo_tf_current : 0; r != 0; r = LinkOf(r)->previous) {
    records.push_back({At<uint32_t>(r), At<uint32_t>(r + sizeof(TransitionRecord)), At<uint32_t>(end)});
    end = r - sizeof(TransitionLink);
  }
  records.push_back({g_no_frames, statics.data(), statics.data() + statics.size()});
  runtime::ThreadStack current;
  current.records = records.data();
  current.record_count = records.size();
  visitor->VisitThread(current);
  for (uint32_t a : others) {
    VmThread* t = At<VmThread>(a);
    if (t == nullptr || t == cur || t->saved_context == 0) continue;
    if (t->state != kThreadWaiting && t->state != kThreadReady && t->state != kThreadRunning) continue;
    visitor->VisitThread(FromSavedContext(t));
  }
}

}  // namespace mivo::threads
