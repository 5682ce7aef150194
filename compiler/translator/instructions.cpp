// One bytecode instruction: the dispatch to its family, and a fused group's instructions one by
// one.
#include "compiler/translator/instruction_support.h"
#include "compiler/translator/opcode_kinds.h"
#include "compiler/translator/translator.h"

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
    case kFamRuntime:
      if (op == kOp_athrow) return CallRoutine(routines_.athrow, 1, 0);
      return CallRoutine(op == kOp_monitorenter ? routines_.monitor_enter : routines_.monitor_exit, 1, 0);
    case kFamLoad:
    case kFamNone:
      break;
  }
  // No verified method reaches here (the verifier refuses jsr, ret and the unassigned codes);
  // a method that does is bound to its error entry.
  if (IsSubroutine(op) || op == kOp_unused_ba) return Status::Error("opcode never verified");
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
