// Natives of the run-time's own Java classes (com.mivo.vm: VmRuntime, Monitor, VmThread,
// ThreadScheduler, HeapAllocator, MethodTable). Their JNI symbols are stubs in entries.S that
// enter these bodies like run-time calls, so a body may allocate, throw, block or switch threads;
// it answers through SetResult before it blocks.
#include <cstdio>
#include <string>

#include "runtime/exceptions/throw.h"
#include "runtime/monitor/monitor.h"
#include "runtime/native/mutf8.h"
#include "runtime/threads/scheduler.h"
#include "runtime/threads/vm_thread.h"
#include "runtime/vm/image.h"
#include "runtime/vm/vm.h"

using namespace mivo;
using namespace mivo::threads;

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
void mivo_n_identity_hash(uint32_t o, uint32_t, uint32_t) {
  NullCheck(o);
  SetResult(static_cast<uint32_t>(monitor::IdentityHashCode(o)));
}
void mivo_n_holds_lock(uint32_t o, uint32_t, uint32_t) {
  NullCheck(o);
  SetResult(monitor::HoldsLock(o) ? 1 : 0);
}
void mivo_n_inflate_lock(uint32_t o, uint32_t create, uint32_t) {
  NullCheck(o);
  SetResult(monitor::InflateLock(o, create != 0));
}
// System.exit: the slice that is running ends at once with -3 and the host reads the code.
void mivo_n_request_exit(uint32_t code, uint32_t, uint32_t) {
  vm::g_vm.exit_code = static_cast<int32_t>(code);
  vm::g_vm.exit_requested = 1;
  g_sched.vm_finished = 1;
  Pause();
}
void mivo_n_device_state(uint32_t, uint32_t, uint32_t) { SetResult(vm::g_vm.device_state); }
void mivo_n_swap_device_state(uint32_t o, uint32_t, uint32_t) {
  SetResult(vm::g_vm.device_state);
  vm::g_vm.device_state = o;
}
void mivo_n_set_stdout(uint32_t stream, uint32_t, uint32_t) {
  if (vm::g_vm.stdout_slot != 0) Word(vm::g_vm.stdout_slot) = stream;
}
void mivo_n_set_stderr(uint32_t stream, uint32_t, uint32_t) {
  if (vm::g_vm.stderr_slot != 0) Word(vm::g_vm.stderr_slot) = stream;
}
void mivo_n_stack_trace_entry(uint32_t t, uint32_t n, uint32_t) {
  SetResult(exceptions::StackTraceEntry(t, static_cast<int32_t>(n)));
}
void mivo_n_class_flags(uint32_t c, uint32_t, uint32_t) {
  NullCheck(c);
  SetResult(At<ClassObject>(c)->flags);
}
void mivo_n_class_component(uint32_t c, uint32_t, uint32_t) {
  NullCheck(c);
  SetResult(At<ClassObject>(c)->super_class);
}
void mivo_n_class_instance_size(uint32_t c, uint32_t, uint32_t) {
  NullCheck(c);
  SetResult(static_cast<uint32_t>(At<ClassObject>(c)->instance_size));
}
void mivo_n_set_rom_lock_table(uint32_t table, uint32_t, uint32_t) {
  NullCheck(table);
  monitor::g_monitors.rom_lock_table = table;
}
void mivo_n_set_exception_trace(uint32_t on, uint32_t, uint32_t) { vm::SetExceptionTrace(on != 0); }

// --- Monitor
void mivo_n_monitor_notify(uint32_t m, uint32_t, uint32_t) {
  CheckOwner(At<Monitor>(m));
  monitor::Notify(At<Monitor>(m));
}
void mivo_n_monitor_notify_all(uint32_t m, uint32_t, uint32_t) {
  CheckOwner(At<Monitor>(m));
  monitor::NotifyAll(At<Monitor>(m));
}
void mivo_n_monitor_wait(uint32_t m, uint32_t lo, uint32_t hi, uint32_t interruptible) {
  CheckOwner(At<Monitor>(m));
  monitor::Wait(At<Monitor>(m), static_cast<int64_t>(Join64(lo, hi)), interruptible != 0);
}

// --- VmThread
void mivo_n_current(uint32_t, uint32_t, uint32_t) { SetResult(mivo_current_thread); }
void mivo_n_register(uint32_t vm, uint32_t, uint32_t) {
  NullCheck(vm);
  RegisterVmThread(At<VmThread>(vm));
}
void mivo_n_start(uint32_t vm, uint32_t yield, uint32_t) {
  NullCheck(vm);
  StartThread(At<VmThread>(vm), yield != 0);
}
void mivo_n_interrupt(uint32_t vm, uint32_t, uint32_t) {
  NullCheck(vm);
  Interrupt(At<VmThread>(vm));
}
void mivo_n_interrupted(uint32_t, uint32_t, uint32_t) { SetResult(TestAndClearInterrupted() ? 1 : 0); }
void mivo_n_sleep(uint32_t lo, uint32_t hi, uint32_t) { SleepCurrent(static_cast<int64_t>(Join64(lo, hi))); }
void mivo_n_yield(uint32_t, uint32_t, uint32_t) { YieldThread(); }
void mivo_n_join(uint32_t vm, uint32_t lo, uint32_t hi, uint32_t nanos) {
  NullCheck(vm);
  JoinThread(At<VmThread>(vm), static_cast<int64_t>(Join64(lo, hi)), static_cast<int32_t>(nanos));
}

// --- ThreadScheduler
void mivo_n_thread_context(uint32_t, uint32_t, uint32_t) { SetResult(Current()->context); }
void mivo_n_count_alive(uint32_t, uint32_t, uint32_t) { SetResult(static_cast<uint32_t>(CountAlive())); }

// --- HeapAllocator
void mivo_n_run_collector(uint32_t, uint32_t, uint32_t) { vm::Heap().runCollector(); }
void mivo_n_free_memory(uint32_t, uint32_t, uint32_t) { SetResult(vm::Heap().freeMemory()); }
void mivo_n_total_memory(uint32_t, uint32_t, uint32_t) { SetResult(vm::Heap().totalMemory()); }
void mivo_n_shrink_array(uint32_t array, uint32_t length, uint32_t) {
  if (array != 0 && (Word(Word(array) - 4) & kElementDescriptorArray) != 0) {
    array = vm::Heap().shrinkArray(array, static_cast<int32_t>(length));
  }
  SetResult(array);
}
void mivo_n_set_pinned_mode(uint32_t, uint32_t, uint32_t) { vm::Heap().setPinnedMode(); }
void mivo_n_is_pinned(uint32_t o, uint32_t, uint32_t) {
  SetResult(o != 0 && runtime::HeapAllocator::isPinned(o) ? 1 : 0);
}

// --- MethodTable
void mivo_n_qualified_name(uint32_t pc, uint32_t, uint32_t) {
  std::string name = vm::QualifiedName(pc);
  SetResult(name.empty() ? 0 : native::ToString(reinterpret_cast<const uint8_t*>(name.c_str())));
}

}
