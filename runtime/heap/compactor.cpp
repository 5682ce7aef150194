/*
 * Moves live objects towards the start of their chunks, or into remembered gaps, and rewrites the
 * references to them. compact() prepares the headers, turns reference slots into chains, then runs
 * one placement walk twice: first to compute addresses, then to move. While this runs, a status
 * word with the prepared bit set is an object's real status; with the bit clear it is the address
 * of the slot chained last. Both walks share the gap table and must make identical choices, or
 * references would name places the objects never reach.
 */
#include "runtime/heap/compactor.h"

#include "runtime/heap/collector.h"
#include "runtime/heap/frame_walk.h"
#include "runtime/heap/heap_probe.h"
#include "runtime/heap/memory_ops.h"

namespace mivo::runtime {
namespace {

constexpr uint32_t kGapWords = 3;
constexpr uint32_t kStatusPrepared = kStatusMark;  // not yet threaded

// Gives every slot of an object's chain back the object's address and makes it immovable.
void FixObject(Address object) {
  if (object == 0) return;
  uint32_t status = StatusOf(object);
  if (status & kStatusFixed) return;
  while ((status & kStatusPrepared) == 0) {
    // The slot is the only holder of the rest of the chain, so its link is read before the slot is
    // overwritten.
    uint32_t* slot = WordPtr(status);
    status = *slot;
    *slot = object;
  }
  SetStatus(object, status | kStatusFixed);
}

// Rewrites every slot of the object's chain with its new address; answers the status word
// that ended the chain.
uint32_t UnthreadTo(Address object, Address new_address) {
  uint32_t status = StatusOf(object);
  while ((status & kStatusPrepared) == 0) {
    uint32_t* slot = WordPtr(status);
    status = *slot;
    *slot = new_address;
  }
  // The object's own status word still holds the chain's head here; the caller has to store the
  // returned status back.
  return status;
}

}  // namespace

class CompactorWalk : public FrameSlotVisitor, public ThreadStackVisitor {
 public:
  CompactorWalk(Compactor& compactor, bool restoring) : compactor_(compactor), restoring_(restoring) {}

  void VisitThread(const ThreadStack& stack) override {
    WalkThreadStack(stack, compactor_.maps_, compactor_.heap_.hooks(), this);
  }
  void VisitSlot(uint32_t* slot, bool from_transition) override {
    // By the restoring walk these slots hold final addresses; threading them again would leave
    // links that no later pass resolves.
    if (restoring_) return;
    if (from_transition) {
      // Tested before FixObject sets the bit, so an object held by several registers counts once
      // and one that Prepare fixed for its pins not at all.
      if (*slot != 0 && (StatusOf(*slot) & kStatusFixed) == 0) ++compactor_.fixed_;
      FixObject(*slot);
    } else {
      Compactor::threadSlot(slot);
    }
  }
  void VisitNativeSlot(uint32_t* slot) override {
    if (!restoring_) Compactor::threadSlot(slot);
  }
  void VisitDerived(uint32_t* variable, uint32_t* object_slot) override {
    if (*object_slot == 0) return;
    // The variable is kept as an offset while the object may move: base 0x1000 and pointer 0x1010
    // leave 0x10, and a new base of 0xF00 gives 0xF10. The subtraction precedes threading, which
    // replaces the base in the slot.
    if (restoring_) {
      *variable += *object_slot;
    } else {
      *variable -= *object_slot;
      Compactor::threadSlot(object_slot);
    }
  }

 private:
  Compactor& compactor_;
  bool restoring_;
};

Compactor::Compactor(HeapAllocator& heap, HeapRoots& roots, CodeMapRegistry& maps, Address int_array_class)
    : heap_(heap), roots_(roots), maps_(maps) {
  bool was_high = heap_.setHighMode(true);
  heap_.setPinnedMode();
  heap_.rootBlock().gap_table = heap_.allocArrayOrNull(kGapEntries * kGapWords, int_array_class);
  // The allocation can leave the heap in normal mode, so the caller's high mode is put back
  // explicitly.
  heap_.setHighMode(was_high);
}

// A slot may be threaded only once before its chain is rewritten: afterwards it holds a chain
// word, which a second call would take for an object address.
void Compactor::threadSlot(uint32_t* slot) {
  Address object = *slot;
  if (object == 0) return;
  uint32_t status = StatusOf(object);
  if (status & kStatusFixed) return;
  *slot = status;
  SetStatus(object, AddressOf(slot));
}

uint32_t* Compactor::GapEntry(uint32_t i) const {
  return WordPtr(heap_.rootBlock().gap_table + kArrayElementsOffset + 4 * kGapWords * i);
}

// A gap enters the table only by evicting a smaller entry: with entries of 16 to 96 bytes, a gap
// of 40 pushes out the 16. The loser becomes a free block in pass 2 and is merely forgotten in
// pass 1, so the table evolves alike in both.
uint32_t Compactor::addGap(Address address, uint32_t size, bool make_blocks) {
  uint32_t previous_largest = largest_gap_;
  uint32_t* smallest = GapEntry(0);
  for (uint32_t i = 1; i < kGapEntries; ++i) {
    if (GapEntry(i)[0] < smallest[0]) smallest = GapEntry(i);
  }
  uint32_t sequence = sequence_++;
  if (smallest[0] < size) {
    if (make_blocks && smallest[0] > 0) makeFreeBlock(smallest[1], smallest[0], smallest[2]);
    smallest[0] = size;
    smallest[1] = address;
    smallest[2] = sequence;
  } else if (make_blocks) {
    makeFreeBlock(address, size, sequence);
  }
  if (size > largest_gap_) largest_gap_ = size;
  return previous_largest;
}

// Best fit: with gaps of 32 and 64, a request for 32 uses up the first and leaves it at size 0.
// The size must not exceed largest_gap_, or no entry is found and best stays null.
Address Compactor::takeGap(uint32_t size) {
  uint32_t* best = nullptr;
  for (uint32_t i = 0; i < kGapEntries; ++i) {
    uint32_t* entry = GapEntry(i);
    if (entry[0] >= size && (best == nullptr || entry[0] < best[0])) best = entry;
  }
  Address address = best[1];
  best[1] += size;
  best[0] -= size;
  largest_gap_ = 0;
  for (uint32_t i = 0; i < kGapEntries; ++i) {
    if (GapEntry(i)[0] > largest_gap_) largest_gap_ = GapEntry(i)[0];
  }
  return address;
}

void Compactor::flushGaps(bool make_blocks) {
  for (uint32_t i = 0; i < kGapEntries; ++i) {
    uint32_t* entry = GapEntry(i);
    if (make_blocks && entry[0] > 0) makeFreeBlock(entry[1], entry[0], entry[2]);
    entry[0] = entry[1] = entry[2] = 0;
  }
  largest_gap_ = 0;
}

// Free blocks enter the list by sequence number (kept in the status word meanwhile), so the
// list follows the order in which the gaps were found.
void Compactor::makeFreeBlock(Address address, uint32_t size, uint32_t sequence) {
  if (size < kObjectAlignment) return;
  StoreWord(address, address + 16);
  SetStatus(address, sequence);
  StoreWord(address + offsetof(FreeBlock, size), size);
  const Address sentinel = heap_.sentinel();
  Address previous = 0;
  Address next = heap_.freeList();
  // A sorted insert is needed because an older gap may leave the table after a newer one became a
  // block: 5 followed by 2 must still read 2, 5.
  while (next != sentinel && StatusOf(next) < sequence) {
    previous = next;
    next = LoadWord(next + offsetof(FreeBlock, next));
  }
  StoreWord(address + offsetof(FreeBlock, next), next);
  if (previous == 0) {
    heap_.setFreeList(address);
  } else {
    StoreWord(previous + offsetof(FreeBlock, next), address);
  }
}

// Has to reach every header before the first slot is threaded, because the prepared bit is what
// ends a chain.
void Compactor::Prepare() {
  for (Address chunk = heap_.chunkList(); chunk != 0; chunk = ChunkAt(chunk)->next) {
    Address end = ChunkAt(chunk)->start + ChunkAt(chunk)->size;
    for (Address o = ChunkAt(chunk)->start; o < end; o = NextObject(o)) {
      uint32_t status = StatusOf(o) | kStatusPrepared;
      if (!IsFreeBlock(o) && PinCount(status) != 0) status |= kStatusFixed;
      SetStatus(o, status);
    }
  }
}

void Compactor::ThreadRoots() {
  CompactorWalk walk(*this, false);
  roots_.ForEachThread(&walk);

  HeapRootBlock& roots = heap_.rootBlock();
  // The finalizable list and the weak-reference list: heads and links.
  Address object = roots.finalizable_list;
  threadSlot(&roots.finalizable_list);
  while (object != 0) {
    uint32_t* link = WordPtr(object + HeapAllocator::FinalizationLinkOffset(ClassOf(object)));
    // Loaded before threading, after which the link no longer leads to the next object.
    object = *link;
    threadSlot(link);
  }
  object = roots.reference_list;
  threadSlot(&roots.reference_list);
  while (object != 0) {
    // This word must stay outside the class's reference map, or PlaceObjects would thread the same
    // slot a second time.
    uint32_t* link = WordPtr(object + kReferenceNextOffset);
    object = *link;
    threadSlot(link);
  }

  uint32_t* begin = nullptr;
  uint32_t* end = nullptr;
  roots_.StaticReferences(&begin, &end);
  for (uint32_t* slot = begin; slot < end; ++slot) threadSlot(slot);
  threadSlot(&roots.out_of_memory);
  // The table is pinned and so already fixed: the root keeps its address and GapEntry can use it
  // throughout both passes.
  threadSlot(&roots.gap_table);
  for (uint32_t i = 0; i < roots.local_count; ++i) threadSlot(&roots.locals[i]);
}

Address Compactor::Place(uint32_t size, Address* destination) {
  // The comparison is strict, so when the largest gap is exactly the object's size the object
  // slides instead.
  if (size < largest_gap_) return takeGap(size);
  Address address = *destination;
  *destination += size;
  return address;
}

// Pass 1 (move false) computes new addresses, rewrites the chains known so far and threads each
// object's own references; pass 2 (move true) repeats the same placement, rewrites the chains of
// references from later objects, moves the objects and builds the free list from the gaps.
void Compactor::PlaceObjects(bool move) {
  sequence_ = 0;
  largest_gap_ = 0;
  for (Address chunk = heap_.chunkList(); chunk != 0; chunk = ChunkAt(chunk)->next) {
    Address end = ChunkAt(chunk)->start + ChunkAt(chunk)->size;
    Address destination = ChunkAt(chunk)->start;
    for (Address o = ChunkAt(chunk)->start; o < end;) {
      // Computed first, since a move in pass 2 may overwrite this header.
      Address next = NextObject(o);
      if (IsFreeBlock(o)) {
        o = next;
        continue;
      }
      uint32_t size = next - o;
      uint32_t status = StatusOf(o);
      if ((status & kStatusPrepared) && (status & kStatusFixed)) {
        // With the destination at 0x10C0 and a fixed object at 0x1100, 0x40 bytes become a gap
        // that later, smaller objects can fill.
        if (destination < o) addGap(destination, o - destination, move);
        destination = next;
        if (move) {
          SetStatus(o, status & ~(kStatusPrepared | kStatusFixed));
          used_ += size;
        }
      } else {
        Address new_address = Place(size, &destination);
        uint32_t original = UnthreadTo(o, new_address);
        if (move) {
          SetStatus(o, original & ~(kStatusPrepared | kStatusFixed));
          if (new_address != o) {
            // All slots inside the object are final by now: forward references were rewritten in
            // pass 1, backward ones when their targets were visited in this pass. Within a chunk
            // the copy goes to a lower address and may overlap its source.
            CopyMemory(o, new_address, size);
            ++moved_;
          }
          used_ += size;
        } else {
          // With the real status back, references from this object and later ones start a new
          // chain, which pass 2 resolves.
          SetStatus(o, original);
        }
      }
      if (!move) {
        // Fixed objects come here too, since what they refer to may move. A nonzero lock word with
        // bit 0 clear is a reference as well.
        if (LockWordOf(o) != 0 && (LockWordOf(o) & 1) == 0) threadSlot(WordPtr(o + 8));
        ForEachReferenceSlot(o, [](Address slot) { threadSlot(WordPtr(slot)); });
      }
      o = next;
    }
    // The chunk's tail stays in the table, so an object from a later chunk can move into it.
    if (destination < end) addGap(destination, end - destination, move);
  }
  flushGaps(move);
}

void Compactor::RestoreDerivedPointers() {
  CompactorWalk walk(*this, true);
  roots_.ForEachThread(&walk);
}

void Compactor::compact() {
  // Never inside a collection (a finalizer asking for one): marks are set and objects die.
  if (heap_.rootBlock().gap_table == 0 || heap_.collecting()) return;
  moved_ = 0;
  Prepare();
  ThreadRoots();
  PlaceObjects(false);
  // Pass 2 finds old free blocks by walking the chunks, so the list can be emptied for
  // makeFreeBlock to build anew.
  heap_.setFreeList(heap_.sentinel());
  used_ = 0;
  PlaceObjects(true);
  // The status words still hold the sequence numbers used for sorting.
  for (Address b = heap_.freeList(); b != heap_.sentinel(); b = LoadWord(b + offsetof(FreeBlock, next))) {
    SetStatus(b, 0);
  }
  // Setting the same head again resets the rover and the allocation window for the finished list.
  heap_.setFreeList(heap_.freeList());
  heap_.freeListRebuilt(used_);
  RestoreDerivedPointers();
  ++runs_;
}

}  // namespace mivo::runtime
