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

// What an instruction does besides its stack effect: bytecodes.def's effects column, with
// kFxThrows and kFxBranches from its flags. The compiler's scans ask these bits what a group of
// instructions or a short-lived value may cross, rather than keeping lists of opcodes.
enum BytecodeEffect : uint16_t {
  kFxReadsLocal = 1 << 0,     // xload, xload_<n>, iinc, ret
  kFxWritesLocal = 1 << 1,    // xstore, xstore_<n>, iinc
  kFxConstant = 1 << 2,       // pushes a constant it carries: aconst_null, xconst_<n>, bipush, sipush
  kFxPoolConstant = 1 << 3,   // pushes a constant of the pool: ldc, ldc_w (of the entry's type), ldc2_w
  kFxIntArithmetic = 1 << 4,  // computes from int operands in registers: iadd ... ixor, ineg, the
                              // shifts, idiv, irem, i2l, i2b, i2c, i2s (and l2i, from a long)
  kFxMultiplies = 1 << 5,     // imul
  kFxShifts = 1 << 6,         // its second operand is a shift count: ishl, ishr, iushr
  kFxUnary = 1 << 7,          // one operand: ineg and the conversions among the int arithmetic
  kFxNarrows = 1 << 8,        // keeps the low bits, extended: i2b, i2c, i2s
  kFxStack = 1 << 9,          // moves operand-stack words only: nop, pop ... swap
  kFxStackDeep = 1 << 10,     // moves two words or words below the top: pop2, dup_x1 ... swap
  kFxCalls = 1 << 11,         // calls a method or the run-time core: invocations, allocation,
                              // class checks, aastore, monitors, athrow, static fields (the
                              // class's initialiser)
  kFxHeap = 1 << 12,          // reads or writes objects: fields, elements, lengths, monitors
  kFxNotInt = 1 << 13,        // takes or leaves a long, float, double, reference or return address
  kFxThrows = 1 << 14,        // may raise an exception (kBcThrows)
  kFxBranches = 1 << 15,      // has branch targets (kBcBranch)
};

enum Opcode : uint8_t {
#define BYTECODE(code, name, length, operands, stack, flags, family, effects) kOp_##name = code,
#include "loader/bytecode/bytecodes.def"
#undef BYTECODE
};

constexpr uint32_t kLastOpcode = kOp_goto_w;

// The family of every opcode, by opcode (256 entries; kFamNone where unassigned).
struct BytecodeFamilies {
  BytecodeFamily of[256];
  constexpr BytecodeFamilies() : of() {
#define BYTECODE(code, name, length, operands, stack, flags, family, effects) of[code] = family;
#include "loader/bytecode/bytecodes.def"
#undef BYTECODE
  }
};
inline constexpr BytecodeFamilies kBytecodeFamilies;

// The effects of every opcode, by opcode (256 entries; 0 where unassigned).
struct BytecodeEffects {
  uint16_t of[256];
  constexpr BytecodeEffects() : of() {
#define BYTECODE(code, name, length, operands, stack, flags, family, effects)        \
  of[code] = static_cast<uint16_t>((effects) | ((flags) & kBcThrows ? kFxThrows : 0) | \
                                   ((flags) & kBcBranch ? kFxBranches : 0));
#include "loader/bytecode/bytecodes.def"
#undef BYTECODE
  }
};
inline constexpr BytecodeEffects kBytecodeEffects;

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
