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

// Opcode kinds the scans read by name.
// iconst_m1 .. iconst_5: the value is op - kOp_iconst_0.
constexpr bool IsSmallConstantOp(int op) { return op >= kOp_iconst_m1 && op <= kOp_iconst_5; }
// bipush, sipush: the value is the operand.
constexpr bool IsPushOp(int op) { return op == kOp_bipush || op == kOp_sipush; }
// iload n, iload_<n>.
constexpr bool IsIntLoadOp(int op) { return op == kOp_iload || (op >= kOp_iload_0 && op <= kOp_iload_3); }
// aload n, aload_<n>.
constexpr bool IsRefLoadOp(int op) { return op == kOp_aload || (op >= kOp_aload_0 && op <= kOp_aload_3); }
// istore n, istore_<n>.
constexpr bool IsIntStoreOp(int op) { return op == kOp_istore || (op >= kOp_istore_0 && op <= kOp_istore_3); }
// Loads of locals: xload n (i, l, f, d, a), then xload_<n> four of each family.
constexpr bool IsLocalLoadOp(int op) { return op >= kOp_iload && op <= kOp_aload_3; }
// Stores of locals: xstore n, then xstore_<n>.
constexpr bool IsLocalStoreOp(int op) { return op >= kOp_istore && op <= kOp_astore_3; }
// iadd, isub, imul, iand, ior, ixor: two ints in, one out, no check and no call.
constexpr bool IsPlainIntBinaryOp(int op) {
  return op == kOp_iadd || op == kOp_isub || op == kOp_imul || op == kOp_iand || op == kOp_ior || op == kOp_ixor;
}
// ishl, ishr, iushr.
constexpr bool IsIntShiftOp(int op) { return op == kOp_ishl || op == kOp_ishr || op == kOp_iushr; }
// idiv, irem.
constexpr bool IsIntDivisionOp(int op) { return op == kOp_idiv || op == kOp_irem; }
// The element loads and stores: iaload .. saload, iastore .. sastore.
constexpr bool IsElementLoadOp(int op) { return op >= kOp_iaload && op <= kOp_saload; }
constexpr bool IsElementStoreOp(int op) { return op >= kOp_iastore && op <= kOp_sastore; }
// ireturn .. return.
constexpr bool IsReturnOp(int op) { return op >= kOp_ireturn && op <= kOp_return; }
// getstatic, putstatic, getfield, putfield.
constexpr bool IsFieldOp(int op) { return op >= kOp_getstatic && op <= kOp_putfield; }

// Instructions that neither call nor branch: constants, locals (not array elements, which
// always need a bounds check), stack shuffles, int arithmetic and conversions, field access,
// arraylength and returns. Field access, arraylength and a division may still need a check or
// a call, which ends the leaf try.
constexpr bool IsLeafOpcode(int op) {
  return op <= kOp_aload_3 || IsLocalStoreOp(op) || (op >= kOp_pop && op <= kOp_swap) || IsPlainIntBinaryOp(op) ||
         IsIntDivisionOp(op) || op == kOp_ineg || IsIntShiftOp(op) || op == kOp_iinc || op == kOp_i2l ||
         op == kOp_l2i || (op >= kOp_i2b && op <= kOp_i2s) || IsReturnOp(op) || IsFieldOp(op) ||
         op == kOp_arraylength;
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
      if (op >= kOp_iload && op <= kOp_aload) r = {uint8_t(r.flags | kScanLoad), kFamilyWords[op - kOp_iload]};
      if (op >= kOp_iload_0 && op <= kOp_aload_3) {
        r = {uint8_t(r.flags | kScanLoad), kFamilyWords[(op - kOp_iload_0) / 4]};
      }
      if (const int words = LocalStoreWords(op)) r = {uint8_t(r.flags | kScanStore), uint8_t(words)};
      const bool conditional = IsConditionalBranch(op);
      if (conditional || IsGoto(op)) r.flags |= kScanLoopBranch;
      if (conditional || IsGoto(op) || op == kOp_jsr || op == kOpJsrW) r.flags |= kScanEnters;
      if (IsSwitch(op)) r.flags |= kScanSwitch;
      // iload, iload_<n>; a conditional branch; iand, ixor, ior, iadd, isub; ishl, ishr, iushr; imul.
      if (IsIntLoadOp(op) || conditional || IsPlainIntBinaryOp(op) || IsIntShiftOp(op)) {
        r.flags |= kScanGroupStart;
      }
    }
  }
};
inline constexpr ScanOpcodes kScanOpcodes;

// iconst_<n>, bipush or sipush: true with the value.
inline bool IntConstant(const loader::BytecodeInstruction& in, int32_t* value) {
  if (IsSmallConstantOp(in.opcode)) {
    *value = in.opcode - kOp_iconst_0;
    return true;
  }
  *value = in.value;
  return IsPushOp(in.opcode);
}
// iload or iload_<n> (not wide): the local, else -1.
inline int IntLoad(const loader::BytecodeInstruction& in) {
  return !in.wide && IsIntLoadOp(in.opcode) ? static_cast<int>(in.local) : -1;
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
