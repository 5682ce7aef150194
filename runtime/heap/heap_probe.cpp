/*
 * Walks a heap's chunks block by block, either to add up what they hold or to test that the heap's
 * own records agree with it. The checking walk gathers the chunks, the object starts and the
 * free-block starts; the totals, free list, rover, allocation window, references and finalizable
 * list are then held against what it found. The order matters, as the later stages look addresses
 * up in sets the first one fills. The first mismatch ends the check with a text describing it, and
 * an empty text means none was found.
 */
#include "runtime/heap/heap_probe.h"

#include <cstdio>
#include <set>
#include <vector>

namespace mivo::runtime {
namespace {

std::string Describe(const char* what, Address where) {
  char text[160];
  std::snprintf(text, sizeof text, "%s at 0x%08x", what, where);
  return text;
}

}  // namespace

// Steps by each block's own size, so the blocks must be intact; a size of 0 would keep it in
// place, which Verify tests for.
HeapCensus HeapProbe::Census() const {
  HeapCensus census;
  for (Address chunk = heap_.chunkList(); chunk != 0; chunk = ChunkAt(chunk)->next) {
    Address end = ChunkAt(chunk)->start + ChunkAt(chunk)->size;
    for (Address o = ChunkAt(chunk)->start; o < end; o = NextObject(o)) {
      if (IsFreeBlock(o)) {
        ++census.free_blocks;
        census.free_bytes += RoundedObjectSize(o);
      } else {
        ++census.objects;
        census.live_bytes += RoundedObjectSize(o);
      }
    }
  }
  return census;
}

std::string HeapProbe::Verify(bool sorted) const {
  const Address sentinel = heap_.sentinel();
  if (LoadWord(sentinel + offsetof(FreeBlock, size)) != kFreeListSentinelSize) return Describe("sentinel overwritten", sentinel);
  std::set<Address> objects;
  std::set<Address> free_blocks;
  std::vector<Address> chunks;
  uint32_t used = 0;
  uint32_t total = 0;
  for (Address chunk = heap_.chunkList(); chunk != 0; chunk = ChunkAt(chunk)->next) {
    // A chunk list that loops would never reach 0, so the walk gives up once it has collected more
    // than 4096 chunks.
    if (chunks.size() > 4096) return "chunk list does not end";
    chunks.push_back(chunk);
    const HeapChunkRecord* c = ChunkAt(chunk);
    if ((c->header.status & kStatusImageBits) != kStatusImageBits) return Describe("chunk descriptor status", chunk);
    if (c->start % kObjectAlignment != 0 || c->size % kObjectAlignment != 0 || c->size < 32) {
      return Describe("chunk bounds", chunk);
    }
    total += c->size;
    Address end = c->start + c->size;
    Address o = c->start;
    while (o < end) {
      if (o % kObjectAlignment != 0) return Describe("misaligned block", o);
      uint32_t status = StatusOf(o);
      if (IsFreeBlock(o)) {
        if (status != 0) return Describe("free block status", o);
        uint32_t size = LoadWord(o + offsetof(FreeBlock, size));
        if (size == 0 || size % kObjectAlignment != 0) return Describe("free block size", o);
        free_blocks.insert(o);
      } else {
        if (TypeRecordOf(o) == 0) return Describe("object without type record", o);
        if (status & (kStatusMark | kStatusFixed | kStatusShared)) return Describe("mark or fixed bit left", o);
        objects.insert(o);
        used += RoundedObjectSize(o);
      }
      Address next = NextObject(o);
      // Catches a size of 0 and also an address that wraps past 4 GB, either of which could keep
      // the walk going.
      if (next <= o) return Describe("block of size 0", o);
      o = next;
    }
    // The blocks must end exactly at the chunk's end: a 0x40-byte block at 0x2FE0 in a chunk that
    // ends at 0x3000 stops at 0x3020.
    if (o != end) return Describe("last block overruns its chunk", o);
  }
  if (total != heap_.totalMemory()) return "bytesTotal differs from the chunks' sizes";
  if (used != heap_.bytesUsed()) {
    char text[96];
    std::snprintf(text, sizeof text, "bytesUsed %u, blocks in use %u", heap_.bytesUsed(), used);
    return text;
  }

  // Free list: only free blocks, each once, every one listed, one run per chunk.
  auto chunk_index = [&](Address b) -> int {
    for (size_t i = 0; i < chunks.size(); ++i) {
      if (b - ChunkAt(chunks[i])->start < ChunkAt(chunks[i])->size) return static_cast<int>(i);
    }
    return -1;
  };
  std::set<Address> listed;
  std::set<int> finished_chunks;
  int current_chunk = -1;
  Address previous = 0;
  bool rover_seen = heap_.roverBlock() == 0;
  bool before_rover = heap_.roverBlock() != 0;
  for (Address b = heap_.freeList(); b != sentinel; b = LoadWord(b + offsetof(FreeBlock, next))) {
    if (free_blocks.count(b) == 0) return Describe("free list holds a non-free block", b);
    if (!listed.insert(b).second) return Describe("free list cycles", b);
    int index = chunk_index(b);
    if (index != current_chunk) {
      // A chunk joins finished_chunks when the list leaves it, so coming back is a split: chunk
      // indexes 0 0 1 0 fail at the last. moveChunkToEnd cuts out a single run and depends on
      // this.
      if (finished_chunks.count(index)) return Describe("free blocks of a chunk split in the list", b);
      if (current_chunk >= 0) finished_chunks.insert(current_chunk);
      if (sorted && index < current_chunk) return Describe("free list out of chunk order", b);
      current_chunk = index;
    } else if (sorted && b < previous) {
      return Describe("free list out of address order", b);
    }
    uint32_t size = LoadWord(b + offsetof(FreeBlock, size));
    Address touched_end = heap_.touchedEnd(chunks[static_cast<size_t>(index)]);
    // A block lies wholly on one side of the touched end: for one at 0x2000 with size 0x400, an
    // end of 0x2200 fails and 0x2400 passes.
    if (b < touched_end && touched_end - b < size) return Describe("free block across the touched end", b);
    // With roverSize 128, a block of 96 may stand before the rover and one of 128 may not. The
    // rover block is tested too, since before_rover is cleared after this.
    if (before_rover && heap_.roverSize() != kRoverUnusable && size >= heap_.roverSize()) {
      return Describe("free block before the rover not below roverSize", b);
    }
    if (b == heap_.roverBlock()) {
      rover_seen = true;
      before_rover = false;
    }
    previous = b;
  }
  // Listed blocks are known by now to be free and distinct, so equal counts mean that no free
  // block is left out.
  if (listed.size() != free_blocks.size()) return "a free block is missing from the free list";
  if (!rover_seen && heap_.roverSize() != kRoverUnusable) return "rover names a block outside the free list";

  // The allocation window: closed, or the free-list word, or a listed block's link word (compiled
  // code carves from the block that word names). Closed whenever the heap's own fast path would
  // not hand out a plain block.
  const AllocationWindow& window = heap_.window();
  const Address closed = AddressOf(&window.closed);
  // A closed window leads to the empty block, whose size of 0 leaves nothing to carve.
  if (window.closed != AddressOf(&window.empty) || window.empty.size != 0) return "window's closed block damaged";
  if (window.link != closed && window.link != AddressOf(&window.free_list) &&
      listed.count(window.link - offsetof(FreeBlock, next)) == 0) {
    return Describe("window names no link word of the free list", window.link);
  }
  if (LoadWord(window.link) == sentinel) return "window names the sentinel";
  if (heap_.isUntouchedBlock(LoadWord(window.link))) return "window names the untouched block";
  if (window.link != closed && (heap_.mode() != AllocationMode::kNormal || heap_.collecting())) {
    return "window open in pinned or high mode or during a collection";
  }

  // References.
  std::string bad;
  for (Address o : objects) {
    ForEachReferenceSlot(o, [&](Address slot) {
      Address target = LoadWord(slot);
      // Null and addresses outside the chunks pass; inside one, only an object's start does. The
      // visitor cannot stop early, so bad keeps the first finding.
      if (bad.empty() && target != 0 && chunk_index(target) >= 0 && objects.count(target) == 0) {
        bad = Describe("reference to no object", slot);
      }
    });
    if (!bad.empty()) return bad;
  }

  // Finalizable list.
  size_t steps = 0;
  for (Address f = heap_.finalizableList(); f != 0;) {
    if (objects.count(f) == 0) return Describe("finalizable list holds a non-object", f);
    if ((ClassFlags(ClassOf(f)) & kClassFinalizable) == 0) return Describe("finalizable list holds a plain object", f);
    // A list without a cycle visits each object at most once, so more steps than objects proves a
    // repeat.
    if (++steps > objects.size()) return "finalizable list cycles";
    f = LoadWord(f + HeapAllocator::FinalizationLinkOffset(ClassOf(f)));
  }
  return "";
}

}  // namespace mivo::runtime
