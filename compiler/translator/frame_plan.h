// The frame of one compiled method: which values live in the callee-saved registers r4-r9,
// which in memory, and what the prologue pushes.
//
// Frame, from the caller's sp (= fp) down:
//   fp + 4 x (k - 4)   argument word k >= 4 (the caller's outgoing area)
//   fp - 4             saved lr          fp - 8   frame word          fp - 12  caller's fp
//   fp - 16 ...        saved r(3 + N) down to r4
//   below them         argument registers r0-r3 that got no home register, lowest lowest
//   sp + F ...         (those same spilled words, seen from sp)
//   sp + operand area  locals kept in memory, upwards
//   below that         operand-stack slots kept in memory, downwards from the local area
//   sp + 0 ...         outgoing argument words 4, 5, ... of calls made by this method
// where F = local area + operand area. Any memory slot makes the method save all of r4-r9, so
// the unwinder can tell from the frame alone where each saved register lies.
//
// Who gets the registers: the locals (arguments included) and the constants used inside loops
// first, the heaviest first (FrameShape::loop_weights, constant_weights); then, in this order, the other locals that are no arguments
// (as many as leave one register for this in an instance method), argument words 0-3, the
// operand-stack slots from slot 0, argument words 4 and up, the remaining locals. A method
// without loops thus keeps its locals in index order. Whatever the order of choice, homes are
// numbered upwards from r4 (after the lock) as arguments, then locals, then slots, each by index;
// stack slots in registers are always slots 0 .. Sr-1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace mivo::compiler {

struct FrameShape {
  int arg_words = 0;   // this included
  int max_locals = 0;  // arguments included
  int max_stack = 0;
  bool is_static = true;
  bool synchronized = false;
  int return_words = 0;  // 0, 1 or 2
  bool returns_reference = false;
  bool has_calls = false;
  int callee_saved = 6;  // 5 when the start-up options keep r9 out of the budget
  // The most dimension counts a multianewarray of the method passes in memory: they go to
  // sp + 0 ... below the homes of every operand-stack slot, which the operand area grows for.
  int count_words = 0;
  // Per local word (arguments included): its use inside loops, each load and store weighted by
  // the loop depth (0: not used in any loop). Empty: no loops.
  std::vector<uint32_t> loop_weights;
  // The method has loops: a callee-saved register should hold the reschedule word's address,
  // so that each back-edge checks for a yield with one load and one flag-setting op.
  bool flag_register = false;
  // The back-edges' weight (counted like loop_weights): the register goes to the flag rather
  // than to a local used in loops that weighs less.
  uint32_t back_edge_weight = 0;
  // Int constants that loops would build again at every use, with their weight (counted like
  // loop_weights): a constant gets a register of its own, loaded once in the prologue, where it
  // weighs more than the local or operand slot that register would hold.
  std::vector<std::pair<uint32_t, uint32_t>> constant_weights;
};

// Where a value lives: a register, or a word at base + offset (base sp or fp).
struct Location {
  int reg = -1;  // -1: memory
  int base = 13;
  int32_t offset = 0;
  bool in_register() const { return reg >= 0; }
};

// The first register a home takes (r4).
constexpr int kFirstHomeRegister = 4;

struct FramePlan {
  FrameShape shape;
  int sync = 0;           // 1: r4 holds the lock object
  int args_in_registers = 0;    // Ar: argument words with a home register
  int locals_in_registers = 0;  // Lr: non-argument locals with a home register
  int slots_in_registers = 0;   // Sr
  int saved = 0;                // N: r4 .. r(3 + N) are pushed
  int spilled_args = 0;         // words below 4 without a home register, pushed from r0-r3
  uint32_t operand_area = 0;
  uint32_t local_area = 0;
  uint32_t frame_area = 0;      // F, allocated after the push (0 when the dummy r0 covers it)
  bool dummy_word = false;      // the 4-byte area is pushed as r0 and popped as r3
  // A leaf without a frame: nothing is pushed, argument words and locals stay in r0 ..
  // r(max_locals - 1), operand-stack slots have no home, and the return is MOV pc, lr.
  bool leaf = false;
  // The register that holds the reschedule word's address from the prologue on (-1: none). It
  // follows every home, so it is taken only where a register is left over, or where every
  // local used in a loop still has its register without it.
  int flag_register = -1;
  // Constants held in registers from the prologue on (value, register): after the homes, before
  // the flag register. Never written again, so calls and handlers find them unchanged.
  std::vector<std::pair<uint32_t, int>> constant_registers;

  // Bytes of the prologue's push.
  uint32_t PushBytes() const;
  // The push list (bit k = register k), ip standing for the frame word when `frame_word`.
  uint32_t PushList(bool frame_word) const;
  // Bytes freed before the pop (frame area and spilled arguments).
  uint32_t ReleaseBytes() const;

  // Argument words and locals. Asked at nearly every instruction, so the bound is tested in
  // bytes: the list's size is its bytes divided by the 12-byte record's, some eight instructions
  // on the target, which has no divide. An index is below 2^16 (u2 max_locals, plus the few
  // homes held lengths add); one from 2^24 up, or negative, has no home.
  Location Local(int index) const {
    const uint32_t at = static_cast<uint32_t>(index);
    const char* first = reinterpret_cast<const char*>(local_homes.data());
    const char* end = reinterpret_cast<const char*>(local_homes.data() + local_homes.size());
    if ((at >> 24) != 0 || at * sizeof(Location) >= static_cast<size_t>(end - first)) return Location();
    return local_homes[at];
  }
  // Operand-stack slots.
  Location Slot(int slot) const {
    Location at;
    if (slot < slots_in_registers) {
      at.reg = kFirstHomeRegister + sync + args_in_registers + locals_in_registers + slot;
    } else {
      at.offset = static_cast<int32_t>(operand_area) - 4 - 4 * (slot - slots_in_registers);
    }
    return at;
  }

  std::vector<Location> local_homes;  // by local index (arguments first); Local() reads it
};

// The planner's working lists. A caller that plans many methods keeps one beside its plan, so
// that their storage serves every method (most need lists no longer than the method before).
struct FramePlanLists {
  // A candidate for a home register: local word `index`, operand-stack slot `index`, or
  // (constant) the constant at `index` of FrameShape::constant_weights.
  struct Candidate {
    bool slot;
    int index;
    bool constant = false;
    int rank = 0;  // the place in the plain order
  };
  std::vector<Candidate> order;
  std::vector<uint32_t> weights;
  std::vector<uint8_t> local_home;
  std::vector<uint32_t> constants;
};

FramePlan PlanFrame(const FrameShape& shape);
// The same into *out, whose vectors keep their storage (the translator plans every method into
// one plan), with the working lists of *lists.
void PlanFrame(const FrameShape& shape, FramePlan* out, FramePlanLists* lists);

// The most locals (arguments included) a leaf without a frame keeps in r0-r3: the rest of r0-r3
// and ip are its scratch registers.
constexpr int kMaxLeafLocals = 3;
// The frameless plan of a method that makes no call, needs no check that can throw and keeps
// every value in scratch registers (the translator tries it and falls back to PlanFrame).
// Its shape: not synchronized, at most kMaxLeafLocals locals.
FramePlan PlanLeafFrame(const FrameShape& shape);
void PlanLeafFrame(const FrameShape& shape, FramePlan* out);

}  // namespace mivo::compiler
