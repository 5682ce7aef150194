/*
 * Writes code and data straight into pinned chunks of the live heap, and serves as the base whose
 * virtual methods the block writers replace. A piece of code is reserved, written and then closed
 * with EndPiece, which moves the position on; data is closed as soon as it is reserved. Call-site
 * maps gather in one pending table, which is written out before its chunk is given up. Finish must
 * come last, as it writes the remaining maps and closes the open chunk.
 */
#include "compiler/writer/image_writer.h"
#include "compiler/support/little_endian.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace mivo::compiler {
namespace {

constexpr uint32_t kMinimumChunk = 16000;  // base writer chunks: max(request, this)

// Borrowed, except when it points at the writer that g_base_writer owns.
ImageWriter* g_current = nullptr;
std::unique_ptr<ImageWriter> g_base_writer;
LiveHeap* g_live_heap = nullptr;

}  // namespace

ImageWriter::ImageWriter(LiveHeap* heap) : heap_(heap) {}
ImageWriter::~ImageWriter() = default;

ImageWriter* ImageWriter::Current() {
  // The base writer is built on demand with the heap set at that moment; a later SetLiveHeap does
  // not reach it.
  if (g_current == nullptr) {
    g_base_writer = std::make_unique<ImageWriter>(g_live_heap);
    g_current = g_base_writer.get();
  }
  return g_current;
}

void ImageWriter::SetCurrent(ImageWriter* writer) {
  // Installing another writer, or null, destroys the base writer, so pointers to it from Current()
  // end here. After null, the next Current() builds a new one.
  if (writer != g_base_writer.get()) g_base_writer.reset();
  g_current = writer;
}

void ImageWriter::SetLiveHeap(LiveHeap* heap) { g_live_heap = heap; }

// --- patch indices

void ImageWriter::SetPatchValue(uint32_t index, uint32_t value) {
  // Grows to four times the index, so rising indices seldom resize: index 5 gives 20 entries,
  // index 0 gives 4. New entries are 0, which PatchTableValue also returns beyond the end.
  if (patch_table_.size() <= index) patch_table_.resize(std::max<size_t>(4 * size_t{index}, 4), 0);
  patch_table_[index] = static_cast<int32_t>(value);
}

uint32_t ImageWriter::PatchTableValue(uint32_t index) const {
  return index < patch_table_.size() ? static_cast<uint32_t>(patch_table_[index]) : 0;
}

Status ImageWriter::NewPatch(uint32_t, uint32_t, uint32_t*) {
  return Status::Error("patch sites need a block writer");
}

Status ImageWriter::DeferCallSite(uint32_t, uint32_t, uint32_t, uint32_t*) {
  return Status::Error("deferred call sites need a block writer");
}

// --- life cycle and maps

Status ImageWriter::Finish() {
  // Maps go first: writing their table reserves room in the chunk that CloseChunk then gives up.
  COMPILER_TRY(FinishMaps());
  return CloseChunk();
}

Status ImageWriter::FinishMaps() {
  if (!pending_maps_ || pending_maps_->entry_count() == 0 || finishing_maps_) return Status::Ok();
  // Writing the table reserves data, which may come back here: the flag stops that.
  finishing_maps_ = true;
  uint32_t address = 0;
  Status written = pending_maps_->Write(*this, &address);
  // Cleared before the status is checked, so a failed write does not block later attempts; the
  // entries also stay, as Reset is reached only on success.
  finishing_maps_ = false;
  COMPILER_TRY(written);
  if (address != 0) COMPILER_TRY(heap_->RegisterCodeMap(address));
  pending_maps_->Reset();
  return Status::Ok();
}

std::unique_ptr<WorkTable> ImageWriter::NewMapTable(uint32_t byte_limit) {
  return std::make_unique<WorkTable>(byte_limit);
}

Status ImageWriter::MapRefused(uint32_t map) {
  // Tells two refusals apart: a map too wide for the inline form is an error, and any other is
  // reported as out of memory.
  if (map > WorkTable::kMaxInlineMap) return Status::Error("inline map above 10 bits");
  return Status::CompilerOutOfMemory();
}

Status ImageWriter::RecordCallSiteMapWords(uint32_t position, const uint32_t* words, uint32_t count) {
  if (!pending_maps_) pending_maps_ = NewMapTable(0);
  return RecordWordsInto(*pending_maps_, position, words, count);
}

Status ImageWriter::RecordCallSiteMap(uint32_t position, uint32_t map) {
  if (!pending_maps_) pending_maps_ = NewMapTable(0);
  return RecordInto(*pending_maps_, position, map);
}

// --- reservations in heap chunks

Status ImageWriter::AllocateChunkRoom(uint32_t owner, uint32_t size) {
  auto has_room = [&] { return chunk_start_ != 0 && chunk_end_ - position_ >= size; };
  // A map table never spans two chunks: complete it while its chunk is still current.
  if (!has_room() && pending_maps_ && pending_maps_->entry_count() > 0) COMPILER_TRY(FinishMaps());
  // Asked again because FinishMaps may have moved position_ or opened a new chunk that already has
  // the room.
  if (!has_room()) {
    COMPILER_TRY(CloseChunk());
    // A request of 100 bytes opens a chunk of 16000, one of 20000 gets exactly 20000.
    uint32_t bytes = std::max(size, kMinimumChunk);
    uint32_t data = 0;
    COMPILER_TRY(heap_->NewPinnedChunk(bytes, &data));
    chunk_start_ = position_ = data;
    chunk_end_ = data + bytes;
  }
  // Set only after CloseChunk, which must report the old chunk under its former owner. Pieces that
  // share a chunk leave it to the owner set last.
  if (owner != kKeepOwner) owner_ = owner;
  return Status::Ok();
}

Status ImageWriter::CloseChunk() {
  if (chunk_start_ == 0) return Status::Ok();
  // The fields are cleared even when the heap reports a failure, so the same chunk is never closed
  // twice.
  Status closed = heap_->CloseChunk(owner_, chunk_start_, position_ - chunk_start_);
  // The owner stays: a chunk opened for a map table (kKeepOwner) belongs to the class whose
  // code the table describes, so the table lives as long as that code.
  chunk_start_ = chunk_end_ = position_ = 0;
  return closed;
}

Status ImageWriter::ReserveCode(uint32_t owner, uint32_t size, int32_t, uint32_t* start) {
  // position_ does not move here: the final length is known only at EndPiece, and a second
  // ReserveCode before it would return the same start.
  COMPILER_TRY(AllocateChunkRoom(owner, size));
  *start = position_;
  return Status::Ok();
}

Status ImageWriter::ReserveData(uint32_t owner, uint32_t size, uint32_t* start) {
  COMPILER_TRY(AllocateChunkRoom(owner, size));
  *start = position_;
  return EndPiece(owner, position_ + size);
}

Status ImageWriter::EndPiece(uint32_t, uint32_t position) {
  // Keeps the next piece word-aligned: a piece ending at offset 5 puts the next one at 8.
  position_ = RoundUp4(position);
  return Status::Ok();
}

// --- words straight into the heap

uint8_t* ImageWriter::HeapBytes(uint32_t address, uint32_t size) {
  // A missing heap ends in the abort too, so a writer built with a null heap has to override the
  // word and half access methods below.
  uint8_t* p = heap_ ? heap_->Bytes(address, size) : nullptr;
  if (p == nullptr) {
    // A write outside target memory can only come from a fault in the compiler itself.
    std::fprintf(stderr, "image writer: address 0x%08x outside the heap\n", address);
    std::abort();
  }
  return p;
}

void ImageWriter::WriteWord(uint32_t address, uint32_t value) { PutLe(HeapBytes(address, 4), value, 4); }
void ImageWriter::WriteHalf(uint32_t address, uint16_t value) { PutLe(HeapBytes(address, 2), value, 2); }
void ImageWriter::WriteByte(uint32_t address, uint8_t value) { PutLe(HeapBytes(address, 1), value, 1); }
uint32_t ImageWriter::ReadWord(uint32_t address) { return GetLe32(HeapBytes(address, 4)); }

Status ImageWriter::WriteData(uint32_t address, uint32_t value, uint32_t size) {
  // Narrow sizes keep only the low bits of value. The calls are virtual, so a block writer's own
  // address mapping applies.
  switch (size) {
    case 1: WriteByte(address, static_cast<uint8_t>(value)); return Status::Ok();
    case 2: WriteHalf(address, static_cast<uint16_t>(value)); return Status::Ok();
    case 4: WriteWord(address, value); return Status::Ok();
    default: return Status::Fatal("writeData, size not supported: " + std::to_string(size));
  }
}

Status ImageWriter::WriteObjectWord(uint32_t address, uint32_t object) {
  // Heap addresses are final, so this and the address writers below store the word at once, with
  // no patch or chain.
  WriteWord(address, object);
  return Status::Ok();
}

Status ImageWriter::WriteDataAddressWord(uint32_t address, uint32_t value) {
  WriteWord(address, value);
  return Status::Ok();
}

Status ImageWriter::WriteCodeAddressWord(uint32_t address, uint32_t target, CodeAddressKind) {
  WriteWord(address, target);
  return Status::Ok();
}

Status ImageWriter::WriteOtherBranchWord(uint32_t address, uint32_t word, bool) {
  WriteWord(address, word);
  return Status::Ok();
}

// --- static storage

Status ImageWriter::AllocateStaticBytes(uint32_t cls, uint32_t n, uint32_t* address) {
  return heap_->NewStaticBytes(cls, n, address);
}

Status ImageWriter::AllocateStaticRefs(uint32_t cls, uint32_t n, uint32_t* address) {
  return heap_->NewStaticRefs(cls, n, address);
}

Status ImageWriter::ReserveSecondArea(uint32_t, uint32_t* address) {
  *address = 0;
  return Status::Ok();
}

// --- the definer's face

loader::Status ForLoaderFailure(const Status& status) {
  // Out of memory keeps its kind for the loader; every other fault becomes a plain error with its
  // message.
  switch (status.fault()) {
    case Fault::kNone: return loader::Status::Ok();
    case Fault::kCompilerOutOfMemory: return loader::Status::CompilerOutOfMemory(status.message());
    default: return loader::Status::Error(status.message());
  }
}

}  // namespace mivo::compiler
