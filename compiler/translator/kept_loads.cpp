// Int and reference fields loaded into r0-r3 kept there for a second read through the same
// local: a compare chain such as `x < o.x + o.w && o.x < x + w` reads o.x and x again after its
// first branch, and where the branch falls through both are still in the registers the first
// test loaded; Vector's addElement reads its count and array for the capacity test and again
// for the store and the count's update.
//
// A kept load lives as long as nothing can write its register or its field: the instructions
// it lives across are those of a stored field (loads of locals, constants, getfields, dup,
// forward conditional branches with nothing below their operands), plus the one-instruction int
// operations on two registers, an array's length (it writes only its own result's register)
// and, in an inlined body, an element store that calls nothing (an element is no field). A
// reference held so is safe from the collector: none of them calls or yields. Every one of them chooses its registers around HeldRegisters,
// which counts the kept ones (an operation that would write its first operand's register in
// place takes another of r0-r3, else overwrites it and forgets that load; a new slot's register
// of choice is freed of its load; ChooseFree gives the kept ones up before anything spills),
// and none stores, calls, yields or takes a monitor.
// Anything else forgets them all first, and so does every frame and every label of an inlined
// body: a join is a way in that may have loaded nothing.
#include <algorithm>

#include "compiler/translator/instruction_support.h"
#include "compiler/translator/int_operations.h"
#include "compiler/translator/opcode_kinds.h"
#include "compiler/translator/translator.h"

namespace mivo::compiler {

namespace {

bool PushesConstant(int op) {
  return (op >= kOp_iconst_m1 && op <= kOp_iconst_5) || op == kOp_bipush || op == kOp_sipush;
}

// The kinds of instruction that may leave the kept loads; the operand stack decides the rest.
bool KeepingKind(int op, int32_t branch) {
  return FamilyOf(op) == kFamLoad || op == kOp_getfield || op == kOp_dup || op == kOp_arraylength || PushesConstant(op) ||
         IntOperationOf(op) != nullptr || (IsConditionalBranch(op) && branch > 0);
}

}  // namespace

void Translator::NoteKeptLoad(int64_t object_tag, int32_t offset, int reg) {
  // Under a conditional stretch (conditional_arms.cpp) the load may not have run.
  if (reg < arm::r0 || reg > arm::r3 || !IsLocalTag(object_tag) || arms_end_ != UINT32_MAX) return;
  ForgetKeptLoadIn(reg);
  if (bounded_index_.object_tag == object_tag && bounded_index_.offset == offset) bounded_index_.object_tag = 0;
  for (size_t i = 0; i < kept_load_count_; ++i) {
    if (kept_loads_[i].object_tag == object_tag && kept_loads_[i].offset == offset) {
      kept_loads_[i].reg = reg;
      return;
    }
  }
  if (kept_load_count_ == kept_loads_.size()) {  // the oldest goes
    std::copy(kept_loads_.begin() + 1, kept_loads_.end(), kept_loads_.begin());
    --kept_load_count_;
  }
  kept_loads_[kept_load_count_++] = {object_tag, offset, reg};
}

int Translator::KeptLoadRegister(int64_t object_tag, int32_t offset) const {
  for (size_t i = 0; i < kept_load_count_; ++i) {
    if (kept_loads_[i].object_tag == object_tag && kept_loads_[i].offset == offset) return kept_loads_[i].reg;
  }
  return arm::kNoRegister;
}

bool Translator::KeptLoadIn(int reg, StoredField* out) const {
  for (size_t i = 0; i < kept_load_count_; ++i) {
    if (kept_loads_[i].reg == reg) {
      *out = kept_loads_[i];
      return true;
    }
  }
  return false;
}

uint32_t Translator::KeptLoadRegisters() const {
  uint32_t regs = 0;
  for (size_t i = 0; i < kept_load_count_; ++i) regs |= 1u << kept_loads_[i].reg;
  return regs;
}

void Translator::ForgetKeptLoadIn(int reg) {
  size_t n = 0;
  for (size_t i = 0; i < kept_load_count_; ++i) {
    if (kept_loads_[i].reg != reg) kept_loads_[n++] = kept_loads_[i];
  }
  kept_load_count_ = static_cast<uint8_t>(n);
}

// The operand stack as it stands before `op`: whether op leaves the kept loads where they are.
// compare_in_place: a branch compares its operands where they are (an inlined body's).
bool Translator::LeavesKeptLoads(int op, int32_t branch, bool compare_in_place) const {
  if (!KeepingKind(op, branch)) return false;
  const int depth = stack_.depth();
  if (IntOperationOf(op) != nullptr) {
    return depth >= 2 && stack_[depth - 1].kind != kConstant && stack_[depth - 2].kind != kConstant;
  }
  if (!IsConditionalBranch(op) || compare_in_place) return true;
  if (depth != BranchOperands(op)) return false;
  // Canonicalise leaves the operands where they are: no register to find for one.
  for (int i = 0; i < depth; ++i) {
    const Slot& s = stack_[i];
    const bool stays = s.kind == kConstant || (s.kind == kInScratch && s.value != arm::ip) ||
                       (s.kind == kInLocal && plan_.Local(s.value).in_register());
    if (!stays) return false;
  }
  return true;
}

// The index is the kept load an inlined body's capacity test found below the array's length:
// the same value (it is still kept, so no field was stored since) against the same array (its
// tag names the field, which no store changed either).
bool Translator::IndexBelowKeptLength(int array_slot, int index_slot) const {
  const Slot& index = stack_[index_slot];
  return bounded_index_.object_tag != 0 && index.kind == kInScratch && stack_[array_slot].tag == bounded_index_.array_tag &&
         KeptLoadRegister(bounded_index_.object_tag, bounded_index_.offset) == index.value;
}

bool Translator::KeepsKeptLoads(size_t next) const {
  if (!held_.empty() || !scan_.code.complete || next >= scan_.decoded.size() || arms_end_ != UINT32_MAX ||
      FusedLength(next) != 0) {
    return false;
  }
  const loader::BytecodeInstruction& in = scan_.decoded[next];
  return LeavesKeptLoads(in.opcode, in.branch, false);
}

// A kept load in the register the slot would take without them gives way: the slot's own
// register keeps calls' arguments and compares' operands where they were, and the older loads
// of a compare chain are the ones its next test no longer reads.
void Translator::KeptLoadGivesWay(int slot) {
  const uint32_t held = HeldBesideKeptLoads(std::max(stack_.depth_before(), stack_.depth()));
  for (int k = 0; k < 6; ++k) {
    const int r = kScratchCycle[(slot % 4 + k) % 6];
    if (!(held & (1u << r))) {
      ForgetKeptLoadIn(r);
      return;
    }
  }
}

// An int operation's result register where its first operand's (r0-r3) is kept: where the
// next instruction may keep the loads too, another free one of r0-r3 (the cycle ChooseRegister
// takes for the slot; a compare reads it where it is), else the operand's own, whose load is
// forgotten. kNoRegister: the first operand's register is not kept alone.
int Translator::ResultBesideKeptLoad(int first, int base) {
  const uint32_t bit = 1u << first;
  if (!(KeptLoadRegisters() & bit) || ((HeldBesideKeptLoads(base) & ~temp_registers_) & bit)) return arm::kNoRegister;
  const loader::BytecodeInstruction* after = inlining_ ? nullptr : NextInstruction();
  int d = first;
  if (inlining_ || (after != nullptr && KeepingKind(after->opcode, after->branch))) {
    const uint32_t held = HeldRegisters(std::max(stack_.depth_before(), stack_.depth()));
    for (int k = 3; k >= 0; --k) {
      const int r = arm::r0 + (base + k) % 4;
      if (!(held & (1u << r))) d = r;
    }
  }
  if (d == first) ForgetKeptLoadIn(first);
  temp_registers_ |= 1u << d;
  return d;
}

}  // namespace mivo::compiler
