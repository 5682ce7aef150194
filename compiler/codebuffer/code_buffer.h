// The in-memory code buffer: the writer of compile mode 0. It lays the unit out in the virtual
// spaces of image_space.h like the stored-image writer, but every block is a code-cache page
// (a pinned heap array) and every address is resolved at once, so the suite runs as soon as
// the compilation finishes:
//   - code and unit objects go into 8 KB pages at 0x40000000 + 8192 x block; a request larger
//     than a page gets a code-cache block of its own, at descending addresses below 0x40000000;
//   - code addresses, branches and data-area addresses are written as real addresses; a patch
//     index's sites are chained through the words themselves and resolved at Finish, when every
//     value is known;
//   - Finish writes each page's reference map, lays the unit's objects out, resolves the patch
//     sites and activates the unit (unitwriter/activation.h), handing the pages to the loading
//     context. A buffer destroyed before that gives its pages back.
//
// One CodeBuffer serves one compilation pass on the compiling thread (the driver makes a new
// one for a retry).
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "compiler/codecache/code_cache.h"
#include "compiler/storedimage/stored_image_loader.h"
#include "compiler/support/little_endian.h"
#include "compiler/unitwriter/activation.h"
#include "compiler/unitwriter/code_unit_writer.h"
#include "compiler/writer/code_image_writer.h"
#include "compiler/writer/image_space.h"

namespace mivo::compiler {

class CodeBuffer final : public CodeImageWriter {
 public:
  static constexpr uint32_t kInitialRing = 32;
  // The text of the CompilerOutOfMemoryError reported when the heap (not the code cache's
  // limit) refuses a block: the driver answers it like a plain OutOfMemoryError, with a retry
  // that swaps.
  static constexpr const char* kHeapRefused = "heap";

  // Borrows cache, model, runtime and contexts; they must outlive the buffer. Makes a new
  // owner of the code cache for the unit's blocks.
  CodeBuffer(CodeCacheTable* cache, unit::UnitObjectModel* model, unit::UnitRuntime* runtime,
             unit::LoadingContexts* contexts);
  ~CodeBuffer() override;

  // --- ImageWriter
  Status DeferCallSite(uint32_t position, uint32_t word, uint32_t state, uint32_t* new_state) override;
  Status FixDataAreas() override;
  Status Finish() override;
  Status FinishMaps() override;
  Status ReserveCode(uint32_t owner, uint32_t size, int32_t minimum, uint32_t* start) override;
  Status ReserveData(uint32_t owner, uint32_t size, uint32_t* start) override;
  Status EndPiece(uint32_t owner, uint32_t position) override;
  uint8_t* CodeWindow(uint32_t address, uint32_t* start, uint32_t* end) override;
  // Inline, so that the definer's face and the buffer's own callers reach a page without a call.
  void WriteWord(uint32_t address, uint32_t value) override { StoreWord(address, value); }
  uint32_t CodeWindowRunAddress(uint32_t address) override { return Translate(address); }
  void WriteHalf(uint32_t address, uint16_t value) override;
  void WriteByte(uint32_t address, uint8_t value) override;
  uint32_t ReadWord(uint32_t address) override {
    if (const Page* page = WordPage(address)) return LoadAlignedWord(page->bytes + (address & kBlockOffsetMask));
    return GetLe32(OtherHostBytes(address, 4));
  }
  Status WriteData(uint32_t address, uint32_t value, uint32_t size) override;
  Status WriteDataAddressWord(uint32_t address, uint32_t value) override;
  // Inline: the definer's face writes every slot of every class through it, and the patch
  // sites are resolved through it.
  Status WriteCodeAddressWord(uint32_t address, uint32_t target, CodeAddressKind kind) override {
    if (kind == CodeAddressKind::kUnitCode && target != 0) {
      target = Translate(target);
      if (target == 0) return OutsideCodeSpace();
    }
    StoreWord(address, target);
    return Status::Ok();
  }
  Status WriteOtherBranchWord(uint32_t address, uint32_t word, bool plain) override;
  void RecordPatchSite(uint32_t address, uint32_t index, uint32_t bits) override;
  // A BL at position that reaches the link-table entry of an arithmetic routine directly is aimed
  // at the routine itself when that is in reach too, saving the entry's jump on every call.
  void NoteDirectCall(uint32_t position, uint32_t entry) override;
  // {entry, routine} pairs sorted by entry (borrowed; they must outlive the buffer).
  void SetDirectRoutines(const std::vector<std::pair<uint32_t, uint32_t>>* routines) { direct_routines_ = routines; }
  loader::ClassWriter* ForDefiner() override { return &for_definer_; }

  // The real address of a virtual code address (a page or a large object), 0 for none. Inline
  // for a page, where every branch the buffer writes starts and nearly every one ends.
  uint32_t Translate(uint32_t virtual_address) const {
    uint32_t block = (virtual_address - kCodeSpaceBase) >> kBlockShift;
    if (block < pages_.size()) return pages_[block].real + (virtual_address & kBlockOffsetMask);
    return virtual_address >= kCodeSpaceBase ? 0 : TranslateLarge(virtual_address);
  }
  // The real value of a patch index (0 for index 0).
  uint32_t PatchValue(uint32_t index) const;
  // The real address of a data-space address (top byte 0x55), 0 when its area is not there.
  uint32_t DataAddress(uint32_t value);

  unit::CodeUnitWriter& unit() { return unit_; }
  const CodeCache* owner() const { return owner_.get(); }
  bool activated() const { return activated_; }

 private:
  // A code-cache block of the unit, with its host view taken once (the blocks are pinned, and
  // every emitted word goes through it).
  using Page = DirectPage;
  // No more pages than the code space holds, so that a page's block number alone says an
  // address lies in the code space.
  static constexpr uint32_t kMaxPages = (kReferenceAreaBase - kCodeSpaceBase) >> kBlockShift;
  struct LargeObject {
    uint32_t start;  // virtual
    uint32_t real;
    uint32_t size;
  };
  class Resolver : public stored::ImageAddressResolver {
   public:
    explicit Resolver(CodeBuffer* buffer) : buffer_(buffer) {}
    uint32_t Translate(uint32_t v) const override { return buffer_->Translate(v); }
    uint32_t PatchValue(uint32_t index) const override { return buffer_->PatchValue(index); }
    bool SetPatchValue(uint32_t index, uint32_t value) override;

   private:
    CodeBuffer* buffer_;
  };

  uint32_t TranslateLarge(uint32_t virtual_address) const;
  Status Allocate(uint32_t size, int32_t minimum, bool exact, uint32_t* start);
  Status AllocateLarge(uint32_t size, uint32_t* start);
  Status NewPage(uint32_t* block);
  static Status HeapRefused();
  static Status BranchOutside();
  static Status OutsideCodeSpace();
  // The bytes left on a page.
  uint32_t Room(uint32_t block) const { return kBlockSize - RoundUp4(used_[block]); }
  // The page of an aligned word (which never crosses a page's end), or null: nearly every word
  // the buffer reads or writes lies in a page.
  const Page* WordPage(uint32_t address) const {
    uint32_t block = (address - kCodeSpaceBase) >> kBlockShift;
    return (address & 3) == 0 && block < pages_.size() ? &pages_[block] : nullptr;
  }
  // Host view of `size` bytes of the unit at a virtual or data-space address; a fault of the
  // compiler aborts. Inline for bytes inside one code page.
  uint8_t* HostBytes(uint32_t address, uint32_t size) {
    uint32_t block = (address - kCodeSpaceBase) >> kBlockShift;
    if (block < pages_.size() && (address & kBlockOffsetMask) + size <= kBlockSize) {
      return pages_[block].bytes + (address & kBlockOffsetMask);
    }
    return OtherHostBytes(address, size);
  }
  uint8_t* OtherHostBytes(uint32_t address, uint32_t size);
  // WriteWord's work, inline for the buffer's own stores (a branch, a resolved address).
  [[gnu::always_inline]] void StoreWord(uint32_t address, uint32_t value) {
    if (const Page* page = WordPage(address)) return StoreAlignedWord(page->bytes + (address & kBlockOffsetMask), value);
    PutLe(OtherHostBytes(address, 4), value, 4);
  }
  Status ResolvePatches();

  unit::UnitRuntime* runtime_;
  unit::LoadingContexts* contexts_;
  std::unique_ptr<CodeCache> owner_;
  unit::CodeUnitWriter unit_;
  std::vector<Page> pages_;  // by block
  std::vector<LargeObject> large_;
  uint32_t large_total_ = 0;
  uint32_t area_data_[3] = {0, 0, 0};  // reference area, first byte area (second: asked lazily)
  bool areas_fixed_ = false;
  std::vector<uint32_t> patch_heads_;  // newest site of each patch index
  bool activated_ = false;
  const std::vector<std::pair<uint32_t, uint32_t>>* direct_routines_ = nullptr;
  // The definer writes every class object and type record through this face.
  DefinerFace<CodeBuffer> for_definer_{this};
};

}  // namespace mivo::compiler
