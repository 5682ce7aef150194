/*
 * Lays a unit's code blocks out in a ring of borrowed buffers and turns virtual addresses into
 * bytes of those buffers. A derived writer calls InitRing and AddBlock before it writes, since an
 * address outside the present blocks aborts; AdvanceRing later hands the oldest slots to new
 * blocks. Call-site maps go to the table of the block that holds their position. An object word
 * becomes a patch site when the unit gives the object an index, and static storage merely raises
 * size counters that FixDataAreas reports to the unit.
 */
#include "compiler/writer/block_image_writer.h"
#include "compiler/support/little_endian.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace mivo::compiler {

BlockImageWriter::BlockImageWriter(CodeUnitSink* unit) : ImageWriter(nullptr), unit_(unit) {}

void BlockImageWriter::InitRing(uint32_t n) {
  ring_size_ = n;
  map_tables_.clear();
  map_tables_.resize(n);
  buffers_.assign(n, nullptr);
  used_.assign(n, 0);
  oldest_block_ = kFirstCodeBlock;
  head_ = 0;
  blocks_added_ = 0;
}

uint32_t BlockImageWriter::AddBlock(uint8_t* buffer) {
  uint32_t index = blocks_added_++;
  // SlotOf masks with ring_size_ - 1, so the size grows by doubling to stay a power of two: a
  // fifth block turns 4 slots into 8, and an empty ring starts with 1.
  if (index >= ring_size_) {
    ring_size_ = ring_size_ == 0 ? 1 : ring_size_ * 2;
    map_tables_.resize(ring_size_);
    buffers_.resize(ring_size_, nullptr);
    used_.resize(ring_size_, 0);
  }
  buffers_[index] = buffer;
  used_[index] = 0;
  return index;
}

// head_ and oldest_block_ move by the same n, so a block that stays keeps its slot. In a ring of 8
// with head 6, n = 3 clears slots 6, 7 and 0 and leaves head at 1. Map tables are not touched, so
// the caller must be done with those of the outgoing blocks.
void BlockImageWriter::AdvanceRing(uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t slot = (head_ + i) & (ring_size_ - 1);
    used_[slot] = 0;
    if (buffers_[slot] != nullptr) std::memset(buffers_[slot], 0, kBlockSize);
  }
  head_ = (head_ + n) & (ring_size_ - 1);
  oldest_block_ += n;
}

void BlockImageWriter::SetUsedLength(uint32_t position) {
  // The slot comes from the start of the reservation, because position may be the first address of
  // the next block: start 0x40002100 and position 0x40004000 give a full 8192 for the block at
  // 0x40002000.
  uint32_t slot = SlotOf(reservation_start_);
  used_[slot] = position - (reservation_start_ & ~kBlockOffsetMask);
}

WorkTable* BlockImageWriter::NewBlockMapTable(std::unique_ptr<WorkTable>* table) {
  *table = NewMapTable(WorkTable::kPageByteLimit);
  return table->get();
}

Status BlockImageWriter::RecordCallSiteMapWords(uint32_t position, const uint32_t* words, uint32_t count) {
  WorkTable* table = MapTable(position);
  if (table == nullptr) return Status::Fatal("stackmaps array must cover all code blocks.");
  return RecordWordsInto(*table, position, words, count);
}

Status BlockImageWriter::RecordCallSiteMap(uint32_t position, uint32_t map) {
  WorkTable* table = MapTable(position);
  if (table == nullptr) return Status::Fatal("stackmaps array must cover all code blocks.");
  return RecordInto(*table, position, map);
}

Status BlockImageWriter::NewPatch(uint32_t position, uint32_t index, uint32_t* out) {
  // Index 0 asks for a fresh patch; a nonzero index adds one more site to that patch's chain.
  if (index == 0) index = NextPatchIndex();
  RecordPatchSite(position, index, 0);
  *out = index;
  return Status::Ok();
}

Status BlockImageWriter::FixDataAreas() {
  unit_->SetDataAreaSizes(reference_area_size_, first_byte_area_size_);
  return Status::Ok();
}

uint8_t* BlockImageWriter::BlockBytes(uint32_t address, uint32_t size) {
  if (!InRing(address) || !InRing(address + size - 1) || buffers_[SlotOf(address)] == nullptr) {
    // Only a fault of the compiler itself writes outside the blocks it reserved.
    std::fprintf(stderr, "image writer: address 0x%08x outside the code blocks\n", address);
    std::abort();
  }
  // Neighbouring blocks have separate buffers, so the pointer serves bytes of address's own block
  // only.
  return buffers_[SlotOf(address)] + (address & kBlockOffsetMask);
}

// Chain links, code words and table words lie at word addresses of word-aligned blocks: one
// check and one load or store (a stored image's chains are walked and relinked at every page
// flush, some 150 000 words for a suite of 100 classes).
void BlockImageWriter::WriteWord(uint32_t address, uint32_t value) {
  if (uint8_t* p = AlignedWordBytes(address)) {
    StoreAlignedWord(p, value);
  } else {
    PutLe(BlockBytes(address, 4), value, 4);
  }
}

void BlockImageWriter::WriteHalf(uint32_t address, uint16_t value) {
  PutLe(BlockBytes(address, 2), value, 2);
}

void BlockImageWriter::WriteByte(uint32_t address, uint8_t value) { *BlockBytes(address, 1) = value; }

uint32_t BlockImageWriter::ReadWord(uint32_t address) {
  if (const uint8_t* p = AlignedWordBytes(address)) return LoadAlignedWord(p);
  return GetLe32(BlockBytes(address, 4));
}

Status BlockImageWriter::WriteObjectWord(uint32_t address, uint32_t object) {
  uint32_t index = 0;
  COMPILER_TRY(unit_->UnitObjectIndex(object, &index));
  if (index == 0) {
    WriteWord(address, object);
    return Status::Ok();
  }
  uint32_t ignored = 0;
  // The index is nonzero here, so NewPatch draws no new one and its result can be dropped.
  return NewPatch(address, index, &ignored);
}

Status BlockImageWriter::AllocateStaticBytes(uint32_t, uint32_t n, uint32_t* address) {
  uint32_t grown = first_byte_area_size_ + RoundUp4(n);
  // n is tested on its own because RoundUp4 wraps near the top of the range: 0xFFFFFFFF rounds to
  // 0 and would seem to need no room.
  if (n > kAreaLimit || grown > kAreaLimit) return Status::CompilerOutOfMemory();
  *address = kFirstByteAreaBase + first_byte_area_size_;
  first_byte_area_size_ = grown;
  return Status::Ok();
}

Status BlockImageWriter::AllocateStaticRefs(uint32_t, uint32_t n, uint32_t* address) {
  // Computed in 64 bits, since 4 * 0x40000000 would wrap to 0 in 32 bits and pass the limit.
  uint64_t grown = uint64_t{reference_area_size_} + 4 * uint64_t{n};
  if (grown > kAreaLimit) return Status::CompilerOutOfMemory();
  *address = kReferenceAreaBase + reference_area_size_;
  reference_area_size_ = static_cast<uint32_t>(grown);
  return Status::Ok();
}

Status BlockImageWriter::ReserveSecondArea(uint32_t n, uint32_t* address) {
  if (n > kAreaLimit) return Status::CompilerOutOfMemory();
  // The area is one single reservation: a second call replaces the size and returns the same base.
  second_area_size_ = n;
  *address = kSecondByteAreaBase;
  return Status::Ok();
}

Status BlockImageWriter::RegisterClass(uint32_t cls) { return unit_->RegisterClass(cls); }

}  // namespace mivo::compiler
