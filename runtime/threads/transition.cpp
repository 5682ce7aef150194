/*
 * Keeps transition records and native references in one upward-growing region and walks compiled
 * frames across the records. InitTransitionFrames lays out the base record; entry stubs then push
 * a link and a record above the references already there and pop them in reverse order.
 * mivo_tf_current names the newest record and Mivo_nativeCallStateAdr the end of the used part, so
 * opening or closing a record has to move both.
 */
#include "runtime/threads/transition.h"

#include "runtime/heap/heap_roots.h"

#include "runtime/threads/scheduler.h"
#include "runtime/threads/stacks.h"
#include "runtime/threads/vm.h"

extern "C" {
uint32_t mivo_tf_current = 0;
uint32_t mivo_tf_base = 0;
uint32_t mivo_pending_frame = 0;
uint32_t Mivo_nativeCallStateAdr = 0;
uint32_t Mivo_nativeCallStateLimit = 0;
}

namespace mivo::threads {

namespace {
uint32_t g_transition_stack = 0;  // the TransitionFrameStack (a root)
constexpr uint32_t kLinkBytes = sizeof(TransitionLink);
constexpr uint32_t kRecordBytes = sizeof(TransitionRecord);
}  // namespace

uint32_t BaseRecord() { return mivo_tf_base + kLinkBytes; }

void InitTransitionFrames() {
  NativeRefs refs;
  uint32_t tfs = NewObject(g_types.transition_frame_stack, true);
  refs.Push(&tfs);
  // Pinned, because base, limit and the globals below keep raw addresses into the array.
  uint32_t region = NewArray(g_types.byte_array, static_cast<int32_t>(g_config.transition_region), true);
  TransitionFrameStack* s = At<TransitionFrameStack>(tfs);
  s->region = region;
  s->base = region + kArrayElementsOffset;
  s->limit = s->base + g_config.transition_region;
  g_transition_stack = tfs;
  mivo_tf_base = s->base;
  Mivo_nativeCallStateLimit = s->limit;
  // The zero here ends every walk back through older records.
  LinkOf(BaseRecord())->previous = 0;
  LinkOf(BaseRecord())->catch_point = 0;
  ResetTransitionState();
  s->saved_current = mivo_tf_current;
  s->saved_ref_top = Mivo_nativeCallStateAdr;
}

uint32_t TransitionStackObject() { return g_transition_stack; }
uint32_t TransitionStackSlot() { return Addr(&g_transition_stack); }

bool InNativeCall() { return mivo_tf_base != 0 && mivo_tf_current != BaseRecord(); }

void ResetTransitionState() {
  mivo_tf_current = BaseRecord();
  // With fp 0 the walk finds no compiled frames here until a native call fills the record.
  Record(mivo_tf_current)->fp = 0;
  Mivo_nativeCallStateAdr = mivo_tf_current + kRecordBytes;
}

uint32_t SwapNativeFrameWord(uint32_t incoming) {
  uint32_t outgoing = mivo_pending_frame;
  mivo_pending_frame = incoming;
  return outgoing;
}

uint32_t& BaseCatchPoint() { return LinkOf(BaseRecord())->catch_point; }

namespace {

void StartSegment(FrameWalk* w, uint32_t record) {
  TransitionRecord* r = Record(record);
  w->record = record;
  w->fp = r->fp;
  // Return address minus one 4-byte ARM instruction: the call itself, not the instruction after
  // it.
  w->pc = r->lr - 4;
  w->sp = r->sp;
  for (int k = 0; k < 6; ++k) w->regs[k] = &r->regs[k];
}

}  // namespace

bool WalkFromRecord(FrameWalk* w, uint32_t record, bool pop) {
  while (record != 0) {
    if (Record(record)->fp != 0) {
      StartSegment(w, record);
      // Making this record current also cuts the reference stack back to empty for it, dropping
      // all newer records and their references.
      if (pop) {
        mivo_tf_current = record;
        Mivo_nativeCallStateAdr = record + kRecordBytes;
      }
      return true;
    }
    record = LinkOf(record)->previous;
  }
  w->fp = 0;
  return false;
}

bool WalkFromCurrentRecord(FrameWalk* w) {
  if (mivo_tf_base == 0) return false;
  return WalkFromRecord(w, mivo_tf_current, false);
}

bool WalkFromSavedContext(FrameWalk* w, uint32_t saved_context) {
  SavedContext* c = At<SavedContext>(saved_context);
  w->record = 0;
  w->fp = c->fp;
  w->pc = c->resume - 4;
  // The context lies on the thread's own stack, so the stack pointer at the call is just past it.
  w->sp = saved_context + sizeof(SavedContext);
  for (int k = 0; k < 6; ++k) w->regs[k] = &c->regs[k];
  return w->fp != 0;
}

bool WalkOut(FrameWalk* w, bool pop) {
  uint32_t f = w->fp;
  // Needs the old sp, so it must run before sp is overwritten below. With f = 1000 and sp = 980, n
  // is 2 and the registers are at 980 and 984; those from n up keep the location a younger frame
  // gave them.
  uint32_t n = SavedRegisterCount(f, w->sp);
  for (uint32_t k = 0; k < n; ++k) w->regs[k] = At<uint32_t>(f - 12 - 4 * (n - k));
  w->pc = Word(f + kFrameReturnAddress) - 4;
  w->sp = f;
  w->fp = Word(f + kFrameCallerFp);
  if (w->fp != 0) return true;
  // A switched-out thread has no open native call, hence no older record to continue with.
  if (w->record == 0) return false;
  return WalkFromRecord(w, LinkOf(w->record)->previous, pop);
}

void ForEachNativeReference(void (*visit)(void* ctx, uint32_t* slot), void* ctx) {
  if (mivo_tf_base == 0) return;
  // The newest record's references run to the top; each older record's stop at the link of the
  // next newer one, which line by line becomes the new end.
  uint32_t end = Mivo_nativeCallStateAdr;
  for (uint32_t record = mivo_tf_current; record != 0; record = LinkOf(record)->previous) {
    for (uint32_t a = record + kRecordBytes; a < end; a += 4) {
      uint32_t slot = Word(a);
      // A tagged word stands for runs of slots; an untagged one is the address of a single slot.
      if (slot & runtime::kSlotRunEntryTag) {
        runtime::ForEachSlotOfRuns(slot, [visit, ctx](uint32_t* run_slot) { visit(ctx, run_slot); });
      } else if (slot != 0) {
        visit(ctx, At<uint32_t>(slot));
      }
    }
    end = record - kLinkBytes;
  }
}

NativeRefs::~NativeRefs() { Mivo_nativeCallStateAdr -= 4 * count_; }

void NativeRefs::Push(uint32_t* slot) {
  if (mivo_tf_base == 0) return;  // VM start, before the region exists: nothing else is live yet
  if (Mivo_nativeCallStateAdr + 4 > Mivo_nativeCallStateLimit) Fatal("native reference stack overflow");
  Word(Mivo_nativeCallStateAdr) = Addr(slot);
  Mivo_nativeCallStateAdr += 4;
  count_ += 1;
}

}  // namespace mivo::threads

using namespace mivo::threads;

extern "C" void mivo_push_entry_link(uint32_t catch_point) {
  // The link starts at the current top, so references pushed earlier stay below it and still
  // belong to the previous record. Link and record take 44 bytes: in a 256-byte region the base
  // pair leaves 212, room for four nested pairs if no references are pushed.
  uint32_t link = Mivo_nativeCallStateAdr;
  if (link + 8 + 36 > Mivo_nativeCallStateLimit) Fatal("transition frame stack overflow");
  At<TransitionLink>(link)->previous = mivo_tf_current;
  At<TransitionLink>(link)->catch_point = catch_point;
  mivo_tf_current = link + 8;
  Record(mivo_tf_current)->fp = 0;
  Mivo_nativeCallStateAdr = mivo_tf_current + 36;
  EnterVmLimits();
}

extern "C" void mivo_set_base_catch(uint32_t point) { BaseCatchPoint() = point; }

extern "C" void mivo_pop_entry_link() {
  uint32_t link = mivo_tf_current - 8;
  mivo_tf_current = At<TransitionLink>(link)->previous;
  // Discards the record together with any references above it.
  Mivo_nativeCallStateAdr = link;
  if (!InNativeCall()) LeaveVmLimits();
}
