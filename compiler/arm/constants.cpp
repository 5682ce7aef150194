/*
 * Finds the cheapest immediates that rebuild a 32-bit constant, trying one instruction before two
 * and leaving the rest to the literal pool.
 */
#include "compiler/arm/constants.h"

#include "compiler/arm/arm_encoding.h"

namespace mivo::compiler::arm {

bool SplitInTwo(uint32_t value, TwoImmediates* out) {
  for (unsigned i = 0; i < 16; ++i) {
    uint32_t rotated = RotateLeft(value, 2 * i);
    uint32_t low = rotated & 0xFF;
    // 0x80000101 fails at i = 0, since 0x80000100 does not encode; i = 1 gives 0x406, split into 6
    // and 0x400, which turn back into 0x80000001 and 0x100.
    if (low == 0 || !IsImmediate(rotated - low)) continue;
    *out = {RotateRight(low, 2 * i), RotateRight(rotated - low, 2 * i)};
    return true;
  }
  return false;
}

bool SplitRoundUp(uint32_t value, TwoImmediates* out) {
  for (unsigned i = 0; i < 16; ++i) {
    uint32_t low = RotateLeft(value, 2 * i) & 0xFF;
    if (low == 0) continue;
    uint32_t d = RotateRight(256 - low, 2 * i);
    // The sum may wrap past 32 bits: 0xFFFF00FE + 0x10000 gives 0xFE, and the subtraction wraps
    // back.
    if (!IsImmediate(value + d)) continue;
    *out = {value + d, d};
    return true;
  }
  return false;
}

ConstantPlan PlanConstant(uint32_t value) {
  if (IsImmediate(value)) return {ConstantForm::kMov, value, 0};
  if (IsImmediate(~value)) return {ConstantForm::kMvn, ~value, 0};
  TwoImmediates parts;
  if (SplitInTwo(value, &parts)) return {ConstantForm::kMovOrr, parts.first, parts.second};
  if (SplitRoundUp(value, &parts)) return {ConstantForm::kMovSub, parts.first, parts.second};
  if (SplitInTwo(~value, &parts)) return {ConstantForm::kMvnBic, parts.first, parts.second};
  return {ConstantForm::kPool, value, 0};
}

}  // namespace mivo::compiler::arm
