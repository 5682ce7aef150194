// The code unit writer: everything one suite compilation produces besides its code. It collects
// the Strings and Class objects the code refers to, the sizes of the unit's three data areas and
// its call-site reference maps while the unit is compiled; at the writer's finish it lays the
// objects out in image space through the block writer, in the layout of run-time image objects
// (status bits 0-2 = 7 tell them from the image's own, whose bits are 3):
//
//   String (32 bytes)  header (lock word 2k+1), 12: 0, 16: address of its UTF-16 units,
//                      20: count, 24: next String of its intern bucket, 28: 1 (interned)
//   Class (60 bytes)   header (identity hash in bits 8-31, lock word 2k+1), the fields of
//                      ClassObject; 52: its initialisation-state byte in the second byte area
//   Class[]            header (lock word 1), length, elements
//
// Objects of the unit are referred to by patch index (resolved at activation or load), others
// by address. The unit then either activates at once (in memory, code_buffer.h) or describes
// its part of a stored image's tail (stored_unit.h rebuilds it at each suite start).
//
// The unit's Class array is indexed like the dynamic class table it becomes: entry e holds the
// unit's class of index ~e (index -1 at entry 0), null where no class of the unit has that
// index (entry 31, since -32 is never given, and classes never registered with the unit).
#pragma once

#include <cstdint>
#include <vector>

#include "compiler/storedimage/stored_image_writer.h"
#include "compiler/unitwriter/activation.h"
#include "compiler/unitwriter/unit_model.h"
#include "compiler/writer/block_image_writer.h"
#include "loader/symbols/flat_map.h"

namespace mivo::compiler::unit {

constexpr uint32_t kUnitStatusBits = 7;      // marked, fixed, and bit 2: an object of a unit
constexpr uint32_t kUnitArrayLockWord = 1;
constexpr uint32_t kUnitStringBytes = 32;
constexpr uint32_t kUnitClassBytes = 60;

// Java's String.hashCode of the units.
int32_t StringHash(std::u16string_view chars);

class CodeUnitWriter : public CodeUnitSink, public stored::UnitTailSource {
 public:
  // Borrows model (and runtime, which only the in-memory unit needs: null for a stored image).
  CodeUnitWriter(UnitObjectModel* model, UnitRuntime* runtime);
  // The writer the unit is laid out through; borrowed, set once before use.
  void Bind(BlockImageWriter* writer) { writer_ = writer; }

  // --- CodeUnitSink
  void SetDataAreaSizes(uint32_t reference_bytes, uint32_t first_byte_area_bytes) override;
  Status RegisterClass(uint32_t cls) override;
  Status UnitObjectIndex(uint32_t object, uint32_t* index) override;
  void AddCodeMap(uint32_t address) override { maps_.push_back(address); }
  void NameCode(uint32_t start, uint32_t end, const std::string& name) override { code_names_.Add(start, end, name); }
  Status Finish() override;

  // --- the stored image's tail
  Status DescribeTail(stored::UnitTail* tail) override;

  // The patch index of an object of the unit, entering it when new.
  uint32_t ObjectIndex(uint32_t object, bool is_class);

  // --- in-memory areas: the pinned arrays are made on first use; *data = their first element.
  Status FirstByteArea(uint32_t* data) { return Area(kFirst, data); }
  Status ReferenceArea(uint32_t* data) { return Area(kReference, data); }
  Status SecondByteArea(uint32_t* data) { return Area(kSecond, data); }

  // The unit's tables for activation in memory: String, map and Class-array addresses through
  // the resolver, the area arrays kept alive. The code names move into them: ask once.
  Status InMemoryTables(const stored::ImageAddressResolver& resolver, UnitTables* out);

  UnitObjectModel& model() const { return *model_; }
  uint32_t object_count() const { return static_cast<uint32_t>(objects_.size()); }
  uint32_t class_count() const { return class_count_; }
  uint32_t class_array() const { return class_array_; }
  uint32_t lock_slot_count() const { return lock_counter_; }
  const std::vector<uint32_t>& string_table() const { return string_table_; }
  const std::vector<uint32_t>& maps() const { return maps_; }

 private:
  enum AreaKind { kFirst, kReference, kSecond, kAreaKinds };
  struct Entry {
    uint32_t object;
    uint32_t patch_index;
    bool is_class;
  };
  struct ClassSlot {
    int16_t class_index;
    uint32_t patch_index;
  };

  Status Area(AreaKind kind, uint32_t* data);
  Status WriteReference(uint32_t at, uint32_t object);
  Status WriteCodeAddress(uint32_t at, uint32_t target);
  void WriteHeader(uint32_t at, uint32_t type_record, uint32_t status, uint32_t lock);
  Status LayOutString(const Entry& e);
  Status LayOutClass(const Entry& e);
  Status LayOutClassArray();
  Status NewObjectArray(uint32_t length, uint32_t* at);
  bool IsUnitClass(const ClassFacts& facts) const;

  UnitObjectModel* model_;
  UnitRuntime* runtime_;
  BlockImageWriter* writer_ = nullptr;

  std::vector<Entry> objects_;
  // object -> entry, or kByAddress for an image String or a class of no unit: neither ever
  // becomes an object of the unit, and the code refers to them again and again.
  loader::FlatMap<uint32_t, uint32_t> position_of_;
  static constexpr uint32_t kByAddress = 0xFFFFFFFF;
  std::vector<uint32_t> registering_;  // classes whose supertypes are being entered, innermost last
  uint32_t class_count_ = 0;
  uint32_t lock_counter_ = 0;
  std::vector<uint32_t> string_table_;
  std::vector<stored::UnitTail::CharacterRecord> characters_;
  std::vector<ClassSlot> classes_;                      // in layout order
  uint32_t class_array_ = 0;
  uint32_t next_state_byte_ = 0;
  uint32_t area_size_[kAreaKinds] = {0, 0, 0};
  uint32_t area_array_[kAreaKinds] = {0, 0, 0};
  uint32_t area_data_[kAreaKinds] = {0, 0, 0};
  std::vector<uint32_t> maps_;
  stored::CodeNames code_names_;
};

}  // namespace mivo::compiler::unit
