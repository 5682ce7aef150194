// The thread side of the heap's roots: every thread's compiled frames (from its saved context,
// or for the current thread from its transition records) and native reference stacks, and the
// run-time's own statics that refer to heap objects.
//
// The current thread is walked only through its transition records: a run-time call records its
// caller there (and copies the record's registers back into its saved context when the call
// returns), so the compactor's updates reach the registers that resume it. The statics are
// reported as the native reference entries of an extra record without frames.
#pragma once

#include <vector>

#include "runtime/heap/heap_roots.h"

namespace mivo::threads {

class ThreadHeapRoots : public runtime::HeapRoots {
 public:
  // The image's reference statics [begin, end).
  ThreadHeapRoots(uint32_t* statics_begin, uint32_t* statics_end) : begin_(statics_begin), end_(statics_end) {}
  void StaticReferences(uint32_t** begin, uint32_t** end) override;
  void ForEachThread(runtime::ThreadStackVisitor* visitor) override;
  // Further words that hold references (addresses of the words): the VM's own statics and the
  // image's reference statics that lie outside [begin, end).
  void AddSlots(const std::vector<uint32_t>& slots) { extra_.insert(extra_.end(), slots.begin(), slots.end()); }

 private:
  uint32_t* begin_;
  uint32_t* end_;
  std::vector<uint32_t> extra_;
};

}  // namespace mivo::threads
