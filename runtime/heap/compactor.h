// The compactor: slides the live objects of each chunk together after a collection, moving
// objects that fit into the gaps in front of immovable ones, and updates every reference by
// threading (each reference to an object is chained through the object's status word and
// rewritten once the object's new address is known), in two passes, without a forwarding table.
//
// Runs only right after a collection (every object in the heap is live). Pinned objects and
// objects held by a register value of a transition record (native code may hold them in machine
// registers) stay where they are. It allocates nothing: the gap table is a pinned int[18] made
// when the compactor is created. Afterwards every status word is as before, the free list runs
// in the order the gaps were found, and bytesUsed is the sum of the live objects' sizes.
#pragma once

#include <cstdint>

#include "records/codemap/code_map.h"
#include "runtime/heap/heap.h"
#include "runtime/heap/heap_roots.h"

namespace mivo::runtime {

constexpr uint32_t kGapEntries = 6;  // triples of (size, address, sequence number)

class Compactor : public HeapService {
 public:
  // Borrows everything. Allocates the gap table (pinned, high mode) of `int_array_class`;
  // created() tells whether that worked.
  Compactor(HeapAllocator& heap, HeapRoots& roots, CodeMapRegistry& maps, Address int_array_class);
  bool created() const { return heap_.rootBlock().gap_table != 0; }

  void Run() override { compact(); }
  void compact();

  uint32_t movedCount() const { return moved_; }
  uint32_t fixedCount() const { return fixed_; }
  uint32_t runCount() const { return runs_; }

  // The slot joins the chain of the object it holds (unless that object never moves).
  static void threadSlot(uint32_t* slot);

 private:
  friend class CompactorWalk;
  void Prepare();
  void ThreadRoots();
  void PlaceObjects(bool move);
  Address Place(uint32_t size, Address* destination);
  void RestoreDerivedPointers();

  uint32_t addGap(Address address, uint32_t size, bool make_blocks);
  Address takeGap(uint32_t size);
  void flushGaps(bool make_blocks);
  void makeFreeBlock(Address address, uint32_t size, uint32_t sequence);
  uint32_t* GapEntry(uint32_t i) const;

  HeapAllocator& heap_;
  HeapRoots& roots_;
  CodeMapRegistry& maps_;
  uint32_t largest_gap_ = 0;
  uint32_t sequence_ = 0;
  uint32_t moved_ = 0;
  uint32_t fixed_ = 0;
  uint32_t runs_ = 0;
  uint32_t used_ = 0;
};

}  // namespace mivo::runtime
