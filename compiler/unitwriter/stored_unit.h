// A compiled unit rebuilt from a stored image at suite start: the loader hands it the tail,
// it allocates the long Strings' characters and the three data areas, translates the unit's
// tables, and activates the unit once every page is in place; the code-cache owner of the
// pages then passes to the loading context.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "compiler/codecache/code_cache.h"
#include "compiler/storedimage/image_io.h"
#include "compiler/storedimage/stored_image_loader.h"
#include "compiler/unitwriter/activation.h"

namespace mivo::compiler::unit {

class StoredUnit : public stored::StoredUnitBuilder {
 public:
  // Borrows runtime and contexts; takes the owner that receives the pages.
  StoredUnit(UnitRuntime* runtime, LoadingContexts* contexts, std::unique_ptr<CodeCache> owner)
      : runtime_(runtime), contexts_(contexts), owner_(std::move(owner)) {}

  CodeCache* owner() { return owner_.get(); }

  stored::LoadStatus Build(const stored::UnitTail& tail, stored::ImageAddressResolver& resolver,
                           Areas* areas) override;
  void PatchedWord(uint32_t address, uint32_t value) override { patched_words_.push_back({address, value}); }
  stored::LoadStatus Activate() override;

 private:
  struct PatchedSite {
    uint32_t address;
    uint32_t value;
  };
  struct Region {
    uint32_t start;
    uint32_t size;
  };
  stored::LoadStatus NewBytes(const uint8_t* bytes, uint32_t size, uint32_t* data);
  stored::LoadStatus NewArea(uint32_t size, bool references, uint32_t* data);
  uint32_t PageWord(uint32_t real);
  void SetPageWord(uint32_t real, uint32_t value);
  bool Inside(const std::vector<Region>& regions, uint32_t address, uint32_t size) const;
  bool ReadText(const std::vector<Region>& regions, uint32_t string, std::u16string* text);
  stored::LoadStatus ShareRunTimeStrings();

  UnitRuntime* runtime_;
  LoadingContexts* contexts_;
  std::unique_ptr<CodeCache> owner_;
  UnitTables tables_;
  // Every data word patched from the patch table, and where the unit's Strings may lie (its
  // pages and long Strings' characters).
  std::vector<PatchedSite> patched_words_;
  std::vector<Region> character_regions_;
  // Words left in the page from each table's start: the Class array's elements, each map's.
  uint32_t class_array_room_ = 0;
  std::vector<uint32_t> map_rooms_;
};

// Loads a stored image into a new owner of the code cache and activates its unit. What the
// loader refuses leaves nothing behind: the pages go back and no unit is activated. Calls
// through far-branch stubs go straight to their targets (or the routines behind them, from
// routines) where in reach.
stored::LoadStatus LoadStoredUnit(stored::ImageInput& in, const stored::RuntimeImageIdentity& image,
                                  uint32_t expected_value, CodeCacheTable* cache, UnitRuntime* runtime,
                                  LoadingContexts* contexts, const DirectRoutineTable* routines = nullptr);

}  // namespace mivo::compiler::unit
