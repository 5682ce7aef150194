// multianewarray: a whole array of arrays at once, every count checked before anything is
// allocated.
#pragma once

#include <cstdint>

#include "runtime/heap/heap.h"

namespace mivo::runtime {

// The most dimensions a multianewarray instruction may give.
constexpr uint32_t kMaxArrayDimensions = 255;

// new C[counts[0]]...[counts[dims - 1]] of the array class C (which has at least dims
// dimensions; levels beyond dims stay null). A negative count throws NegativeArraySizeException
// before any array is made, as the Java language asks; an array of length 0 gets no inner arrays.
// Answers 0 after a throw.
Address AllocMultiArray(HeapAllocator& heap, Address array_class, const int32_t* counts, uint32_t dims);

// What the run-time entry of compiled code needs from the VM: its allocator and the way a
// run-time entry hands its result to the compiled caller. The VM sets both at start-up.
struct MultiArrayEntry {
  HeapAllocator* heap = nullptr;
  void (*set_result)(uint32_t value) = nullptr;
};
extern MultiArrayEntry g_multi_array_entry;

}  // namespace mivo::runtime

// The body of VmRuntime_multiANewArray: r0 = the array class, r1 = the number of counts,
// r2 = the address of the counts (words, outermost first) in the caller's frame.
extern "C" void mivo_multi_anew_array_body(uint32_t array_class, uint32_t dims, uint32_t counts);
