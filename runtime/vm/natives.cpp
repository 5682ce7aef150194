// Natives of the run-time's own Java classes (com.mivo.vm: VmRuntime, Monitor, VmThread,
// ThreadScheduler, HeapAllocator, MethodTable, AsyncNative), rows of kind runtime in runtime/natives.def: the
// image's stubs enter them like run-time calls (mivo_rt_call), so a native may allocate, throw,
// block or switch threads; it answers through SetResult before it blocks.
#include <cstdio>
#include <string>

#include "runtime/exceptions/throw.h"
#include "runtime/monitor/monitor.h"
#include "runtime/native_prototypes.h"
#include "runtime/native/async_call.h"
#include "runtime/native/mutf8.h"
#include "runtime/threads/scheduler.h"
#include "runtime/threads/vm_thread.h"
#include "runtime/vm/image.h"
#include "runtime/vm/vm.h"

using namespace mivo;
using namespace mivo::threads;
using mivo::native::Ref;

namespace {

void NullCheck(uint32_t object) {
  if (object == 0) exceptions::ThrowNew(g_types.null_pointer);
}

void CheckOwner(Monitor* m) {
  NullCheck(Addr(m));
  if ((m->flags & kMonitorOwned) == 0 || m->owner != mivo_current_thread) {
    exceptions::ThrowNew(g_types.illegal_monitor_state);
  }
}

}  // namespace

extern "C" {

// --- VmRuntime
void Java_com_mivo_vm_VmRuntime_identityHashCode__Ljava_lang_Object_2(Ref o) {
  NullCheck(o);
  SetResult(static_cast<uint32_t>(monitor::IdentityHashCode(o)));
}
void Java_com_mivo_vm_VmRuntime_holdsLock__Ljava_lang_Object_2(Ref o) {
  NullCheck(o);
  SetResult(monitor::HoldsLock(o) ? 1 : 0);
}
void Java_com_mivo_vm_VmRuntime_inflateLock__Ljava_lang_Object_2Z(Ref o, uint32_t create) {
  NullCheck(o);
  SetResult(monitor::InflateLock(o, create != 0));
}
// System.exit: the slice that is running ends at once with -3 and the host reads the code.
void Java_com_mivo_vm_VmRuntime_requestExit__I(int32_t code) {
  vm::g_vm.exit_code = static_cast<int32_t>(code);
  vm::g_vm.exit_requested = 1;
  g_sched.vm_finished = 1;
  Pause();
}
void Java_com_mivo_vm_VmRuntime_deviceState__() { SetResult(vm::g_vm.device_state); }
void Java_com_mivo_vm_VmRuntime_swapDeviceState__Ljava_lang_Object_2(Ref o) {
  SetResult(vm::g_vm.device_state);
  vm::g_vm.device_state = o;
}
void Java_com_mivo_vm_VmRuntime_setStdout__Ljava_io_PrintStream_2(Ref stream) {
  if (vm::g_vm.stdout_slot != 0) Word(vm::g_vm.stdout_slot) = stream;
}
void Java_com_mivo_vm_VmRuntime_setStderr__Ljava_io_PrintStream_2(Ref stream) {
  if (vm::g_vm.stderr_slot != 0) Word(vm::g_vm.stderr_slot) = stream;
}
void Java_com_mivo_vm_VmRuntime_stackTraceEntry__Ljava_lang_Throwable_2I(Ref t, int32_t n) {
  SetResult(exceptions::StackTraceEntry(t, static_cast<int32_t>(n)));
}
void Java_com_mivo_vm_VmRuntime_isImageCode__I(int32_t pc) {
  uint32_t at = static_cast<uint32_t>(pc);
  uint32_t start = vm::ImageStart(), end = vm::ImageEnd();
  // Without a known end nothing counts as the image's: the answer decides what a suite may reach.
  SetResult(at != 0 && start != 0 && end != 0 && at >= start && at < end ? 1 : 0);
}
void Java_com_mivo_vm_VmRuntime_setRomLockTable___3Ljava_lang_Object_2(Ref table) {
  NullCheck(table);
  monitor::g_monitors.rom_lock_table = table;
}
void Java_com_mivo_vm_VmRuntime_setExceptionTrace__Z(uint32_t on) { vm::SetExceptionTrace(on != 0); }

// --- VmStartup
void Java_com_mivo_vm_VmStartup_current__() { SetResult(vm::g_vm.startup_object); }

// --- Monitor
void Java_com_mivo_vm_Monitor_notify__Lcom_mivo_vm_Monitor_2(Ref m) {
  CheckOwner(At<Monitor>(m));
  monitor::Notify(At<Monitor>(m));
}
void Java_com_mivo_vm_Monitor_notifyAll__Lcom_mivo_vm_Monitor_2(Ref m) {
  CheckOwner(At<Monitor>(m));
  monitor::NotifyAll(At<Monitor>(m));
}
void Java_com_mivo_vm_Monitor_wait__Lcom_mivo_vm_Monitor_2JZ(Ref m, uint32_t lo, uint32_t hi, uint32_t interruptible) {
  CheckOwner(At<Monitor>(m));
  monitor::Wait(At<Monitor>(m), static_cast<int64_t>(Join64(lo, hi)), interruptible != 0);
}

// --- VmThread
void Java_com_mivo_vm_VmThread_current__() { SetResult(mivo_current_thread); }
void Java_com_mivo_vm_VmThread_assignNumber__Lcom_mivo_vm_VmThread_2(Ref vm) {
  NullCheck(vm);
  RegisterVmThread(At<VmThread>(vm));
}
void Java_com_mivo_vm_VmThread_markService__Ljava_lang_Thread_2(Ref thread) {
  NullCheck(thread);
  VmThread* t = At<VmThread>(At<ThreadObject>(thread)->vm_thread);
  if (t->state == kThreadNew && t->table_index == -1) t->service = 1;
}
// A full thread table is memory the program ran out of: OutOfMemoryError, which Thread.start may
// throw like any allocation, and which a MIDlet that catches Error still catches.
void Java_com_mivo_vm_VmThread_start__Lcom_mivo_vm_VmThread_2Z(Ref vm, uint32_t yield) {
  NullCheck(vm);
  if (StartThread(At<VmThread>(vm), yield != 0)) return;
  uint32_t message = native::ToString(reinterpret_cast<const uint8_t*>("too many threads"));
  exceptions::Throw(exceptions::NewThrowable(g_types.out_of_memory, message));
}
void Java_com_mivo_vm_VmThread_interrupt__Lcom_mivo_vm_VmThread_2(Ref vm) {
  NullCheck(vm);
  Interrupt(At<VmThread>(vm));
}
void Java_com_mivo_vm_VmThread_interrupted__() { SetResult(TestAndClearInterrupted() ? 1 : 0); }
void Java_com_mivo_vm_VmThread_sleep__J(uint32_t lo, uint32_t hi) { SleepCurrent(static_cast<int64_t>(Join64(lo, hi))); }
void Java_com_mivo_vm_VmThread_yield__() { YieldThread(); }
void Java_com_mivo_vm_VmThread_join__Lcom_mivo_vm_VmThread_2JI(Ref vm, uint32_t lo, uint32_t hi, int32_t nanos) {
  NullCheck(vm);
  JoinThread(At<VmThread>(vm), static_cast<int64_t>(Join64(lo, hi)), static_cast<int32_t>(nanos));
}

// --- ThreadScheduler
void Java_com_mivo_vm_ThreadScheduler_getThreadContext__() { SetResult(Current()->context); }
void Java_com_mivo_vm_ThreadScheduler_setThreadContext__Ljava_lang_Object_2(Ref context) {
  Current()->context = context;
}
void Java_com_mivo_vm_ThreadScheduler_countAlive__() { SetResult(static_cast<uint32_t>(CountAlive())); }

// --- HeapAllocator
void Java_com_mivo_vm_HeapAllocator_runCollector__() { vm::Heap().runCollector(); }
void Java_com_mivo_vm_HeapAllocator_freeMemory__() { SetResult(vm::Heap().freeMemory()); }
void Java_com_mivo_vm_HeapAllocator_totalMemory__() { SetResult(vm::Heap().totalMemory()); }
void Java_com_mivo_vm_HeapAllocator_shrinkArray__Ljava_lang_Object_2I(Ref array, int32_t length) {
  if (array != 0 && (Word(Word(array) - 4) & kElementDescriptorArray) != 0) {
    array = vm::Heap().shrinkArray(array, static_cast<int32_t>(length));
  }
  SetResult(array);
}
void Java_com_mivo_vm_HeapAllocator_setPinnedMode__() { vm::Heap().setPinnedMode(); }
void Java_com_mivo_vm_HeapAllocator_isPinned__Ljava_lang_Object_2(Ref o) {
  SetResult(o != 0 && runtime::HeapAllocator::isPinned(o) ? 1 : 0);
}

// --- AsyncNative
void Java_com_mivo_vm_AsyncNative_step__() { mivo_async_step_body(0, 0, 0); }

// --- MethodTable
void Java_com_mivo_vm_MethodTable_qualifiedName__I(int32_t pc) {
  uint32_t made = 0;
  bool failed = false;
  {
    // The name's buffer is given back before a throw, which never returns.
    std::string name = vm::QualifiedName(pc);
    if (!name.empty()) {
      made = native::NewStringUtf8OrNull(reinterpret_cast<const uint8_t*>(name.c_str()), -1, false);
      failed = made == 0;
    }
  }
  if (failed) exceptions::Throw(exceptions::g_core.out_of_memory);
  SetResult(made);
}

}
