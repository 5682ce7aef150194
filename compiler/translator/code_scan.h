// What the scans of a method's code share: the per-opcode table they read every instruction
// through, the weight of a loop level and the kinds of instruction groups translated as one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "compiler/translator/opcode_kinds.h"
#include "loader/bytecode/bytecode_decoder.h"

namespace mivo::compiler {

// Loads and stores weigh 8 per loop level they sit in, up to this depth.
constexpr int kWeightedDepth = 5;

// Instructions that neither call nor branch: constants, locals (not array elements, which
// always need a bounds check), stack shuffles, int arithmetic and conversions, field access,
// arraylength and returns. Field access, arraylength and a division may still need a check or
// a call, which ends the leaf try.
constexpr bool IsLeafOpcode(int op) {
  return op <= 0x2D || (op >= 0x36 && op <= 0x4E) || (op >= 0x57 && op <= 0x5F) ||
         op == 0x60 || op == 0x64 || op == 0x68 || op == 0x6C || op == 0x70 || op == 0x74 ||
         op == 0x78 || op == 0x7A || op == 0x7C || op == 0x7E || op == 0x80 || op == 0x82 ||
         op == 0x84 || op == 0x85 || op == 0x88 || (op >= 0x91 && op <= 0x93) ||
         (op >= 0xAC && op <= 0xB5) || op == 0xBE;
}

// What the scan asks of every instruction, by opcode: one lookup instead of the comparisons.
enum ScanFlags : uint8_t {
  kScanLeaf = 1,         // IsLeafOpcode
  kScanStore = 2,        // stores into a local (xstore, xstore_<n>, iinc): `words` words
  kScanLoad = 4,         // loads a local (xload, xload_<n>): `words` words
  kScanLoopBranch = 8,   // if*, goto, goto_w, ifnull, ifnonnull: backward, it closes a loop
  kScanEnters = 16,      // its branch offset enters another instruction (the above, jsr, jsr_w)
  kScanSwitch = 32,      // tableswitch, lookupswitch
  kScanGroupStart = 64,  // may start a group FindFusedGroups fuses
};
struct ScanOpcode {
  uint8_t flags;
  uint8_t words;  // of a local load or store
};
struct ScanOpcodes {
  ScanOpcode rows[256];
  constexpr ScanOpcodes() : rows() {
    // xload n and xload_<n>: the families i, l, f, d, a; l and d take two words.
    constexpr uint8_t kFamilyWords[] = {1, 2, 1, 2, 1};
    for (int op = 0; op < 256; ++op) {
      ScanOpcode& r = rows[op];
      r = ScanOpcode{0, 0};
      if (IsLeafOpcode(op)) r.flags |= kScanLeaf;
      if (op >= 0x15 && op <= 0x19) r = {uint8_t(r.flags | kScanLoad), kFamilyWords[op - 0x15]};
      if (op >= 0x1A && op <= 0x2D) r = {uint8_t(r.flags | kScanLoad), kFamilyWords[(op - 0x1A) / 4]};
      if (const int words = LocalStoreWords(op)) r = {uint8_t(r.flags | kScanStore), uint8_t(words)};
      const bool conditional = IsConditionalBranch(op);
      if (conditional || IsGoto(op)) r.flags |= kScanLoopBranch;
      if (conditional || IsGoto(op) || op == 0xA8 || op == 0xC9) r.flags |= kScanEnters;
      if (IsSwitch(op)) r.flags |= kScanSwitch;
      // iload, iload_<n>; a conditional branch; iand, ixor, ior, iadd, isub; ishl, ishr, iushr; imul.
      if (op == 0x15 || (op >= 0x1A && op <= 0x1D) || conditional || op == 0x7E || op == 0x82 || op == 0x80 ||
          op == 0x60 || op == 0x64 || op == 0x78 || op == 0x7A || op == 0x7C || op == 0x68) {
        r.flags |= kScanGroupStart;
      }
    }
  }
};
inline constexpr ScanOpcodes kScanOpcodes;

// iconst_<n>, bipush or sipush: true with the value.
inline bool IntConstant(const loader::BytecodeInstruction& in, int32_t* value) {
  if (in.opcode >= 0x02 && in.opcode <= 0x08) {
    *value = in.opcode - 0x03;
    return true;
  }
  *value = in.value;
  return in.opcode == 0x10 || in.opcode == 0x11;
}
// iload or iload_<n> (not wide): the local, else -1.
inline int IntLoad(const loader::BytecodeInstruction& in) {
  return !in.wide && (in.opcode == 0x15 || (in.opcode >= 0x1A && in.opcode <= 0x1D)) ? static_cast<int>(in.local) : -1;
}

// Kinds of fused groups (CodeScan::fused): the first instruction of a group translated as one.
constexpr uint8_t kFusedBoolean = 1;  // if<cond> L1; iconst a; goto L2; L1: iconst b; L2:
constexpr uint8_t kFusedTest = 2;     // iand, ixor, ior, iadd or isub; ifeq or ifne (forwards)
constexpr uint8_t kFusedShift = 3;    // ishl, ishr or iushr; iadd, isub, iand, ior or ixor
constexpr uint8_t kFusedShiftFirst = 4;  // the same with one int pushed between them
// iload x; push c; irem; T; iload x; push c; idiv, for a c that divides by its magic number and
// a short T of int loads, stores (not of x), constants and add, sub, mul, and, or and eor.
constexpr uint8_t kFusedRemainderQuotient = 5;
constexpr size_t kMostBetweenRemainderAndQuotient = 4;
// A boolean from bit tests: [iand|ixor] ifeq|ifne L; [M; [iand|ixor] ifeq|ifne Lb;] iconst a;
// goto E; Lb: iconst b; E: (`(x & m) != 0`, or two such tests joined by && or ||, the first
// branching to L, which is the iconst a or Lb). M: int loads, constants and int arithmetic.
constexpr uint8_t kFusedBitBoolean = 6;
// imul; [P;] iadd, P one int load or aload_<n>/aload; getfield: one MLA.
constexpr uint8_t kFusedMultiplyAdd = 7;
// [iand|ixor] if<cond> L; iinc; L: (`if (c) n++;`): the increment under the inverse condition.
constexpr uint8_t kFusedConditionalIncrement = 8;

}  // namespace mivo::compiler
