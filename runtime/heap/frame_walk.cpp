/*
 * Finds the reference slots of one thread by following its compiled frames outwards and asking the
 * code maps which words are live at each return address. A run of frames ends at a zero frame
 * pointer; the next transition record then supplies the registers, its native references are
 * reported, and the walk resumes at the frame it names. The register table links the frames: it
 * tells where an outer frame's register values were saved by frames further in.
 */
#include "runtime/heap/frame_walk.h"

namespace mivo::runtime {
namespace {

// The register table of the walk: where each of r4-r9 holds its value for the frame being
// scanned, and whether that slot was reported already (an inner frame that did not save a
// register leaves it in the same slot for the frames further out).
struct RegisterSlots {
  uint32_t* slot[kSavedRegisterCount] = {};
  bool from_transition[kSavedRegisterCount] = {};
  bool reported[kSavedRegisterCount] = {};

  void Set(uint32_t k, uint32_t* where, bool transition) {
    slot[k] = where;
    from_transition[k] = transition;
    reported[k] = false;
  }
};

void ScanFrame(uint32_t fp, uint32_t return_address, uint32_t sp, uint32_t saved, RegisterSlots& regs,
               CodeMapRegistry& maps, RuntimeHooks& hooks, FrameSlotVisitor* visitor) {
  for (uint32_t k = 0;; ++k) {
    uint32_t word = 0;
    if (maps.MapWordAt(return_address, k, &word) != MapStatus::kOk) hooks.Fatal("MarkStack");
    uint32_t bits = word & kMapWordBits;
    uint32_t first = 0;
    if (k == 0) {
      uint32_t registers = bits & kMapRegisterMask;
      // A frame may name only registers it saved itself: with two saved, just bits 0 and 1 may be
      // set.
      if ((registers >> saved) != 0) hooks.Fatal("MarkStack");
      for (uint32_t r = 0; r < kSavedRegisterCount; ++r) {
        if ((registers & (1u << r)) == 0 || regs.reported[r]) continue;
        if (regs.slot[r] == nullptr) hooks.Fatal("MarkStack");
        regs.reported[r] = true;
        visitor->VisitSlot(regs.slot[r], regs.from_transition[r]);
      }
      first = kMapFirstStackBit;
    }
    for (uint32_t b = first; b < kMapBitsPerWord; ++b) {
      if ((bits & (1u << b)) == 0) continue;
      // Stack words are numbered on across map words: bit 0 of the second word follows directly
      // after the last bit of the first.
      uint32_t stack_word = kMapBitsPerWord * k + b - kMapFirstStackBit;
      visitor->VisitSlot(WordPtr(sp + 4 * stack_word), false);
    }
    if ((word & kMapWordMore) == 0) return;
  }
}

void ScanNativeReferences(const TransitionRecordView& record, FrameSlotVisitor* visitor) {
  for (uint32_t* entry = record.refs_begin; entry < record.refs_end; ++entry) {
    if (*entry == kDerivedPointerEntry && entry + 2 < record.refs_end) {
      visitor->VisitDerived(WordPtr(entry[1]), entry + 2);
      // Together with the loop's own step this passes all three words, so the object slot is not
      // read again as an entry.
      entry += 2;
    } else if (*entry & kSlotRunEntryTag) {
      ForEachSlotOfRuns(*entry, [visitor](uint32_t* slot) { visitor->VisitNativeSlot(slot); });
    } else if (*entry != 0) {
      visitor->VisitNativeSlot(WordPtr(*entry));
    }
  }
}

}  // namespace

void WalkThreadStack(const ThreadStack& stack, CodeMapRegistry& maps, RuntimeHooks& hooks,
                     FrameSlotVisitor* visitor) {
  RegisterSlots regs;
  uint32_t fp = stack.fp;
  uint32_t pc = stack.return_address;
  uint32_t sp = stack.sp;
  if (fp != 0) {
    for (uint32_t k = 0; k < kSavedRegisterCount; ++k) regs.Set(k, stack.saved_registers + k, false);
  }
  size_t next_record = 0;
  for (;;) {
    while (fp != 0) {
      if (fp == sp) {
        // Native-call trampoline frame: all six registers saved at fp .. fp + 20.
        ScanFrame(fp, pc, sp, kSavedRegisterCount, regs, maps, hooks, visitor);
        for (uint32_t k = 0; k < kSavedRegisterCount; ++k) regs.Set(k, WordPtr(fp + 4 * k), false);
        uint32_t caller_sp = fp + LoadWord(fp);
        pc = LoadWord(fp + 32);
        fp = LoadWord(fp + 24);
        sp = caller_sp;
        continue;
      }
      // The distance is signed because a small frame gives a negative one: fp - sp of 8 yields -1
      // and so 0 registers, 20 yields 2, and 60 yields 12, cut to 6.
      int32_t room = static_cast<int32_t>(fp - 12 - sp) / 4;
      uint32_t saved = room < 0 ? 0 : room > 6 ? 6 : static_cast<uint32_t>(room);
      ScanFrame(fp, pc, sp, saved, regs, maps, hooks, visitor);
      // Done after the scan, because this save area holds the caller's values. With two saved,
      // they lie at fp - 20 and fp - 16.
      for (uint32_t k = 0; k < saved; ++k) regs.Set(k, WordPtr(fp - 12 - 4 * (saved - k)), false);
      sp = fp;
      pc = LoadWord(fp - 4);
      fp = LoadWord(fp - 12);
    }
    if (next_record == stack.record_count) return;
    const TransitionRecordView& record = stack.records[next_record++];
    fp = record.record[kTransitionFp];
    sp = record.record[kTransitionSp];
    pc = record.record[kTransitionReturnAddress];
    if (fp != 0) {
      // All six homes are replaced, so nothing from the previous run of frames carries over. The
      // transition flag lasts until a compiled frame saves the register on the stack.
      for (uint32_t k = 0; k < kSavedRegisterCount; ++k) regs.Set(k, record.record + k, true);
    }
    ScanNativeReferences(record, visitor);
  }
}

}  // namespace mivo::runtime
