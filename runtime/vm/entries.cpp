// Bodies of the object-model entries of compiled code (entries.S). Each runs inside mivo_rt_call:
// r0-r2 of the compiled caller are its arguments and its answer goes back through the resume
// registers. Allocation may collect; throws unwind from the compiled caller.
#include "runtime/exceptions/throw.h"
#include "runtime/heap/heap.h"
#include "runtime/heap/type_checks.h"
#include "runtime/native/mutf8.h"
#include "runtime/threads/scheduler.h"
#include "runtime/threads/vm.h"
#include "runtime/vm/vm.h"

using namespace mivo;
using namespace mivo::threads;

extern "C" {

extern uint32_t mivo_lookup_interface_class;

// The allocation window through which entries.S carves new objects; the VM's heap keeps it.
runtime::AllocationWindow mivo_alloc_window;

// Leaf fast paths (entries.S calls them on the compiled caller's stack): 0 sends the caller to
// the body below.
uint32_t mivo_alloc_object_fast(uint32_t cls) { return vm::Heap().allocObjectFast(cls); }

uint32_t mivo_alloc_array_fast(uint32_t length, uint32_t array_class) {
  return vm::Heap().allocArrayFast(static_cast<int32_t>(length), array_class);
}

void mivo_alloc_object_body(uint32_t cls, uint32_t, uint32_t) {
  SetResult(vm::Heap().allocObject(cls));
}

void mivo_alloc_array_body(uint32_t length, uint32_t array_class, uint32_t) {
  SetResult(vm::Heap().allocArray(static_cast<int32_t>(length), array_class));
}

void mivo_check_cast_body(uint32_t object, uint32_t cls, uint32_t) {
  SetResult(runtime::CheckCast(object, cls, vm::Hooks()));
}

void mivo_instance_of_body(uint32_t object, uint32_t cls, uint32_t) {
  SetResult(runtime::InstanceOf(object, cls) ? 1 : 0);
}

void mivo_store_array_element_body(uint32_t array, uint32_t index, uint32_t value) {
  runtime::StoreArrayElement(array, static_cast<int32_t>(index), value, vm::Hooks());
}

// The answer goes to ip through the saved context's scratch word; r0-r3 stay as they were.
void mivo_lookup_interface_body(uint32_t receiver, uint32_t, uint32_t) {
  uint32_t table = runtime::LookupInterface(receiver, mivo_lookup_interface_class, vm::Hooks());
  At<SavedContext>(Current()->saved_context)->scratch = table;
}

// A native method that the build does not define (its stub's native word links as 0).
void mivo_missing_native_body(uint32_t, uint32_t, uint32_t) {
  uint32_t message = native::ToString(reinterpret_cast<const uint8_t*>("native method not implemented"));
  exceptions::Throw(exceptions::NewThrowable(g_types.error, message));
}

}
