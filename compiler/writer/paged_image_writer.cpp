/*
 * Lays code and data out in a ring of pages and keeps each word that depends on an address or a
 * patch value in a chain, sorted by its target, until the page is written out. ReserveCode picks
 * the place and EndPiece moves the position past what was used; a reservation still open at the
 * next ReserveCode is rolled back, chain entries included. When the position runs past the ring,
 * FlushHalf writes out the older half and then places its map tables in the pages that remain.
 * Finish places the remaining tables before the unit is finished and the output closed.
 */
#include "compiler/writer/paged_image_writer.h"

namespace mivo::compiler {
namespace {

// Grows a per-key head table to cover `index` (at least 32 entries, doubling).
uint32_t& HeadAt(std::vector<uint32_t>& heads, uint32_t index) {
  if (heads.size() <= index) {
    // Index 70 in an empty vector takes the size from 32 through 64 to 128; new heads are 0, an
    // empty chain.
    size_t size = heads.empty() ? PagedImageWriter::kInitialKeys : heads.size();
    while (size <= index) size *= 2;
    heads.resize(size, 0);
  }
  return heads[index];
}

}  // namespace

// Linear search, adding an unknown key with an empty chain. The reference lasts until the vectors
// next grow, so callers update the head at once.
uint32_t& PagedImageWriter::KeyedChains::HeadOf(uint32_t key) {
  for (size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] == key) return heads[i];
  }
  if (keys.capacity() == keys.size()) {
    keys.reserve(keys.empty() ? kInitialKeys : 2 * keys.size());
    heads.reserve(keys.capacity());
  }
  keys.push_back(key);
  heads.push_back(0);
  return heads.back();
}

PagedImageWriter::PagedImageWriter(CodeUnitSink* unit) : CodeImageWriter(unit) {
  InitRing(kRingPages);
  for (auto& page : pages_) AddBlock(page.data());
}

Status PagedImageWriter::DeferCallSite(uint32_t position, uint32_t word, uint32_t state, uint32_t* new_state) {
  uint32_t index = state != 0 ? state : NextPatchIndex();
  // The word's offset field is dropped; condition and link bit are kept. Passing the same state
  // again puts several branches under one patch index.
  RecordPatchSite(position, index, BranchKind(word) << kChainKindShift | kChainBranchBit);
  *new_state = index;
  return Status::Ok();
}

Status PagedImageWriter::ReserveCode(uint32_t owner, uint32_t size, int32_t minimum, uint32_t* start) {
  if (reservation_end_ != 0) Rollback();
  if (size > kBlockSize && minimum < 0) return Status::CompilerOutOfMemory();
  // No page holds more: looking on for one would never end.
  if (minimum > static_cast<int32_t>(kBlockSize)) return Status::Error("code request larger than a code page");
  uint32_t end = 0;
  for (;;) {
    while ((position_ >> kBlockShift) >= oldest_block_ + kRingPages) COMPILER_TRY(FlushHalf());
    // Read after the flush, since writing the retired tables through this writer may have moved
    // position_.
    uint32_t left = kBlockSize - (position_ & kBlockOffsetMask);
    if (size <= left) {
      end = position_ + size;
      break;
    }
    // With 192 bytes left, a request for 300 with minimum 128 gets those 192; with minimum -1 it
    // moves to the next page, and the loop checks the ring again.
    if (minimum >= 0 && left >= static_cast<uint32_t>(minimum)) {
      end = position_ + left;
      break;
    }
    position_ = (position_ & ~kBlockOffsetMask) + kBlockSize;
  }
  reservation_start_ = position_;
  reservation_end_ = end;
  *start = position_;
  return Status::Ok();
}

Status PagedImageWriter::ReserveData(uint32_t owner, uint32_t size, uint32_t* start) {
  if (size > kBlockSize) {
    *start = 0;
    return Status::Ok();
  }
  // Minimum -1 forbids a shortened piece, so the block lies whole within one page.
  COMPILER_TRY(ReserveCode(owner, size, -1, start));
  return EndPiece(owner, *start + size);
}

Status PagedImageWriter::EndPiece(uint32_t, uint32_t position) {
  // The used length is set from the unrounded end; the next piece starts at the following word
  // boundary.
  SetUsedLength(position);
  position_ = RoundUp4(position);
  reservation_end_ = 0;
  return Status::Ok();
}

Status PagedImageWriter::RecordCodeAddress(uint32_t position, uint32_t target, uint32_t payload) {
  if (target < kCodeSpaceBase || target >= kReferenceAreaBase) {
    return Status::Error("code address outside the unit's code space");
  }
  // Target 0x40000A34 goes to head 5; callers put the remaining 0x34 in the payload, so key and
  // payload together give back the target.
  uint32_t& head = HeadAt(code_heads_, (target - kCodeSpaceBase) >> kKeyBlockShift);
  head = Link(head, position, payload);
  return Status::Ok();
}

void PagedImageWriter::RecordExternal(uint32_t position, uint32_t target, uint32_t payload) {
  uint32_t& head = external_.HeadOf(target & ~kKeyBlockMask);
  head = Link(head, position, payload);
}

void PagedImageWriter::RecordPatchSite(uint32_t position, uint32_t index, uint32_t bits) {
  // Index 1000 goes to head 1 with 488 in the payload, beside the caller's kind bits.
  uint32_t& head = HeadAt(patch_heads_, index >> kKeyBlockShift);
  head = Link(head, position, (index & kKeyBlockMask) | bits);
}

Status PagedImageWriter::WriteCodeAddressWord(uint32_t position, uint32_t target, CodeAddressKind kind) {
  if (kind != CodeAddressKind::kUnitCode) {
    WriteWord(position, target);
    return Status::Ok();
  }
  return RecordCodeAddress(position, target, target & kKeyBlockMask);
}

Status PagedImageWriter::WriteOtherBranchWord(uint32_t position, uint32_t word, bool external) {
  uint32_t target = BranchTarget(position, word);
  // A BL with condition 14 has kind 29. The offset is left out because the target is held by key
  // and payload.
  uint32_t payload = BranchKind(word) << kChainKindShift | kChainBranchBit | (target & kKeyBlockMask);
  if (!external) return RecordCodeAddress(position, target, payload);
  RecordExternal(position, target, payload);
  return Status::Ok();
}

Status PagedImageWriter::WriteDataAddressWord(uint32_t position, uint32_t value) {
  if (!IsDataSpaceAddress(value)) {
    WriteWord(position, value);
    return Status::Ok();
  }
  // 0x55012345 is kept under key 0x55010000 with payload 0x2345.
  uint32_t& head = constants_.HeadOf(value & kRegionMask);
  head = Link(head, position, value & kRegionOffsetMask);
  return Status::Ok();
}

// position_ needs no reset, because ReserveCode leaves it at the start of the open piece.
void PagedImageWriter::Rollback() {
  reservation_end_ = 0;
  for (uint32_t& head : constants_.heads) head = CutChain(head, position_);
  for (uint32_t& head : code_heads_) head = CutChain(head, position_);
  for (uint32_t& head : patch_heads_) head = CutChain(head, position_);
  for (uint32_t& head : external_.heads) head = CutChain(head, position_);
}

std::vector<PagedImageWriter::Retired> PagedImageWriter::DetachTables(uint32_t index, uint32_t block,
                                                                      uint32_t count) {
  std::vector<Retired> retired;
  for (uint32_t i = 0; i < count; ++i) {
    // Slots wrap around, which needs a power-of-two ring size: from slot 6, four pages are 6, 7, 0
    // and 1.
    uint32_t slot = (index + i) & (ring_size_ - 1);
    // Moving the table out leaves the slot empty, so the page that reuses it does not inherit old
    // maps and a second detach skips it.
    std::unique_ptr<WorkTable> table = std::move(map_tables_[slot]);
    if (!table) continue;
    total_map_entries_ += table->entry_count();
    total_pool_words_ += table->pool_count();
    table->SetEnd(((block + i) << kBlockShift) + used_[slot]);
    table->MarkRetired();
    retired.push_back({std::move(table)});
  }
  return retired;
}

Status PagedImageWriter::WriteTables(std::vector<Retired>& retired) {
  for (Retired& page : retired) {
    uint32_t address = 0;
    COMPILER_TRY(page.table->Write(*this, &address));
    if (address != 0) unit_->AddCodeMap(address);
  }
  return Status::Ok();
}

Status PagedImageWriter::RetirePages(uint32_t index, uint32_t block, uint32_t count) {
  std::vector<Retired> retired = DetachTables(index, block, count);
  return WriteTables(retired);
}

Status PagedImageWriter::FlushHalf() {
  uint32_t limit = (oldest_block_ + kFlushPages) << kBlockShift;
  // Runs while the pages are still in the ring, so the branches it hands over are in their chains
  // before WritePages.
  if (flush_hook_) COMPILER_TRY(flush_hook_(limit));
  COMPILER_TRY(WritePages(kFlushPages));
  // The tables go into pages still in the ring, so the retired half leaves it first.
  std::vector<Retired> retired = DetachTables(head_, oldest_block_, kFlushPages);
  AdvanceRing(kFlushPages);
  return WriteTables(retired);
}

Status PagedImageWriter::Finish() {
  COMPILER_TRY(RetirePages(head_, oldest_block_, kRingPages));
  COMPILER_TRY(unit_->Finish());
  return Close();
}

}  // namespace mivo::compiler
