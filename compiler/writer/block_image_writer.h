// The block layer shared by the writers that lay a compilation unit out in the virtual spaces
// of image_space.h: a ring of 8 KB code blocks (each with its buffer, used length and call-site
// map table), the unit's data areas, and the hand-off of objects and classes to the unit.
//
// Ring slot of an address = ((address >> 13) - oldest block + head) & (ring size - 1); the byte
// inside the block is address & 0x1FFF. The oldest block starts as 0x20000 (0x40000000).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "compiler/writer/image_writer.h"

namespace mivo::compiler {

// The compilation unit behind a block writer: it collects the unit's Strings, classes and maps
// and lays them out when the writer finishes.
class CodeUnitSink {
 public:
  virtual ~CodeUnitSink() = default;
  virtual void SetDataAreaSizes(uint32_t reference_bytes, uint32_t first_byte_area_bytes) = 0;
  // Registers a class of the unit with its name, superclass and interfaces.
  virtual Status RegisterClass(uint32_t cls) = 0;
  // *index = the patch index of an object of the unit (registering a class of the unit
  // first), or 0 for an object written by its address (image Strings, classes of other units).
  virtual Status UnitObjectIndex(uint32_t object, uint32_t* index) = 0;
  virtual void AddCodeMap(uint32_t address) = 0;
  // Names a piece of a method's code for stack traces (see ImageWriter::NameCode).
  virtual void NameCode(uint32_t start, uint32_t end, const std::string& name) {}
  // Lays the unit's objects out through the writer.
  virtual Status Finish() = 0;
};

class BlockImageWriter : public ImageWriter {
 public:
  // Borrows unit; it must outlive the writer.
  explicit BlockImageWriter(CodeUnitSink* unit);

  Status NewPatch(uint32_t position, uint32_t index, uint32_t* out) override;
  Status FixDataAreas() override;
  Status RecordCallSiteMapWords(uint32_t position, const uint32_t* words, uint32_t count) override;
  Status RecordCallSiteMap(uint32_t position, uint32_t map) override;
  uint32_t ReservedLimit() const override { return reservation_end_; }
  void WriteWord(uint32_t address, uint32_t value) override;
  void WriteHalf(uint32_t address, uint16_t value) override;
  void WriteByte(uint32_t address, uint8_t value) override;
  uint32_t ReadWord(uint32_t address) override;
  Status WriteObjectWord(uint32_t address, uint32_t object) override;
  Status AllocateStaticBytes(uint32_t cls, uint32_t n, uint32_t* address) override;
  Status AllocateStaticRefs(uint32_t cls, uint32_t n, uint32_t* address) override;
  Status ReserveSecondArea(uint32_t n, uint32_t* address) override;
  Status RegisterClass(uint32_t cls) override;
  void NameCode(uint32_t start, uint32_t end, const std::string& name) override { unit_->NameCode(start, end, name); }

  // Threads a site at position into the chain of patch `index`; bits: extra payload bits.
  virtual void RecordPatchSite(uint32_t position, uint32_t index, uint32_t bits) = 0;

  uint32_t reference_area_size() const { return reference_area_size_; }
  uint32_t first_byte_area_size() const { return first_byte_area_size_; }
  uint32_t second_area_size() const { return second_area_size_; }
  uint32_t oldest_block() const { return oldest_block_; }

 protected:
  // A ring of n slots (n a power of two), no blocks yet.
  void InitRing(uint32_t n);
  // Adds a block backed by buffer (kBlockSize bytes, borrowed); returns its slot.
  uint32_t AddBlock(uint8_t* buffer);
  // Ends the reservation: the used length of its block becomes position - the block's start.
  void SetUsedLength(uint32_t position);
  // The map table of the block holding address, made on first use; null when the address lies
  // in no block of the ring (a fault of the caller, reported as fatal). Inline: the translator
  // records a map at every call site.
  WorkTable* MapTable(uint32_t address) {
    if (!InRing(address)) return nullptr;
    std::unique_ptr<WorkTable>& table = map_tables_[SlotOf(address)];
    return table ? table.get() : NewBlockMapTable(&table);
  }
  uint32_t SlotOf(uint32_t address) const {
    return ((address >> kBlockShift) - oldest_block_ + head_) & (ring_size_ - 1);
  }
  bool InRing(uint32_t address) const {
    uint32_t block = address >> kBlockShift;
    uint32_t present = blocks_added_ < ring_size_ ? blocks_added_ : ring_size_;
    return block >= oldest_block_ && block - oldest_block_ < present;
  }
  // Moves the oldest n blocks out of the ring: their slots serve the next n blocks.
  void AdvanceRing(uint32_t n);

  uint8_t* BlockBytes(uint32_t address, uint32_t size);
  // The bytes of a word at a 4-aligned address of a block in the ring whose buffer is
  // word-aligned, else null (BlockBytes then decides).
  uint8_t* AlignedWordBytes(uint32_t address) const {
    const uint32_t block = (address >> kBlockShift) - oldest_block_;  // an address below the ring wraps past it
    const uint32_t present = blocks_added_ < ring_size_ ? blocks_added_ : ring_size_;
    if ((address & 3) != 0 || block >= present) return nullptr;
    uint8_t* bytes = buffers_[(block + head_) & (ring_size_ - 1)];
    if (bytes == nullptr || (reinterpret_cast<uintptr_t>(bytes) & 3) != 0) return nullptr;
    return bytes + (address & kBlockOffsetMask);
  }

 private:
  WorkTable* NewBlockMapTable(std::unique_ptr<WorkTable>* table);

 protected:

  CodeUnitSink* unit_;
  uint32_t reservation_start_ = 0;
  uint32_t reservation_end_ = 0;
  uint32_t reference_area_size_ = 0;
  uint32_t first_byte_area_size_ = 0;
  uint32_t second_area_size_ = 0;
  std::vector<std::unique_ptr<WorkTable>> map_tables_;
  std::vector<uint8_t*> buffers_;
  std::vector<uint32_t> used_;
  uint32_t oldest_block_ = kFirstCodeBlock;
  uint32_t head_ = 0;
  uint32_t blocks_added_ = 0;
  uint32_t ring_size_ = 0;
};

}  // namespace mivo::compiler
