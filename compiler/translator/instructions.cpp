// One bytecode instruction: the dispatch to its family, the constants, and a fused group's
// instructions one by one.
#include <algorithm>

#include "compiler/translator/division_magic.h"
#include "compiler/translator/instruction_support.h"
#include "compiler/translator/opcode_kinds.h"
#include "compiler/translator/translator.h"
#include "records/object.h"

namespace mivo::compiler {

using namespace arm;

// pc_ is already the next instruction's pc (the store-target peek and the emitter's estimate
// read it). Where it lies on the target's pages is compiler/compile_path_layout.ld's matter.
Status Translator::Instruction(const loader::BytecodeInstruction& in) {
  const int op = in.opcode;
  // The loads of locals, the most frequent instructions, before the switch: one inline copy of
  // LoadLocal serves both forms (with an index, and _0 to _3).
  if (op >= 0x15 && op <= 0x2D) {
    const int type = op <= 0x19 ? kFamilyType[op - 0x15] : kFamilyType[(op - 0x1A) / 4];
    return LoadLocal(type, static_cast<int>(in.local));
  }
  switch (op) {
    case 0x00: return Status::Ok();
    case 0x01: PushConstant(kSlotReference, 0); return Status::Ok();
    case 0x02: case 0x03: case 0x04: case 0x05: case 0x06: case 0x07: case 0x08:
      PushConstant(kSlotInt, static_cast<uint32_t>(op - 0x03));
      return Status::Ok();
    case 0x09: case 0x0A:
      PushConstant(kSlotLong, static_cast<uint32_t>(op - 0x09));
      PushConstant(kSlotLongHigh, 0);
      return Status::Ok();
    case 0x0B: case 0x0C: case 0x0D: {
      static constexpr uint32_t kBits[] = {0, 0x3F800000, 0x40000000};
      PushConstant(kSlotFloat, kBits[op - 0x0B]);
      return Status::Ok();
    }
    case 0x0E: case 0x0F:
      PushConstant(kSlotDouble, 0);
      PushConstant(kSlotDoubleHigh, op == 0x0F ? 0x3FF00000u : 0u);
      return Status::Ok();
    case 0x10: case 0x11: PushConstant(kSlotInt, static_cast<uint32_t>(in.value)); return Status::Ok();
    case 0x12: case 0x13: case 0x14: {
      PoolConstant c;
      COMPILER_TRY(env_->LoadableConstant(in.index, &c));
      if (c.type == kSlotReference) {
        Push(kObjectConstant, static_cast<int32_t>(c.low), kSlotReference);
      } else {
        PushConstant(c.type, c.low);
        if (IsWide(c.type)) PushConstant(HighOf(c.type), c.high);
      }
      return Status::Ok();
    }
    case 0x36: case 0x37: case 0x38: case 0x39: case 0x3A:
      return StoreLocal(kFamilyType[op - 0x36], static_cast<int>(in.local));
    case 0x57: depth_ -= 1; return Status::Ok();
    case 0x58: depth_ -= 2; return Status::Ok();
    case 0x59: case 0x5A: case 0x5B: case 0x5C: case 0x5D: case 0x5E: case 0x5F: {
      static const struct {
        int taken;
        int order[6];
        int made;
      } kShuffles[] = {
          {1, {0, 0}, 2},             // dup: a -> a a
          {2, {1, 0, 1}, 3},          // dup_x1: b a -> a b a
          {3, {2, 0, 1, 2}, 4},       // dup_x2
          {2, {0, 1, 0, 1}, 4},       // dup2
          {3, {1, 2, 0, 1, 2}, 5},    // dup2_x1
          {4, {2, 3, 0, 1, 2, 3}, 6}, // dup2_x2
          {2, {1, 0}, 2},             // swap
      };
      const auto& shape = kShuffles[op - 0x59];
      int base = depth_ - shape.taken;
      // A home belongs to one slot: copied or moved values go to scratch registers first.
      for (int i = base; i < depth_; ++i) {
        Slot& s = slots_[static_cast<size_t>(i)];
        if (s.kind != kInHome) continue;
        int reg = 0;
        COMPILER_TRY(ChooseRegister(i, &reg));
        COMPILER_TRY(LoadInto(reg, i));
        s.kind = kInScratch;
        s.value = reg;
      }
      for (int i = base; i < depth_; ++i) {
        if (slots_[static_cast<size_t>(i)].kind == kInHome) return Status::Error("stack shuffle out of registers");
      }
      Slot taken[4];  // a shuffle takes at most four slots
      std::copy(slots_.begin() + base, slots_.begin() + depth_, taken);
      for (int k = 0; k < shape.made; ++k) slots_[static_cast<size_t>(base + k)] = taken[shape.order[k]];
      depth_ = base + shape.made;
      return Status::Ok();
    }
    case 0x60: case 0x64: case 0x68: case 0x6C: case 0x70: case 0x78: case 0x7A: case 0x7C:
    case 0x7E: case 0x80: case 0x82:
      return IntBinary(op);
    case 0x74: case 0x85: case 0x88: case 0x91: case 0x92: case 0x93:
      return Unary(op);
    case 0x84: {  // iinc
      int n = static_cast<int>(in.local);
      int32_t c = in.value;
      COMPILER_TRY(MaterialiseReferents(n));
      ForgetLocal(n);
      Location loc = plan_.Local(n);
      int scratch = 0;
      COMPILER_TRY(ChooseFree(0, &scratch));
      if (loc.in_register()) return emitter_.AddConstant(loc.reg, loc.reg, static_cast<uint32_t>(c), scratch);
      int reg = 0;
      COMPILER_TRY(ChooseFree(0, &reg));
      Push(kInLocal, n, kSlotInt);
      COMPILER_TRY(LoadInto(reg, depth_ - 1));
      --depth_;
      COMPILER_TRY(emitter_.AddConstant(reg, reg, static_cast<uint32_t>(c), scratch));
      return StoreHome(reg, loc);
    }
    case 0x99: case 0x9A: case 0x9B: case 0x9C: case 0x9D: case 0x9E: case 0x9F: case 0xA0:
    case 0xA1: case 0xA2: case 0xA3: case 0xA4: case 0xA5: case 0xA6: case 0xA7: case 0xC6:
    case 0xC7: case 0xC8:
      return BranchOp(op, in.branch);
    case 0xA8: case 0xA9: case 0xBA:
      return Status::Error("opcode never verified");
    case 0xAA: return TableSwitch(in.table);
    case 0xAB: return LookupSwitch(in.table);
    case 0xAC: case 0xAD: case 0xAE: case 0xAF: case 0xB0: case 0xB1:
      return ReturnValue(op);
    case 0x2E: case 0x2F: case 0x30: case 0x31: case 0x32: case 0x33: case 0x34: case 0x35:
    case 0x4F: case 0x50: case 0x51: case 0x52: case 0x54: case 0x55: case 0x56:
      return ArrayOp(op);
    case 0x53:  // aastore: the run-time routine checks the element's class
      if (filling_.tag != 0) FillElement();
      return CallRoutine(routines_.store_array_element, 3, 0);
    case 0xBE:
      return ArrayLength();
    case 0xBC:
      return ClassCall(op, in.element_type);
    case 0xBB: case 0xBD: case 0xC0: case 0xC1:
      return ClassCall(op, in.index);
    case 0xC5:
      return MultiNewArray(in.index, in.dimensions);
    case 0xB2: case 0xB3: case 0xB4: case 0xB5:
      return FieldOp(op, in.index);
    case 0xB6: case 0xB7: case 0xB8:
      return Invoke(op, in.index);
    case 0xB9:  // the count and zero bytes were checked by the verifier
      return Invoke(op, in.index);
    case 0xBF:
      return CallRoutine(routines_.athrow, 1, 0);
    case 0xC2: case 0xC3:
      return CallRoutine(op == 0xC2 ? routines_.monitor_enter : routines_.monitor_exit, 1, 0);
    default:
      break;
  }
  if (op >= 0x3B && op <= 0x4E) return StoreLocal(kFamilyType[(op - 0x3B) / 4], static_cast<int>(in.local));
  int routine = RoutineOf(op);
  if ((op == 0x6D || op == 0x71) && LongConstant(depth_ - 2)) return LongDivideByConstant(op);
  if (IsInlineLongOp(op)) return LongInline(op);
  if (routine >= 0) {
    int words = 0, result = 0;
    RoutineShape(op, &words, &result);
    if ((op == 0x6A || op == 0x6B) && TimesTwoAsAdd(words / 2)) routine = op == 0x6A ? kFloatAdd : kDoubleAdd;
    return CallRoutine(routines_.arith[routine], words, result, true);
  }
  // No verified method reaches here (the verifier refuses jsr, ret and the unassigned codes);
  // a method that does is bound to its error entry.
  return Status::Error("bytecode not translated");
}

// group[from, to) translated one by one, as the instruction loop would: the fallback of the
// grouped shapes when their operands do not allow the combined form.
Status Translator::PlainInstructions(const loader::BytecodeInstruction* group, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i) {
    start_pc_ = group[i].pc;
    pc_ = group[i].next();
    temp_registers_ = 0;
    depth_before_ = depth_;
    COMPILER_TRY(Instruction(group[i]));
  }
  return Status::Ok();
}

}  // namespace mivo::compiler
