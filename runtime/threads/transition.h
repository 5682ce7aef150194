// Transition records and the native reference stack, and the walk over compiled frames that
// crosses them.
//
// Region layout (one region for the VM; the switching invariant keeps it per current thread):
//   base + 0    link of the base record: previous 0, catch point (set while a slice runs)
//   base + 8    the base record: filled by every native call and run-time call made at the
//               outermost level of the current thread
//   then        native references, then for every entry stub nested inside a native: a link
//               (previous record, catch point), its record, its native references ...
// A record whose saved fp is 0 has no compiled frames below it (host code, or a closed call).
// A native call is open exactly when the current record is not the base record.
#pragma once

#include <cstdint>

#include "runtime/threads/records.h"

namespace mivo::threads {

// VM start: the transition-frame stack with its region (256 bytes), made current. May collect.
void InitTransitionFrames();
uint32_t BaseRecord();
uint32_t TransitionStackObject();
uint32_t TransitionStackSlot();  // the address of the static that holds it (a root)
bool InNativeCall();
// The current record becomes the base record again, the native reference stack empty.
void ResetTransitionState();
// The pending native call-frame word, saved with each thread across switches.
uint32_t SwapNativeFrameWord(uint32_t incoming);
// The address of the catch point of the base link (used by the slice).
uint32_t& BaseCatchPoint();

// A position in the chain of compiled frames of one thread.
struct FrameWalk {
  uint32_t fp = 0;       // frame pointer of the frame (0: at the end)
  uint32_t pc = 0;       // the call site inside that frame
  uint32_t sp = 0;       // the stack pointer at that call
  uint32_t* regs[6] = {};  // where r4-r9 hold their values for this frame
  uint32_t record = 0;   // the transition record this segment started from (0: a saved context)
};

// Number of callee-saved registers a compiled frame saved: the frame pointer F and the stack
// pointer S at its call give min(6, (F - 12 - S) / 4).
inline uint32_t SavedRegisterCount(uint32_t fp, uint32_t sp) {
  uint32_t n = (fp - 12 - sp) / 4;
  return n < 6 ? n : 6;
}

// Starts at the newest record of the current thread (skipping records without compiled frames).
// Answers false when no compiled frame is found.
bool WalkFromCurrentRecord(FrameWalk* w);
// Starts at a switched-out thread's saved context.
bool WalkFromSavedContext(FrameWalk* w, uint32_t saved_context);
// Moves to the caller. At the end of a segment the next older record supplies the frame; with
// `pop` set the walk also makes that record current (the unwinder). Answers false at the end.
bool WalkOut(FrameWalk* w, bool pop);
// Starts the segment of record `record` (or an older one when it has no compiled frames).
bool WalkFromRecord(FrameWalk* w, uint32_t record, bool pop);

inline TransitionRecord* Record(uint32_t address) { return At<TransitionRecord>(address); }
inline TransitionLink* LinkOf(uint32_t record) { return At<TransitionLink>(record - 8); }

// Visits every reference slot of the native reference stacks of the current thread (the words
// between each record and the next link, or the top).
void ForEachNativeReference(void (*visit)(void* ctx, uint32_t* slot), void* ctx);

}  // namespace mivo::threads

extern "C" {
void mivo_push_entry_link(uint32_t catch_point);
void mivo_pop_entry_link();
void mivo_set_base_catch(uint32_t point);
extern uint32_t mivo_tf_base;
extern uint32_t mivo_pending_frame;
}
