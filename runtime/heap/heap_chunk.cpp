// Heap chunks: the areas the host hands over, their order, the pinned home, growth and release.
#include "runtime/heap/heap.h"

namespace mivo::runtime {

// --- The default host area ---------------------------------------------------------------------

MappedHeapMemory::~MappedHeapMemory() {
  UnmapLowMemory(WordPtr(area_), area_size_);
}

// Answers only a request of 0, and only once: the area has one fixed size, so a call that asks for
// a given number of bytes fails and leaves base and size at 0.
bool MappedHeapMemory::GetHeapArea(uint32_t request, Address* base, uint32_t* size) {
  *base = 0;
  *size = 0;
  if (request != 0 || handed_out_) return false;
  if (area_ == 0) {
    void* area = MapLowMemory(area_size_, true);
    if (area == nullptr) return false;
    area_ = AddressOf(area);
  }
  handed_out_ = true;
  *base = area_;
  *size = area_size_;
  return true;
}

// --- Chunk list --------------------------------------------------------------------------------

Address HeapAllocator::createChunk(Address base, uint32_t size, bool pinnable) {
  if (base == 0) {
    rover_size_ = kRoverUnusable;
    SyncWindow();
    return 0;
  }
  Address descriptor = (base + 3) & ~3u;
  Address start = (base + kHeapChunkDescriptorBytes + 31) & ~31u;
  if (base + size < start + kObjectAlignment) return 0;
  uint32_t usable = (base + size - start) & ~31u;
  HeapChunkRecord* chunk = ChunkAt(descriptor);
  chunk->header.type_record = config_.chunk_type_record;
  chunk->header.status = kStatusImageBits;
  chunk->header.lock = 0;
  chunk->start = start;
  chunk->base = base;
  chunk->size = usable;
  chunk->next = chunk_list_;
  chunk->pinned_home = 0;
  chunk->pinnable = pinnable ? 1 : 0;
  chunk_list_ = descriptor;
  bytes_total_ += usable;
  // The chunk begins as one free block. Its type word points 16 bytes on, so SizeWord reads the
  // word at start + 12, the block's own size: at 0x2000 the type word is 0x2010 and the size sits
  // at 0x200C.
  StoreWord(start, start + 16);
  StoreWord(start + 4, 0);
  StoreWord(start + offsetof(FreeBlock, next), window_->free_list);
  StoreWord(start + offsetof(FreeBlock, size), usable);
  window_->free_list = start;
  TrackTail(descriptor);
  chunk_added_ = true;
  // The new block stands ahead of any rover block and may be larger than roverSize, so the
  // remembered size no longer holds.
  rover_size_ = kRoverUnusable;
  SyncWindow();
  return descriptor;
}

Address HeapAllocator::findChunk(Address address) const {
  for (Address c = chunk_list_; c != 0; c = ChunkAt(c)->next) {
    // The unsigned difference tests both bounds at once: with start 0x2000, address 0x1FFF gives
    // 0xFFFFFFFF, which is not below the size.
    if (address - ChunkAt(c)->start < ChunkAt(c)->size) return c;
  }
  return 0;
}

Address HeapAllocator::findChunkByBase(Address base) const {
  for (Address c = chunk_list_; c != 0; c = ChunkAt(c)->next) {
    if (ChunkAt(c)->base == base) return c;
  }
  return 0;
}

// Moves the chunk and its free blocks behind all others, so both lists keep the same order. The
// chunk must be in the list, as the search for its link has no end test. With free blocks A1 A2
// B1, moving chunk A leaves B1 A1 A2.
void HeapAllocator::moveChunkToEnd(Address chunk) {
  // Unlink from the chunk list and append.
  Address* link = &chunk_list_;
  while (*link != chunk) link = &ChunkAt(*link)->next;
  *link = ChunkAt(chunk)->next;
  ChunkAt(chunk)->next = 0;
  while (*link != 0) link = &ChunkAt(*link)->next;
  *link = chunk;

  const Address sentinel = config_.sentinel;
  if (window_->free_list != sentinel) {
    Address start = ChunkAt(chunk)->start;
    uint32_t size = ChunkAt(chunk)->size;
    auto inside = [&](Address b) { return b != sentinel && b - start < size; };
    // Find the chunk's run of free blocks and cut it out.
    Address before = 0;  // 0: the freeList word
    Address b = window_->free_list;
    while (b != sentinel && !inside(b)) {
      before = b;
      b = LinkOf(b);
    }
    if (b != sentinel) {
      Address first = b;
      Address last = b;
      while (inside(LinkOf(last))) last = LinkOf(last);
      SetLinkOf(before, LinkOf(last));
      // Append before the sentinel.
      Address tail = 0;
      // The tail is looked up after the cut; if the run was the whole list, tail stays 0 and the
      // run goes back into the freeList word.
      for (Address t = window_->free_list; t != sentinel; t = LinkOf(t)) tail = t;
      SetLinkOf(tail, first);
      SetLinkOf(last, sentinel);
    }
  }
  rover_block_ = 0;
  rover_size_ = kRoverUnusable;
  SyncWindow();
}

bool HeapAllocator::dedicateToPinned(uint32_t bytes) {
  for (Address b = window_->free_list; b != config_.sentinel; b = LinkOf(b)) {
    if (LoadWord(b + offsetof(FreeBlock, size)) < bytes) continue;
    Address chunk = findChunk(b);
    if (chunk == 0 || !ChunkAt(chunk)->pinnable || ChunkAt(chunk)->pinned_home) continue;
    ChunkAt(chunk)->pinned_home = 1;
    moveChunkToEnd(chunk);
    return true;
  }
  return false;
}

bool HeapAllocator::isChunkEmpty(Address chunk) const {
  Address start = ChunkAt(chunk)->start;
  // One free block must span the whole chunk; two free neighbours that have not been merged count
  // as not empty.
  return IsFreeBlock(start) && NextObject(start) >= start + ChunkAt(chunk)->size;
}

uint32_t HeapAllocator::chunkUsedBytes(Address chunk) const {
  Address start = ChunkAt(chunk)->start;
  uint32_t size = ChunkAt(chunk)->size;
  // Counts down from the full size: a 4096-byte chunk with free blocks of 1024 and 512 has 2560
  // bytes in use.
  uint32_t used = size;
  for (Address b = window_->free_list; b != config_.sentinel; b = LinkOf(b)) {
    if (b - start <= size) used -= LoadWord(b + offsetof(FreeBlock, size));
  }
  return used;
}

// Puts the chunk last so that free space elsewhere comes first in the list, then collects. If
// objects remain, it asks the host for room for the bytes still in use and tries once more.
bool HeapAllocator::evacuateChunk(Address chunk) {
  moveChunkToEnd(chunk);
  collectIfLow(100);
  if (isChunkEmpty(chunk)) return true;
  if (grow(static_cast<int32_t>(chunkUsedBytes(chunk)))) {
    collectIfLow(100);
    if (isChunkEmpty(chunk)) return true;
  }
  sortChunksByPinnedHome(false);
  return false;
}

bool HeapAllocator::releaseChunk(Address chunk, bool evacuate) {
  if (ChunkAt(chunk)->pinned_home) return false;
  // Without evacuate the caller must know the chunk is empty, since the block at start is taken to
  // cover all of it.
  if (evacuate && !isChunkEmpty(chunk) && !evacuateChunk(chunk)) return false;
  Address start = ChunkAt(chunk)->start;
  Address before = 0;
  Address b = window_->free_list;
  while (b != config_.sentinel && b != start) {
    before = b;
    b = LinkOf(b);
  }
  if (b == config_.sentinel) return false;
  SetLinkOf(before, LinkOf(b));
  rover_block_ = 0;
  rover_size_ = kRoverUnusable;
  SyncWindow();
  bytes_total_ -= ChunkAt(chunk)->size;
  Address* link = &chunk_list_;
  while (*link != chunk) link = &ChunkAt(*link)->next;
  *link = ChunkAt(chunk)->next;
  ForgetTail(chunk);
  // The descriptor lies inside the area, so the unlinking and the size update that read it come
  // before the host gets the base.
  config_.host->PassThrough(ChunkAt(chunk)->base);
  return true;
}

bool HeapAllocator::releaseChunkByBase(Address base) {
  Address chunk = findChunkByBase(base);
  return chunk != 0 && releaseChunk(chunk, true);
}

bool HeapAllocator::replaceChunk(Address old_base, Address new_base, uint32_t new_size, bool pinnable) {
  Address old_chunk = findChunkByBase(old_base);
  if (old_chunk == 0 || new_size < ChunkAt(old_chunk)->size || ChunkAt(old_chunk)->pinned_home) return false;
  // An area that cannot become a chunk leaves the old chunk as it was.
  Address new_chunk = createChunk(new_base, new_size, pinnable);
  if (new_chunk == 0) return false;
  // From N O A, with N new and O old, the two moves give A N O: free space in the other chunks and
  // in N comes ahead of O's.
  moveChunkToEnd(new_chunk);
  moveChunkToEnd(old_chunk);
  collectIfLow(100);
  releaseChunk(old_chunk, true);
  return true;
}

// Brings the chunks whose pinned_home equals value to the front. For false, H1 N H2 becomes N H2
// H1, with H a pinned home.
void HeapAllocator::sortChunksByPinnedHome(bool value) {
  const uint8_t want = value ? 1 : 0;
  // Is some matching chunk behind a differing one?
  bool seen_differing = false;
  bool out_of_order = false;
  for (Address c = chunk_list_; c != 0; c = ChunkAt(c)->next) {
    if (ChunkAt(c)->pinned_home != want) {
      seen_differing = true;
    } else if (seen_differing) {
      out_of_order = true;
    }
  }
  if (!out_of_order) return;
  // Move every differing chunk, from the first differing one up to (not including) the last
  // chunk, to the end, in list order.
  Address last = chunk_list_;
  while (ChunkAt(last)->next != 0) last = ChunkAt(last)->next;
  // Moved chunks land behind the original last chunk, so stopping there keeps the walk from
  // meeting them again.
  Address stop = last;
  Address c = chunk_list_;
  while (c != 0 && ChunkAt(c)->pinned_home == want) c = ChunkAt(c)->next;
  while (c != 0 && c != stop) {
    Address next = ChunkAt(c)->next;
    if (ChunkAt(c)->pinned_home != want) moveChunkToEnd(c);
    c = next;
  }
}

bool HeapAllocator::grow(int32_t bytes) {
  // The extra bytes pay for the descriptor and alignment: for 4096, at most
  // kHeapChunkDescriptorBytes + 31 are lost before start, and the 4097 or more left still round
  // down to at least 4096.
  uint32_t request = bytes <= 0 ? 0 : static_cast<uint32_t>(bytes) + kHeapChunkDescriptorBytes + kObjectAlignment;
  chunk_added_ = false;
  Address base = 0;
  uint32_t size = 0;
  if (config_.host != nullptr) config_.host->GetHeapArea(request, &base, &size);
  createChunk(base, size, true);
  return chunk_added_;
}

void HeapAllocator::compactAndRelease() {
  sortChunksByPinnedHome(true);
  collectIfLow(100);
  for (Address c = chunk_list_; c != 0;) {
    // Read first, since a released chunk's descriptor goes with its area.
    Address next = ChunkAt(c)->next;
    if (isChunkEmpty(c)) releaseChunk(c, false);
    c = next;
  }
  sortChunksByPinnedHome(false);
}

void HeapAllocator::releaseAll() {
  for (Address c = chunk_list_; c != 0; c = ChunkAt(c)->next) config_.host->PassThrough(ChunkAt(c)->base);
  chunk_list_ = 0;
  bytes_total_ = 0;
  window_->bytes_used = 0;
  used_after_collection_ = 0;
  ForgetTail(0);
  setFreeList(config_.sentinel);
}

}  // namespace mivo::runtime
