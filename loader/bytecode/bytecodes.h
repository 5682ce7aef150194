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

// The kind of work an instruction does (bytecodes.def's last column): a compiler picks the code
// that translates it by its family, not by ranges of opcode numbers.
enum BytecodeFamily : uint8_t {
  kFamNone,        // jsr, ret, unused_ba, wide: never translated (refused, or folded by the decoder
                   // into the instruction it widens); also every unassigned opcode
  kFamConstant,    // aconst_null ... ldc2_w: pushes a constant
  kFamLoad,        // xload, xload_<n>: pushes a local
  kFamStore,       // xstore, xstore_<n>, iinc: writes a local
  kFamStack,       // nop, pop ... swap: leaves or rearranges operand-stack words
  kFamInt,         // int arithmetic, ineg, and the conversions kept in core registers: i2l, l2i,
                   // i2b, i2c, i2s
  kFamLongFloat,   // long, float and double arithmetic, the other conversions, lcmp ... dcmpg
  kFamBranch,      // if<cond> ... if_acmpne, goto, ifnull, ifnonnull, goto_w
  kFamSwitch,      // tableswitch, lookupswitch
  kFamReturn,      // xreturn, return
  kFamField,       // getstatic ... putfield
  kFamArray,       // element loads and stores, arraylength
  kFamObject,      // new, newarray, anewarray, multianewarray, checkcast, instanceof
  kFamCall,        // invokevirtual ... invokeinterface
  kFamRuntime,     // athrow, monitorenter, monitorexit: a call of the run-time core
};

enum Opcode : uint8_t {
#define BYTECODE(code, name, length, operands, stack, flags, family) kOp_##name = code,
#include "loader/bytecode/bytecodes.def"
#undef BYTECODE
};

constexpr uint32_t kLastOpcode = kOp_goto_w;

// The family of every opcode, by opcode (256 entries; kFamNone where unassigned).
struct BytecodeFamilies {
  BytecodeFamily of[256];
  constexpr BytecodeFamilies() : of() {
#define BYTECODE(code, name, length, operands, stack, flags, family) of[code] = family;
#include "loader/bytecode/bytecodes.def"
#undef BYTECODE
  }
};
inline constexpr BytecodeFamilies kBytecodeFamilies;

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
