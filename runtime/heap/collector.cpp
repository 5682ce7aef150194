#include "runtime/heap/collector.h"

#include "runtime/heap/frame_walk.h"

namespace mivo::runtime {
namespace {

inline bool IsMarked(Address object) { return (StatusOf(object) & kStatusMark) != 0; }

class MarkingVisitor : public FrameSlotVisitor, public ThreadStackVisitor {
 public:
  MarkingVisitor(Collector& collector, CodeMapRegistry& maps, RuntimeHooks& hooks)
      : collector_(collector), maps_(maps), hooks_(hooks) {}
  void VisitThread(const ThreadStack& stack) override { WalkThreadStack(stack, maps_, hooks_, this); }
  void VisitSlot(uint32_t* slot, bool) override { collector_.markObject(*slot); }
  void VisitNativeSlot(uint32_t* slot) override { collector_.markObject(*slot); }
  void VisitDerived(uint32_t*, uint32_t* object_slot) override { collector_.markObject(*object_slot); }

 private:
  Collector& collector_;
  CodeMapRegistry& maps_;
  RuntimeHooks& hooks_;
};

}  // namespace

Collector::Collector(HeapAllocator& heap, HeapRoots& roots, CodeMapRegistry& maps, Address reference_class)
    : heap_(heap), roots_(roots), maps_(maps), reference_class_(reference_class) {
  if (reference_class_ != 0) reference_depth_ = ClassDepth(reference_class_);
}

void Collector::registerReference(Address reference) {
  HeapRootBlock& roots = heap_.rootBlock();
  StoreWord(reference + kReferenceNextOffset, roots.reference_list);
  roots.reference_list = reference;
}

bool Collector::IsReferenceInstance(Address type_record) const {
  if (reference_class_ == 0 || reference_depth_ == 0 || reference_depth_ > kDisplayDepths) return false;
  return LoadWord(type_record + TypeRecordDisplayOffset(static_cast<int32_t>(reference_depth_))) == reference_class_;
}

void Collector::Enter(Address object) {
  SetStatus(object, StatusOf(object) | kStatusMark);
  markObject(ClassOfTypeRecord(TypeRecordOf(object)));
  uint32_t lock = LockWordOf(object);
  if ((lock & 1) == 0) markObject(lock);
}

// Pointer-reversal marking. `back` links to the parent's state: 0 at the root; an object
// address (32-aligned) when the parent is an object, whose type-record word then holds the
// cursor into its reference-offset table; an element address + 1 when the parent is an array,
// whose length word then holds 2 x length + 1 (odd, so the downward element scan finds it).
// In both cases the slot being visited holds the next `back` link.
void Collector::markObject(Address root) {
  if (root == 0 || IsMarked(root)) return;
  Address current = root;
  uint32_t back = 0;
  Address cursor = 0;  // object scan: address of the current offset halfword
  Address slot = 0;    // array scan: address of the element to look at next
  bool in_array = false;

enter:
  Enter(current);
  {
    Address type_record = TypeRecordOf(current);
    int32_t size_word = SizeWord(type_record);
    if (size_word < 0) {
      if (!HasReferenceElements(static_cast<uint32_t>(size_word))) goto retreat;
      uint32_t length = LoadWord(current + kArrayLengthOffset);
      StoreWord(current + kArrayLengthOffset, 2 * length + 1);
      slot = current + kArrayLengthOffset + 4 * length;
      in_array = true;
    } else {
      cursor = type_record + kTypeRecordRefMapStart;
      if (IsReferenceInstance(type_record)) cursor -= 2;  // skip the referent
      in_array = false;
    }
  }

scan:
  if (in_array) {
    for (;;) {
      uint32_t word = LoadWord(slot);
      if (word & 1) {  // the length word: every element is done
        StoreWord(slot, (word - 1) / 2);
        current = slot - kArrayLengthOffset;
        goto retreat;
      }
      if (word != 0 && !IsMarked(word)) {
        StoreWord(slot, back);
        back = slot + 1;
        current = word;
        goto enter;
      }
      slot -= 4;
    }
  } else {
    for (;;) {
      int16_t offset = LoadHalf(cursor);
      if (offset <= 0) {  // terminator -2n: the type record lies 22 + 2n above it
        StoreWord(current, cursor + 22u + static_cast<uint32_t>(-static_cast<int32_t>(offset)));
        goto retreat;
      }
      Address field = current + static_cast<uint32_t>(offset);
      Address child = LoadWord(field);
      if (child != 0 && !IsMarked(child)) {
        StoreWord(current, cursor);
        StoreWord(field, back);
        back = current;
        current = child;
        goto enter;
      }
      cursor -= 2;
    }
  }

retreat:
  if (back == 0) return;
  if (back & 1) {
    slot = back - 1;
    back = LoadWord(slot);
    StoreWord(slot, current);
    slot -= 4;
    in_array = true;
  } else {
    Address parent = back;
    cursor = LoadWord(parent);
    Address field = parent + static_cast<uint32_t>(LoadHalf(cursor));
    back = LoadWord(field);
    StoreWord(field, current);
    current = parent;
    cursor -= 2;
    in_array = false;
  }
  goto scan;
}

void Collector::markRange(const uint32_t* from, const uint32_t* to) {
  for (const uint32_t* p = from; p < to; ++p) markObject(*p);
}

void Collector::MarkRoots() {
  uint32_t* begin = nullptr;
  uint32_t* end = nullptr;
  roots_.StaticReferences(&begin, &end);
  markRange(begin, end);
  MarkingVisitor visitor(*this, maps_, heap_.hooks());
  roots_.ForEachThread(&visitor);
  HeapRootBlock& heap_roots = heap_.rootBlock();
  markObject(heap_roots.out_of_memory);
  markObject(heap_roots.gap_table);
  markRange(heap_roots.locals, heap_roots.locals + heap_roots.local_count);
}

void Collector::ClearWeakReferences() {
  uint32_t* link = &heap_.rootBlock().reference_list;
  while (*link != 0) {
    Address reference = *link;
    Address next = LoadWord(reference + kReferenceNextOffset);
    if (!IsMarked(reference)) {
      // A dead Reference leaves the list too: the sweep frees it.
      *link = next;
      continue;
    }
    Address referent = LoadWord(reference + kReferenceReferentOffset);
    if (referent == 0 || !IsMarked(referent)) {
      StoreWord(reference + kReferenceReferentOffset, 0);
      *link = next;
      continue;
    }
    link = WordPtr(reference + kReferenceNextOffset);
  }
}

void Collector::runFinalization() {
  bool was_running = finalizers_running_;
  finalizers_running_ = true;
  uint32_t* link = &heap_.rootBlock().finalizable_list;
  while (*link != 0) {
    Address object = *link;
    uint32_t* next_link = WordPtr(object + HeapAllocator::FinalizationLinkOffset(ClassOf(object)));
    if (IsMarked(object)) {
      link = next_link;
      continue;
    }
    *link = *next_link;
    *next_link = 0;
    heap_.hooks().RunFinalizer(object);
  }
  finalizers_running_ = was_running;
}

void Collector::Sweep() {
  uint32_t used = heap_.bytesUsed();
  Address head = 0;
  Address tail = 0;
  auto close_run = [&](Address run_start, Address run_end) {
    StoreWord(run_start, run_start + 16);
    StoreWord(run_start + 4, 0);
    StoreWord(run_start + offsetof(FreeBlock, next), 0);
    StoreWord(run_start + offsetof(FreeBlock, size), run_end - run_start);
    if (tail == 0) {
      head = run_start;
    } else {
      StoreWord(tail + offsetof(FreeBlock, next), run_start);
    }
    tail = run_start;
  };
  for (Address chunk = heap_.chunkList(); chunk != 0; chunk = ChunkAt(chunk)->next) {
    HeapChunkRecord* record = ChunkAt(chunk);
    record->pinned_home = 0;
    Address end = record->start + record->size;
    Address run = 0;
    for (Address object = record->start; object < end;) {
      Address next = NextObject(object);
      uint32_t status = StatusOf(object);
      bool free_block = IsFreeBlock(object);
      if (!free_block && (status & kStatusMark)) {
        SetStatus(object, status & ~kStatusMark);
        if (PinCount(status) != 0) record->pinned_home = 1;
        if (run != 0) close_run(run, object);
        run = 0;
      } else {
        if (!free_block) used -= next - object;
        if (run == 0) run = object;
      }
      object = next;
    }
    if (run != 0) close_run(run, end);
  }
  if (tail != 0) StoreWord(tail + offsetof(FreeBlock, next), heap_.sentinel());
  heap_.setFreeList(head != 0 ? head : heap_.sentinel());
  heap_.freeListRebuilt(used);
}

void Collector::collect() {
  if (heap_.collecting()) return;  // a finalizer asked for a collection: refused
  heap_.setCollecting(true);
  ++collection_count_;
  MarkRoots();
  ClearWeakReferences();
  runFinalization();
  Sweep();
  heap_.setCollecting(false);
}

}  // namespace mivo::runtime
