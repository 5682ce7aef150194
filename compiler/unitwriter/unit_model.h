// What the code unit writer needs from the system around it.
//
// UnitObjectModel answers questions about the objects a compilation hands to the writer (by
// their target address): whether an object is a String or a Class, and the fields the unit lays
// out for it. The compile driver implements it over the class definer's records; tests give a
// table. UnitRuntime is the run-time core's side: pinned arrays that hold a unit's data, and the
// hooks through which an activated unit becomes the VM's intern table, dynamic class table,
// registered reference maps and loading context.
//
// Every address here is a target address (uint32_t); nothing keeps a host pointer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/codecache/code_cache.h"
#include "compiler/storedimage/unit_tail.h"
#include "compiler/support/status.h"

namespace mivo::compiler::unit {

enum class ObjectKind { kOther, kString, kClass };

struct StringFacts {
  bool image = false;             // a String of the run-time image: referred to by its address
  // UTF-16 units, kept by the model: valid until it is asked for another String.
  std::u16string_view chars;
};

struct ClassFacts {
  uint32_t flags = 0;             // ClassFlag bits
  int32_t size_or_state = 0;      // instance size, or the load state while negative
  uint32_t name = 0;              // the interned name String (an object), or 0
  uint32_t super_class = 0;       // superclass (the component of an array class), or 0
  std::vector<uint32_t> interfaces;
  uint16_t depth = 0;
  uint16_t slot_count = 0;
  // Code addresses: virtual addresses of the unit, addresses of the run-time image (its error
  // entries), or 0.
  uint32_t type_record = 0;
  uint32_t default_ctor = 0;
  uint32_t static_init = 0;
  int16_t class_index = 0;
  int32_t identity_hash = 0;      // java.lang.Object.hashCode of the class at compilation
};

// Facts of the running run-time image that every unit uses.
struct RuntimeImageFacts {
  uint32_t string_type_record = 0;
  uint32_t class_type_record = 0;
  uint32_t class_array_type_record = 0;  // Class[]: interface lists and the unit's Class array
  uint32_t static_area = 0;              // what 0x55800000 stands for
  uint32_t rom_lock_count = 0;           // RomLockTable slots of the image's own objects
  uint32_t intern_buckets = 0;           // buckets of the VM's current intern table (a power of 2)
};

class UnitObjectModel {
 public:
  virtual ~UnitObjectModel() = default;
  virtual ObjectKind KindOf(uint32_t object) = 0;
  virtual Status DescribeString(uint32_t object, StringFacts* out) = 0;
  virtual Status DescribeClass(uint32_t object, ClassFacts* out) = 0;
  virtual const RuntimeImageFacts& image() const = 0;
};

class UnitRuntime : public CodeBlockMemory {
 public:
  // A new pinned Object[count]: *array = the object, *data = its first element. May collect;
  // false when the heap cannot give it.
  virtual bool NewPinnedReferences(uint32_t count, uint32_t* array, uint32_t* data) = 0;

  // One of the unit's data areas (statics, class states): size bytes, zeroed, as a pinned byte
  // array or (references) an Object[size / 4]. Compiled code writes them, so a runtime may keep
  // them off the memory pages that hold code. May collect; false when the heap cannot give it.
  virtual bool NewDataArea(uint32_t size, bool references, uint32_t* array, uint32_t* data) {
    return references ? NewPinnedReferences(size / 4, array, data) : NewPinnedBytes(size, array, data);
  }

  // Makes freshly written code visible to instruction fetch.
  virtual void FlushInstructionCache(uint32_t address, uint32_t size) = 0;

  // The String interned at run time (a heap String, not one of a unit) whose text is `text`,
  // or 0. A unit loaded from a stored image refers to it in place of its own String of that
  // text, so that a text keeps one canonical String for the whole VM life.
  virtual uint32_t InternedAtRunTime(const std::u16string& text) {
    (void)text;
    return 0;
  }

  // --- activation, in this order
  // The lock side table of image-like objects gets `slots` slots in all (the image's own and
  // the unit's); a count below the image's own is refused.
  virtual Status ResizeLockTable(uint32_t slots) = 0;
  // strings: the unit's String addresses by bucket (0: empty); they become the intern table.
  virtual Status InstallInternTable(const std::vector<uint32_t>& strings) = 0;
  virtual uint32_t NextContextId() = 0;
  virtual Status RegisterCodeMap(uint32_t context, uint32_t map) = 0;
  // class_array: a Class[] whose entry e is the class of index ~e (see DESIGN.md); it becomes
  // the dynamic class table with next_index the next index a class made at run time gets.
  virtual Status InstallDynamicClasses(uint32_t class_array, int32_t next_index) = 0;
  // keep_alive: the arrays the unit's code and objects live on (data areas, long Strings).
  virtual Status InstallLoadingContext(uint32_t context, const std::vector<uint32_t>& keep_alive) = 0;
  // The names of the unit's code (real addresses) for stack traces; empty when the unit goes.
  virtual void InstallCodeNames(const stored::CodeNames& names) { (void)names; }
};

}  // namespace mivo::compiler::unit
