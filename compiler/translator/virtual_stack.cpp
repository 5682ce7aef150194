// The virtual operand stack's registers: choosing scratch registers, loading slots into them,
// spilling slots to their homes, parallel moves and the canonical layout of branch targets.
#include "compiler/translator/translator.h"

#include <algorithm>

namespace mivo::compiler {

using namespace arm;

// --- operand stack

// Scratch registers held by slots below `below`, and those the instruction took.
uint32_t Translator::HeldRegisters(int below) const { return HeldBesideKeptLoads(below) | KeptLoadRegisters(); }

uint32_t Translator::HeldBesideKeptLoads(int below) const {
  uint32_t held = temp_registers_ | reserved_scratch_;
  if (stored_field_.object_tag != 0) held |= 1u << stored_field_.reg;
  for (int i = 0; i < below; ++i) {
    if (stack_[i].kind == kInScratch) held |= 1u << stack_[i].value;
  }
  return held;
}

Status Translator::ChooseFree(uint32_t avoid, int* reg) {
  uint32_t held = HeldRegisters(std::max(stack_.depth_before(), stack_.depth())) | avoid;
  for (int r : kScratchCycle) {
    if (!(held & (1u << r))) {
      *reg = r;
      temp_registers_ |= 1u << r;
      return Status::Ok();
    }
  }
  // All taken: kept loads are given up first (kept_loads.cpp), which frees registers no slot holds.
  if (KeptLoadRegisters() != 0) {
    ForgetKeptLoads();
    return ChooseFree(avoid, reg);
  }
  // Then a stored field's register (unless a slot read it back and holds it too), then the lowest slot in a scratch register that the instruction did not take
  // goes home.
  const int slots = std::max(stack_.depth_before(), stack_.depth());
  auto slot_holds = [&](int r) {
    for (int i = 0; i < slots; ++i) {
      if (stack_[i].kind == kInScratch && stack_[i].value == r) return true;
    }
    return false;
  };
  if (stored_field_.object_tag != 0 && !((temp_registers_ | avoid) & (1u << stored_field_.reg)) &&
      !slot_holds(stored_field_.reg)) {
    *reg = stored_field_.reg;
    ForgetStoredField();
    temp_registers_ |= 1u << *reg;
    return Status::Ok();
  }
  for (int i = 0; i < stack_.depth(); ++i) {
    const Slot& s = stack_[i];
    if (s.kind == kInScratch && !(temp_registers_ & (1u << s.value)) && !(avoid & (1u << s.value))) {
      int r = s.value;
      // A dup leaves several slots in one register: every one of them goes home before the
      // register is reused, or the slots above would read the new value.
      for (int j = i; j < slots; ++j) {
        if (stack_[j].kind == kInScratch && stack_[j].value == r) COMPILER_TRY(Spill(j));
      }
      if (stored_field_.object_tag != 0 && stored_field_.reg == r) ForgetStoredField();
      *reg = r;
      temp_registers_ |= 1u << r;
      return Status::Ok();
    }
  }
  return Status::Error("no scratch register");
}

// A scratch register for `slot`, trying the cycle from r(slot & 3).
Status Translator::ChooseRegister(int slot, int* reg) {
  if (kept_load_count_ != 0) KeptLoadGivesWay(slot);
  uint32_t held = HeldRegisters(std::max(stack_.depth_before(), stack_.depth()));
  for (int k = 0; k < 6; ++k) {
    int r = kScratchCycle[(slot % 4 + k) % 6];
    if (!(held & (1u << r))) {
      *reg = r;
      temp_registers_ |= 1u << r;
      return Status::Ok();
    }
  }
  return ChooseFree(0, reg);
}

int Translator::ConstantRegister(uint32_t value) const {
  for (const auto& [v, reg] : plan_.constant_registers) {
    if (v == value) return GuessedClassConstant(value) ? kNoRegister : reg;
  }
  return kNoRegister;
}

int Translator::GuessedClassRegister(uint32_t address) const {
  for (const auto& [v, reg] : plan_.constant_registers) {
    if (v == address) return GuessedClassConstant(address) ? reg : kNoRegister;
  }
  return kNoRegister;
}


Status Translator::LoadInto(int reg, int slot) {
  Slot& s = stack_[slot];
  switch (s.kind) {
    case kConstant: {
      const uint32_t value = static_cast<uint32_t>(s.value);
      const int held = ConstantRegister(value);
      if (held != kNoRegister) return emitter_.Move(reg, held);
      // Inside a loop, a constant that two instructions would build is one load from the pool.
      if (InLoop() && !IsImmediate(value) && !IsImmediate(~value)) {
        return emitter_.LoadLiteral(reg, value, LiteralKind::kPlain);
      }
      return emitter_.LoadConstant(reg, value);
    }
    case kObjectConstant: return emitter_.LoadLiteral(reg, static_cast<uint32_t>(s.value), LiteralKind::kObject);
    case kInScratch: return emitter_.Move(reg, s.value);
    default: break;
  }
  Location at = s.kind == kInLocal ? plan_.Local(s.value) : plan_.Slot(slot);
  if (at.in_register()) return emitter_.Move(reg, at.reg);
  MemOperand mem;
  COMPILER_TRY(emitter_.FormOperand(at.base, at.offset, TransferSize::kWord, reg, &mem));
  return emitter_.Load(kSlotInt, reg, 0, mem);
}

Status Translator::RegisterLoaded(int slot, int* reg) {
  Slot& s = stack_[slot];
  // A constant held in a register since the prologue: read there, like a local's home.
  if (s.kind == kConstant) {
    const int held = ConstantRegister(static_cast<uint32_t>(s.value));
    if (held != kNoRegister) {
      *reg = held;
      return Status::Ok();
    }
  }
  COMPILER_TRY(ChooseRegister(slot, reg));
  COMPILER_TRY(LoadInto(*reg, slot));
  s.kind = kInScratch;
  s.value = *reg;
  return Status::Ok();
}

Status Translator::StoreHome(int reg, const Location& at) {
  if (at.in_register()) return emitter_.Move(at.reg, reg);
  MemOperand mem;
  COMPILER_TRY(emitter_.FormOperand(at.base, at.offset, TransferSize::kWord, ip == reg ? lr : ip, &mem));
  COMPILER_TRY(emitter_.Store(kSlotInt, reg, 0, mem));
  return mem.base == lr ? ReloadFlagRegister() : Status::Ok();
}

Status Translator::Spill(int slot) {
  Slot& s = stack_[slot];
  if (s.kind == kInHome) return Status::Ok();
  if (plan_.leaf) return LeafNeedsFrame();
  Location home = plan_.Slot(slot);
  if (home.in_register() && s.kind != kInScratch) {
    COMPILER_TRY(LoadInto(home.reg, slot));
  } else {
    // The register gives way unless the instruction took it for itself: spilling a deep stack
    // must not use up the instruction's scratch registers.
    const uint32_t taken = temp_registers_;
    int reg = 0;
    COMPILER_TRY(Register(slot, &reg));
    COMPILER_TRY(StoreHome(reg, home));
    temp_registers_ = (temp_registers_ & ~(1u << reg)) | (taken & (1u << reg));
  }
  s.kind = kInHome;
  return Status::Ok();
}

namespace {

// A register-to-register move of a parallel move, still to make while its bit is set in the
// set of those left.
struct PendingMove {
  int dst, src, slot;
};

// A move left whose destination no other move left still reads, or -1 (only cycles are left).
int ReadyMove(const PendingMove* regs, int count, unsigned left) {
  for (int i = 0; i < count; ++i) {
    if (!(left >> i & 1)) continue;
    bool blocked = false;
    for (int j = 0; j < count; ++j) {
      if (j != i && (left >> j & 1) && regs[j].src == regs[i].dst) blocked = true;
    }
    if (!blocked) return i;
  }
  return -1;
}

// Every scratch register is in the cycle or held: the first move's two registers are swapped
// in place (three EORs), which completes that move, and the moves that read either one read it
// where it went.
Status SwapInPlace(ArmEmitter& emitter, PendingMove* regs, int count, int first, unsigned* left) {
  const int d = regs[first].dst, s = regs[first].src;
  COMPILER_TRY(emitter.Op(arm::kEor, d, d, arm::RegisterOperand(s)));
  COMPILER_TRY(emitter.Op(arm::kEor, s, s, arm::RegisterOperand(d)));
  COMPILER_TRY(emitter.Op(arm::kEor, d, d, arm::RegisterOperand(s)));
  *left &= ~(1u << first);
  for (int i = 0; i < count; ++i) {
    if (!(*left >> i & 1)) continue;
    if (regs[i].src == d) {
      regs[i].src = s;
    } else if (regs[i].src == s) {
      regs[i].src = d;
    }
  }
  return Status::Ok();
}

}  // namespace

// Moves slots into given registers as one parallel move: register sources first (a free
// scratch register breaks cycles), then constants and memory loaded straight into place.
Status Translator::MoveSlotsTo(const RegisterMoves& moves, uint32_t avoid) {
  PendingMove regs[RegisterMoves::kMax];
  RegisterMoves loads;
  int reg_count = 0;
  for (auto [dst, slot] : moves) {
    const Slot& s = stack_[slot];
    int src = -1;
    if (s.kind == kInScratch) src = s.value;
    if (s.kind == kInLocal || s.kind == kInHome) {
      Location at = s.kind == kInLocal ? plan_.Local(s.value) : plan_.Slot(slot);
      if (at.in_register()) src = at.reg;
    }
    if (src >= 0) {
      regs[reg_count++] = {dst, src, slot};
    } else {
      loads.Add(dst, slot);
    }
  }
  uint32_t involved = avoid;
  for (int i = 0; i < reg_count; ++i) involved |= 1u << regs[i].dst | 1u << regs[i].src;
  for (const auto& l : loads) involved |= 1u << l.dst;
  // The register moves still to make, by index: made ones leave the set, the others keep their
  // order (no copying down, which would be a memmove call).
  unsigned left = (1u << reg_count) - 1;
  while (left != 0) {
    const int ready = ReadyMove(regs, reg_count, left);
    if (ready >= 0) {
      COMPILER_TRY(emitter_.Move(regs[ready].dst, regs[ready].src));
      left &= ~(1u << ready);
      continue;
    }
    const int first = __builtin_ctz(left);
    // A cycle: park one source in a free register.
    int temp = -1;
    for (int r : kScratchCycle) {
      if (!(involved & (1u << r)) && !(HeldRegisters(stack_.depth()) & (1u << r))) {
        temp = r;
        break;
      }
    }
    if (temp < 0) {
      COMPILER_TRY(SwapInPlace(emitter_, regs, reg_count, first, &left));
      continue;
    }
    int src = regs[first].src;
    COMPILER_TRY(emitter_.Move(temp, src));
    for (int i = 0; i < reg_count; ++i) {
      if ((left >> i & 1) && regs[i].src == src) regs[i].src = temp;
    }
  }
  for (auto [dst, slot] : loads) COMPILER_TRY(LoadInto(dst, slot));
  for (auto [dst, slot] : moves) {
    stack_[slot].kind = kInScratch;
    stack_[slot].value = dst;
  }
  return Status::Ok();
}

// Establishes the layout of branch targets for slots below `below`: deeper slots in their
// homes, slots 0 and 1 in r0 and r1. The `kept` operands above stay readable: they end up in
// r2, r3 or lr (or stay where they are when that is a callee-saved register or a constant).
Status Translator::Canonicalise(int below, int kept) {
  for (int i = 2; i < below; ++i) COMPILER_TRY(Spill(i));
  uint32_t kept_regs = 0;
  for (int i = below; i < below + kept; ++i) {
    Slot& s = stack_[i];
    if (s.kind == kConstant) continue;
    bool in_callee_saved = false;
    if (s.kind == kInLocal || s.kind == kInHome) {
      Location at = s.kind == kInLocal ? plan_.Local(s.value) : plan_.Slot(i);
      in_callee_saved = at.in_register();
    }
    if (in_callee_saved) continue;
    // r0 and r1 are only taken by the slots below that the layout puts there: an operand in one
    // that none of them takes is read where it is (a field or element loaded for a compare).
    const int canonical = std::min(below, 2);
    bool fine = s.kind == kInScratch &&
                (s.value == r2 || s.value == r3 || s.value == lr || ((s.value == r0 || s.value == r1) && s.value >= canonical));
    if (!fine) {
      uint32_t held = HeldRegisters(std::min(below, 2)) | kept_regs;
      for (int i2 = below; i2 < below + kept; ++i2) {
        const Slot& k = stack_[i2];
        if (k.kind == kInScratch && i2 != i) held |= 1u << k.value;
      }
      int reg = -1;
      for (int r : {r2, r3, lr}) {
        if (!(held & (1u << r))) {
          reg = r;
          break;
        }
      }
      // With r2 and r3 held (a loop's held values), r0 or r1 where the layout leaves them free.
      for (int r = canonical; reg < 0 && r <= r1; ++r) {
        if (!(held & (1u << r))) reg = r;
      }
      if (reg < 0) return Status::Error("no register for a branch operand");
      COMPILER_TRY(LoadInto(reg, i));
      s.kind = kInScratch;
      s.value = reg;
    }
    kept_regs |= 1u << s.value;
    temp_registers_ |= 1u << s.value;
  }
  // A short-lived local held in r0 or r1 would be lost to the layout: the method is translated
  // again with it elsewhere.
  if (held_registers_ & ((1u << std::min(below, 2)) - 1)) return RetryWithout(Retry::kHeldLocalInTheWay);
  RegisterMoves moves;
  for (int i = 0; i < std::min(below, 2); ++i) moves.Add(i, i);
  return MoveSlotsTo(moves, kept_regs | 1u << ip);
}

// Before local n changes, slots still standing for it take its current value.
Status Translator::MaterialiseReferents(int local) {
  for (int i = 0; i < stack_.depth(); ++i) {
    Slot& s = stack_[i];
    if (s.kind == kInLocal && s.value == local) {
      int reg = 0;
      COMPILER_TRY(ChooseRegister(i, &reg));
      COMPILER_TRY(LoadInto(reg, i));
      s.kind = kInScratch;
      s.value = reg;
    }
  }
  return Status::Ok();
}
}  // namespace mivo::compiler
