// Properties of every bytecode instruction, derived from bytecodes.def (the one table of the
// instruction set).
#pragma once

#include <cstdint>

namespace mivo::loader {

enum BytecodeFlag : uint8_t {
  kBcThrows = 1,     // may raise an exception
  kBcBranch = 2,     // has branch targets
  kBcEndsFlow = 4,   // never falls through to the next instruction
  kBcRefused = 8,    // never accepted (subroutines and the unassigned 0xba)
};

enum Opcode : uint8_t {
#define BYTECODE(code, name, length, operands, stack, flags) kOp_##name = code,
#include "loader/bytecode/bytecodes.def"
#undef BYTECODE
};

constexpr uint32_t kLastOpcode = kOp_goto_w;

struct BytecodeInfo {
  const char* name;      // nullptr: unassigned opcode
  uint8_t length;        // bytes with the opcode; 0 variable
  const char* operands;  // see bytecodes.def
  const char* stack;     // "pops>pushes"; "" when ruled by hand
  uint8_t flags;
};

// Indexed by opcode, 256 entries; unassigned opcodes have a null name.
extern const BytecodeInfo kBytecodes[256];

}  // namespace mivo::loader
