// The code of the values a held-length loop keeps besides its length (held_values.h): the
// element base and the field taken where the length is loaded, read in place of their
// instructions inside the loop, and made again after the back-edge's yield.
#include "compiler/translator/instruction_support.h"
#include "compiler/translator/opcode_kinds.h"
#include "compiler/translator/translator.h"
#include "records/object.h"

namespace mivo::compiler {

using namespace arm;

namespace {

// The yield's slow way: the base (a load of the array's local, an ADD) and the field (a load of
// its object's local, CMP, LDRNE), with room to spare.
constexpr uint32_t kReloadBytes = 24;

}  // namespace

// Registers of r2 and r1 that no slot, held local or the length takes: the base first, then the
// field. A field waits for the loop's entry checks where those check its object; where nothing
// makes the object known on the way in, it is not held.
Status Translator::HoldValuesAt(const HeldLength& h, int array, size_t next) {
  if (!held_values_allowed_) return Status::Ok();
  auto free_register = [this]() {
    const uint32_t taken = reserved_scratch_ | held_registers_ | temp_registers_;
    for (int r : {r2, r1}) {
      if (!(taken & 1u << r)) return r;
    }
    return static_cast<int>(kNoRegister);
  };
  auto hold = [this](int reg) {
    plan_.local_homes.push_back(Location{reg, sp, 0});
    reserved_scratch_ |= 1u << reg;
    held_values_used_ = true;
    return static_cast<int>(plan_.local_homes.size()) - 1;
  };
  if (h.base) {
    const int reg = free_register();
    if (reg != kNoRegister) {
      COMPILER_TRY(emitter_.OpImmediate(kAdd, reg, array, kArrayElementsOffset));
      held_base_local_ = hold(reg);
    }
  }
  // lr holding the reschedule word's address leaves too few scratch registers for a field.
  if (h.field_object < 0 || lr_flag_) return Status::Ok();
  const int reg = free_register();
  if (reg == kNoRegister) return Status::Ok();
  stack_.Push(kInLocal, h.field_object, kSlotReference);
  stack_.Peek(0).tag = LocalTag(h.field_object);
  const bool known = KnownNonNull(stack_.depth() - 1);
  stack_.Pop();
  bool checked = false;
  for (const LoopEntryCheck& c : entry_checks_) {
    checked = checked || (c.entry == next && !c.test_at_top && (c.locals >> h.field_object & 1));
  }
  if (!known && !checked) return Status::Ok();
  held_field_local_ = hold(reg);
  if (known) return LoadHeldField(false);
  held_field_waits_ = true;
  return Status::Ok();
}

// Right after the entry checks, where the code falls into BODY with the object checked.
Status Translator::LoadWaitingField(bool jumped) {
  held_field_waits_ = false;
  if (!jumped) return Status::Error("a held field's object was not checked on the way in");
  return LoadHeldField(false);
}

// LDR rF, [object, #offset], the object from its local (through rF where it lives in memory).
// Guarded, the load runs only where the object is not null: the yield's slow way is also taken
// where the loop runs no pass, and its object may be null there.
Status Translator::LoadHeldField(bool guarded) {
  const HeldLength& h = held_lengths_[static_cast<size_t>(held_length_)];
  const int reg = plan_.local_homes[static_cast<size_t>(held_field_local_)].reg;
  int object = 0;
  COMPILER_TRY(HeldSource(h.field_object, reg, &object));
  COMPILER_TRY(emitter_.EnsureRoom(8));
  if (guarded) COMPILER_TRY(emitter_.Emit(DataImmediate(kAl, kCmp, object, 0, 0)));
  return emitter_.Emit(Transfer(guarded ? kNe : kAl, kLdr, object, reg, h.field_offset, true));
}

// *source: the register of local n, its home or `reg` it is loaded into from memory.
Status Translator::HeldSource(int n, int reg, int* source) {
  const Location at = plan_.Local(n);
  *source = at.reg;
  if (at.in_register()) return Status::Ok();
  MemOperand mem;
  COMPILER_TRY(emitter_.FormOperand(at.base, at.offset, TransferSize::kWord, reg, &mem));
  *source = reg;
  return emitter_.Load(kSlotInt, reg, 0, mem);
}

uint32_t Translator::HeldReloadBytes() const {
  return held_base_local_ >= 0 || held_field_local_ >= 0 ? kReloadBytes : 0;
}

// After the yield call: the collector may have moved the array and another thread written the
// field; their locals' homes are current (the call-site map names them).
Status Translator::ReloadHeldValues() {
  if (held_base_local_ >= 0) {
    const HeldLength& h = held_lengths_[static_cast<size_t>(held_length_)];
    const int reg = plan_.local_homes[static_cast<size_t>(held_base_local_)].reg;
    int array = 0;
    COMPILER_TRY(HeldSource(h.array, reg, &array));
    COMPILER_TRY(emitter_.OpImmediate(kAdd, reg, array, kArrayElementsOffset));
  }
  if (held_field_local_ >= 0) COMPILER_TRY(LoadHeldField(true));
  return Status::Ok();
}

// A word element (int, float, reference) of the held array at the loop's own index, which the
// loop keeps in bounds.
int Translator::HeldElementBase(int array_slot, int index_slot, int op) const {
  if (held_base_local_ < 0) return kNoRegister;
  if (op != kOp_iaload && op != kOp_faload && op != kOp_aaload && op != kOp_iastore && op != kOp_fastore) {
    return kNoRegister;
  }
  const Slot& a = stack_[array_slot];
  const Slot& i = stack_[index_slot];
  if (a.kind != kInLocal || a.value != held_lengths_[static_cast<size_t>(held_length_)].array || i.kind == kConstant ||
      !IndexInLoopBounds(array_slot, index_slot)) {
    return kNoRegister;
  }
  return plan_.local_homes[static_cast<size_t>(held_base_local_)].reg;
}

// A read of the held field through its object's local is its register; a store into any field
// at its offset (the object written may be the held one) fails the translation, which is made
// again without held values.
Status Translator::HeldFieldAccess(bool put, const FieldAccess& field, int object, bool* done) {
  *done = false;
  const HeldLength& h = held_lengths_[static_cast<size_t>(held_length_)];
  if (field.offset != h.field_offset) return Status::Ok();
  if (put) return Status::Error("a store into a held field");
  const Slot& o = stack_[object];
  if (field.type != kTypeInt || o.kind != kInLocal || o.value != h.field_object) return Status::Ok();
  stack_.TruncateTo(object);
  stack_.Push(kInLocal, held_field_local_, kSlotInt);
  *done = true;
  return Status::Ok();
}

}  // namespace mivo::compiler
