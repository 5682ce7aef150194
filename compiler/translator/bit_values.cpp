// A boolean that is one bit of a value: `(x & 2^k) != 0` stored or used as a value is that bit
// shifted down, with no test: AND d, x, #1 for bit 0, MOV d, x, LSR #31 for bit 31, else
// MOV d, x, LSR #k; AND d, d, #1. Its inverse `(x & 2^k) == 0` takes an EOR d, d, #1 more,
// which is shorter than the test's three instructions for bits 0 and 31 only.
#include "compiler/translator/instruction_support.h"
#include "compiler/translator/opcode_kinds.h"
#include "compiler/translator/translator.h"

namespace mivo::compiler {

using namespace arm;

Status Translator::BooleanFromOneBit(const loader::BytecodeInstruction* group, bool* done) {
  *done = false;
  const int xs = stack_.depth() - 2;
  const Slot& low = stack_[xs];
  const Slot& high = stack_[xs + 1];
  const int constant_side = high.kind == kConstant ? 1 : low.kind == kConstant ? 0 : -1;
  if (constant_side < 0) return Status::Ok();
  const uint32_t mask = static_cast<uint32_t>(stack_[xs + constant_side].value);
  if (!PowerOfTwo(mask)) return Status::Ok();
  const unsigned k = Log2(mask);
  // ifeq|ifne Lb; iconst a; goto E; Lb: iconst b: the value where the bit is set.
  const int a = group[2].opcode - kOp_iconst_0, b = group[4].opcode - kOp_iconst_0;
  const int when_set = group[1].opcode == kOp_ifne ? b : a, when_clear = group[1].opcode == kOp_ifne ? a : b;
  const bool inverted = when_set == 0 && when_clear == 1;
  if (!(when_set == 1 && when_clear == 0) && !(inverted && (k == 0 || k == 31))) return Status::Ok();
  int x = 0, d = 0;
  COMPILER_TRY(Register(xs + 1 - constant_side, &x));
  stack_.Drop(2);
  const bool one_instruction = !inverted && (k == 0 || k == 31);
  COMPILER_TRY(ResultRegister(stack_.depth(), 1u << x, one_instruction, &d));
  COMPILER_TRY(emitter_.EnsureRoom(12));
  if (k == 0) {
    COMPILER_TRY(emitter_.OpImmediate(kAnd, d, x, 1));
  } else {
    COMPILER_TRY(emitter_.Op(kMov, d, 0, ShiftedByConstant(x, kLsr, k)));
    if (k != 31) COMPILER_TRY(emitter_.OpImmediate(kAnd, d, d, 1));
  }
  if (inverted) COMPILER_TRY(emitter_.OpImmediate(kEor, d, d, 1));
  PushIntResult(d);
  *done = true;
  return Status::Ok();
}

}  // namespace mivo::compiler
