// One bytecode instruction: the dispatch to its family, and a fused group's instructions one by
// one.
#include "compiler/translator/instruction_support.h"
#include "compiler/translator/opcode_kinds.h"
#include "compiler/translator/translator.h"
#include "records/object.h"
#include "records/reschedule_word.h"

namespace mivo::compiler {

// pc_ is already the next instruction's pc (the store-target peek and the emitter's estimate
// read it). Where it lies on the target's pages is compiler/compile_path_layout.ld's matter.
// The row's family (bytecodes.def) picks the family's code; the families of int arithmetic,
// long and float, and constants, locals and the stack are in files of their own, as are the
// branches, switches, calls, fields and arrays whose entries the cases name.
Status Translator::Instruction(const loader::BytecodeInstruction& in) {
  const int op = in.opcode;
  const BytecodeFamily family = FamilyOf(op);
  // The loads of locals, the most frequent instructions, before the switch: one inline copy of
  // LoadLocal serves both forms (with an index, and _0 to _3).
  if (family == kFamLoad) return LoadLocal(kLocalTypes.of[op], static_cast<int>(in.local));
  switch (family) {
    case kFamConstant: return ConstantInstruction(in);
    case kFamStore: return LocalStoreInstruction(in);
    case kFamStack: return StackInstruction(op);
    case kFamInt: return IntInstruction(op);
    case kFamLongFloat: return LongFloatInstruction(op);
    case kFamBranch: return BranchOp(op, in.branch);
    case kFamSwitch: return op == kOp_tableswitch ? TableSwitch(in.table) : LookupSwitch(in.table);
    case kFamReturn: return ReturnValue(op);
    case kFamField: return FieldOp(op, in.index);
    case kFamCall: return Invoke(op, in.index);  // invokeinterface's count and zero bytes: verified
    case kFamArray:
      if (op == kOp_arraylength) return ArrayLength();
      if (op != kOp_aastore) return ArrayOp(op);
      // aastore: the run-time routine checks the element's class
      if (filling_.tag != 0) FillElement();
      return CallRoutine(routines_.store_array_element, 3, 0);
    case kFamObject:
      if (op == kOp_multianewarray) return MultiNewArray(in.index, in.dimensions);
      return ClassCall(op, op == kOp_newarray ? in.element_type : in.index);
    case kFamRuntime: {
      if (op == kOp_athrow) return CallRoutine(routines_.athrow, 1, 0);
      const bool non_null = KnownNonNull(stack_.depth() - 1);
      int live = 0;
      COMPILER_TRY(PrepareCall(1, &live));
      COMPILER_TRY(InlineMonitor(op == kOp_monitorenter, non_null, live));
      COMPILER_TRY(ReloadFlagRegister());
      stack_.TruncateTo(live);
      ForgetFieldFacts();  // the slow road may switch threads
      return Status::Ok();
    }
    case kFamLoad:
    case kFamNone:
      break;
  }
  // No verified method reaches here (the verifier refuses jsr, ret and the unassigned codes);
  // a method that does is bound to its error entry.
  if (IsSubroutine(op) || op == kOp_unused_ba) return Status::Error("opcode never verified");
  return Status::Error("bytecode not translated");
}

// The monitor of the object in r0 entered or left with its thin lock tested and set inline; the
// run-time entry (BL, its call site mapped at `map_depth`) takes null, an inflated lock, a lock
// another thread holds or this thread holds again, and an image object's slot. Green threads
// switch only inside run-time calls, so the load and the store need nothing atomic. The running
// thread's word lies right after the reschedule word. Only ip and lr change on the fast road,
// as the entries keep r0-r3 (a synchronized method's prologue still has its arguments there).
Status Translator::InlineMonitor(bool enter, bool non_null, int map_depth) {
  constexpr uint32_t kLock = offsetof(ObjectHeader, lock);
  const int flag = plan_.flag_register;
  COMPILER_TRY(emitter_.EnsureRoom(36));
  if (flag >= 0 && flag != arm::lr) {
    COMPILER_TRY(emitter_.Emit(arm::Transfer(arm::kAl, arm::kLdr, flag, arm::lr, kRunningThreadAfterRescheduleWord, true)));
  } else {
    COMPILER_TRY(emitter_.LoadLiteral(arm::lr, routines_.emitter.reschedule_word, LiteralKind::kDataAddress));
    COMPILER_TRY(emitter_.Emit(arm::Transfer(arm::kAl, arm::kLdr, arm::lr, arm::lr, kRunningThreadAfterRescheduleWord, true)));
  }
  // A null object leaves carry clear and Z clear: the entry throws.
  arm::Condition known = arm::kAl;
  if (!non_null) {
    COMPILER_TRY(emitter_.Emit(arm::DataImmediate(arm::kAl, arm::kCmp, arm::r0, 0, 1)));
    known = arm::kHs;
  }
  COMPILER_TRY(emitter_.Emit(arm::Transfer(known, arm::kLdr, arm::r0, arm::ip, kLock, true)));
  if (enter) {
    COMPILER_TRY(emitter_.Emit(arm::DataImmediate(known, arm::kCmp, arm::ip, 0, 0)));  // free
    COMPILER_TRY(emitter_.Emit(arm::Transfer(arm::kEq, arm::kStr, arm::r0, arm::lr, kLock, true)));
  } else {
    COMPILER_TRY(emitter_.Emit(arm::Word(known, arm::kCmp, arm::ip, 0, arm::RegisterOperand(arm::lr))));  // this thread's, once
    COMPILER_TRY(emitter_.Emit(arm::DataImmediate(arm::kEq, arm::kMov, 0, arm::ip, 0)));
    COMPILER_TRY(emitter_.Emit(arm::Transfer(arm::kEq, arm::kStr, arm::r0, arm::ip, kLock, true)));
  }
  COMPILER_TRY(RecordCallSite(emitter_.position() + 4, map_depth));
  return emitter_.CallRuntime(arm::kNe, enter ? routines_.monitor_enter : routines_.monitor_exit);
}

// group[from, to) translated one by one, as the instruction loop would: the fallback of the
// grouped shapes when their operands do not allow the combined form.
Status Translator::PlainInstructions(const loader::BytecodeInstruction* group, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i) {
    start_pc_ = group[i].pc;
    pc_ = group[i].next();
    temp_registers_ = 0;
    stack_.ReleasePopped();
    COMPILER_TRY(Instruction(group[i]));
  }
  return Status::Ok();
}

}  // namespace mivo::compiler
