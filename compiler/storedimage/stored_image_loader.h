// The loader of stored code images: checks the header against the running run-time image,
// reads the tail, takes the code pages from the code cache, then inflates the body batch by
// batch, patching every relocation chain of a page in one 8 KB buffer before copying the page
// to its code-cache page, and finally hands the unit to its builder for activation.
//
// Whatever the file holds, the loader writes only inside its page buffer and its tables: every
// length, link and table index is checked and a bad one refuses the image (kMalformed). Pages
// hold zeros after their stored length. On any failure the pages taken are given back and
// nothing is activated.
//
// Once a page is patched, its calls through far-branch stubs are aimed straight at the stubs'
// targets where those are in reach from the page's place (StubCallRewriter), in the copy only.
#pragma once

#include <cstdint>
#include <vector>

#include "compiler/storedimage/image_io.h"
#include "compiler/storedimage/stored_image_format.h"
#include "compiler/storedimage/stub_call_rewriter.h"
#include "compiler/storedimage/unit_tail.h"

namespace mivo::compiler::stored {

// Maps the unit's virtual addresses and patch indices to real values.
class ImageAddressResolver {
 public:
  virtual ~ImageAddressResolver() = default;
  // A virtual code address to its real address (0 stays 0); 0 for an address of no page.
  virtual uint32_t Translate(uint32_t virtual_address) const = 0;
  virtual uint32_t PatchValue(uint32_t index) const = 0;
  // False for an index outside the unit's patch table.
  virtual bool SetPatchValue(uint32_t index, uint32_t value) = 0;
};

// The code-cache owner that receives the unit's pages.
class CodePageOwner {
 public:
  virtual ~CodePageOwner() = default;
  // n pages of 8192 bytes; false (nothing taken) when the code cache cannot give them.
  virtual bool AllocatePages(uint32_t n, uint32_t* addresses) = 0;
  // Copies 8192 bytes into the owner's page that starts at address.
  virtual void CopyPage(uint32_t address, const uint8_t* bytes) = 0;
  // Gives back every page of the owner.
  virtual void Release() = 0;
};

// The code unit's side: rebuilds the unit from the tail and activates it.
class StoredUnitBuilder {
 public:
  virtual ~StoredUnitBuilder() = default;
  struct Areas {
    uint32_t reference = 0;
    uint32_t first_bytes = 0;
    uint32_t second_bytes = 0;
  };
  // Allocates the character arrays (setting their patch values through the resolver) and the
  // three data areas, and translates the unit's tables; *areas = the areas' starts.
  virtual LoadStatus Build(const UnitTail& tail, ImageAddressResolver& resolver, Areas* areas) = 0;
  // A data word of a page (never a branch) was patched with the patch value `value` of its
  // index; address is real. Called for every such word before Activate.
  virtual void PatchedWord(uint32_t address, uint32_t value) {
    (void)address;
    (void)value;
  }
  // Makes the unit live once every page is in place.
  virtual LoadStatus Activate() = 0;
};

class StoredImageLoader : public ImageAddressResolver {
 public:
  // Borrows pages, unit and routines (the routines behind the link-table entries that calls
  // may skip; null: calls through stubs go to the entries) for the load.
  StoredImageLoader(const RuntimeImageIdentity& image, CodePageOwner* pages, StoredUnitBuilder* unit,
                    const DirectRoutineTable* routines = nullptr)
      : image_(image), pages_(pages), unit_(unit), calls_(routines) {}

  // Checks the header; *tail_offset = the offset of the tail.
  LoadStatus ReadHeader(ImageInput& in, uint32_t expected_value, uint32_t* tail_offset);
  LoadStatus Load(ImageInput& in, uint32_t expected_value);

  uint32_t Translate(uint32_t virtual_address) const override;
  uint32_t PatchValue(uint32_t index) const override;
  bool SetPatchValue(uint32_t index, uint32_t value) override;

  const std::vector<uint32_t>& page_table() const { return page_table_; }
  // How many calls the load aimed past their stubs.
  uint32_t direct_calls() const { return calls_.rewritten(); }

 private:
  // Keys of the current batch: table 1 by 512-byte block, table 2 by group of 512 indices,
  // tables 3 and 4 as lists.
  struct Chain {
    uint32_t value;
    uint32_t head;
  };
  LoadStatus LoadPages(ImageInput& in, uint64_t body_end);
  LoadStatus ReadBatchTables(const std::vector<uint8_t>& block);
  LoadStatus PatchPage(uint32_t page, uint32_t length);
  LoadStatus ApplyChain(int table, uint32_t page, uint32_t length, Chain& chain);
  LoadStatus TargetOf(int table, const Chain& chain, uint32_t word, uint32_t* target) const;
  bool BatchSettled() const;
  // The page offsets of the methods' code on page `page` (from the unit's code names).
  void CodeOnPage(uint32_t page);

  RuntimeImageIdentity image_;
  CodePageOwner* pages_;
  StoredUnitBuilder* unit_;
  std::vector<uint32_t> page_table_;
  std::vector<uint32_t> patch_table_;
  StoredUnitBuilder::Areas areas_;
  UnitTail tail_;
  std::vector<Chain> code_chains_;
  std::vector<Chain> patch_chains_;
  std::vector<Chain> absolute_chains_;
  std::vector<Chain> data_chains_;
  std::vector<uint8_t> page_buffer_;
  StubCallRewriter calls_;
  std::vector<std::pair<uint32_t, uint32_t>> code_ranges_;  // the code names' ranges, by start
  size_t next_range_ = 0;
  std::vector<std::pair<uint32_t, uint32_t>> page_code_;
};

}  // namespace mivo::compiler::stored
