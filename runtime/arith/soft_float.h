// Software floating point: Java float and double operations on IEEE 754 bit patterns held in
// integer words (a float in a uint32_t, a double in a uint64_t).
//
// Java semantics throughout: round to nearest with ties to even, gradual underflow (a result
// below the smallest subnormal rounds to nearest too: above half of it gives that subnormal),
// signed zeros and infinities, saturating conversions to int and long. Java leaves NaN bits
// open; these routines fix them:
// - add and subtract return a NaN operand unchanged (the first when both are NaN); subtract is
//   add with b's sign inverted, so a NaN b comes back with its sign inverted; inf + -inf gives
//   the canonical NaN;
// - multiply, divide, remainder give the canonical NaN;
// - negate only inverts the sign bit, also of a NaN;
// - widening and narrowing give the canonical NaN of the new width with the operand's sign.
// Every routine is a leaf (no allocation, no scheduler, no calls into libgcc).
#pragma once

#include <cstdint>

namespace mivo::arith {

constexpr uint32_t kFloatCanonicalNaN = 0x7FC00000u;
constexpr uint64_t kDoubleCanonicalNaN = 0x7FF8000000000000u;

uint32_t FAdd(uint32_t a, uint32_t b);
uint32_t FSub(uint32_t a, uint32_t b);
uint32_t FMul(uint32_t a, uint32_t b);
uint32_t FDiv(uint32_t a, uint32_t b);
uint32_t FRem(uint32_t a, uint32_t b);  // truncated remainder (Java %), sign of a
uint32_t FNeg(uint32_t a);

uint64_t DAdd(uint64_t a, uint64_t b);
uint64_t DSub(uint64_t a, uint64_t b);
uint64_t DMul(uint64_t a, uint64_t b);
uint64_t DDiv(uint64_t a, uint64_t b);
uint64_t DRem(uint64_t a, uint64_t b);
uint64_t DNeg(uint64_t a);

// -1, 0 or 1; +0 equals -0; a NaN operand gives -1 (the "l" forms) or 1 (the "g" forms).
int32_t FCmpL(uint32_t a, uint32_t b);
int32_t FCmpG(uint32_t a, uint32_t b);
int32_t DCmpL(uint64_t a, uint64_t b);
int32_t DCmpG(uint64_t a, uint64_t b);

uint32_t I2F(int32_t a);
uint32_t L2F(int64_t a);
uint64_t I2D(int32_t a);
uint64_t L2D(int64_t a);
uint64_t F2D(uint32_t a);
uint32_t D2F(uint64_t a);

// Truncation toward zero; NaN gives 0; out of range gives MIN_VALUE or MAX_VALUE by sign.
int32_t F2I(uint32_t a);
int64_t F2L(uint32_t a);
int32_t D2I(uint64_t a);
int64_t D2L(uint64_t a);

}  // namespace mivo::arith
