// The int operations that are one ARM data-processing instruction (iadd, isub, iand, ior, ixor):
// one row each, read by every place that emits one, so that a row changed here changes the plain
// operation, the operation with a constant in a register, the operation with a shifted operand
// and the test before ifeq/ifne alike.
#pragma once

#include "compiler/arm/arm_encoding.h"
#include "compiler/translator/opcode_kinds.h"

namespace mivo::compiler {

struct IntOperation {
  arm::Opcode x_op_y;  // d = x op y
  arm::Opcode y_op_x;  // d = y op x with the operands' registers as x op y has them: RSB for
                       // isub, the operation itself where it commutes
  // The flags of x op y against 0 without keeping the result: TST, TEQ, CMN (x + y is 0 when
  // x is -y), CMP (x - y is 0 when x is y); ior has no such instruction and sets them with ORRS
  // into a scratch register (test_needs_register).
  arm::Opcode test;
  bool test_needs_register;
  bool commutative;
};

namespace int_operations_detail {
struct Row {
  int opcode;
  IntOperation operation;
};
constexpr Row kRows[] = {
    {kOp_iadd, {arm::kAdd, arm::kAdd, arm::kCmn, false, true}},
    {kOp_isub, {arm::kSub, arm::kRsb, arm::kCmp, false, false}},
    {kOp_iand, {arm::kAnd, arm::kAnd, arm::kTst, false, true}},
    {kOp_ior, {arm::kOrr, arm::kOrr, arm::kOrr, true, true}},
    {kOp_ixor, {arm::kEor, arm::kEor, arm::kTeq, false, true}},
};
}  // namespace int_operations_detail

// The row of op, or null for any other opcode (imul, the divisions and shifts have forms of
// their own).
constexpr const IntOperation* IntOperationOf(int op) {
  for (const auto& row : int_operations_detail::kRows) {
    if (row.opcode == op) return &row.operation;
  }
  return nullptr;
}

// A constant that none of the operations above takes in one instruction: it has no immediate
// form itself, inverted (BIC, MVN) or negated (ADD and SUB exchanged). Inside a loop such a
// constant pays for a register of its own.
constexpr bool NoOneInstructionConstant(uint32_t c) {
  return !arm::IsImmediate(c) && !arm::IsImmediate(~c) && !arm::IsImmediate(0u - c);
}

}  // namespace mivo::compiler
