// The code unit's part of a stored image's tail: what the code unit writer serialises after
// the patch values, and what the loader hands back to it to rebuild and activate the unit.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/storedimage/big_endian.h"

namespace mivo::compiler::stored {

// Names of a unit's compiled code for stack traces: every piece of a method's code, [start, end),
// with the index of its method's "class.method" text, in the order the methods were compiled.
// The texts lie end to end in one string (a unit names hundreds of methods: one allocation).
struct CodeNames {
  struct Range {
    uint32_t start = 0, end = 0, name = 0;
  };
  std::string text;                 // every name, one after another
  std::vector<uint32_t> name_ends;  // where each name ends in text
  std::vector<Range> ranges;

  // A piece of the method named `name`; consecutive pieces of one method share its text.
  void Add(uint32_t start, uint32_t end, std::string_view name);
  // Appends a name (not yet used by a range).
  void AddName(std::string_view name) {
    text.append(name);
    name_ends.push_back(static_cast<uint32_t>(text.size()));
  }
  uint32_t name_count() const { return static_cast<uint32_t>(name_ends.size()); }
  std::string_view Name(uint32_t index) const {
    uint32_t begin = index == 0 ? 0 : name_ends[index - 1];
    return std::string_view(text).substr(begin, name_ends[index] - begin);
  }
  void Clear() {
    text.clear();
    name_ends.clear();
    ranges.clear();
  }
};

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
  // After the closing 0, so that images written before names were kept still load (unnamed).
  CodeNames code_names;                // virtual addresses

  void Encode(std::vector<uint8_t>& out) const;
  // False when the bytes end early, a size is out of range, or the closing 0 is missing.
  bool Decode(ByteCursor& in);
};

}  // namespace mivo::compiler::stored
