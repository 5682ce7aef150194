// Activation of a compiled unit: its tables (real addresses by now) become the VM's intern
// table, dynamic class table, registered reference maps and loading context, and the code-cache
// owner of its pages passes to the loading context.
//
// Only one unit is active at a time. Activating a unit releases the code of the unit it
// replaces (a suite compiled twice in one VM life does not keep its first code), and VM exit
// releases the current one. The caller guarantees that no code of the replaced unit still runs:
// activation happens between suite runs.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "compiler/codecache/code_cache.h"
#include "compiler/storedimage/stored_image_loader.h"
#include "compiler/storedimage/unit_tail.h"
#include "compiler/unitwriter/unit_model.h"

namespace mivo::compiler::unit {

// A unit ready to activate, every address real.
struct UnitTables {
  uint32_t lock_slot_count = 0;    // the image's slots and the unit's together
  std::vector<uint32_t> strings;   // String addresses by bucket, 0 for an empty bucket
  std::vector<uint32_t> code_maps;
  uint32_t class_array = 0;        // the unit's Class[]
  std::vector<uint32_t> keep_alive;
  stored::CodeNames code_names;    // for stack traces
};

// The names of a unit's code at the real addresses of its pages (a piece never crosses a page).
// Takes the names: a writer done with its own moves them in rather than copying every text.
void TranslateCodeNames(stored::CodeNames names, const stored::ImageAddressResolver& resolver,
                        stored::CodeNames* out);

// The next index of a class made at run time after a Class array of `length` entries
// (-32 is never given to a class).
int32_t NextDynamicIndex(uint32_t length);

class LoadingContexts {
 public:
  // Borrows runtime; it must outlive this object.
  explicit LoadingContexts(UnitRuntime* runtime) : runtime_(runtime) {}
  ~LoadingContexts() = default;
  LoadingContexts(const LoadingContexts&) = delete;
  LoadingContexts& operator=(const LoadingContexts&) = delete;

  // Installs the unit and, on success, takes its owner (moved out of `owner`). On failure the
  // owner stays with the caller, who gives its pages back; the previous unit's code stays.
  Status Activate(const UnitTables& unit, std::unique_ptr<CodeCache>& owner);
  // VM exit: the current context gives its code back.
  void ReleaseAtExit();

  uint32_t context_id() const { return context_id_; }
  const CodeCache* owner() const { return owner_.get(); }

 private:
  UnitRuntime* runtime_;
  uint32_t context_id_ = 0;
  std::unique_ptr<CodeCache> owner_;
};

}  // namespace mivo::compiler::unit
