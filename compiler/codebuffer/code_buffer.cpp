/*
 * Places a unit's code in code cache memory while its writer works with unit addresses: pages
 * count up from kCodeSpaceBase, large objects grow down below it, and data values carry an area
 * kind and an offset. Space is reserved, written and then closed by EndPiece, which alone records
 * how much of a page is used. Branches and address words are converted to real addresses as they
 * are written, while patch sites wait in chains. Data areas must be fixed before they are written,
 * and Finish completes the maps, the unit and the patches before it activates the result.
 */
#include "compiler/codebuffer/code_buffer.h"
#include "compiler/writer/direct_routines.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <string>

namespace mivo::compiler {
namespace {

// A data value holds its area kind in bits 22-23 and its offset in the 22 bits below, so an area
// spans at most 4 MB. Kinds 0 and 1 also index area_data_.
constexpr uint32_t kDataKindShift = 22;
constexpr uint32_t kDataOffsetMask = (1u << kDataKindShift) - 1;
enum DataKind : uint32_t { kReferenceKind = 0, kFirstBytesKind = 1, kImageStaticKind = 2, kSecondBytesKind = 3 };

[[noreturn]] void CompilerFault(const char* what, uint32_t address) {
  // Only a fault of the compiler itself reaches here: it writes where it reserved nothing.
  std::fprintf(stderr, "code buffer: %s 0x%08x\n", what, address);
  std::abort();
}

}  // namespace

// Keeps a refusal by the heap apart from a reached limit, which is reported as CompilerOutOfMemory
// without an argument.
Status CodeBuffer::HeapRefused() { return Status::CompilerOutOfMemory(kHeapRefused); }

CodeBuffer::CodeBuffer(CodeCacheTable* cache, unit::UnitObjectModel* model, unit::UnitRuntime* runtime,
                       unit::LoadingContexts* contexts)
    : CodeImageWriter(&unit_),
      runtime_(runtime),
      contexts_(contexts),
      owner_(std::make_unique<CodeCache>(cache)),
      unit_(model, runtime) {
  // The base constructor received the address of unit_ before unit_ was constructed, so the two
  // are connected only here, when both exist.
  unit_.Bind(this);
  InitRing(kInitialRing);
}

CodeBuffer::~CodeBuffer() {
  // Releases the cache memory only while this buffer still holds an owner.
  if (owner_) owner_->Release();
}

bool CodeBuffer::Resolver::SetPatchValue(uint32_t index, uint32_t value) {
  buffer_->ImageWriter::SetPatchValue(index, value);
  return true;
}

Status CodeBuffer::DeferCallSite(uint32_t, uint32_t, uint32_t, uint32_t* new_state) {
  *new_state = 0;  // every call site is resolved where it is written
  return Status::Ok();
}

// --- reservations

Status CodeBuffer::ReserveCode(uint32_t, uint32_t size, int32_t minimum, uint32_t* start) {
  return Allocate(size, minimum, false, start);
}

Status CodeBuffer::ReserveData(uint32_t, uint32_t size, uint32_t* start) {
  return Allocate(size, -1, true, start);
}

// Reserves up to size bytes, accepting less when minimum allows it. Apart from the exact case no
// usage is recorded, so a second call before EndPiece could be given the same place.
Status CodeBuffer::Allocate(uint32_t size, int32_t minimum, bool exact, uint32_t* start) {
  // Clearing first means that a failed call leaves no reservation open, and a following EndPiece
  // does nothing.
  reservation_start_ = reservation_end_ = 0;
  // The least acceptable room: with size 600 and minimum 200 it is 200; with minimum -1, or with
  // size 100 and minimum 200, it is the whole size.
  uint32_t want = exact || minimum < 0 || size < static_cast<uint32_t>(minimum) ? size : static_cast<uint32_t>(minimum);
  // The least wanted decides, not size: a piece larger than a page still goes into pages when its
  // minimum fits one.
  if (want > kBlockSize) return AllocateLarge(size, start);

  // First fit for the whole size, else the roomiest page (the first of equals) when it holds
  // the least wanted, else a new page: one pass finds both.
  const uint32_t count = blocks_added_;
  uint32_t chosen = count;
  uint32_t reserve = 0;
  uint32_t roomiest = count;
  uint32_t most = 0;
  for (uint32_t b = 0; b < count; ++b) {
    const uint32_t room = Room(b);
    if (room >= size) {
      chosen = b;
      reserve = size;
      break;
    }
    if (room > most) {
      most = room;
      roomiest = b;
    }
  }
  // Testing most > 0 matters when want is 0: with every page full, roomiest is still count and
  // names no page.
  if (chosen == count && most >= want && most > 0) {
    chosen = roomiest;
    reserve = most;
  }
  if (chosen == count) {
    COMPILER_TRY(NewPage(&chosen));
    // A page may give less than size but never less than want, which was checked against
    // kBlockSize above.
    reserve = size < kBlockSize ? size : kBlockSize;
  }
  // The free room lies at the end of the page, so the piece starts at the page's end less that
  // room.
  reservation_start_ = kCodeSpaceBase + chosen * kBlockSize + kBlockSize - Room(chosen);
  reservation_end_ = reservation_start_ + reserve;
  *start = reservation_start_;
  // An exact piece is closed at once, so the caller need not call EndPiece for it.
  if (exact) return EndPiece(kKeepOwner, reservation_start_ + size);
  return Status::Ok();
}

// Gives a large object its own cache allocation and a unit address range below the previous one:
// sizes 0x3000 and then 0x5000 start at kCodeSpaceBase - 0x3000 and kCodeSpaceBase - 0x8000.
Status CodeBuffer::AllocateLarge(uint32_t size, uint32_t* start) {
  // This check keeps large_total_ within the range above kLargeObjectFloor, so the unsigned
  // subtraction cannot wrap on a later call.
  if (size > kCodeSpaceBase - kLargeObjectFloor - large_total_) return Status::CompilerOutOfMemory();
  uint32_t real = owner_->AllocateBytes(size);
  // AllocateBytes has two failure values: all ones is reported as a limit, 0 as a refusal by the
  // heap.
  if (real == 0xFFFFFFFF) return Status::CompilerOutOfMemory();
  if (real == 0) return HeapRefused();
  large_total_ += size;
  large_.push_back({kCodeSpaceBase - large_total_, real, size});
  reservation_start_ = kCodeSpaceBase - large_total_;
  reservation_end_ = reservation_start_ + size;
  *start = reservation_start_;
  return Status::Ok();
}

Status CodeBuffer::NewPage(uint32_t* block) {
  if (pages_.size() >= kMaxPages) return Status::CompilerOutOfMemory();
  uint32_t real = 0;
  switch (owner_->AllocateBlocks(1, &real, kBlockSize)) {
    case CodeCacheResult::kOk:
      break;
    case CodeCacheResult::kLimit:
      return Status::CompilerOutOfMemory();
    case CodeCacheResult::kOutOfMemory:
      return HeapRefused();
  }
  uint8_t* bytes = runtime_->Bytes(real, kBlockSize);
  std::memset(bytes, 0, kBlockSize);  // a reused page still holds its last owner's code
  *block = AddBlock(bytes);
  // The position in pages_ must equal the block number from AddBlock, because address lookups
  // index pages_ by block.
  pages_.push_back({real, bytes});
  // Passed again after each page, since push_back may have moved the vector's storage.
  SetDirectPages(pages_.data(), static_cast<uint32_t>(pages_.size()));
  return Status::Ok();
}

// Closes the open reservation at position and raises its page's usage to there. Without an open
// reservation it succeeds and changes nothing.
Status CodeBuffer::EndPiece(uint32_t, uint32_t position) {
  uint32_t start = reservation_start_;
  uint32_t end = reservation_end_;
  reservation_start_ = reservation_end_ = 0;
  if (start == 0) return Status::Ok();
  if (position > end) return Status::Fatal("code piece ends beyond its reservation");
  if (start < kCodeSpaceBase) return Status::Ok();  // a large object is its own block
  // The block comes from start, not position: a piece that fills its page ends at the next page's
  // first address, and used must then be kBlockSize rather than 0.
  uint32_t block = (start - kCodeSpaceBase) >> kBlockShift;
  // A position below the block's start wraps around and is refused below like any decrease.
  uint32_t used = position - (start & ~kBlockOffsetMask);
  if (used < used_[block] || used > kBlockSize) {
    return Status::Fatal("code block usage must never decrease.\n - before: " + std::to_string(used_[block]) +
                         "\n - after: " + std::to_string(used));
  }
  used_[block] = used;
  return Status::Ok();
}

// --- addresses

uint32_t CodeBuffer::TranslateLarge(uint32_t v) const {
  // The lower bound is tested first so that v - o.start cannot wrap; an object's end address is
  // not part of it. 0 means that no large object holds v.
  for (const LargeObject& o : large_) {
    if (v >= o.start && v - o.start < o.size) return o.real + (v - o.start);
  }
  return 0;
}

uint32_t CodeBuffer::PatchValue(uint32_t index) const {
  // Index 0 stands for no patch and gives 0; other table values are unit addresses and need
  // translating.
  return index == 0 ? 0 : Translate(PatchTableValue(index));
}

// Turns a data value into a real address, or 0 when its area has none yet. Kind 1 with offset 0x24
// gives area_data_[1] + 0x24.
uint32_t CodeBuffer::DataAddress(uint32_t value) {
  uint32_t offset = value & kDataOffsetMask;
  uint32_t base = 0;
  switch ((value >> kDataKindShift) & 3) {
    case kReferenceKind:
      base = area_data_[kReferenceKind];
      break;
    case kFirstBytesKind:
      base = area_data_[kFirstBytesKind];
      break;
    case kImageStaticKind:
      // The run-time image's statics: the stored-image loader relocates them the same way.
      return unit_.model().image().static_area + offset;
    default:
      // This area is not kept in area_data_; the unit is asked for it at each use.
      if (!unit_.SecondByteArea(&base).ok()) return 0;
      break;
  }
  // A missing base must stay 0, or the bare offset would pass for an address.
  return base == 0 ? 0 : base + offset;
}

uint8_t* CodeBuffer::OtherHostBytes(uint32_t address, uint32_t size) {
  uint32_t real = 0;
  if (IsDataSpaceAddress(address)) {
    real = DataAddress(address);
  } else if (address >= kCodeSpaceBase && address < kReferenceAreaBase) {
    // Neighbouring pages in unit space need not be neighbours in memory, so an access must end
    // within the page where it starts.
    if ((address & kBlockOffsetMask) + size > kBlockSize) CompilerFault("access across a page end at", address);
    uint32_t block = (address - kCodeSpaceBase) >> kBlockShift;
    if (block >= pages_.size()) CompilerFault("no unit memory at", address);
    return pages_[block].bytes + (address & kBlockOffsetMask);
  } else {
    for (const LargeObject& o : large_) {
      if (address >= o.start && address - o.start < o.size) {
        if (address - o.start + size > o.size) CompilerFault("access beyond a large object at", address);
        real = o.real + (address - o.start);
      }
    }
  }
  if (real == 0) CompilerFault("no unit memory at", address);
  return runtime_->Bytes(real, size);
}

// --- words

uint8_t* CodeBuffer::CodeWindow(uint32_t address, uint32_t* start, uint32_t* end) {
  // A null result means that the address lies in no page, and start and end are then left unset.
  if (address < kCodeSpaceBase || address >= kReferenceAreaBase) return nullptr;
  uint32_t block = (address - kCodeSpaceBase) >> kBlockShift;
  if (block >= pages_.size()) return nullptr;
  *start = address & ~kBlockOffsetMask;
  *end = *start + kBlockSize;
  return pages_[block].bytes;
}

void CodeBuffer::WriteHalf(uint32_t address, uint16_t value) {
  PutLe(HostBytes(address, 2), value, 2);
}

void CodeBuffer::WriteByte(uint32_t address, uint8_t value) { *HostBytes(address, 1) = value; }

Status CodeBuffer::WriteData(uint32_t address, uint32_t value, uint32_t size) {
  // Image statics are exempt because their place comes from the image and does not depend on this
  // unit's sizes.
  if (IsDataSpaceAddress(address) && !areas_fixed_ && ((address >> kDataKindShift) & 3) != kImageStaticKind) {
    return Status::Fatal("data area written before its size is fixed");
  }
  return ImageWriter::WriteData(address, value, size);
}

Status CodeBuffer::WriteDataAddressWord(uint32_t address, uint32_t value) {
  // Other values are stored unchanged; only data space values need a real address.
  if (!IsDataSpaceAddress(value)) {
    StoreWord(address, value);
    return Status::Ok();
  }
  uint32_t real = DataAddress(value);
  if (real == 0) return Status::Fatal("data area used before its size is fixed");
  StoreWord(address, real);
  return Status::Ok();
}

// The branches the inline path leaves: those that fail, and those from or to a large object.
Status CodeBuffer::WriteOtherBranchWord(uint32_t address, uint32_t word, bool plain) {
  uint32_t target = BranchTarget(address, word);
  // A plain branch's target is used as it is; otherwise it is a unit address, and a translation of
  // 0 means it lies outside the unit.
  if (!plain) {
    target = Translate(target);
    if (target == 0) return BranchOutside();
  }
  const Page* page = WordPage(address);
  // Both ends must be real addresses, because pages that are close in unit space may be far apart
  // in memory; reach and offset are computed from these.
  uint32_t from = page != nullptr ? page->real + (address & kBlockOffsetMask) : Translate(address);
  if (!arm::BranchReaches(from, target)) return BranchTooFar();
  uint32_t branch = BranchWord(from, target, BranchKind(word));
  if (page != nullptr) {
    StoreAlignedWord(page->bytes + (address & kBlockOffsetMask), branch);
  } else {
    PutLe(OtherHostBytes(address, 4), branch, 4);
  }
  return Status::Ok();
}

Status CodeBuffer::OutsideCodeSpace() { return Status::Error("code address outside the unit's code space"); }

Status CodeBuffer::BranchOutside() { return Status::Error("branch outside the unit's code space"); }

// Redirects a call from entry straight to the routine behind it. Each early return leaves the call
// as it was written.
void CodeBuffer::NoteDirectCall(uint32_t position, uint32_t entry) {
  const uint32_t routine = RoutineBehind(direct_routines_, entry);
  if (routine == 0) return;
  const Page* page = WordPage(position);
  if (page == nullptr) return;
  uint8_t* word = page->bytes + (position & kBlockOffsetMask);
  const uint32_t from = page->real + (position & kBlockOffsetMask);
  // Only the BL the translator reported, straight to the entry (not through a far stub).
  if (LoadAlignedWord(word) != arm::Branch(arm::kAl, true, from, entry)) return;
  // The routine may be out of reach even though the entry was not.
  if (!arm::BranchReaches(from, routine)) return;
  StoreAlignedWord(word, arm::Branch(arm::kAl, true, from, routine));
}

// Chains the sites of one patch through their own code words. After sites A and B the head is B,
// the word at B holds A and the word at A holds 0, so these words must stay untouched until
// ResolvePatches.
void CodeBuffer::RecordPatchSite(uint32_t address, uint32_t index, uint32_t) {
  // The new size always exceeds index: index 5 gives 32 entries, index 40 gives 80.
  if (patch_heads_.size() <= index) patch_heads_.resize(std::max<size_t>(2 * size_t{index}, 32), 0);
  StoreWord(address, patch_heads_[index]);
  patch_heads_[index] = address;
}

Status CodeBuffer::ResolvePatches() {
  for (uint32_t index = 1; index < patch_heads_.size(); ++index) {
    const uint32_t value = PatchTableValue(index);
    for (uint32_t site = patch_heads_[index]; site != 0;) {
      // The link must be read before the next write replaces it with the patch's value.
      uint32_t previous = ReadWord(site);
      COMPILER_TRY(WriteCodeAddressWord(site, value, CodeAddressKind::kUnitCode));
      site = previous;
    }
    // An emptied chain makes a repeated run skip this patch.
    patch_heads_[index] = 0;
  }
  return Status::Ok();
}

// --- life cycle

Status CodeBuffer::FixDataAreas() {
  COMPILER_TRY(BlockImageWriter::FixDataAreas());
  COMPILER_TRY(unit_.ReferenceArea(&area_data_[kReferenceKind]));
  COMPILER_TRY(unit_.FirstByteArea(&area_data_[kFirstBytesKind]));
  // Set last, so that WriteData keeps refusing the unit's areas if a step above fails.
  areas_fixed_ = true;
  return Status::Ok();
}

Status CodeBuffer::FinishMaps() {
  // Writing a table may add a page (which has no table): the count is read on every turn.
  for (uint32_t block = 0; block < blocks_added_; ++block) {
    // Moving the table out keeps it from being written twice.
    std::unique_ptr<WorkTable> table = std::move(map_tables_[block]);
    if (!table) continue;
    // The end is taken before Write, which reserves space through this same buffer and may raise
    // the page's usage.
    table->SetEnd(kCodeSpaceBase + block * kBlockSize + used_[block]);
    table->MarkRetired();
    uint32_t address = 0;
    COMPILER_TRY(table->Write(*this, &address));
    // Address 0 means there is no map to register.
    if (address != 0) unit_.AddCodeMap(address);
  }
  return Status::Ok();
}

// The order matters: maps are added to the unit before it is finished, patch sites get their
// values before the tables are built, and activation comes last so that an earlier failure
// activates nothing.
Status CodeBuffer::Finish() {
  if (!areas_fixed_) COMPILER_TRY(FixDataAreas());
  COMPILER_TRY(FinishMaps());
  COMPILER_TRY(unit_.Finish());
  COMPILER_TRY(ResolvePatches());
  unit::UnitTables tables;
  Resolver resolver(this);
  COMPILER_TRY(unit_.InMemoryTables(resolver, &tables));
  COMPILER_TRY(contexts_->Activate(tables, owner_));
  activated_ = true;
  return Status::Ok();
}

}  // namespace mivo::compiler
