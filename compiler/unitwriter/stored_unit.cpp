#include "compiler/unitwriter/stored_unit.h"
#include "compiler/support/little_endian.h"

#include <cstddef>
#include <cstring>

#include "compiler/writer/image_space.h"
#include "runtime/codemap/code_map.h"
#include "runtime/object.h"

namespace mivo::compiler::unit {
namespace {

using stored::LoadFailure;
using stored::LoadStatus;

// Everything activation installs comes from the file: what the run-time refuses, other than
// memory running out, is a damaged image.
LoadStatus FromActivation(const Status& s) {
  if (s.ok()) return LoadStatus::Ok();
  if (s.fault() == Fault::kCompilerOutOfMemory) return LoadStatus::Fail(LoadFailure::kOutOfCodeSpace, s.message());
  return LoadStatus::Fail(LoadFailure::kMalformed, s.message());
}

LoadStatus Malformed(const char* what) { return LoadStatus::Fail(LoadFailure::kMalformed, what); }

// Offsets within a page of the unit's records the run-time core reads whole.
constexpr uint32_t kPageOffsetMask = kBlockOffsetMask;

LoadStatus OutOfMemory() { return LoadStatus::Fail(LoadFailure::kOutOfCodeSpace, "no memory for the unit's data"); }

}  // namespace

LoadStatus StoredUnit::NewBytes(const uint8_t* bytes, uint32_t size, uint32_t* data) {
  uint32_t array = 0;
  if (!runtime_->NewPinnedBytes(size, &array, data)) return OutOfMemory();
  if (size != 0) {
    uint8_t* to = runtime_->Bytes(*data, size);
    if (bytes != nullptr) {
      std::memcpy(to, bytes, size);
    } else {
      std::memset(to, 0, size);
    }
  }
  tables_.keep_alive.push_back(array);
  return LoadStatus::Ok();
}

LoadStatus StoredUnit::Build(const stored::UnitTail& tail, stored::ImageAddressResolver& resolver, Areas* areas) {
  tables_ = UnitTables{};
  for (const stored::UnitTail::CharacterRecord& r : tail.characters) {
    uint32_t data = 0;
    STORED_TRY(NewBytes(r.bytes.data(), static_cast<uint32_t>(r.bytes.size()), &data));
    if (!resolver.SetPatchValue(r.patch_index, data)) {
      return LoadStatus::Fail(LoadFailure::kMalformed, "character record index out of range");
    }
  }
  STORED_TRY(NewBytes(nullptr, tail.first_byte_area_size, &areas->first_bytes));
  uint32_t references = 0;
  if (!runtime_->NewPinnedReferences(tail.reference_area_size / 4, &references, &areas->reference)) return OutOfMemory();
  tables_.keep_alive.push_back(references);
  STORED_TRY(NewBytes(nullptr, tail.second_area_size, &areas->second_bytes));

  tables_.lock_slot_count = tail.lock_slot_count;
  for (uint32_t index : tail.string_table) tables_.strings.push_back(index == 0 ? 0 : resolver.PatchValue(index));
  map_rooms_.clear();
  for (uint32_t map : tail.code_maps) {
    if ((map & kPageOffsetMask) > kBlockSize - sizeof(runtime::CodeMapHeader)) return Malformed("reference map across a page end");
    map_rooms_.push_back((kBlockSize - (map & kPageOffsetMask)) / 4);
    tables_.code_maps.push_back(resolver.Translate(map));
  }
  tables_.class_array = resolver.Translate(tail.class_array);
  if (tables_.class_array == 0) return Malformed("stored image without a Class array");
  if ((tail.class_array & kPageOffsetMask) > kBlockSize - kArrayElementsOffset) return Malformed("Class array across a page end");
  class_array_room_ = (kBlockSize - kArrayElementsOffset - (tail.class_array & kPageOffsetMask)) / 4;
  return LoadStatus::Ok();
}

uint32_t StoredUnit::PageWord(uint32_t real) {
  return GetLe32(runtime_->Bytes(real, 4));
}

LoadStatus StoredUnit::Activate() {
  if (!owner_) return LoadStatus::Fail(LoadFailure::kUnit, "unit activated twice");
  // The pages are in: the tables the run-time core will walk must end inside their page (a
  // page of the writer never holds a record across its end).
  if (PageWord(tables_.class_array + kArrayLengthOffset) > class_array_room_) return Malformed("Class array across a page end");
  for (size_t i = 0; i < tables_.code_maps.size(); ++i) {
    uint32_t entries = PageWord(tables_.code_maps[i] + offsetof(runtime::CodeMapHeader, entry_count));
    if (uint64_t{runtime::kCodeMapHeaderWords} + entries > map_rooms_[i]) return Malformed("reference map across a page end");
  }
  return FromActivation(contexts_->Activate(tables_, owner_));
}

LoadStatus LoadStoredUnit(stored::ImageInput& in, const stored::RuntimeImageIdentity& image, uint32_t expected_value,
                          CodeCacheTable* cache, UnitRuntime* runtime, LoadingContexts* contexts) {
  StoredUnit unit(runtime, contexts, std::make_unique<CodeCache>(cache));
  CodeCache* owner = unit.owner();
  stored::StoredImageLoader loader(image, owner, &unit);
  return loader.Load(in, expected_value);
}

}  // namespace mivo::compiler::unit
