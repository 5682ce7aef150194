// A short if/else without a branch: `if (c) { A } else { B }` whose arms are a few int
// instructions on locals (FindFusedGroups, SimpleArm) becomes the test, then A's code under the
// condition where the branch is not taken and B's under the one where it is:
//   TST x, #m;  ADDNE s, s, i;  EOREQ s, i, s, LSL #1
// The emitter puts every word of the arms under the condition (ArmEmitter::BeginConditional)
// and refuses what cannot run so: a word that sets the flags or has a condition of its own, a
// branch, a pool. The method is then translated again with branches (CompileMethod).
#include "compiler/translator/decoded_instructions.h"
#include "compiler/translator/instruction_support.h"
#include "compiler/translator/opcode_kinds.h"
#include "compiler/translator/translator.h"

namespace mivo::compiler {

using namespace arm;

namespace {
// Room made before the arms for each bytecode byte in them: an arm instruction takes at most a
// two-word constant and its operation, a local in memory a load or a store more.
constexpr uint32_t kArmBytesPerBytecodeByte = 16;

// The goto that ends the first arm: the instruction right before the branch's target.
size_t FirstArmGoto(DecodedInstructions d, size_t branch) {
  const int64_t else_pc = int64_t{d[branch].pc} + d[branch].branch;
  size_t g = branch + 1;
  while (d[g].next() < else_pc) ++g;
  return g;
}
}  // namespace

Status Translator::BranchFlags(const loader::BytecodeInstruction* test, size_t count, Condition* taken) {
  const int branch = test[count - 1].opcode;
  if (count == 1) {
    const int operands = BranchOperands(branch);
    COMPILER_TRY(Compare(branch, operands, taken));
    stack_.Drop(operands);
    return Status::Ok();
  }
  *taken = branch == kOp_ifeq ? kEq : kNe;
  if (test[0].opcode != kOp_ior) return BitTestFlags(test[0].opcode, kAl);
  // x | y: ORRS into a free register (the result is not kept).
  const int xs = stack_.depth() - 2;
  const Slot& b = stack_[xs + 1];
  int x = 0, y = 0, t = 0;
  if (b.kind == kConstant && IsImmediate(static_cast<uint32_t>(b.value))) {
    const uint32_t c = static_cast<uint32_t>(b.value);
    COMPILER_TRY(Register(xs, &x));
    COMPILER_TRY(ChooseFree(1u << x, &t));
    COMPILER_TRY(emitter_.OpImmediate(WithFlags(kOrr), t, x, c));
  } else {
    COMPILER_TRY(Register(xs, &x));
    COMPILER_TRY(Register(xs + 1, &y));
    COMPILER_TRY(ChooseFree(1u << x | 1u << y, &t));
    COMPILER_TRY(emitter_.Op(WithFlags(kOrr), t, x, RegisterOperand(y)));
  }
  stack_.Drop(2);
  return Status::Ok();
}

size_t Translator::ArmsLength(size_t k, size_t count) const {
  if (!arms_allowed_) return 0;
  const DecodedList& d = scan_.decoded;
  const size_t branch = k + count - 1;
  // Only the test's operands on the stack: a spill inside an arm would happen on one path only.
  const int operands = count == 2 ? 2 : BranchOperands(d[branch].opcode);
  if (stack_.depth() != operands) return 0;
  const loader::BytecodeInstruction& jump = d[FirstArmGoto({d.begin(), d.size()}, branch)];
  const int64_t end_pc = int64_t{jump.pc} + jump.branch;
  if (method_->handlers) {
    for (const auto& h : *method_->handlers) {
      for (const int64_t pc : {int64_t{h.start_pc}, int64_t{h.end_pc}, int64_t{h.handler_pc}}) {
        if (pc > d[k].pc && pc < end_pc) return 0;
      }
    }
  }
  return count;
}

Status Translator::ConditionalArms(const loader::BytecodeInstruction* group, size_t count) {
  const DecodedList& d = scan_.decoded;
  const size_t branch = next_index_ - 1;  // the group's last instruction
  const size_t g = FirstArmGoto({d.begin(), d.size()}, branch);
  Condition taken = kAl;
  COMPILER_TRY(BranchFlags(group, count, &taken));
  arms_goto_ = g;
  arms_end_ = d[g].pc + static_cast<uint32_t>(d[g].branch);
  arms_second_ = taken;
  // Moves and a pool or a new piece come now (they may branch), none inside the arms.
  COMPILER_TRY(emitter_.EnsureRoom(kArmBytesPerBytecodeByte * (arms_end_ - d[branch].next())));
  emitter_.BeginConditional(static_cast<Condition>(taken ^ 1u));
  return Status::Ok();
}

void Translator::SecondArm() {
  emitter_.BeginConditional(arms_second_);
  arms_goto_ = SIZE_MAX;
}

void Translator::EndArms() {
  emitter_.EndConditional();
  arms_goto_ = SIZE_MAX;
  arms_end_ = UINT32_MAX;
}

}  // namespace mivo::compiler
