// Walks a thread's stack (heap_roots.h) and reports every slot that holds a reference: the
// register and stack words the code maps name in each compiled frame, and the native reference
// stack entries of each transition record. Shared by the collector (reads the slots) and the
// compactor (rewrites them).
#pragma once

#include <cstdint>

#include "records/codemap/code_map.h"
#include "runtime/heap/heap_roots.h"
#include "runtime/heap/runtime_hooks.h"

namespace mivo::runtime {

class FrameSlotVisitor {
 public:
  virtual ~FrameSlotVisitor() = default;
  // A register or stack word that holds a reference. `from_transition` is set for a register
  // value whose only home is a transition record: native code may hold it in a machine register,
  // so the object must not move. Each slot is reported once per walk.
  virtual void VisitSlot(uint32_t* slot, bool from_transition) = 0;
  // A native reference stack entry: the address of a slot holding a reference.
  virtual void VisitNativeSlot(uint32_t* slot) = 0;
  // A derived pointer: *variable points into the object held in *object_slot.
  virtual void VisitDerived(uint32_t* variable, uint32_t* object_slot) = 0;
};

// Reports every reference slot of `stack`. A frame whose map names a register the frame did not
// save, or whose return address no registered map covers, is the fatal error "MarkStack".
void WalkThreadStack(const ThreadStack& stack, CodeMapRegistry& maps, RuntimeHooks& hooks,
                     FrameSlotVisitor* visitor);

}  // namespace mivo::runtime
