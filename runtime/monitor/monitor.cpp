#include "runtime/monitor/monitor.h"

#include <cstddef>

#include "runtime/exceptions/throw.h"
#include "runtime/threads/scheduler.h"
#include "runtime/threads/transition.h"
#include "runtime/threads/vm.h"

namespace mivo::monitor {

using namespace mivo::threads;

MonitorStatics g_monitors;

static_assert(offsetof(ObjectHeader, lock) == 8, "switch.S's monitor entries take thin locks at +8");

int32_t IdentityHashCode(uint32_t object) {
  ObjectHeader* h = At<ObjectHeader>(object);
  int32_t hash = StatusIdentityHash(h->status);
  if (hash != 0) return hash;
  uint32_t y = g_monitors.hash_seed << 1;
  g_monitors.hash_seed = y | (((y >> 14) ^ (y >> 23)) & 1);
  if (StatusIdentityHash(h->status) == 0) {
    h->status = (h->status & 0xFF) | (g_monitors.hash_seed << kStatusHashShift);
  }
  return StatusIdentityHash(h->status);
}

namespace {

bool IsMonitor(uint32_t word) { return word != 0 && Word(word) == g_types.monitor; }

// The word that holds the object's lock state: its lock word, or its RomLockTable slot.
uint32_t* LockSlot(uint32_t object) {
  uint32_t* word = &At<ObjectHeader>(object)->lock;
  if ((*word & 1) == 0) return word;
  uint32_t k = *word >> 1;
  ArrayHeader* table = At<ArrayHeader>(g_monitors.rom_lock_table);
  if (table == nullptr || k >= static_cast<uint32_t>(table->length)) Fatal("image lock slot out of range", object);
  return At<uint32_t>(g_monitors.rom_lock_table + kArrayElementsOffset + 4 * k);
}

void CheckNull(uint32_t object) {
  if (object == 0) exceptions::ThrowNew(g_types.null_pointer);
}

void PushOwned(VmThread* t, Monitor* m) {
  m->next_owned = t->owned_monitors;
  t->owned_monitors = Addr(m);
}

void RemoveOwned(VmThread* t, Monitor* m) {
  for (uint32_t* slot = &t->owned_monitors; *slot != 0; slot = &At<Monitor>(*slot)->next_owned) {
    if (*slot == Addr(m)) {
      *slot = m->next_owned;
      m->next_owned = 0;
      return;
    }
  }
}

void TakeOwnership(Monitor* m, VmThread* t) {
  m->flags |= kMonitorOwned;
  m->owner = Addr(t);
  PushOwned(t, m);
}

// A Monitor for the current thread to install: its spare (left clean by DeflateIfUnshared) or a
// new one.
// May collect.
uint32_t TakeMonitor() {
  VmThread* t = Current();
  uint32_t spare = t->spare_monitor;
  if (spare == 0) return NewObject(g_types.monitor);
  t->spare_monitor = 0;
  return spare;
}

// After a release of the object's own lock: a Monitor nobody owns, enters or waits in goes back to
// thin, and becomes the current thread's spare unless it has one.
void DeflateIfUnshared(uint32_t* slot, Monitor* m) {
  if (m->flags != 0 || m->waiting != 0 || m->entry_queue != 0 || m->wait_set != 0) return;
  *slot = 0;
  m->count = 0;
  VmThread* t = Current();
  if (t->spare_monitor == 0) t->spare_monitor = Addr(m);
}

void AfterAcquire(VmThread* t) { At<Monitor>(t->continuation_ref)->count = static_cast<int16_t>(t->continuation_arg); }

void AfterWait(VmThread* t) {
  Monitor* m = At<Monitor>(t->continuation_ref);
  int32_t saved = static_cast<int16_t>(t->continuation_arg & 0xFFFF);
  bool timed = (t->continuation_arg >> 16) != 0;
  if (timed && m->wait_set != 0 && t->waiting_on == Addr(m)) DequeueWaiter(t, m);
  // Owned again or queued to enter from here on, either of which keeps m in the lock word.
  if (m->waiting != kMonitorWaitingForGood) m->waiting -= 1;
  if (Acquire(m, t, saved)) m->count = static_cast<int16_t>(saved);
  t->interruptible = 0;
}

}  // namespace

bool Acquire(Monitor* m, VmThread* t, int32_t count_after) {
  if (!(m->flags & kMonitorOwned)) {
    TakeOwnership(m, t);
    return true;
  }
  // A thread inside a native call cannot leave the processor to the owner.
  if (InNativeCall()) exceptions::ThrowNew(g_types.error);
  for (Monitor* mm = m; mm != nullptr;) {
    VmThread* o = At<VmThread>(mm->owner);
    if (o == nullptr || o->priority >= t->priority) break;
    mm->flags |= kMonitorRaised;
    SetEffectivePriority(o, t->priority);
    mm = At<Monitor>(o->entering);
  }
  EnqueueEntry(t, m);
  SetContinuation(t, AfterAcquire, static_cast<uint32_t>(count_after), Addr(m));
  BlockCurrent();
  return false;
}

void EnterAs(Monitor* m, VmThread* t) {
  if (m->owner == Addr(t)) {
    m->count += 1;
    return;
  }
  if (Acquire(m, t, 0)) m->count = 0;
}

void Release(Monitor* m) {
  VmThread* owner = At<VmThread>(m->owner);
  RemoveOwned(owner, m);
  if (m->flags & kMonitorRaised) {
    m->flags &= ~kMonitorRaised;
    int32_t p = owner->base_priority;
    for (uint32_t a = owner->owned_monitors; a != 0; a = At<Monitor>(a)->next_owned) {
      Monitor* other = At<Monitor>(a);
      if (other->entry_queue != 0 && At<VmThread>(other->entry_queue)->priority > p) {
        p = At<VmThread>(other->entry_queue)->priority;
      }
    }
    SetEffectivePriority(owner, p);
  }
  if (m->entry_queue != 0) {
    VmThread* f = At<VmThread>(m->entry_queue);
    DequeueEntry(f, m);
    f->entering = 0;
    m->owner = Addr(f);
    PushOwned(f, m);
    MakeReady(f);
  } else {
    m->owner = 0;
    m->flags &= ~kMonitorOwned;
  }
}

void Exit(Monitor* m) {
  if (m->owner != mivo_current_thread) exceptions::ThrowNew(g_types.illegal_monitor_state);
  if (m->count > 0) {
    m->count -= 1;
    return;
  }
  Release(m);
  // The release lets the scheduler choose; when nobody else wants the processor (no entrant was
  // handed the monitor, no equal or higher thread is ready) the choice is this thread again, so
  // the tick (its clock read, the sleeper scan) is left to the timer's next one.
  if (OthersWantProcessor()) YieldCurrent();
}

bool ExitIfOwner(Monitor* m) {
  if (m->owner != mivo_current_thread) return false;
  Exit(m);
  return true;
}

void Notify(Monitor* m) {
  if (m->owner != mivo_current_thread) exceptions::ThrowNew(g_types.illegal_monitor_state);
  if (m->wait_set == 0) return;
  VmThread* w = At<VmThread>(m->wait_set);
  DequeueWaiter(w, m);
  VmThread* owner = At<VmThread>(m->owner);
  if (w->priority > owner->priority) {
    SetEffectivePriority(owner, w->priority);
    m->flags |= kMonitorRaised;
  }
  RemoveTimeout(w);
  MakeReady(w);
}

void NotifyAll(Monitor* m) {
  if (m->owner != mivo_current_thread) exceptions::ThrowNew(g_types.illegal_monitor_state);
  while (m->wait_set != 0) Notify(m);
}

void Wait(Monitor* m, int64_t micros, bool interruptible) {
  VmThread* t = Current();
  if (m->owner != Addr(t)) exceptions::ThrowNew(g_types.illegal_monitor_state);
  int32_t saved = m->count;
  if (t->interrupted && interruptible) {
    SetResult(1);
    return;
  }
  if (InNativeCall()) exceptions::ThrowNew(g_types.error);
  t->interruptible = interruptible ? 1 : 0;
  // Counted until AfterWait: a notified thread is out of the wait set before it runs again, and
  // takes back this Monitor, which must still be the object's then.
  if (m->waiting != kMonitorWaitingForGood) m->waiting += 1;
  EnqueueWaiter(t, m);
  if (micros != 0) SetWakeUp(t, micros);
  Release(m);
  SetResult(0);
  SetContinuation(t, AfterWait, (static_cast<uint32_t>(saved) & 0xFFFF) | (micros != 0 ? 0x10000u : 0u), Addr(m));
  BlockCurrent();
}

bool HasWaiters(const Monitor* m) { return m->wait_set != 0; }

uint32_t InflateLock(uint32_t object, bool create) {
  CheckNull(object);
  uint32_t holder = *LockSlot(object);
  if (IsMonitor(holder)) return holder;
  if (!create) return 0;
  NativeRefs refs;
  refs.Push(&object);
  uint32_t m = TakeMonitor();
  holder = *LockSlot(object);
  if (holder != 0) {
    Monitor* monitor = At<Monitor>(m);
    TakeOwnership(monitor, At<VmThread>(holder));
    monitor->count = 0;
  }
  *LockSlot(object) = m;
  return m;
}

void MonitorEnter(uint32_t object) {
  CheckNull(object);
  uint32_t* slot = LockSlot(object);
  if (*slot == 0) {
    *slot = mivo_current_thread;
    return;
  }
  uint32_t m = IsMonitor(*slot) ? *slot : InflateLock(object, true);
  EnterAs(At<Monitor>(m), Current());
}

void MonitorExit(uint32_t object) {
  CheckNull(object);
  uint32_t* slot = LockSlot(object);
  if (*slot == mivo_current_thread) {
    *slot = 0;
    return;
  }
  if (IsMonitor(*slot)) {
    Monitor* m = At<Monitor>(*slot);
    Exit(m);
    DeflateIfUnshared(slot, m);
    return;
  }
  exceptions::ThrowNew(g_types.illegal_monitor_state);
}

bool HoldsLock(uint32_t object) {
  CheckNull(object);
  uint32_t holder = *LockSlot(object);
  if (holder == mivo_current_thread) return true;
  return IsMonitor(holder) && At<Monitor>(holder)->owner == mivo_current_thread;
}

uint32_t ReleaseForUnwind(uint32_t exception, uint32_t object) {
  uint32_t* slot = object != 0 ? LockSlot(object) : nullptr;
  bool held = false;
  if (slot != nullptr && *slot == mivo_current_thread) {
    *slot = 0;
    held = true;
  } else if (slot != nullptr && IsMonitor(*slot) && At<Monitor>(*slot)->owner == mivo_current_thread) {
    // No yield here: the unwinder's own C++ frames are live.
    Monitor* m = At<Monitor>(*slot);
    if (m->count > 0) {
      m->count -= 1;
    } else {
      Release(m);
      DeflateIfUnshared(slot, m);
    }
    held = true;
  }
  if (!held && exception != exceptions::g_core.out_of_memory) return exceptions::g_core.illegal_monitor_state;
  return exception;
}

}  // namespace mivo::monitor

using namespace mivo::monitor;

extern "C" {
void mivo_monitor_enter_body(uint32_t object, uint32_t, uint32_t) { MonitorEnter(object); }
void mivo_monitor_exit_body(uint32_t object, uint32_t, uint32_t) { MonitorExit(object); }
void mivo_object_wait_body(uint32_t object, uint32_t lo, uint32_t hi) {
  if (!HoldsLock(object)) mivo::exceptions::ThrowNew(mivo::threads::g_types.illegal_monitor_state);
  Wait(At<Monitor>(InflateLock(object, true)), static_cast<int64_t>(mivo::threads::Join64(lo, hi)), true);
}
void mivo_object_notify_body(uint32_t object, uint32_t all, uint32_t) {
  if (!HoldsLock(object)) mivo::exceptions::ThrowNew(mivo::threads::g_types.illegal_monitor_state);
  Monitor* m = At<Monitor>(InflateLock(object, true));
  if (all) {
    NotifyAll(m);
  } else {
    Notify(m);
  }
}
}
