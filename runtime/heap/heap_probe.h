// The tests' back door into the heap: checks every heap invariant and caps allocation, so an
// out-of-memory test can raise the cap step by step and see a clean failure at each step.
// Not for use by the VM itself.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/heap/heap.h"

namespace mivo::runtime {

struct HeapCensus {
  uint32_t objects = 0;
  uint32_t live_bytes = 0;   // rounded sizes of the blocks that are not free
  uint32_t free_blocks = 0;
  uint32_t free_bytes = 0;
};

class HeapProbe {
 public:
  explicit HeapProbe(HeapAllocator& heap) : heap_(heap) {}

  // Empty when every invariant holds, else a description of the first violation:
  // chunks tiled by 32-aligned blocks, free list well formed (FreeBlocks only, each once, every
  // free block listed, one contiguous run per chunk, ends at the sentinel), the rover rule,
  // bytesUsed equal to the rounded sizes of the blocks that are not free, no mark or
  // compaction bits left, every reference field null, outside the heap, or at an object start,
  // and the finalizable list made of live objects of finalisable classes.
  // `sorted` also asks for the order a sweep leaves (by chunk, then by address).
  std::string Verify(bool sorted = false) const;
  HeapCensus Census() const;

  // Allocations that would take bytesUsed above `bytes` fail as if the heap were full.
  void CapAllocation(uint32_t bytes) { heap_.setAllocationCap(bytes); }
  void Uncap() { heap_.setAllocationCap(0xFFFFFFFF); }

 private:
  HeapAllocator& heap_;
};

// Visits the reference fields (or reference elements) of an object: fn(slot address).
template <typename Fn>
void ForEachReferenceSlot(Address object, Fn fn) {
  Address type_record = TypeRecordOf(object);
  int32_t size_word = SizeWord(type_record);
  if (size_word < 0) {
    if (!HasReferenceElements(static_cast<uint32_t>(size_word))) return;
    uint32_t length = static_cast<uint32_t>(ArrayLength(object));
    for (uint32_t i = 0; i < length; ++i) fn(object + kArrayElementsOffset + 4 * i);
    return;
  }
  for (Address cursor = type_record + kTypeRecordRefMapStart;; cursor -= 2) {
    int16_t offset = LoadHalf(cursor);
    if (offset <= 0) return;
    fn(object + static_cast<uint32_t>(offset));
  }
}

}  // namespace mivo::runtime
