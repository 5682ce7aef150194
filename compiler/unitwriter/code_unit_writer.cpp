/*
 * Collects the strings and classes a unit refers to and lays them out as ready-made heap objects,
 * linked by patches. UnitObjectIndex and RegisterClass give an object a patch index the first time
 * it is met, so code and other objects can refer to it before it has a place. Finish then walks
 * the growing list, lays out each entry, sets its patch value and ends with the class array.
 * DescribeTail and InMemoryTables hand out the results and need Finish to have run; InMemoryTables
 * moves the code names out, so a tail described after it has none.
 */
#include "compiler/unitwriter/code_unit_writer.h"

#include <algorithm>
#include <cstddef>

#include "records/object.h"

namespace mivo::compiler::unit {
namespace {

constexpr uint32_t kInitialObjects = 256;

}  // namespace

// The same value as Java's String.hashCode, computed unsigned so that overflow wraps instead of
// being undefined. "ab" gives 31 * 97 + 98 = 3105.
int32_t StringHash(std::u16string_view chars) {
  uint32_t h = 0;
  for (char16_t c : chars) h = 31 * h + c;
  return static_cast<int32_t>(h);
}

CodeUnitWriter::CodeUnitWriter(UnitObjectModel* model, UnitRuntime* runtime) : model_(model), runtime_(runtime) {
  objects_.reserve(kInitialObjects);
}

// Area reads a size when it first makes that area, so a size set later no longer changes the
// array.
void CodeUnitWriter::SetDataAreaSizes(uint32_t reference_bytes, uint32_t first_byte_area_bytes) {
  area_size_[kReference] = reference_bytes;
  area_size_[kFirst] = first_byte_area_bytes;
}

bool CodeUnitWriter::IsUnitClass(const ClassFacts& facts) const {
  // A class made at run time; a negative index also marks one that is still a bare placeholder
  // (flags not yet set), which only this unit can define.
  return (facts.flags & kClassRuntimeMade) != 0 || facts.class_index < 0;
}

// An object keeps the index of its first call, and is_class counts only then. The caller must not
// pass an object noted as kByAddress, because that mark is not a position in objects_.
uint32_t CodeUnitWriter::ObjectIndex(uint32_t object, bool is_class) {
  if (const uint32_t* at = position_of_.Find(object)) return objects_[*at].patch_index;
  uint32_t index = writer_->NextPatchIndex();
  position_of_.Insert(object, static_cast<uint32_t>(objects_.size()));
  objects_.push_back({object, index, is_class});
  if (is_class) ++class_count_;
  return index;
}

Status CodeUnitWriter::RegisterClass(uint32_t cls) {
  // registering_ holds the classes whose names and supertypes are still being entered; without it,
  // a chain leading back to one of them would recurse without end.
  if (cls == 0 || position_of_.Contains(cls) ||
      std::find(registering_.begin(), registering_.end(), cls) != registering_.end()) {
    return Status::Ok();
  }
  if (model_->KindOf(cls) != ObjectKind::kClass) return Status::Ok();
  ClassFacts facts;
  COMPILER_TRY(model_->DescribeClass(cls, &facts));
  if (facts.size_or_state == kLoadStateNotLoaded || !IsUnitClass(facts)) return Status::Ok();
  // The name, superclass and interfaces are entered before the class itself, so Finish, which goes
  // by position, normally meets them first.
  registering_.push_back(cls);
  Status status = [&]() -> Status {
    if (facts.name != 0) {
      uint32_t ignored = 0;
      COMPILER_TRY(UnitObjectIndex(facts.name, &ignored));
    }
    COMPILER_TRY(RegisterClass(facts.super_class));
    for (uint32_t i : facts.interfaces) COMPILER_TRY(RegisterClass(i));
    return Status::Ok();
  }();
  // Popped before the status is checked, so that a failure does not leave the class marked as
  // being registered.
  registering_.pop_back();
  COMPILER_TRY(status);
  ObjectIndex(cls, true);
  return Status::Ok();
}

// An index of 0 with an Ok status means the object has no patch and is written by its own address.
// That answer is remembered as kByAddress for image strings and classes, so they are described
// only once.
Status CodeUnitWriter::UnitObjectIndex(uint32_t object, uint32_t* index) {
  *index = 0;
  if (object == 0) return Status::Ok();
  if (const uint32_t* at = position_of_.Find(object)) {
    if (*at != kByAddress) *index = objects_[*at].patch_index;
    return Status::Ok();
  }
  switch (model_->KindOf(object)) {
    case ObjectKind::kString: {
      StringFacts facts;
      COMPILER_TRY(model_->DescribeString(object, &facts));
      if (facts.image) {
        position_of_.Insert(object, kByAddress);
      } else {
        *index = ObjectIndex(object, false);
      }
      return Status::Ok();
    }
    case ObjectKind::kClass: {
      ClassFacts facts;
      COMPILER_TRY(model_->DescribeClass(object, &facts));
      if (!IsUnitClass(facts)) {
        position_of_.Insert(object, kByAddress);
        return Status::Ok();
      }
      // RegisterClass enters nothing for a class that is not loaded or is still being registered;
      // the ObjectIndex call after it gives such a class its index all the same.
      COMPILER_TRY(RegisterClass(object));
      *index = ObjectIndex(object, true);
      return Status::Ok();
    }
    // Objects of other kinds also answer 0, but nothing is noted for them.
    case ObjectKind::kOther:
      break;
  }
  return Status::Ok();
}

// --- layout

void CodeUnitWriter::WriteHeader(uint32_t at, uint32_t type_record, uint32_t status, uint32_t lock) {
  writer_->WriteWord(at + offsetof(ObjectHeader, type_record), type_record);
  writer_->WriteWord(at + offsetof(ObjectHeader, status), status);
  writer_->WriteWord(at + offsetof(ObjectHeader, lock), lock);
}

// Writes either the plain address (0 for null) or a patch that is filled in once the target has
// its place. Asking for the index may append the target to objects_, which is how layout finds
// further objects.
Status CodeUnitWriter::WriteReference(uint32_t at, uint32_t object) {
  uint32_t index = 0;
  COMPILER_TRY(UnitObjectIndex(object, &index));
  if (index == 0) {
    writer_->WriteWord(at, object);
    return Status::Ok();
  }
  uint32_t ignored = 0;
  return writer_->NewPatch(at, index, &ignored);
}

Status CodeUnitWriter::WriteCodeAddress(uint32_t at, uint32_t target) {
  if (target == 0) {
    writer_->WriteWord(at, 0);
    return Status::Ok();
  }
  // The run-time core's error entries are addresses of the image: they stay as they are.
  CodeAddressKind kind = IsUnitCodeAddress(target) ? CodeAddressKind::kUnitCode : CodeAddressKind::kAbsolute;
  return writer_->WriteCodeAddressWord(at, target, kind);
}

// Writes the header and the length only; the elements are left to the caller, who must fill every
// one of them.
Status CodeUnitWriter::NewObjectArray(uint32_t length, uint32_t* at) {
  COMPILER_TRY(writer_->ReserveData(kKeepOwner, kArrayElementsOffset + 4 * length, at));
  if (*at == 0) return Status::Error();  // an Object array the writer cannot place
  WriteHeader(*at, model_->image().class_array_type_record, kUnitStatusBits, kUnitArrayLockWord);
  writer_->WriteWord(*at + kArrayLengthOffset, length);
  return Status::Ok();
}

Status CodeUnitWriter::LayOutString(const Entry& e) {
  StringFacts facts;
  COMPILER_TRY(model_->DescribeString(e.object, &facts));
  const uint32_t count = static_cast<uint32_t>(facts.chars.size());
  uint32_t chars = 0;
  uint32_t chars_patch = 0;
  // An empty string reserves no characters: chars stays 0 and its offset field becomes a zero
  // word.
  if (count != 0) {
    COMPILER_TRY(writer_->ReserveData(kKeepOwner, 2 * count, &chars));
    if (chars == 0) {
      // Too long for a page of a stored image: the characters travel in the tail.
      chars_patch = writer_->NextPatchIndex();
      stored::UnitTail::CharacterRecord record;
      record.patch_index = chars_patch;
      // Low byte first, as the halfwords lie in memory on a little-endian ARM: U+0041 becomes 41
      // 00.
      for (char16_t c : facts.chars) {
        record.bytes.push_back(static_cast<uint8_t>(c));
        record.bytes.push_back(static_cast<uint8_t>(c >> 8));
      }
      characters_.push_back(std::move(record));
    } else {
      for (uint32_t i = 0; i < count; ++i) writer_->WriteHalf(chars + 2 * i, facts.chars[i]);
    }
  }
  uint32_t at = 0;
  COMPILER_TRY(writer_->ReserveData(kKeepOwner, kUnitStringBytes, &at));
  if (at == 0) return Status::Error();
  // Each string and class takes the next lock number, while arrays share one fixed lock word. The
  // counter starts at the image's lock count, so its final value covers both and becomes
  // lock_slot_count.
  WriteHeader(at, model_->image().string_type_record, kUnitStatusBits, ImageLockWord(lock_counter_++));
  writer_->WriteWord(at + offsetof(StringObject, value), 0);
  uint32_t ignored = 0;
  if (chars_patch != 0) {
    COMPILER_TRY(writer_->NewPatch(at + offsetof(StringObject, offset), chars_patch, &ignored));
  } else {
    COMPILER_TRY(WriteCodeAddress(at + offsetof(StringObject, offset), chars));
  }
  writer_->WriteWord(at + offsetof(StringObject, count), count);
  // The mask picks the bucket, which works because Finish accepts only a power of two: with 256
  // buckets, hash 3105 goes to bucket 33.
  uint32_t& head = string_table_[static_cast<uint32_t>(StringHash(facts.chars)) & (string_table_.size() - 1)];
  // The new string goes to the front of its bucket's chain and points to the former head. Heads
  // are patch indexes, not addresses, and 0 ends the chain.
  if (head != 0) {
    COMPILER_TRY(writer_->NewPatch(at + offsetof(StringObject, next_interned), head, &ignored));
  } else {
    writer_->WriteWord(at + offsetof(StringObject, next_interned), 0);
  }
  head = e.patch_index;
  writer_->WriteWord(at + offsetof(StringObject, interned), 1);  // interned 1, image mark 0
  writer_->SetPatchValue(e.patch_index, at);
  return Status::Ok();
}

Status CodeUnitWriter::LayOutClass(const Entry& e) {
  ClassFacts facts;
  COMPILER_TRY(model_->DescribeClass(e.object, &facts));
  uint32_t interfaces = 0;
  if (!facts.interfaces.empty()) {
    COMPILER_TRY(NewObjectArray(static_cast<uint32_t>(facts.interfaces.size()), &interfaces));
    for (size_t i = 0; i < facts.interfaces.size(); ++i) {
      COMPILER_TRY(WriteReference(interfaces + kArrayElementsOffset + 4 * static_cast<uint32_t>(i), facts.interfaces[i]));
    }
  }
  uint32_t at = 0;
  COMPILER_TRY(writer_->ReserveData(kKeepOwner, kUnitClassBytes, &at));
  if (at == 0) return Status::Error();
  // The hash goes where the header keeps it (bits 8-31), so hashCode answers the same value
  // after activation and the pin count (bits 4-7) stays clear.
  uint32_t status = static_cast<uint32_t>(facts.identity_hash) << kStatusHashShift | kUnitStatusBits;
  WriteHeader(at, model_->image().class_type_record, status, ImageLockWord(lock_counter_++));
  writer_->WriteWord(at + offsetof(ClassObject, flags), facts.flags);
  COMPILER_TRY(WriteReference(at + offsetof(ClassObject, name), facts.name));
  COMPILER_TRY(WriteReference(at + offsetof(ClassObject, super_class), facts.super_class));
  COMPILER_TRY(WriteCodeAddress(at + offsetof(ClassObject, interfaces), interfaces));
  writer_->WriteWord(at + offsetof(ClassObject, instance_size), static_cast<uint32_t>(facts.size_or_state));
  // A negative size_or_state is a load state rather than a size. It is still written to
  // instance_size, but the fields that only a loaded class has are written as 0.
  const bool loaded = facts.size_or_state >= 0;
  writer_->WriteHalf(at + offsetof(ClassObject, depth), loaded ? facts.depth : 0);
  writer_->WriteHalf(at + offsetof(ClassObject, slot_count), loaded ? facts.slot_count : 0);
  COMPILER_TRY(WriteCodeAddress(at + offsetof(ClassObject, type_record), loaded ? facts.type_record : 0));
  COMPILER_TRY(WriteCodeAddress(at + offsetof(ClassObject, default_ctor), loaded ? facts.default_ctor : 0));
  COMPILER_TRY(WriteCodeAddress(at + offsetof(ClassObject, static_init), loaded ? facts.static_init : 0));
  // The cast keeps the bits of a negative index: -3 is stored as 0xFFFD.
  writer_->WriteHalf(at + offsetof(ClassObject, class_index), static_cast<uint16_t>(facts.class_index));
  writer_->WriteHalf(at + offsetof(ClassObject, availability), 0);
  COMPILER_TRY(writer_->WriteDataAddressWord(at + offsetof(ClassObject, init_state), next_state_byte_++));
  writer_->WriteWord(at + offsetof(ClassObject, method_count), 0);
  // Kept for LayOutClassArray, which can only be sized once the classes are laid out.
  classes_.push_back({facts.class_index, e.patch_index});
  writer_->SetPatchValue(e.patch_index, at);
  return Status::Ok();
}

Status CodeUnitWriter::LayOutClassArray() {
  // Entry e holds the class of index ~e: the array is the dynamic class table as it was when
  // the unit was compiled, so every class index in the unit's code names the same class.
  uint32_t length = 0;
  // The highest entry used sets the length: indexes -1 and -3 use entries 0 and 2, so the length
  // is 3 and entry 1 stays 0.
  for (const ClassSlot& c : classes_) {
    if (c.class_index < 0) length = std::max<uint32_t>(length, static_cast<uint32_t>(~int32_t{c.class_index}) + 1);
  }
  COMPILER_TRY(NewObjectArray(length, &class_array_));
  for (uint32_t e = 0; e < length; ++e) writer_->WriteWord(class_array_ + kArrayElementsOffset + 4 * e, 0);
  uint32_t ignored = 0;
  for (const ClassSlot& c : classes_) {
    // A class with a non-negative index is laid out like the others but has no entry here.
    if (c.class_index >= 0) continue;
    uint32_t at = class_array_ + kArrayElementsOffset + 4 * static_cast<uint32_t>(~int32_t{c.class_index});
    COMPILER_TRY(writer_->NewPatch(at, c.patch_index, &ignored));
  }
  return Status::Ok();
}

Status CodeUnitWriter::Finish() {
  const RuntimeImageFacts& image = model_->image();
  lock_counter_ = image.rom_lock_count;
  COMPILER_TRY(writer_->ReserveSecondArea(class_count_, &next_state_byte_));
  uint32_t buckets = image.intern_buckets;
  // LayOutString masks the hash with buckets - 1. With 12 buckets the mask would be binary 1011,
  // and buckets 4 to 7 could never be reached.
  if (buckets == 0 || (buckets & (buckets - 1)) != 0) return Status::Fatal("intern table size is not a power of two");
  string_table_.assign(buckets, 0);
  // Laying a class out may enter objects it names: the list is walked by position.
  for (size_t i = 0; i < objects_.size(); ++i) {
    // Copied, not referenced: laying it out can append to objects_, and a reallocation would leave
    // a reference dangling.
    Entry e = objects_[i];
    COMPILER_TRY(e.is_class ? LayOutClass(e) : LayOutString(e));
  }
  return LayOutClassArray();
}

// --- results

Status CodeUnitWriter::DescribeTail(stored::UnitTail* tail) {
  // The tables are copied as they stand, with string buckets still holding patch indexes;
  // InMemoryTables turns the same buckets into real addresses.
  tail->characters = characters_;
  tail->lock_slot_count = lock_counter_;
  tail->first_byte_area_size = area_size_[kFirst];
  tail->reference_area_size = area_size_[kReference];
  tail->second_area_size = writer_->second_area_size();
  tail->string_table = string_table_;
  tail->code_maps = maps_;
  tail->class_array = class_array_;
  tail->code_names = code_names_;
  return Status::Ok();
}

// Makes the area on first request and answers later calls from the stored address. The second
// area's size comes from the writer at that moment, so it must be reserved in full before the
// first call.
Status CodeUnitWriter::Area(AreaKind kind, uint32_t* data) {
  if (area_array_[kind] == 0) {
    uint32_t size = kind == kSecond ? writer_->second_area_size() : area_size_[kind];
    if (!runtime_->NewDataArea(size, kind == kReference, &area_array_[kind], &area_data_[kind])) {
      return Status::CompilerOutOfMemory("data area");
    }
  }
  *data = area_data_[kind];
  return Status::Ok();
}

Status CodeUnitWriter::InMemoryTables(const stored::ImageAddressResolver& resolver, UnitTables* out) {
  out->lock_slot_count = lock_counter_;
  out->strings.clear();
  // Bucket 0 values mean empty and must not be looked up as patches.
  for (uint32_t index : string_table_) out->strings.push_back(index == 0 ? 0 : resolver.PatchValue(index));
  out->code_maps.clear();
  for (uint32_t map : maps_) out->code_maps.push_back(resolver.Translate(map));
  out->class_array = resolver.Translate(class_array_);
  // The last use of the names: the unit is activated with these tables.
  TranslateCodeNames(std::move(code_names_), resolver, &out->code_names);
  // A moved-from object holds unspecified contents, so clearing it makes the names definitely
  // empty.
  code_names_.Clear();
  out->keep_alive.clear();
  // Only areas that were actually requested have an array; Activate passes these on to the loading
  // context.
  for (uint32_t array : area_array_) {
    if (array != 0) out->keep_alive.push_back(array);
  }
  return Status::Ok();
}

}  // namespace mivo::compiler::unit
