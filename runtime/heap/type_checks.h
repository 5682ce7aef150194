// Java's type tests over the type-record layout: instanceof, checkcast, the checked array
// store, the catch-clause test and interface lookup. All run on the VM thread; the throwing
// ones report through RuntimeHooks and answer as described when a (test) hook returns.
#pragma once

#include <cstdint>

#include "runtime/heap/heap_memory.h"
#include "runtime/heap/runtime_hooks.h"

namespace mivo::runtime {

// Class-level assignability: can a value of class `source` be stored where `target` is
// expected? Walks superclasses, interfaces and array components.
bool IsAssignableFrom(Address target, Address source);

bool InstanceOf(Address object, Address cls);
// The object, or 0 after a ClassCastException.
Address CheckCast(Address object, Address cls, RuntimeHooks& hooks);
// Stores `value` into a reference array after the type test and then the bound test.
void StoreArrayElement(Address array, int32_t index, Address value, RuntimeHooks& hooks);
bool CatchMatches(Address exception_type_record, Address catch_class);
// The receiver's InterfaceTable for `interface_class`; 0 after java.lang.Error.
Address LookupInterface(Address receiver, Address interface_class, RuntimeHooks& hooks);

inline bool IsArray(Address object) { return IsArrayObject(object); }

}  // namespace mivo::runtime
