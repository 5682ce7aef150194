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

namespace {

constexpr int32_t kMaxDimensions = 255;  // u1 dimensions of the multianewarray instruction

// The array of `counts[0]` elements of `cls`, each (below the last dimension) an array made the
// same way from the component class. May collect.
uint32_t NewMultiArray(uint32_t cls, const int32_t* counts, int32_t dimensions) {
  NativeRefs refs;
  uint32_t outer = vm::Heap().allocArray(counts[0], cls);
  refs.Push(&outer);
  if (dimensions > 1) {
    uint32_t component = At<ClassObject>(cls)->super_class;
    for (int32_t i = 0; i < counts[0]; ++i) {
      uint32_t inner = NewMultiArray(component, counts + 1, dimensions - 1);
      Word(outer + kArrayElementsOffset + 4 * static_cast<uint32_t>(i)) = inner;
    }
  }
  return outer;
}

}  // namespace

extern "C" {

extern uint32_t mivo_lookup_interface_class;

// Every count is checked before anything is allocated, as Java requires.
void mivo_multi_new_array_body(uint32_t cls, uint32_t dimensions, uint32_t counts_address) {
  int32_t n = static_cast<int32_t>(dimensions);
  if (n < 1 || n > kMaxDimensions) threads::Fatal("multianewarray dimensions", dimensions);
  int32_t counts[kMaxDimensions];
  for (int32_t k = 0; k < n; ++k) {
    counts[k] = static_cast<int32_t>(Word(counts_address + 4 * static_cast<uint32_t>(k)));
    if (counts[k] < 0) vm::Hooks().ThrowNew(runtime::JavaThrowable::kNegativeArraySizeException, nullptr);
  }
  SetResult(NewMultiArray(cls, counts, n));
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
