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

}  // namespace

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
  PutBigEndian(out, 0);
}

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
  return !in.failed() && end == 0;
}

}  // namespace mivo::compiler::stored
