// The base of the writer whose code is not executed where it is written (the stored code
// image). Code is laid out in a ring of 8 pages of 8192 bytes in the virtual code space from
// 0x40000000; every relocatable word is recorded in a fix-up chain keyed by its target; when
// the position leaves the ring, the oldest half of the ring is written out by the subclass and
// retired, and each retired page's call-site map table is written.
//
// Chains are kept per key:
//   unit code addresses and branches into the unit   per 512-byte block of the code space
//   patch sites (objects, deferred call sites)        per patch index >> 9
//   branches to absolute targets                      per 512-byte block base (external keys)
//   data-area addresses (top byte 0x55)               per 32 KB region base (constant keys)
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "compiler/writer/code_image_writer.h"

namespace mivo::compiler {

class PagedImageWriter : public CodeImageWriter {
 public:
  static constexpr uint32_t kRingPages = 8;
  static constexpr uint32_t kFlushPages = kRingPages / 2;
  static constexpr uint32_t kKeyBlockShift = 9;         // 512-byte blocks of code targets
  static constexpr uint32_t kKeyBlockMask = 0x1FF;
  static constexpr uint32_t kRegionMask = 0xFFFF8000;   // 32 KB regions of the data areas
  static constexpr uint32_t kRegionOffsetMask = 0x7FFF;
  static constexpr uint32_t kInitialKeys = 32;

  // Keys (block or region bases) with the head of each key's chain.
  struct KeyedChains {
    std::vector<uint32_t> keys;
    std::vector<uint32_t> heads;
    uint32_t& HeadOf(uint32_t key);
  };

  // Called before pages below `limit` leave the ring: every waiting branch chain below it must
  // be handed to the writer (DeferCallSite).
  using PageFlushHook = std::function<Status(uint32_t limit)>;

  // Borrows unit; it must outlive the writer.
  explicit PagedImageWriter(CodeUnitSink* unit);

  void SetPageFlushHook(PageFlushHook hook) { flush_hook_ = std::move(hook); }

  bool IsDeferred() const override { return true; }
  Status DeferCallSite(uint32_t position, uint32_t word, uint32_t state, uint32_t* new_state) override;
  Status ReserveCode(uint32_t owner, uint32_t size, int32_t minimum, uint32_t* start) override;
  Status ReserveData(uint32_t owner, uint32_t size, uint32_t* start) override;
  Status EndPiece(uint32_t owner, uint32_t position) override;
  Status WriteDataAddressWord(uint32_t position, uint32_t value) override;
  Status WriteCodeAddressWord(uint32_t position, uint32_t target, CodeAddressKind kind) override;
  Status WriteOtherBranchWord(uint32_t position, uint32_t word, bool external) override;
  void RecordPatchSite(uint32_t position, uint32_t index, uint32_t bits) override;
  Status Finish() override;

  Status RecordCodeAddress(uint32_t position, uint32_t target, uint32_t payload);
  void RecordExternal(uint32_t position, uint32_t target, uint32_t payload);

  // Writes out and retires the oldest half of the ring.
  Status FlushHalf();
  // Retires `count` pages from ring slot `index` (block `block` first): writes their map
  // tables and hands them to the unit.
  Status RetirePages(uint32_t index, uint32_t block, uint32_t count);
  // Drops the open reservation and forgets every chain word at or above the position.
  void Rollback();

  uint32_t position() const { return position_; }
  uint32_t total_map_entries() const { return total_map_entries_; }
  uint32_t total_pool_words() const { return total_pool_words_; }
  const std::vector<uint32_t>& code_block_heads() const { return code_heads_; }
  const std::vector<uint32_t>& patch_heads() const { return patch_heads_; }
  const KeyedChains& external_chains() const { return external_; }
  const KeyedChains& constant_chains() const { return constants_; }

 protected:
  // Writes the oldest n pages of the ring (slot head, used lengths and bytes from PageUsed
  // and PageBytes); they leave the ring afterwards. A failure of the output is reported as
  // CompilerOutOfMemoryError with the output's text.
  virtual Status WritePages(uint32_t n) = 0;
  virtual Status Close() = 0;

  uint32_t ring_head() const { return head_; }
  // The chain heads, for the subclass that writes the chains out with their pages.
  std::vector<uint32_t>& code_heads() { return code_heads_; }
  std::vector<uint32_t>& patch_site_heads() { return patch_heads_; }
  KeyedChains& external_keyed() { return external_; }
  KeyedChains& constant_keyed() { return constants_; }
  const uint8_t* PageBytes(uint32_t slot) const { return pages_[slot].data(); }
  uint32_t PageUsed(uint32_t slot) const { return used_[slot]; }

 private:
  struct Retired {
    std::unique_ptr<WorkTable> table;
  };
  std::vector<Retired> DetachTables(uint32_t index, uint32_t block, uint32_t count);
  Status WriteTables(std::vector<Retired>& retired);

  alignas(4) std::array<std::array<uint8_t, kBlockSize>, kRingPages> pages_{};  // word stores (BlockImageWriter)
  PageFlushHook flush_hook_;
  uint32_t position_ = kCodeSpaceBase;
  uint32_t total_map_entries_ = 0;
  uint32_t total_pool_words_ = 0;

 protected:
  // The chain heads by key; the subclass splits them when it writes pages out.
  std::vector<uint32_t> code_heads_;
  std::vector<uint32_t> patch_heads_;
  KeyedChains external_;
  KeyedChains constants_;
};

}  // namespace mivo::compiler
