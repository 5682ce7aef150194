// Small leaves translated in place of their calls: a getter, a setter, a few int operations on
// fields and arguments (InlineBody; the environment decides which callees qualify).
//
// The arguments stay on the operand stack where the call would have taken them, and the body
// works above them: a load of argument k pushes a copy of its slot (a copy costs nothing until
// used; a value in its home goes to a scratch register first, since a home belongs to one slot),
// and every other step is the caller's own translation of that instruction. At the return the
// result takes the first argument's slot. So the receiver's null check, field facts and register
// choice are the caller's, and an exception the body raises (a null receiver or field operand)
// is raised at the call, where the caller's handlers see it as thrown by the callee.
#include "compiler/translator/instruction_support.h"
#include "compiler/translator/opcode_kinds.h"
#include "compiler/translator/translator.h"

namespace mivo::compiler {

bool Translator::CanInline(const Callee& callee) const {
  const InlineBody* body = callee.inline_body;
  // Every slot the body uses must have a home (a spill inside the body may need it).
  return body != nullptr && inline_allowed_ && stack_.depth() + body->max_stack <= method_->max_stack;
}

Status Translator::InlineCall(const Callee& callee, bool check_receiver) {
  const int base = stack_.depth() - callee.arg_words;
  if (check_receiver) {
    int receiver = 0;
    COMPILER_TRY(Register(base, &receiver));
    COMPILER_TRY(emitter_.NullCheck(receiver));
    NoteChecked(base);
  }
  // The caller's next instruction is no operand of the body's: no result goes straight into its
  // store target or r0 (NextInstruction answers none meanwhile).
  inlining_ = true;
  Status status = InlineSteps(*callee.inline_body, base);
  inlining_ = false;
  return status;
}

Status Translator::InlineSteps(const InlineBody& body, int base) {
  for (const InlineStep& step : body.steps) {
    temp_registers_ = 0;
    stack_.ReleasePopped();
    switch (step.opcode) {
      case kOp_iload:
      case kOp_aload: {
        Slot copy;
        COMPILER_TRY(InScratch(base + step.value, stack_.depth(), &copy));
        stack_.Push(copy);
        break;
      }
      case kOp_iconst_0: stack_.PushConstant(kSlotInt, static_cast<uint32_t>(step.value)); break;
      case kOp_dup: COMPILER_TRY(StackInstruction(kOp_dup)); break;
      case kOp_getfield:
      case kOp_putfield: COMPILER_TRY(FieldAccessOp(step.opcode, step.field)); break;
      case kOp_return: stack_.TruncateTo(base); return Status::Ok();
      case kOp_ireturn:
      case kOp_areturn: return InlineResult(base);
      default: COMPILER_TRY(IntInstruction(step.opcode)); break;
    }
  }
  return Status::Error("inline body without a return");
}

// The one-word result on top takes the first argument's slot; the arguments are gone.
Status Translator::InlineResult(int base) {
  Slot result;  // a result in its home is in the top slot's, not the base's: loaded
  COMPILER_TRY(InScratch(stack_.depth() - 1, base, &result));
  stack_.TruncateTo(base);
  stack_.Push(result);
  return Status::Ok();
}

// Slot `from` as it may be copied to another stack position: a slot held in a home is loaded into
// a scratch register chosen for position `chosen_for` (homes belong to positions, not values).
Status Translator::InScratch(int from, int chosen_for, Slot* slot) {
  *slot = stack_[from];
  if (slot->kind != kInHome) return Status::Ok();
  int reg = 0;
  COMPILER_TRY(ChooseRegister(chosen_for, &reg));
  COMPILER_TRY(LoadInto(reg, from));
  slot->kind = kInScratch;
  slot->value = reg;
  return Status::Ok();
}

}  // namespace mivo::compiler
