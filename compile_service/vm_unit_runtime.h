// The compiled unit's side of the running VM: pinned arrays from the VM heap that the collector
// keeps alive, and the activation hooks through which a unit becomes the VM's RomLockTable,
// run-time intern table, dynamic class table, registered reference maps and loading context.
//
// Every array handed out here is held by a root list until its owner lets it go:
//   - code-cache arrays for the whole life (the code cache table keeps them and reuses them);
//   - a unit's arrays (data areas, long Strings) while a compilation or a load is under way
//     (the pending list), and then, once activated, for as long as the unit is the current
//     loading context (until the next activation or the end of the life).
//
// Runs on the VM thread inside an entered native (allocation may collect).
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "compiler/codecache/code_cache.h"
#include "compiler/unitwriter/unit_model.h"

namespace mivo::compile {

// Objects kept alive through one root word that holds an Object[] of them. The list must not
// move once attached (its word is the root).
class RootList {
 public:
  RootList() = default;
  RootList(const RootList&) = delete;
  RootList& operator=(const RootList&) = delete;

  // Makes the list's word a root (the VM life's: vm::AddRootSlot).
  void Attach(const std::function<void(uint32_t* slot)>& add_root) { add_root(&array_); }
  // May collect (the object is protected meanwhile); false when the heap refuses.
  bool Add(uint32_t object);
  void Clear() {
    array_ = 0;
    count_ = 0;
  }
  uint32_t count() const { return count_; }
  uint32_t at(uint32_t k) const;
  // Exchanges the contents of two attached lists.
  void Swap(RootList& other) {
    std::swap(array_, other.array_);
    std::swap(count_, other.count_);
  }

 private:
  uint32_t array_ = 0;  // Object[], or 0
  uint32_t count_ = 0;
};

// Where the class library keeps the tables that activation replaces: the addresses of the
// statics Class.dynamicTable, Class.nextDynamicIndex, Class.madeArrays, Class.madeArrayCount and
// String.internTable.
struct ClassLibrarySlots {
  uint32_t dynamic_table = 0;
  uint32_t next_dynamic_index = 0;
  uint32_t made_arrays = 0;
  uint32_t made_array_count = 0;
  uint32_t intern_table = 0;
  uint32_t string_array_type_record = 0;  // String[]: the intern table's type
  uint32_t object_class = 0;              // java.lang.Object
};
// Found in the image's field entries of java.lang.Class and java.lang.String; false when the
// image does not have them as expected.
bool FindClassLibrarySlots(ClassLibrarySlots* out);

// The lists that keep a unit's arrays alive, attached by their owner.
struct UnitRootLists {
  RootList pass;     // a compilation pass's (or a load's) arrays, until activation takes them
  RootList call;     // the Strings the object model makes: they key its tables for every pass
  RootList context;  // the active unit's arrays (its loading context)
  RootList spare;    // where the next context's are gathered
};

// Visits every String of an intern table (a String[] of buckets chained through nextInterned).
void ForEachInterned(uint32_t table, const std::function<void(uint32_t)>& visit);
// A String interned at run time: a pinned heap object (not one of an image or a unit).
bool IsPinnedHeapString(uint32_t string);
// The String of that text in an intern table, found through its hash bucket; with
// pinned_heap_only only a String IsPinnedHeapString accepts. 0 when there is none.
uint32_t FindInternedText(uint32_t table, std::u16string_view text, bool pinned_heap_only);

// Pinned byte arrays of the code cache, alive for the whole life.
class CodeCacheMemory : public compiler::CodeBlockMemory {
 public:
  explicit CodeCacheMemory(RootList* roots) : roots_(roots) {}
  bool NewPinnedBytes(uint32_t size, uint32_t* array, uint32_t* data) override;
  uint8_t* Bytes(uint32_t data, uint32_t size) override;

 private:
  RootList* roots_;
};

class VmUnitRuntime : public compiler::unit::UnitRuntime {
 public:
  // The lists are borrowed and attached; cache: the code cache whose blocks hold the maps.
  VmUnitRuntime(const ClassLibrarySlots& slots, uint32_t image_lock_count, const compiler::CodeCacheTable* cache,
                UnitRootLists* lists)
      : slots_(slots), image_lock_count_(image_lock_count), cache_(cache), lists_(lists) {}
  ~VmUnitRuntime() override;

  bool NewPinnedBytes(uint32_t size, uint32_t* array, uint32_t* data) override;
  uint8_t* Bytes(uint32_t data, uint32_t size) override;
  bool NewPinnedReferences(uint32_t count, uint32_t* array, uint32_t* data) override;
  bool NewDataArea(uint32_t size, bool references, uint32_t* array, uint32_t* data) override;
  void FlushInstructionCache(uint32_t address, uint32_t size) override;
  uint32_t InternedAtRunTime(const std::u16string& text) override;
  compiler::Status ResizeLockTable(uint32_t slots) override;
  compiler::Status InstallInternTable(const std::vector<uint32_t>& strings) override;
  uint32_t NextContextId() override { return ++context_counter_; }
  compiler::Status RegisterCodeMap(uint32_t context, uint32_t map) override;
  compiler::Status InstallDynamicClasses(uint32_t class_array, int32_t next_index) override;
  compiler::Status InstallLoadingContext(uint32_t context, const std::vector<uint32_t>& keep_alive) override;
  void InstallCodeNames(const compiler::stored::CodeNames& names) override;

  // A new compilation pass: the arrays of a failed one are let go (a retry needs the room).
  void BeginPass() { lists_->pass.Clear(); }
  // The end of a compilation or load: what no loading context took is let go.
  void EndOfCall() {
    lists_->pass.Clear();
    lists_->call.Clear();
  }
  // Buckets of the intern table now in use.
  uint32_t InternBuckets() const;
  // A pinned String of the text (kept until the call ends), 0 when the heap refuses.
  uint32_t NewPinnedString(std::u16string_view text);

 private:
  struct Map {
    uint32_t context;
    uint32_t address;
  };
  bool NewPinnedArray(uint32_t type_record, uint32_t length, RootList* list, uint32_t* array);
  // Class.forName's array classes whose element class went with the replaced unit, once the
  // table `class_array` is the current one.
  void ForgetArraysOfReplacedClasses(uint32_t class_array);

  ClassLibrarySlots slots_;
  uint32_t image_lock_count_;
  const compiler::CodeCacheTable* cache_;
  UnitRootLists* lists_;
  uint32_t context_counter_ = 0;
  std::vector<Map> maps_;
};

}  // namespace mivo::compile
