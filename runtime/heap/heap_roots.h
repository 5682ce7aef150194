// The roots of the heap as the collector and the compactor see them: the image's reference
// statics and the stacks of the threads. The threads component implements HeapRoots; the heap
// walks what it describes and never looks at thread objects itself.
//
// A thread's stack, innermost first:
//   - the compiled frames reachable from its saved context (fp, the return address into the
//     innermost compiled frame, sp at that call, and the six callee-saved registers r4-r9 as
//     the context saved them), then
//   - for the current thread, its transition records, newest first: each record holds the state
//     of compiled code at a call into native code (words 0-5 r4-r9, 6 fp, 7 sp, 8 the return
//     address) and owns the native reference stack entries pushed after it.
// A frame pointer of 0 ends a run of compiled frames.
//
// Compiled frame layout (relative to a frame pointer F): F - 4 the return address into the
// caller, F - 8 the frame word, F - 12 the caller's F, below that the R saved callee-saved
// registers, r(3 + R) at F - 16 down to r4 at F - 12 - 4R, where R = min(6, (F - 12 - S) / 4) and S
// is the stack pointer at the frame's call. A frame whose F equals S is a native-call trampoline
// frame: r4-r9 at F .. F + 20, the caller's F at F + 24, the return address at F + 32, the
// caller's S at F plus the word at F.
//
// Native reference stack entries: an entry is the address of a slot that holds a reference, or
// -1 followed by the address of a derived-pointer variable and the object it points into, or the
// address of a slot run with bit 0 set (a native scope of any size): a run is word 0 the number
// of slots in use, word 1 the address of the next run (0: the last), then the slots.
//
// Everything here is read and rewritten in place: the compactor updates the saved register
// words, stack words and native slots, so every pointer below must address the real storage.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/heap/heap_memory.h"

namespace mivo::runtime {

constexpr uint32_t kSavedRegisterCount = 6;        // r4-r9
constexpr uint32_t kTransitionRecordWords = 9;
constexpr uint32_t kTransitionFp = 6;
constexpr uint32_t kTransitionSp = 7;
constexpr uint32_t kTransitionReturnAddress = 8;
constexpr uint32_t kDerivedPointerEntry = 0xFFFFFFFF;  // -1: a three-entry derived pointer
constexpr uint32_t kSlotRunEntryTag = 1;               // bit 0: the entry names a slot run
constexpr uint32_t kSlotRunHeaderWords = 2;

// Calls visit(slot) for every slot of the runs a tagged entry names.
template <typename Visit>
void ForEachSlotOfRuns(uint32_t entry, Visit visit) {
  for (uint32_t run = entry & ~kSlotRunEntryTag; run != 0; run = WordPtr(run)[1]) {
    uint32_t* words = WordPtr(run);
    for (uint32_t i = 0; i < words[0]; ++i) visit(&words[kSlotRunHeaderWords + i]);
  }
}

struct TransitionRecordView {
  uint32_t* record;       // nine words
  uint32_t* refs_begin;   // its native reference stack entries [begin, end)
  uint32_t* refs_end;
};

struct ThreadStack {
  uint32_t* saved_registers = nullptr;  // r4-r9 of the saved context; null when fp is 0
  uint32_t fp = 0;                      // innermost compiled frame, 0 for none
  uint32_t return_address = 0;          // where the innermost compiled frame resumes
  uint32_t sp = 0;                      // its stack pointer at that call
  const TransitionRecordView* records = nullptr;  // newest first
  size_t record_count = 0;
};

class ThreadStackVisitor {
 public:
  virtual ~ThreadStackVisitor() = default;
  virtual void VisitThread(const ThreadStack& stack) = 0;
};

class HeapRoots {
 public:
  virtual ~HeapRoots() = default;
  // The image's reference statics, [begin, end) (VmStartupParams words 72 and 76).
  virtual void StaticReferences(uint32_t** begin, uint32_t** end) = 0;
  // Visits every thread that has run (never-started threads have no frames), the current
  // thread (with its transition records) and the host thread.
  virtual void ForEachThread(ThreadStackVisitor* visitor) = 0;
};

}  // namespace mivo::runtime
