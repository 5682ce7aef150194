// Constants, locals and the operand stack: pushes of constants, stores into locals, iinc, and
// pop, dup and swap. (The loads of locals are Translator::LoadLocal, inline in the dispatch.)
#include <algorithm>

#include "compiler/translator/instruction_support.h"
#include "compiler/translator/opcode_kinds.h"
#include "compiler/translator/translator.h"

namespace mivo::compiler {

namespace {

// The constants of aconst_null ... dconst_1, by opcode from aconst_null: the slot type and the
// words (the high one only for a long or a double).
struct FixedConstant {
  int type;
  uint32_t low, high;
};
constexpr FixedConstant kFixedConstants[] = {
    {kSlotReference, 0, 0},                                    // aconst_null
    {kSlotInt, 0xFFFFFFFFu, 0}, {kSlotInt, 0, 0}, {kSlotInt, 1, 0}, {kSlotInt, 2, 0},
    {kSlotInt, 3, 0},           {kSlotInt, 4, 0}, {kSlotInt, 5, 0},   // iconst_m1 ... iconst_5
    {kSlotLong, 0, 0},          {kSlotLong, 1, 0},                    // lconst_0, lconst_1
    {kSlotFloat, 0, 0},         {kSlotFloat, 0x3F800000, 0}, {kSlotFloat, 0x40000000, 0},  // fconst
    {kSlotDouble, 0, 0},        {kSlotDouble, 0, 0x3FF00000},          // dconst_0, dconst_1
};
static_assert(sizeof(kFixedConstants) / sizeof(kFixedConstants[0]) == kOp_dconst_1 - kOp_aconst_null + 1);

// dup ... swap, by opcode from dup: the slots taken from the top, and the slots made of them (by
// index among those taken, bottom first).
struct StackShuffle {
  int taken;
  int order[6];
  int made;
};
constexpr StackShuffle kShuffles[] = {
    {1, {0, 0}, 2},              // dup: a -> a a
    {2, {1, 0, 1}, 3},           // dup_x1: b a -> a b a
    {3, {2, 0, 1, 2}, 4},        // dup_x2
    {2, {0, 1, 0, 1}, 4},        // dup2
    {3, {1, 2, 0, 1, 2}, 5},     // dup2_x1
    {4, {2, 3, 0, 1, 2, 3}, 6},  // dup2_x2
    {2, {1, 0}, 2},              // swap
};
static_assert(sizeof(kShuffles) / sizeof(kShuffles[0]) == kOp_swap - kOp_dup + 1);

}  // namespace

// The constants, locals and stack family's own steps.
struct ConstantsLocalsStackFamily : FamilySteps {
  using FamilySteps::FamilySteps;
  Status PoolConstantPush(uint16_t index);  // ldc, ldc_w, ldc2_w
  Status Increment(int n, int32_t c);       // iinc
  Status ShuffleStack(int op);              // the dup and swap forms
  // At a store into local n: a run of a short-lived local starting here gets its scratch
  // register (the value's own where it may), a held one of n before it is given back.
  Status HoldLocal(int n);
  void Release(size_t h);  // held_[h] gets its planned home back
};

Status Translator::ConstantInstruction(const loader::BytecodeInstruction& in) {
  const int op = in.opcode;
  if (op == kOp_bipush || op == kOp_sipush) {
    stack_.PushConstant(kSlotInt, static_cast<uint32_t>(in.value));
    return Status::Ok();
  }
  if (op == kOp_ldc || op == kOp_ldc_w || op == kOp_ldc2_w) return ConstantsLocalsStackFamily(*this).PoolConstantPush(in.index);
  const FixedConstant& c = kFixedConstants[op - kOp_aconst_null];
  stack_.PushConstant(c.type, c.low);
  if (IsWide(c.type)) stack_.PushConstant(HighOf(c.type), c.high);
  return Status::Ok();
}

// ldc, ldc_w, ldc2_w: a String or class constant is an object constant.
Status ConstantsLocalsStackFamily::PoolConstantPush(uint16_t index) {
  PoolConstant c;
  COMPILER_TRY(t.env_->LoadableConstant(index, &c));
  if (c.type == kSlotReference) {
    t.stack_.Push(kObjectConstant, static_cast<int32_t>(c.low), kSlotReference);
  } else {
    t.stack_.PushConstant(c.type, c.low);
    if (IsWide(c.type)) t.stack_.PushConstant(HighOf(c.type), c.high);
  }
  return Status::Ok();
}

Status Translator::LocalStoreInstruction(const loader::BytecodeInstruction& in) {
  if (in.opcode == kOp_iinc) return ConstantsLocalsStackFamily(*this).Increment(static_cast<int>(in.local), in.value);
  return StoreLocal(kLocalTypes.of[in.opcode], static_cast<int>(in.local));
}

// iinc: in place in a register-held local, else through a scratch register and back home.
Status ConstantsLocalsStackFamily::Increment(int n, int32_t c) {
  COMPILER_TRY(t.MaterialiseReferents(n));
  t.ForgetLocal(n);
  Location loc = t.plan_.Local(n);
  int scratch = 0;
  COMPILER_TRY(t.ChooseFree(0, &scratch));
  if (loc.in_register()) return t.emitter_.AddConstant(loc.reg, loc.reg, static_cast<uint32_t>(c), scratch);
  int reg = 0;
  COMPILER_TRY(t.ChooseFree(0, &reg));
  t.stack_.Push(kInLocal, n, kSlotInt);
  COMPILER_TRY(t.LoadInto(reg, t.stack_.depth() - 1));
  t.stack_.Pop();
  COMPILER_TRY(t.emitter_.AddConstant(reg, reg, static_cast<uint32_t>(c), scratch));
  return t.StoreHome(reg, loc);
}

Status Translator::StackInstruction(int op) {
  switch (op) {
    case kOp_nop: return Status::Ok();
    case kOp_pop: stack_.Pop(); return Status::Ok();
    case kOp_pop2: stack_.Drop(2); return Status::Ok();
    default: return ConstantsLocalsStackFamily(*this).ShuffleStack(op);
  }
}

// dup ... swap: the slots are copied as they are (a copy costs nothing until used), except
// that a home belongs to one slot: copied or moved values go to scratch registers first.
Status ConstantsLocalsStackFamily::ShuffleStack(int op) {
  const StackShuffle& shape = kShuffles[op - kOp_dup];
  int base = t.stack_.depth() - shape.taken;
  for (int i = base; i < t.stack_.depth(); ++i) {
    Slot& s = t.stack_[i];
    if (s.kind != kInHome) continue;
    int reg = 0;
    COMPILER_TRY(t.ChooseRegister(i, &reg));
    COMPILER_TRY(t.LoadInto(reg, i));
    s.kind = kInScratch;
    s.value = reg;
  }
  for (int i = base; i < t.stack_.depth(); ++i) {
    if (t.stack_[i].kind == kInHome) return Status::Error("stack shuffle out of registers");
  }
  Slot taken[4];  // a shuffle takes at most four slots
  for (int k = 0; k < shape.taken; ++k) taken[k] = t.stack_[base + k];
  t.stack_.TruncateTo(base);
  for (int k = 0; k < shape.made; ++k) t.stack_.Push(taken[shape.order[k]]);
  return Status::Ok();
}

Status Translator::StoreLocal(int type, int n) {
  if (!short_lived_.runs.empty() && type == kSlotInt) COMPILER_TRY(ConstantsLocalsStackFamily(*this).HoldLocal(n));
  int words = IsWide(type) ? 2 : 1;
  int base = stack_.depth() - words;
  for (int w = 0; w < words; ++w) {
    const Slot& s = stack_[base + w];
    if (s.kind == kInLocal && s.value == n + w) continue;  // stored into itself
    COMPILER_TRY(MaterialiseReferents(n + w));
  }
  for (int w = 0; w < words; ++w) {
    int slot = base + w;
    const Slot& s = stack_[slot];
    if (s.kind == kInLocal && s.value == n + w) continue;
    Location loc = plan_.Local(n + w);
    if (loc.in_register()) {
      COMPILER_TRY(LoadInto(loc.reg, slot));
    } else {
      int reg = 0;
      COMPILER_TRY(Register(slot, &reg));
      COMPILER_TRY(StoreHome(reg, loc));
    }
  }
  const uint8_t is_reference = type == kSlotReference;
  if (local_refs_[static_cast<size_t>(n)] != is_reference || (words == 2 && local_refs_[static_cast<size_t>(n + 1)])) {
    local_refs_[static_cast<size_t>(n)] = is_reference;
    if (words == 2) local_refs_[static_cast<size_t>(n + 1)] = 0;
    locals_map_stale_ = true;
  }
  if (filling_.tag != 0 && stack_[base].tag == filling_.tag) FilledInto(n);
  // The stored value's facts become the local's: known non-null, known length.
  const bool non_null = type == kSlotReference && KnownNonNull(base);
  const int32_t length = type == kSlotReference ? KnownLength(base) : -1;
  if (n >= static_cast<int>(method_->arg_types.size()) && static_cast<size_t>(n) < scan_.stores.size() &&
      scan_.stores[static_cast<size_t>(n)] == 1) {
    if (non_null) always_[static_cast<size_t>(n)].non_null = true;
    if (length >= 0) always_[static_cast<size_t>(n)].length = length;
  }
  for (int w = 0; w < words; ++w) ForgetLocal(n + w);
  if (non_null) NoteNonNull(LocalTag(n));
  if (length >= 0 && known_lengths_.size() < kFactListLength) known_lengths_.push_back({LocalTag(n), length});
  stack_.TruncateTo(base);
  return Status::Ok();
}

// --- short-lived locals

Status ConstantsLocalsStackFamily::HoldLocal(int n) {
  for (size_t h = 0; h < t.held_.size(); ++h) {
    if (t.held_[h].local == n) {
      COMPILER_TRY(t.MaterialiseReferents(n));
      Release(h);
      break;
    }
  }
  const std::vector<ShortLivedLocals::Run>& runs = t.short_lived_.runs;
  const auto run = std::lower_bound(runs.begin(), runs.end(), t.start_pc_,
                                    [](const ShortLivedLocals::Run& r, uint32_t pc) { return r.store_pc < pc; });
  if (run == runs.end() || run->store_pc != t.start_pc_ || run->local != n) return Status::Ok();
  if (t.plan_.leaf || t.plan_.Local(n).in_register()) return Status::Ok();  // a home register after all
  // Slots still reading n's value before the store read it from its home.
  COMPILER_TRY(t.MaterialiseReferents(n));
  uint32_t others = t.reserved_scratch_;
  for (int i = 0; i < t.stack_.depth() - 1; ++i) {
    const Slot& s = t.stack_[i];
    if (s.kind == kInScratch) others |= 1u << s.value;
  }
  // The value's own scratch register where it may hold it; else a free one, r2 and r3 first
  // (a branch with a deeper stack puts it in r0 and r1).
  const Slot& value = t.stack_.Peek(0);
  int reg = -1;
  if (value.kind == kInScratch && value.value <= arm::r3 && (t.hold_registers_allowed_ >> value.value & 1) &&
      !(others >> value.value & 1)) {
    reg = value.value;
  } else {
    const uint32_t busy = t.HeldRegisters(t.stack_.depth());
    for (int r : {arm::r3, arm::r2, arm::r1, arm::r0}) {
      if ((t.hold_registers_allowed_ >> r & 1) && !(busy >> r & 1)) {
        reg = r;
        break;
      }
    }
  }
  if (reg < 0) return Status::Ok();  // the run's value goes to n's home, and its loads read it there
  t.held_.push_back({n, reg, run->last_load_pc, t.plan_.local_homes[static_cast<size_t>(n)]});
  t.plan_.local_homes[static_cast<size_t>(n)] = Location{reg, 13, 0};
  t.reserved_scratch_ |= 1u << reg;
  t.held_registers_ |= 1u << reg;
  t.held_any_ = true;
  return Status::Ok();
}

Status Translator::ReleaseHeldLocals(bool frame, int next_op) {
  for (size_t h = 0; h < held_.size();) {
    const int n = held_[h].local;
    if (start_pc_ <= held_[h].last_load_pc) {
      ++h;
      continue;
    }
    bool read = false;
    for (int i = 0; i < stack_.depth(); ++i) {
      const Slot& s = stack_[i];
      if (s.kind == kInLocal && s.value == n) read = true;
    }
    // A slot that still reads the value usually goes to the next instruction: the register
    // stays held until then.
    if (read && !frame && next_op >= 0 && SimpleIntInstruction(next_op)) {
      ++h;
      continue;
    }
    if (read) COMPILER_TRY(MaterialiseReferents(n));
    ConstantsLocalsStackFamily(*this).Release(h);
  }
  return Status::Ok();
}

void ConstantsLocalsStackFamily::Release(size_t h) {
  const MethodState::HeldLocal held = t.held_[h];
  t.plan_.local_homes[static_cast<size_t>(held.local)] = held.home;
  t.reserved_scratch_ &= ~(1u << held.reg);
  t.held_registers_ &= ~(1u << held.reg);
  t.held_.erase(t.held_.begin() + static_cast<std::ptrdiff_t>(h));
}

}  // namespace mivo::compiler
