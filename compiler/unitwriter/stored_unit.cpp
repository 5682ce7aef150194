#include "compiler/unitwriter/stored_unit.h"
#include "compiler/support/little_endian.h"

#include <cstddef>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "compiler/unitwriter/code_unit_writer.h"
#include "compiler/writer/image_space.h"
#include "records/codemap/code_map.h"
#include "records/object.h"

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

LoadStatus StoredUnit::NewArea(uint32_t size, bool references, uint32_t* data) {
  uint32_t array = 0;
  if (!runtime_->NewDataArea(size, references, &array, data)) return OutOfMemory();
  if (size != 0) std::memset(runtime_->Bytes(*data, size), 0, size);
  tables_.keep_alive.push_back(array);
  return LoadStatus::Ok();
}

LoadStatus StoredUnit::Build(const stored::UnitTail& tail, stored::ImageAddressResolver& resolver, Areas* areas) {
  tables_ = UnitTables{};
  patched_words_.clear();
  character_regions_.clear();
  for (const stored::UnitTail::CharacterRecord& r : tail.characters) {
    uint32_t data = 0;
    STORED_TRY(NewBytes(r.bytes.data(), static_cast<uint32_t>(r.bytes.size()), &data));
    character_regions_.push_back({data, static_cast<uint32_t>(r.bytes.size())});
    if (!resolver.SetPatchValue(r.patch_index, data)) {
      return LoadStatus::Fail(LoadFailure::kMalformed, "character record index out of range");
    }
  }
  STORED_TRY(NewArea(tail.first_byte_area_size, false, &areas->first_bytes));
  STORED_TRY(NewArea(tail.reference_area_size, true, &areas->reference));
  STORED_TRY(NewArea(tail.second_area_size, false, &areas->second_bytes));

  tables_.lock_slot_count = tail.lock_slot_count;
  for (uint32_t index : tail.string_table) tables_.strings.push_back(index == 0 ? 0 : resolver.PatchValue(index));
  map_rooms_.clear();
  for (uint32_t map : tail.code_maps) {
    if ((map & kPageOffsetMask) > kBlockSize - sizeof(runtime::CodeMapHeader)) return Malformed("reference map across a page end");
    map_rooms_.push_back((kBlockSize - (map & kPageOffsetMask)) / 4);
    tables_.code_maps.push_back(resolver.Translate(map));
  }
  tables_.class_array = resolver.Translate(tail.class_array);
  TranslateCodeNames(tail.code_names, resolver, &tables_.code_names);
  if (tables_.class_array == 0) return Malformed("stored image without a Class array");
  if ((tail.class_array & kPageOffsetMask) > kBlockSize - kArrayElementsOffset) return Malformed("Class array across a page end");
  class_array_room_ = (kBlockSize - kArrayElementsOffset - (tail.class_array & kPageOffsetMask)) / 4;
  return LoadStatus::Ok();
}

uint32_t StoredUnit::PageWord(uint32_t real) {
  return GetLe32(runtime_->Bytes(real, 4));
}

void StoredUnit::SetPageWord(uint32_t real, uint32_t value) { PutLe(runtime_->Bytes(real, 4), value, 4); }

bool StoredUnit::Inside(const std::vector<Region>& regions, uint32_t address, uint32_t size) const {
  for (const Region& r : regions) {
    if (address >= r.start && address - r.start <= r.size && size <= r.size - (address - r.start)) return true;
  }
  return false;
}

// The characters of a String of the unit, read only where the unit's memory holds them.
bool StoredUnit::ReadText(const std::vector<Region>& regions, uint32_t string, std::u16string* text) {
  uint32_t chars = PageWord(string + offsetof(StringObject, offset));
  uint32_t count = PageWord(string + offsetof(StringObject, count));
  text->clear();
  if (count == 0) return true;
  if (count > 0x7FFFFFFF / 2 || !Inside(regions, chars, 2 * count)) return false;
  const uint8_t* bytes = runtime_->Bytes(chars, 2 * count);
  text->resize(count);
  for (uint32_t k = 0; k < count; ++k) (*text)[k] = static_cast<char16_t>(bytes[2 * k] | bytes[2 * k + 1] << 8);
  return true;
}

// A unit compiled in an earlier VM life brings its own String of each text it uses. Where the
// running VM has already interned a String of that text, the unit's String is taken out of the
// unit's intern chains and every word of its code and objects that referred to it refers to the
// run-time one instead: intern() keeps one String per text for the whole life, and a literal of
// the suite stays == to its intern().
LoadStatus StoredUnit::ShareRunTimeStrings() {
  std::vector<Region> strings_at;  // where a String of the unit may lie: its pages
  for (const auto& [address, size] : owner_->Blocks()) strings_at.push_back({address, size});
  std::vector<Region> text_at = strings_at;
  text_at.insert(text_at.end(), character_regions_.begin(), character_regions_.end());

  std::unordered_map<uint32_t, uint32_t> replaced;  // the unit's String -> the run-time one
  std::unordered_set<uint32_t> chain_links;         // the words linking the unit's chains
  uint64_t budget = uint64_t{strings_at.size()} * kBlockSize / kUnitStringBytes;  // a chain cannot loop
  std::u16string text;
  for (uint32_t& head : tables_.strings) {
    uint32_t link = 0;  // the next_interned word that holds s, 0 while s is the bucket's head
    for (uint32_t s = head; s != 0;) {
      if (budget-- == 0) return Malformed("intern chain loops");
      if (s % 4 != 0 || !Inside(strings_at, s, kUnitStringBytes)) return Malformed("unit String outside its pages");
      if (!ReadText(text_at, s, &text)) return Malformed("unit String's characters outside the unit");
      const uint32_t next_word = s + offsetof(StringObject, next_interned);
      const uint32_t next = PageWord(next_word);
      chain_links.insert(next_word);
      uint32_t shared = runtime_->InternedAtRunTime(text);
      if (shared != 0 && shared != s) {
        replaced[s] = shared;
        if (link == 0) {
          head = next;
        } else {
          SetPageWord(link, next);
        }
      } else {
        link = next_word;
      }
      s = next;
    }
  }
  for (const PatchedSite& w : patched_words_) {
    auto it = replaced.find(w.value);
    if (it != replaced.end() && chain_links.count(w.address) == 0) SetPageWord(w.address, it->second);
  }
  return LoadStatus::Ok();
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
  LoadStatus shared = ShareRunTimeStrings();
  patched_words_ = {};
  STORED_TRY(shared);
  return FromActivation(contexts_->Activate(tables_, owner_));
}

LoadStatus LoadStoredUnit(stored::ImageInput& in, const stored::RuntimeImageIdentity& image, uint32_t expected_value,
                          CodeCacheTable* cache, UnitRuntime* runtime, LoadingContexts* contexts,
                          const DirectRoutineTable* routines) {
  StoredUnit unit(runtime, contexts, std::make_unique<CodeCache>(cache));
  CodeCache* owner = unit.owner();
  stored::StoredImageLoader loader(image, owner, &unit, routines);
  return loader.Load(in, expected_value);
}

}  // namespace mivo::compiler::unit
