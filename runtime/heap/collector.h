// The collector: non-moving mark and sweep over the heap's chunks.
//
// After marking, every object reachable from the roots (the image's reference statics, the
// thread stacks with their transition records and native reference stacks, the heap's local
// roots and the preallocated OutOfMemoryError) carries the mark bit and every object header is
// as it was before; no marked object points to an unmarked one except through a weak referent.
// Marking reverses pointers (no mark stack, no recursion along object graphs); it recurses only
// into the class object and the lock-word object of an object it enters.
//
// Weak references: Reference objects are registered in a list linked through their word +16,
// which must not be a reference field of the Reference class's map (the list is not a root).
// The referent is the Reference's first reference field (+12) and is not marked through.
//
// Finalization runs between marking and sweeping; objects a finalizer allocates are born
// marked, so the sweep of the same collection keeps them. Nothing is resurrected: an object
// whose finalizer ran is freed by the same sweep.
#pragma once

#include <cstdint>

#include "records/codemap/code_map.h"
#include "runtime/heap/heap.h"
#include "runtime/heap/heap_roots.h"

namespace mivo::runtime {

constexpr uint32_t kReferenceReferentOffset = 12;
constexpr uint32_t kReferenceNextOffset = 16;

class Collector : public HeapService {
 public:
  // Borrows everything; all must outlive the collector. `reference_class` may be 0.
  Collector(HeapAllocator& heap, HeapRoots& roots, CodeMapRegistry& maps, Address reference_class);

  void Run() override { collect(); }
  void RunFinalization() override { runFinalization(); }

  void collect();
  // Finalizes every unmarked object on the finalizable list (at VM stop nothing is marked).
  void runFinalization();
  void registerReference(Address reference);
  Address referenceList() const { return heap_.rootBlock().reference_list; }

  void markRange(const uint32_t* from, const uint32_t* to);
  void markObject(Address object);

  uint32_t collectionCount() const { return collection_count_; }
  bool finalizersRunning() const { return finalizers_running_; }

 private:
  void MarkRoots();
  void ClearWeakReferences();
  void Sweep();
  void Enter(Address object);
  bool IsReferenceInstance(Address type_record) const;

  HeapAllocator& heap_;
  HeapRoots& roots_;
  CodeMapRegistry& maps_;
  Address reference_class_;
  uint32_t reference_depth_ = 0;
  uint32_t collection_count_ = 0;
  bool finalizers_running_ = false;
};

}  // namespace mivo::runtime
