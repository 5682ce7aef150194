// The code unit's part of a stored image's tail: what the code unit writer serialises after
// the patch values, and what the loader hands back to it to rebuild and activate the unit.
#pragma once

#include <cstdint>
#include <vector>

#include "compiler/storedimage/big_endian.h"

namespace mivo::compiler::stored {

struct UnitTail {
  // A String whose characters did not fit in a page: its patch index gets the address of a
  // pinned copy of the bytes (UTF-16, little-endian units).
  struct CharacterRecord {
    uint32_t patch_index = 0;
    std::vector<uint8_t> bytes;
  };
  std::vector<CharacterRecord> characters;
  uint32_t lock_slot_count = 0;
  uint32_t first_byte_area_size = 0;
  uint32_t reference_area_size = 0;
  uint32_t second_area_size = 0;
  std::vector<uint32_t> string_table;  // patch indices of the unit's Strings by bucket, 0 empty
  std::vector<uint32_t> code_maps;     // virtual addresses of the unit's reference maps
  uint32_t class_array = 0;            // virtual address of the unit's Class array

  void Encode(std::vector<uint8_t>& out) const;
  // False when the bytes end early, a size is out of range, or the closing 0 is missing.
  bool Decode(ByteCursor& in);
};

}  // namespace mivo::compiler::stored
