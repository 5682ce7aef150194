// The image writer: everything class definition and compilation produce (ARM code, class
// objects, type records, Strings, static storage, call-site maps) is written through the
// current writer, never straight into memory. The writer decides where the bytes go and how the
// addresses in them are resolved:
//   - the base ImageWriter (this file) writes into the live heap, in pinned chunks owned by
//     classes; it serves whenever no compilation has installed another writer;
//   - the block writers (block_image_writer.h) lay a compilation unit out in the virtual spaces
//     of image_space.h: the in-memory code buffer resolves every address at once, the paged
//     writer (paged_image_writer.h) records relocations for a stored code image.
//
// Addresses are target addresses (uint32_t). Owners are the target addresses of class objects
// (for a method, its declaring class). A patch index (1, 2, ...) stands for a value known only
// later; SetPatchValue supplies it.
//
// Invariant: every word of a reserved piece is written through the writer that reserved it,
// and a reservation is ended (EndPiece) before the next one, or it is rolled back.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "compiler/arm/arm_encoding.h"
#include "compiler/maps/work_table.h"
#include "compiler/support/little_endian.h"
#include "compiler/support/status.h"
#include "compiler/writer/image_space.h"
#include "loader/definer/class_writer.h"

namespace mivo::compiler {

// The loader declares both for the class writer it writes through.
using loader::CodeAddressKind;
using loader::kKeepOwner;

// What the base writer needs from the running VM. The run-time core implements it on the
// device; tests supply a fake over a byte buffer.
class LiveHeap {
 public:
  virtual ~LiveHeap() = default;
  // Host view of `size` bytes of target memory at address (null when outside).
  virtual uint8_t* Bytes(uint32_t address, uint32_t size) = 0;
  // A new pinned byte array of `size` bytes; *data = the address of its first element.
  // May collect.
  virtual Status NewPinnedChunk(uint32_t size, uint32_t* data) = 0;
  // Shrinks the chunk in place to `used` bytes (a shrink that would move it is an Error),
  // flushes the instruction cache over them and attaches the chunk to the owner class's
  // code-chunk field.
  virtual Status CloseChunk(uint32_t owner_class, uint32_t data, uint32_t used) = 0;
  // Static storage of a class made at run time (kept in its static-storage field): n bytes of
  // primitive statics, or n reference slots; *address = where the first one lies. May collect.
  virtual Status NewStaticBytes(uint32_t cls, uint32_t n, uint32_t* address) = 0;
  virtual Status NewStaticRefs(uint32_t cls, uint32_t n, uint32_t* address) = 0;
  // Hands a written CodeMap to the collector under the current loading context.
  virtual Status RegisterCodeMap(uint32_t map_address) = 0;
};

// A writer's failure as the loader reports it: running out of space stays a
// CompilerOutOfMemoryError, anything else is a java.lang.Error.
loader::Status ForLoaderFailure(const Status& status);
inline loader::Status ForLoader(const Status& status) {
  return status.ok() ? loader::Status::Ok() : ForLoaderFailure(status);
}

// A writer as the class definer sees it (ImageWriter::ForDefiner): each call goes to the
// writer's own, its failures converted. Over a final writer type the calls are direct.
template <typename Writer>
class DefinerFace final : public loader::ClassWriter {
 public:
  explicit DefinerFace(Writer* writer) : writer_(writer) {}
  loader::Status ReserveData(uint32_t owner, uint32_t size, uint32_t* start) override {
    return ForLoader(writer_->ReserveData(owner, size, start));
  }
  loader::Status FixDataAreas() override { return ForLoader(writer_->FixDataAreas()); }
  bool IsDeferred() const override { return writer_->IsDeferred(); }
  void WriteWord(uint32_t address, uint32_t value) override { writer_->WriteWord(address, value); }
  void WriteHalf(uint32_t address, uint16_t value) override { writer_->WriteHalf(address, value); }
  loader::Status WriteObjectWord(uint32_t address, uint32_t object) override {
    return ForLoader(writer_->WriteObjectWord(address, object));
  }
  loader::Status WriteCodeAddressWord(uint32_t address, uint32_t target, CodeAddressKind kind) override {
    return ForLoader(writer_->WriteCodeAddressWord(address, target, kind));
  }
  loader::Status AllocateStaticBytes(uint32_t cls, uint32_t n, uint32_t* address) override {
    return ForLoader(writer_->AllocateStaticBytes(cls, n, address));
  }
  loader::Status AllocateStaticRefs(uint32_t cls, uint32_t n, uint32_t* address) override {
    return ForLoader(writer_->AllocateStaticRefs(cls, n, address));
  }
  loader::Status RegisterClass(uint32_t cls) override { return ForLoader(writer_->RegisterClass(cls)); }

 private:
  Writer* writer_;
};

class ImageWriter {
 public:
  // Borrows heap; it must outlive the writer. Null is allowed for writers that never touch
  // the live heap (every subclass).
  explicit ImageWriter(LiveHeap* heap);
  virtual ~ImageWriter();
  ImageWriter(const ImageWriter&) = delete;
  ImageWriter& operator=(const ImageWriter&) = delete;

  // The current writer. When none is set, a new base writer over the heap given to
  // SetLiveHeap becomes current (and is owned here until the next SetCurrent).
  static ImageWriter* Current();
  // Borrows writer (null: none); the compile driver clears it after the compilation.
  static void SetCurrent(ImageWriter* writer);
  static void SetLiveHeap(LiveHeap* heap);

  // --- patch indices
  uint32_t NextPatchIndex() { return ++patch_counter_; }
  virtual void SetPatchValue(uint32_t index, uint32_t value);
  uint32_t PatchTableValue(uint32_t index) const;
  // Records a site at position whose word becomes the value of patch `index` (0: take a new
  // index); *out = the index. Base writer: an Error.
  virtual Status NewPatch(uint32_t position, uint32_t index, uint32_t* out);
  // Hands a waiting branch at position to the writer, to be completed when the patch value of
  // `state` (0: a new one) is set; *new_state = that patch index. Base writer: an Error.
  virtual Status DeferCallSite(uint32_t position, uint32_t word, uint32_t state, uint32_t* new_state);
  virtual bool IsDeferred() const { return false; }
  // The BL at position calls the run-time routine behind link-table entry `entry` and needs
  // nothing of the entry but its jump (an arithmetic routine). A writer whose output the
  // system linker links may aim that call at the routine itself; the others keep the table.
  virtual void NoteDirectCall(uint32_t position, uint32_t entry) { (void)position, (void)entry; }

  // --- life cycle
  virtual Status FixDataAreas() { return Status::Ok(); }
  virtual Status Finish();
  virtual Status FinishMaps();

  // --- call-site maps (position: the return address region's start)
  virtual Status RecordCallSiteMapWords(uint32_t position, const uint32_t* words, uint32_t count);
  // map: an inline map of at most 10 bits.
  virtual Status RecordCallSiteMap(uint32_t position, uint32_t map);

  // --- reservations
  // Reserves room for code: `size` bytes, or with minimum >= 0 at least `minimum` of them
  // (ReservedLimit tells how much); *start = the first address. The position is not advanced:
  // EndPiece ends the piece.
  virtual Status ReserveCode(uint32_t owner, uint32_t size, int32_t minimum, uint32_t* start);
  // Reserves exactly `size` bytes and ends the piece at once; *start = 0 when a writer cannot
  // place so large a block (the caller reports CompilerOutOfMemoryError).
  virtual Status ReserveData(uint32_t owner, uint32_t size, uint32_t* start);
  virtual uint32_t ReservedLimit() const { return chunk_end_; }
  virtual Status EndPiece(uint32_t owner, uint32_t position);

  // --- words
  // The host bytes of the code block holding `address`, when the emitter may store plain code
  // words there itself instead of calling WriteWord for each (the writer keeps nothing per
  // word): *start and *end bound the block in unit addresses, and the bytes stay valid as long
  // as the writer does. nullptr: every word goes through WriteWord. ReadWord there reads the
  // same bytes, and a B/BL there is the word encoded between the run addresses of its two ends
  // (CodeWindowRunAddress; a target outside the unit runs where it is), so the emitter may
  // store one itself when it knows both.
  virtual uint8_t* CodeWindow(uint32_t address, uint32_t* start, uint32_t* end) { return nullptr; }
  // Where the code at `address`, in a block CodeWindow offered, runs.
  virtual uint32_t CodeWindowRunAddress(uint32_t address) { return address; }
  virtual void WriteWord(uint32_t address, uint32_t value);
  virtual void WriteHalf(uint32_t address, uint16_t value);
  virtual void WriteByte(uint32_t address, uint8_t value);
  virtual uint32_t ReadWord(uint32_t address);
  // size 1, 2 or 4; any other size is fatal.
  virtual Status WriteData(uint32_t address, uint32_t value, uint32_t size);
  // The address of a String or Class object.
  virtual Status WriteObjectWord(uint32_t address, uint32_t object);
  // An address that may lie in a data area (top byte 0x55).
  virtual Status WriteDataAddressWord(uint32_t address, uint32_t value);
  virtual Status WriteCodeAddressWord(uint32_t address, uint32_t target, CodeAddressKind kind);
  // A B/BL word encoded for position `address`; plain: the target is absolute (outside the
  // unit), else a code address of the unit. Inline, with no call, for a branch from a direct
  // page that reaches its target on a direct page or outside the unit (nearly every branch the
  // in-memory buffer is given); the others go to WriteOtherBranchWord.
  Status WriteBranchWord(uint32_t address, uint32_t word, bool plain) {
    const uint32_t block = (address - kCodeSpaceBase) >> kBlockShift;
    if (block < direct_page_count_ && (address & 3) == 0) {
      uint32_t target = BranchTarget(address, word);
      const uint32_t target_block = (target - kCodeSpaceBase) >> kBlockShift;
      if (plain || target_block < direct_page_count_) {
        if (!plain) target = direct_pages_[target_block].real + (target & kBlockOffsetMask);
        const DirectPage& page = direct_pages_[block];
        const uint32_t from = page.real + (address & kBlockOffsetMask);
        if (arm::BranchReaches(from, target)) {
          StoreAlignedWord(page.bytes + (address & kBlockOffsetMask), BranchWord(from, target, BranchKind(word)));
          return Status::Ok();
        }
      }
    }
    return WriteOtherBranchWord(address, word, plain);
  }
  virtual Status WriteOtherBranchWord(uint32_t address, uint32_t word, bool plain);

  // condition x 2 + link bit of a B/BL word.
  static uint32_t BranchKind(uint32_t word) { return (word >> 28) << 1 | ((word >> 24) & 1); }
  // The target of the B/BL word at position.
  static uint32_t BranchTarget(uint32_t position, uint32_t word) {
    // All 24 offset bits: a 22-bit field would misplace targets beyond 8 MB.
    return position + 8 + 4 * static_cast<uint32_t>(arm::SignExtend24(arm::BranchOffsetField(word)));
  }
  // The B/BL word of `kind` from `from` to `to`, for a target the branch reaches.
  static uint32_t BranchWord(uint32_t from, uint32_t to, uint32_t kind) {
    uint32_t d = to - from;
    return (kind & 0x1E) << 27 | 0x0A000000 | (kind & 1) << 24 |
           (static_cast<uint32_t>(static_cast<int32_t>(d - 8) >> 2) & 0x00FFFFFF);
  }

  // --- static storage and data areas
  virtual Status AllocateStaticBytes(uint32_t cls, uint32_t n, uint32_t* address);
  virtual Status AllocateStaticRefs(uint32_t cls, uint32_t n, uint32_t* address);
  // *address = the second byte area's start, 0 from writers without one.
  virtual Status ReserveSecondArea(uint32_t n, uint32_t* address);
  virtual Status RegisterClass(uint32_t cls) { return Status::Ok(); }
  // Names the code [start, end) (a piece of a method's code) "class.method" for stack traces;
  // writers whose classes carry method entries keep nothing.
  virtual void NameCode(uint32_t start, uint32_t end, const std::string& name) {}

  // This writer as the class definer writes through it: every call goes to this writer's own
  // (so a subclass's overrides apply), its failures become the loader's. Lives as long as
  // the writer. A final writer may hand out a face of its own type (DefinerFace<itself>),
  // whose calls then reach it without a second virtual call.
  virtual loader::ClassWriter* ForDefiner() { return &for_definer_; }

 protected:
  // Makes the pending table of the base writer (or a block's table) on first use.
  static std::unique_ptr<WorkTable> NewMapTable(uint32_t byte_limit);
  // Inline: the translator records a map at every call site; only a refusal is out of line.
  static Status RecordInto(WorkTable& table, uint32_t position, uint32_t map) {
    if (map <= WorkTable::kMaxInlineMap && table.Add(position, map << 2)) return Status::Ok();
    return MapRefused(map);
  }
  static Status RecordWordsInto(WorkTable& table, uint32_t position, const uint32_t* words, uint32_t count) {
    if (table.AddWords(position, words, count)) return Status::Ok();
    return MapRefused(0);
  }

  // A page of the code space that the writer resolves where it is written: its real address
  // and its host bytes (pinned).
  struct DirectPage {
    uint32_t real;
    uint8_t* bytes;
  };
  // Block b of the code space is pages[b], for b < count (borrowed; set again when it moves).
  void SetDirectPages(const DirectPage* pages, uint32_t count) {
    direct_pages_ = pages;
    direct_page_count_ = count;
  }
  std::vector<int32_t> patch_table_;
  uint32_t patch_counter_ = 0;

 private:
  // Why a map was not recorded: a map too wide to be inline, else a full table.
  static Status MapRefused(uint32_t map);
  uint8_t* HeapBytes(uint32_t address, uint32_t size);
  Status AllocateChunkRoom(uint32_t owner, uint32_t size);
  Status CloseChunk();

  LiveHeap* heap_;
  uint32_t position_ = 0;
  uint32_t chunk_start_ = 0;
  uint32_t chunk_end_ = 0;
  uint32_t owner_ = 0;
  std::unique_ptr<WorkTable> pending_maps_;
  bool finishing_maps_ = false;

  DefinerFace<ImageWriter> for_definer_{this};
  const DirectPage* direct_pages_ = nullptr;
  uint32_t direct_page_count_ = 0;
};

}  // namespace mivo::compiler
