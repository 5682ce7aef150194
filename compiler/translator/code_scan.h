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
// The rest of a row's bits, in a byte of their own: a byte is read with its index scaled in
// one ARM load, a halfword is not.
enum ScanNotes : uint8_t {
  // ldiv, lrem, monitorenter, monitorexit, aastore, multianewarray, anewarray, invokevirtual,
  // invokeinterface, and the dereferences below: what the scan notes of them besides the flags
  // (NoteInstruction), asked of these alone.
  kNoteOwnCase = 1,
  kNoteNoFallThrough = 2,  // goto, goto_w, the switches, the returns, athrow: the next one is not reached
  kNoteDereferences = 4,   // getfield, putfield, arraylength, an element load: the checked locals' kind
};
struct alignas(4) ScanOpcode {
  uint8_t flags;
  uint8_t words;  // of a local load or store
  uint8_t notes;  // ScanNotes
};
struct ScanOpcodes {
  ScanOpcode rows[256];
  constexpr ScanOpcodes() : rows() {
    // xload n and xload_<n>: the families i, l, f, d, a; l and d take two words.
    constexpr uint8_t kFamilyWords[] = {1, 2, 1, 2, 1};
    for (int op = 0; op < 256; ++op) {
      ScanOpcode& r = rows[op];
      r = ScanOpcode{0, 0, 0};
      if (IsLeafOpcode(op)) r.flags |= kScanLeaf;
      if (op >= kOp_iload && op <= kOp_aload) {
        r.flags |= kScanLoad;
        r.words = kFamilyWords[op - kOp_iload];
      }
      if (op >= kOp_iload_0 && op <= kOp_aload_3) {
        r.flags |= kScanLoad;
        r.words = kFamilyWords[(op - kOp_iload_0) / 4];
      }
      if (const int words = LocalStoreWords(op)) {
        r.flags |= kScanStore;
        r.words = uint8_t(words);
      }
      const bool conditional = IsConditionalBranch(op);
      if (conditional || IsGoto(op)) r.flags |= kScanLoopBranch;
      if (conditional || IsGoto(op) || op == kOp_jsr || op == kOpJsrW) r.flags |= kScanEnters;
      if (IsSwitch(op)) r.flags |= kScanSwitch;
      // A conditional branch; iand, ixor, ior, iadd, isub; ishl, ishr, iushr; imul. An int load
      // starts only a remainder's group: the irem two instructions on stands for it
      // (FindFusedGroups), so that the commonest instruction is neither listed nor looked at.
      if (conditional || IsPlainIntBinaryOp(op) || IsIntShiftOp(op) || op == kOp_irem) {
        r.flags |= kScanGroupStart;
      }
      if (op == kOp_ldiv || op == kOp_lrem || op == kOp_monitorenter || op == kOp_monitorexit || op == kOp_aastore ||
          op == kOp_multianewarray || op == kOp_anewarray || op == kOp_invokevirtual || op == kOp_invokeinterface) {
        r.notes |= kNoteOwnCase;
      }
      if (op == kOp_getfield || op == kOp_arraylength || op == kOp_putfield || (op >= kOp_iaload && op <= kOp_saload)) {
        r.notes |= kNoteOwnCase | kNoteDereferences;
      }
      if (IsGoto(op) || IsSwitch(op) || EndsFlow(op)) r.notes |= kNoteNoFallThrough;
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
// [iand|ixor|ior] if<cond> Lb; A; goto E; Lb: B; E: (a short if/else, ConditionalArms): the
// test and its branch; both arms run as conditional instructions.
constexpr uint8_t kFusedConditionalArms = 9;
constexpr size_t kMostArmInstructions = 8;

}  // namespace mivo::compiler
