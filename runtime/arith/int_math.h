// Integer and long arithmetic of compiled code, as portable C++ over 32- and 64-bit words.
//
// The target has no divide instruction, so compiled code calls these for int division and
// remainder and for the long operations; java.lang.Math and the software floating point use the
// wider helpers. Every routine follows the Java semantics exactly and is a leaf: no allocation,
// no scheduler, no calls outside this folder (not even into libgcc's division helpers).
//
// A zero divisor is never seen here: the compiled-code entries (entries.h) test it and raise the
// arithmetic fault at the caller before any of these run.
#pragma once

#include <cstdint>

namespace mivo::arith {

// Leading zero bits; 32 (or 64) for 0.
int CountLeadingZeros32(uint32_t x);
int CountLeadingZeros64(uint64_t x);

// Java int a / b and a % b (b != 0): truncation toward zero, the remainder takes a's sign,
// MIN_VALUE / -1 = MIN_VALUE and MIN_VALUE % -1 = 0.
int32_t IntDiv(int32_t a, int32_t b);
int32_t IntRem(int32_t a, int32_t b);

// Unsigned a / b (b != 0); the remainder goes to *remainder when it is given.
uint32_t UDiv(uint32_t a, uint32_t b, uint32_t* remainder = nullptr);

// Unsigned (hi:lo) / d with hi < d (so the quotient fits 32 bits).
uint32_t UDiv64By32(uint32_t hi, uint32_t lo, uint32_t d, uint32_t* remainder = nullptr);

// Unsigned 32 x 32 -> 64.
uint64_t MulWide(uint32_t a, uint32_t b);

// Unsigned 64 x 64 -> 128, as two 64-bit halves.
void MulFull64(uint64_t a, uint64_t b, uint64_t* high, uint64_t* low);

// Significant bits of an unsigned int: 0 for 0, 32 when bit 31 is set.
int BitLength(uint32_t a);

// Quotient of two significands for a floating-point divide. Requires 0 < b < 2^63 and a < 2b.
// Answers floor(a * 2^58 / b) << 5, with bit 0 set when the division left a remainder (the
// sticky bit that lets the caller round correctly).
uint64_t DivideSignificands(uint64_t a, uint64_t b);

// floor((ah*bh*2^64 + (ah*bl + al*bh)*2^32) / 2^64) for a = ah:al, b = bh:bl: the high half of
// the product without the low x low term (an approximation from below by less than 2).
uint64_t MulHighSignificands(uint64_t a, uint64_t b);

// Square root of a significand m < 2^60: floor(sqrt(m * 2^64)), with bit 0 set when the root is
// not exact (sticky). Developed bit by bit.
uint64_t SqrtSignificand(uint64_t m);

// Java long operations. Division and remainder require b != 0.
int64_t LongMul(int64_t a, int64_t b);
int32_t LongCmp(int64_t a, int64_t b);  // -1, 0, 1
int64_t LongDiv(int64_t a, int64_t b);
int64_t LongRem(int64_t a, int64_t b);
int64_t LongShl(int64_t a, int32_t count);   // count taken modulo 64
int64_t LongShr(int64_t a, int32_t count);   // arithmetic
int64_t LongUshr(int64_t a, int32_t count);  // logical

}  // namespace mivo::arith
