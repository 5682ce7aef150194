// What a bytecode opcode does to control flow and to the locals, for the translator's scans, and
// the family its translation belongs to.
// The opcodes are bytecodes.def's names (kOp_iadd), brought into the translator's namespace.
#pragma once

#include "loader/bytecode/bytecodes.h"

namespace mivo::compiler {

using loader::kLastOpcode;

#define BYTECODE(code, name, length, operands, stack, flags, family) using loader::kOp_##name;
#include "loader/bytecode/bytecodes.def"
#undef BYTECODE

using loader::BytecodeFamily;
using loader::kFamArray;
using loader::kFamBranch;
using loader::kFamCall;
using loader::kFamConstant;
using loader::kFamField;
using loader::kFamInt;
using loader::kFamLoad;
using loader::kFamLongFloat;
using loader::kFamNone;
using loader::kFamObject;
using loader::kFamReturn;
using loader::kFamRuntime;
using loader::kFamStack;
using loader::kFamStore;
using loader::kFamSwitch;

// The row's family (bytecodes.def), by which Translator::Instruction picks the family's code.
constexpr BytecodeFamily FamilyOf(int op) { return loader::kBytecodeFamilies.of[static_cast<uint8_t>(op)]; }

// if<cond>, if_icmp<cond>, if_acmp<cond>, ifnull, ifnonnull.
constexpr bool IsConditionalBranch(int op) {
  return (op >= kOp_ifeq && op <= kOp_if_acmpne) || op == kOp_ifnull || op == kOp_ifnonnull;
}
// goto, goto_w.
constexpr bool IsGoto(int op) { return op == kOp_goto || op == kOp_goto_w; }
// tableswitch, lookupswitch.
constexpr bool IsSwitch(int op) { return op == kOp_tableswitch || op == kOp_lookupswitch; }
// The returns and athrow: control does not go on to the next instruction.
constexpr bool EndsFlow(int op) { return (op >= kOp_ireturn && op <= kOp_return) || op == kOp_athrow; }
// iand, ixor: before ifeq or ifne, one TST or TEQ.
constexpr bool IsBitTestOp(int op) { return op == kOp_iand || op == kOp_ixor; }
// jsr_w, which the table leaves unassigned (the verifier refuses it as it refuses jsr).
constexpr int kOpJsrW = kLastOpcode + 1;
// jsr, ret, jsr_w.
constexpr bool IsSubroutine(int op) { return op == kOp_jsr || op == kOp_ret || op == kOpJsrW; }

// The local words a store writes (xstore n, xstore_<n> of the families i, l, f, d, a; iinc):
// 0 for an instruction that stores none.
constexpr int LocalStoreWords(int op) {
  constexpr int kFamilyWords[] = {1, 2, 1, 2, 1};
  if (op >= kOp_istore && op <= kOp_astore) return kFamilyWords[op - kOp_istore];
  if (op >= kOp_istore_0 && op <= kOp_astore_3) return kFamilyWords[(op - kOp_istore_0) / 4];
  return op == kOp_iinc ? 1 : 0;
}

}  // namespace mivo::compiler
