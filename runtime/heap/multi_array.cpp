#include "runtime/heap/multi_array.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include "runtime/heap/heap_memory.h"
#include "records/object.h"

namespace mivo::runtime {

MultiArrayEntry g_multi_array_entry;

namespace {

// Every inner array is stored into its outer array as soon as it is made, so the outermost one,
// held by a local root, keeps them all while later allocations collect or compact; an array is
// found again through the element indices that lead to it.
Address ArrayAt(Address top, const int32_t* path, uint32_t level) {
  for (uint32_t k = 0; k < level; ++k) top = LoadWord(top + kArrayElementsOffset + 4 * static_cast<uint32_t>(path[k]));
  return top;
}

// Fills the array at `level` (reached through path[0..level-1]) with its inner arrays.
bool Fill(HeapAllocator& heap, const LocalRoot& top, const int32_t* counts, uint32_t dims, uint32_t level,
          int32_t* path) {
  if (level + 1 == dims) return true;
  for (int32_t i = 0; i < counts[level]; ++i) {
    Address here = ArrayAt(top.get(), path, level);
    Address component = LoadWord(ClassOf(here) + offsetof(ClassObject, super_class));
    Address inner = heap.allocArrayOrNull(counts[level + 1], component);
    if (inner == 0) return false;
    here = ArrayAt(top.get(), path, level);
    StoreWord(here + kArrayElementsOffset + 4 * static_cast<uint32_t>(i), inner);
    path[level] = i;
    if (!Fill(heap, top, counts, dims, level + 1, path)) return false;
  }
  return true;
}

// The whole array, or 0 when memory ran out; the root is gone either way.
Address BuildOrNull(HeapAllocator& heap, Address array_class, const int32_t* counts, uint32_t dims) {
  LocalRoot top(heap, heap.allocArrayOrNull(counts[0], array_class));
  if (top.get() == 0) return 0;
  int32_t path[kMaxArrayDimensions];
  return Fill(heap, top, counts, dims, 0, path) ? top.get() : 0;
}

}  // namespace

Address AllocMultiArray(HeapAllocator& heap, Address array_class, const int32_t* counts, uint32_t dims) {
  if (dims == 0 || dims > kMaxArrayDimensions) {
    heap.hooks().ThrowNew(JavaThrowable::kError, nullptr);
    return 0;
  }
  for (uint32_t k = 0; k < dims; ++k) {
    if (counts[k] < 0) {
      heap.hooks().ThrowNew(JavaThrowable::kNegativeArraySizeException, nullptr);
      return 0;
    }
  }
  // A throw never returns: it comes only after the build has let go of everything it held.
  Address array = BuildOrNull(heap, array_class, counts, dims);
  if (array == 0) heap.throwOutOfMemory();
  return array;
}

}  // namespace mivo::runtime

extern "C" void mivo_multi_anew_array_body(uint32_t array_class, uint32_t dims, uint32_t counts) {
  using namespace mivo::runtime;
  const MultiArrayEntry& entry = g_multi_array_entry;
  if (entry.heap == nullptr || entry.set_result == nullptr) {
    std::fprintf(stderr, "multianewarray: the VM has not wired its heap\n");
    std::abort();
  }
  // The counts lie in the caller's frame: they are copied before anything can move a stack.
  int32_t copied[kMaxArrayDimensions];
  uint32_t n = dims <= kMaxArrayDimensions ? dims : 0;
  for (uint32_t k = 0; k < n; ++k) copied[k] = static_cast<int32_t>(LoadWord(counts + 4 * k));
  entry.set_result(AllocMultiArray(*entry.heap, array_class, copied, n));
}
