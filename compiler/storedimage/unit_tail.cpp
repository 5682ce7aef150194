/*
 * Turns the unit's tail into a flat run of big-endian words and raw bytes, and back. Encode and
 * Decode walk the same fields in the same order with no tags between them, so a change to one
 * needs the same change in the other. Variable-length parts carry their count or byte length in
 * front. Decode checks sizes, name indices and range bounds as it reads, and code names come last
 * because they may be absent.
 */
#include "compiler/storedimage/unit_tail.h"

#include "compiler/writer/image_space.h"

namespace mivo::compiler::stored {
namespace {

void PutList(std::vector<uint8_t>& out, const std::vector<uint32_t>& list) {
  PutBigEndian(out, static_cast<uint32_t>(list.size()));
  for (uint32_t v : list) PutBigEndian(out, v);
}

bool GetList(ByteCursor& in, std::vector<uint32_t>& list) {
  uint32_t n = in.Count(4);
  list.resize(n);
  for (uint32_t& v : list) v = in.Word();
  return !in.failed();
}

// A name is a class name, a dot and a method name: far below this.
constexpr uint32_t kMaxNameBytes = 4096;

}  // namespace

void CodeNames::Add(uint32_t start, uint32_t end, std::string_view name) {
  // An empty piece must not be stored: Decode refuses the whole tail if any range has end <=
  // start.
  if (end <= start) return;
  // Only the latest name is compared, so pieces added for A, A, B, A get name indices 0, 0, 1, 2,
  // with A's text stored twice.
  if (name_ends.empty() || Name(name_count() - 1) != name) AddName(name);
  ranges.push_back({start, end, name_count() - 1});
}

void UnitTail::Encode(std::vector<uint8_t>& out) const {
  PutBigEndian(out, static_cast<uint32_t>(characters.size()));
  for (const CharacterRecord& r : characters) {
    PutBigEndian(out, r.patch_index);
    PutBigEndian(out, static_cast<uint32_t>(r.bytes.size()));
    out.insert(out.end(), r.bytes.begin(), r.bytes.end());
  }
  PutBigEndian(out, lock_slot_count);
  PutBigEndian(out, first_byte_area_size);
  PutBigEndian(out, reference_area_size);
  PutBigEndian(out, second_area_size);
  PutList(out, string_table);
  PutList(out, code_maps);
  PutBigEndian(out, class_array);
  // The closing 0, which Decode requires before it looks for names.
  PutBigEndian(out, 0);
  PutBigEndian(out, code_names.name_count());
  for (uint32_t k = 0; k < code_names.name_count(); ++k) {
    std::string_view name = code_names.Name(k);
    PutBigEndian(out, static_cast<uint32_t>(name.size()));
    out.insert(out.end(), name.begin(), name.end());
  }
  PutBigEndian(out, static_cast<uint32_t>(code_names.ranges.size()));
  for (const CodeNames::Range& r : code_names.ranges) {
    PutBigEndian(out, r.start);
    PutBigEndian(out, r.end);
    PutBigEndian(out, r.name);
  }
}

// On false the fields read so far keep their new values, so the object is only usable after true.
bool UnitTail::Decode(ByteCursor& in) {
  // Every record takes at least its two words, so the count is bounded by what is left.
  uint32_t records = in.Count(8);
  characters.resize(records);
  for (CharacterRecord& r : characters) {
    r.patch_index = in.Word();
    uint32_t length = in.Word();
    const uint8_t* bytes = in.Bytes(length);
    if (bytes == nullptr) return false;
    r.bytes.assign(bytes, bytes + length);
  }
  lock_slot_count = in.Word();
  first_byte_area_size = in.Word();
  reference_area_size = in.Word();
  second_area_size = in.Word();
  if (first_byte_area_size > kAreaLimit || reference_area_size > kAreaLimit || second_area_size > kAreaLimit ||
      reference_area_size % 4 != 0) {
    return false;
  }
  if (!GetList(in, string_table) || !GetList(in, code_maps)) return false;
  class_array = in.Word();
  uint32_t end = in.Word();
  if (in.failed() || end != 0) return false;
  code_names.Clear();
  if (in.left() == 0) return true;  // written before code was named
  for (uint32_t k = in.Count(4); k > 0; --k) {
    uint32_t length = in.Word();
    const uint8_t* bytes = length <= kMaxNameBytes ? in.Bytes(length) : nullptr;
    if (bytes == nullptr) return false;
    code_names.AddName(std::string_view(reinterpret_cast<const char*>(bytes), length));
  }
  // A range takes 12 bytes, its three words.
  code_names.ranges.resize(in.Count(12));
  for (CodeNames::Range& r : code_names.ranges) {
    r.start = in.Word();
    r.end = in.Word();
    r.name = in.Word();
    // The names are already read here, so the index can be checked: with two names, 0 and 1 pass
    // and 2 fails.
    if (r.name >= code_names.name_count() || r.end <= r.start) return false;
  }
  return !in.failed();
}

}  // namespace mivo::compiler::stored
