// How a 32-bit constant becomes ARM immediates: one instruction when the value or its
// complement is a rotated immediate, two when it splits into two immediates, else the pool.
#pragma once

#include <cstdint>

namespace mivo::compiler::arm {

struct TwoImmediates {
  uint32_t first;
  uint32_t second;
};

// value = first | second (disjoint bits, so also first + second): for i = 0..15 on the value
// rotated left by 2i, the low byte (when not 0) and the rest, when the rest encodes.
bool SplitInTwo(uint32_t value, TwoImmediates* out);

// value = first - second: the value rounded up at its lowest set byte (the first rotation whose
// low byte b is not 0 gives second = (256 - b) ROR 2i) when the sum encodes.
bool SplitRoundUp(uint32_t value, TwoImmediates* out);

enum class ConstantForm {
  kMov,     // MOV Rd, #first
  kMvn,     // MVN Rd, #first            (first = NOT value)
  kMovOrr,  // MOV Rd, #first; ORR Rd, Rd, #second
  kMovSub,  // MOV Rd, #first; SUB Rd, Rd, #second
  kMvnBic,  // MVN Rd, #first; BIC Rd, Rd, #second   (first | second = NOT value)
  kPool,    // LDR Rd, [pc, #literal]
};

struct ConstantPlan {
  ConstantForm form;
  uint32_t first;
  uint32_t second;
};

// The first form that succeeds, in the order listed above.
ConstantPlan PlanConstant(uint32_t value);

}  // namespace mivo::compiler::arm
