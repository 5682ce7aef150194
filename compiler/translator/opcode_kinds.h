// What a bytecode opcode is for the translator: its kind (control flow, locals, int arithmetic,
// elements, fields, returns) as the scans and the families read it, and
// the family its translation belongs to.
// The opcodes are bytecodes.def's names (kOp_iadd), brought into the translator's namespace.
#pragma once

#include "loader/bytecode/bytecodes.h"

namespace mivo::compiler {

using loader::kLastOpcode;

#define BYTECODE(code, name, length, operands, stack, flags, family, effects) using loader::kOp_##name;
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

using loader::kFxBranches;
using loader::kFxCalls;
using loader::kFxConstant;
using loader::kFxHeap;
using loader::kFxIntArithmetic;
using loader::kFxMultiplies;
using loader::kFxNarrows;
using loader::kFxNotInt;
using loader::kFxPoolConstant;
using loader::kFxReadsLocal;
using loader::kFxShifts;
using loader::kFxStack;
using loader::kFxStackDeep;
using loader::kFxThrows;
using loader::kFxUnary;
using loader::kFxWritesLocal;

// The row's effects (bytecodes.def): what the scans ask before a group or a run may cross it.
constexpr uint16_t EffectsOf(int op) { return loader::kBytecodeEffects.of[static_cast<uint8_t>(op)]; }
// An instruction that does something, and nothing outside `allowed`.
constexpr bool OnlyEffects(int op, uint16_t allowed) {
  return EffectsOf(op) != 0 && (EffectsOf(op) & ~allowed) == 0;
}

// if<cond>, if_icmp<cond>, if_acmp<cond>, ifnull, ifnonnull.
constexpr bool IsConditionalBranch(int op) {
  return (op >= kOp_ifeq && op <= kOp_if_acmpne) || op == kOp_ifnull || op == kOp_ifnonnull;
}
// goto, goto_w.
constexpr bool IsGoto(int op) { return op == kOp_goto || op == kOp_goto_w; }
// The stack operands a branch takes: none for a goto, two for if_icmp<cond> and if_acmp<cond>,
// one for the others.
constexpr int BranchOperands(int op) {
  if (IsGoto(op)) return 0;
  return op >= kOp_if_icmpeq && op <= kOp_if_acmpne ? 2 : 1;
}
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
  return OnlyEffects(op, kFxIntArithmetic | kFxMultiplies) && (EffectsOf(op) & kFxIntArithmetic);
}
// ishl, ishr, iushr.
constexpr bool IsIntShiftOp(int op) { return EffectsOf(op) == (kFxIntArithmetic | kFxShifts); }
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

}  // namespace mivo::compiler
