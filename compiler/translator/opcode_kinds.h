// What a bytecode opcode does to control flow and to the locals, for the translator's scans.
#pragma once

namespace mivo::compiler {

// if<cond>, if_icmp<cond>, if_acmp<cond>, ifnull, ifnonnull.
constexpr bool IsConditionalBranch(int op) { return (op >= 0x99 && op <= 0xA6) || op == 0xC6 || op == 0xC7; }
// goto, goto_w.
constexpr bool IsGoto(int op) { return op == 0xA7 || op == 0xC8; }
// tableswitch, lookupswitch.
constexpr bool IsSwitch(int op) { return op == 0xAA || op == 0xAB; }
// The returns and athrow: control does not go on to the next instruction.
constexpr bool EndsFlow(int op) { return (op >= 0xAC && op <= 0xB1) || op == 0xBF; }
// iand, ixor: before ifeq or ifne, one TST or TEQ.
constexpr bool IsBitTestOp(int op) { return op == 0x7E || op == 0x82; }
// jsr, ret, jsr_w.
constexpr bool IsSubroutine(int op) { return op == 0xA8 || op == 0xA9 || op == 0xC9; }

// The local words a store writes (xstore n, xstore_<n> of the families i, l, f, d, a; iinc):
// 0 for an instruction that stores none.
constexpr int LocalStoreWords(int op) {
  constexpr int kFamilyWords[] = {1, 2, 1, 2, 1};
  if (op >= 0x36 && op <= 0x3A) return kFamilyWords[op - 0x36];
  if (op >= 0x3B && op <= 0x4E) return kFamilyWords[(op - 0x3B) / 4];
  return op == 0x84 ? 1 : 0;
}

}  // namespace mivo::compiler
