// Deep copy of event payloads handed between native events and Java listeners.
#pragma once

#include "runtime/heap/heap.h"

namespace mivo::runtime {

struct DeepCopyClasses {
  Address string_class = 0;      // java.lang.String
  Address char_array_class = 0;  // char[]
  Address startup_object = 0;    // the VM start-up object: shared, never copied
};

// Copies `object` and everything it references: null, image objects (status bits 0-2 read 3)
// and the start-up object are shared; a String gets its own char[] holding only its characters;
// reference arrays and plain objects copy their references deeply; other arrays copy their
// bytes. Graphs with cycles are not supported (the copy recurses without a visited set).
// Answers 0 after an OutOfMemoryError. May collect.
Address DeepCopy(HeapAllocator& heap, Address object, const DeepCopyClasses& classes);

}  // namespace mivo::runtime
