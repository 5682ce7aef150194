// A view of a method's decoded instructions, in order, wherever they are kept (the scan's list,
// a test's vector), for the analyses that read them.
#pragma once

#include <cstddef>
#include <vector>

#include "loader/bytecode/bytecode_decoder.h"

namespace mivo::compiler {

struct DecodedInstructions {
  const loader::BytecodeInstruction* first = nullptr;
  size_t count = 0;
  DecodedInstructions(const loader::BytecodeInstruction* f, size_t n) : first(f), count(n) {}
  DecodedInstructions(const std::vector<loader::BytecodeInstruction>& v) : first(v.data()), count(v.size()) {}
  size_t size() const { return count; }
  const loader::BytecodeInstruction& operator[](size_t k) const { return first[k]; }
  const loader::BytecodeInstruction* begin() const { return first; }
  const loader::BytecodeInstruction* end() const { return first + count; }
  const loader::BytecodeInstruction& back() const { return first[count - 1]; }
};

}  // namespace mivo::compiler
