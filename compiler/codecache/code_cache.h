// The code cache: memory for the code of downloaded suites, taken from the Java heap as pinned
// byte arrays (they never move, so addresses inside them stay valid) and handed out in blocks to
// owners. An owner is one CodeCache (the in-memory compiler's unit, or one loaded stored image);
// all owners share one CodeCacheTable with a limit of 512 blocks in use. Released 8 KB pages stay
// in the table, gathered at its low end where allocation looks first, so a suite that starts
// again gets the same arrays without new heap allocation.
//
// The table keeps the arrays alive: the run-time glue reports every array of blocks() to the
// collector as a root.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "compiler/storedimage/stored_image_loader.h"

namespace mivo::compiler {

// The heap side of the code cache.
class CodeBlockMemory {
 public:
  virtual ~CodeBlockMemory() = default;
  // A new pinned byte array of size bytes: *array = the object, *data = its first element.
  // May collect; false when the heap cannot give it (OutOfMemoryError).
  virtual bool NewPinnedBytes(uint32_t size, uint32_t* array, uint32_t* data) = 0;
  // Host view of size bytes of target memory at data.
  virtual uint8_t* Bytes(uint32_t data, uint32_t size) = 0;
};

enum class CodeCacheResult { kOk, kLimit, kOutOfMemory };

class CodeCacheTable {
 public:
  static constexpr uint32_t kMaxBlocks = 512;
  static constexpr uint32_t kInitialSlots = 32;
  static constexpr uint32_t kPageBytes = 8192;

  struct Block {
    uint32_t array = 0;  // 0: the slot has no array
    uint32_t data = 0;
    uint32_t size = 0;
    uint32_t owner = 0;  // 0: free
  };

  // Borrows memory; it must outlive the table.
  explicit CodeCacheTable(CodeBlockMemory* memory) : memory_(memory), blocks_(kInitialSlots) {}

  uint32_t in_use() const { return in_use_; }
  const std::vector<Block>& blocks() const { return blocks_; }

 private:
  friend class CodeCache;
  CodeBlockMemory* memory_;
  std::vector<Block> blocks_;
  uint32_t in_use_ = 0;
  uint32_t owner_counter_ = 0;
};

class CodeCache : public stored::CodePageOwner {
 public:
  // Borrows table; takes the next owner id (the first is 1).
  explicit CodeCache(CodeCacheTable* table) : table_(table), id_(++table->owner_counter_) {}

  uint32_t id() const { return id_; }
  // n blocks of size bytes, their addresses stored from addresses[0]. kLimit (nothing taken)
  // when the blocks in use plus n would exceed 512; kOutOfMemory when the heap fails (the
  // blocks given before stay with the owner).
  CodeCacheResult AllocateBlocks(uint32_t n, uint32_t* addresses, uint32_t size);
  // One block of size bytes; -1 at the limit, 0 when the heap fails.
  uint32_t AllocateBytes(uint32_t size);
  // The array whose data starts at address, 0 for none.
  uint32_t PageArray(uint32_t address) const;
  // Copies length bytes into the owner's 8 KB page that holds address, at the address's offset.
  // False (java.lang.Error) when no page of this owner holds the whole range.
  bool CopyIn(uint32_t address, const uint8_t* bytes, uint32_t length);
  // Gives back every block of the owner.
  void Release() override;
  // The owner's blocks as {address, size}, in table order.
  std::vector<std::pair<uint32_t, uint32_t>> Blocks() const;

  // The stored-image loader's view: 8 KB pages, all or none (pages given before the heap ran
  // out go back to the table).
  bool AllocatePages(uint32_t n, uint32_t* addresses) override;
  void CopyPage(uint32_t address, const uint8_t* bytes) override;

 private:
  CodeCacheTable* table_;
  uint32_t id_;
};

}  // namespace mivo::compiler
