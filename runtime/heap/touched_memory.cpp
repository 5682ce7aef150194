// Allocation in memory already touched: each tracked chunk keeps the address below which the
// heap has handed memory out (its mark), and the memory above it stays one free block, the
// untouched block, split off from the free block below it. Compiled code never carves from the
// untouched block (SyncWindow closes the window on it); allocBlock decides there whether to
// collect first (CollectBeforeTouching) or to move the mark on by the rest of the budget.
#include <algorithm>

#include "runtime/heap/heap.h"

namespace mivo::runtime {
namespace {

uint32_t RoundUp(uint32_t value, uint32_t unit) { return (value + unit - 1) / unit * unit; }

}  // namespace

int HeapAllocator::TailIndexAt(Address block) const {
  for (uint32_t i = 0; i < kMaxUntouchedTails; ++i) {
    if (tails_[i].chunk != 0 && tails_[i].mark == block) return static_cast<int>(i);
  }
  return -1;
}

Address HeapAllocator::touchedEnd(Address chunk) const {
  for (const UntouchedTail& tail : tails_) {
    if (tail.chunk == chunk) return tail.mark;
  }
  return ChunkAt(chunk)->start + ChunkAt(chunk)->size;
}

// A new chunk is untouched but for the header of its one free block.
void HeapAllocator::TrackTail(Address chunk) {
  if (config_.young_bytes == 0) return;
  for (UntouchedTail& tail : tails_) {
    if (tail.chunk == 0) {
      tail.chunk = chunk;
      tail.mark = ChunkAt(chunk)->start;
      return;
    }
  }
}

void HeapAllocator::ForgetTail(Address chunk) {
  for (UntouchedTail& tail : tails_) {
    if (tail.chunk == chunk || chunk == 0) tail = UntouchedTail{};
  }
}

// The allocation allowed between collections before untouched memory is used: the young budget,
// or as much as the last collection left live if that is more (a program whose live set grows
// gets a touched part twice its live set).
uint32_t HeapAllocator::Budget() const { return std::max(config_.young_bytes, used_after_collection_); }

uint32_t HeapAllocator::AllocatedSinceCollection() const {
  uint32_t used = window_->bytes_used;
  return used > used_after_collection_ ? used - used_after_collection_ : 0;
}

// Collect first when the allocation since the last collection has reached the budget. Never
// inside allocSlow (its attempts follow a collection already) nor where nothing can collect.
bool HeapAllocator::CollectBeforeTouching() const {
  if (in_slow_path_ || collector_ == nullptr || collecting_) return false;
  return AllocatedSinceCollection() >= Budget();
}

// `block` is the untouched block of `tail` and n bytes are about to be carved from its low end:
// the mark moves on past them and the rest of the budget (the next check comes at the new mark),
// and the untouched block is split there. Answers the size of the block carved from.
uint32_t HeapAllocator::TouchFrom(UntouchedTail& tail, Address block, uint32_t block_size, uint32_t n) {
  uint32_t since = AllocatedSinceCollection();
  uint32_t budget = Budget();
  uint32_t ahead = std::max(n + 16, budget > since ? budget - since : 0);  // a rest block fits
  uint32_t page = std::max(config_.page_size, kObjectAlignment);
  if (ahead >= block_size || RoundUp(block + ahead, page) - block >= block_size) {
    tail.mark = block + block_size;  // all of it: no untouched block is left
    Address chunk_end = ChunkAt(tail.chunk)->start + ChunkAt(tail.chunk)->size;
    if (tail.mark == chunk_end) tail = UntouchedTail{};
    return block_size;
  }
  Address mark = RoundUp(block + ahead, page);
  SplitFreeBlock(block, mark - block);
  tail.mark = mark;
  return mark - block;
}

// The rest (from block + first_size) becomes a FreeBlock linked right after the block.
void HeapAllocator::SplitFreeBlock(Address block, uint32_t first_size) {
  uint32_t size = LoadWord(block + offsetof(FreeBlock, size));
  Address rest = block + first_size;
  StoreWord(rest, rest + 16);
  StoreWord(rest + 4, 0);
  StoreWord(rest + offsetof(FreeBlock, next), LinkOf(block));
  StoreWord(rest + offsetof(FreeBlock, size), size - first_size);
  StoreWord(block + offsetof(FreeBlock, size), first_size);
  SetLinkOf(block, rest);
}

// A sweep or a compaction joins free memory across the marks; split it there again.
void HeapAllocator::SplitAtMarks() {
  for (const UntouchedTail& tail : tails_) {
    if (tail.chunk == 0) continue;
    for (Address b = window_->free_list; b != config_.sentinel; b = LinkOf(b)) {
      uint32_t size = LoadWord(b + offsetof(FreeBlock, size));
      if (b < tail.mark && tail.mark - b < size) {
        SplitFreeBlock(b, tail.mark - b);
        break;
      }
    }
  }
}

// A request no free block holds may still fit across a mark: join the untouched block to the free
// block that ends at it, and count the chunk as touched from then on. True when any was joined.
bool HeapAllocator::JoinAtMarks() {
  bool joined = false;
  for (UntouchedTail& tail : tails_) {
    if (tail.chunk == 0) continue;
    for (Address b = window_->free_list; b != config_.sentinel; b = LinkOf(b)) {
      uint32_t size = LoadWord(b + offsetof(FreeBlock, size));
      if (b + size == tail.mark && LinkOf(b) == tail.mark) {
        StoreWord(b + offsetof(FreeBlock, size), size + LoadWord(tail.mark + offsetof(FreeBlock, size)));
        SetLinkOf(b, LinkOf(tail.mark));
        tail = UntouchedTail{};
        joined = true;
        break;
      }
    }
  }
  if (joined) {
    rover_block_ = 0;
    rover_size_ = kRoverUnusable;
  }
  return joined;
}

void HeapAllocator::freeListRebuilt(uint32_t bytes_used) {
  window_->bytes_used = bytes_used;
  used_after_collection_ = bytes_used;
  SplitAtMarks();
  SyncWindow();
}

}  // namespace mivo::runtime
