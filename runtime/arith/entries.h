// Entry points of the arithmetic routines for compiled code (target only).
//
// Compiled code passes up to four argument words in r0-r3, a long or double as two consecutive
// words, low word first, without even-pair alignment, and keeps sp only word-aligned; results
// come back in r0 (or r0 low, r1 high). The entries honour that: the few one-instruction
// operations are plain ARM; the others realign sp to 8 and call C++ adapters (entries.cpp)
// that take only 32-bit words, so no argument moves between registers. Every entry
// preserves r4-r11 (r10 is compiled code's stack limit, r11 its frame pointer).
//
// Every entry finds its word pairs at r0:r1 or r2:r3, where AAPCS puts them too, so C++
// (tests, natives) may call the entries through the prototypes below.
#pragma once

#include <cstdint>

extern "C" {

// Division by zero raises the arithmetic fault at the caller (fault.h).
int32_t IntMath_div(int32_t a, int32_t b);
int32_t IntMath_rem(int32_t a, int32_t b);
uint32_t IntMath_udiv(uint32_t a, uint32_t b);                                // b != 0
uint32_t IntMath_udiv64by32(uint32_t lo, uint32_t hi, uint32_t d);            // hi < d
uint64_t IntMath_mulWide(uint32_t a, uint32_t b);
int32_t IntMath_bitLength(uint32_t a);
uint64_t IntMath_divideSignificands(uint32_t alo, uint32_t ahi, uint32_t blo, uint32_t bhi);
uint64_t IntMath_mulHighSignificands(uint32_t alo, uint32_t ahi, uint32_t blo, uint32_t bhi);
uint64_t IntMath_sqrtSignificand(uint32_t lo, uint32_t hi);

uint64_t LongMath_add(uint32_t alo, uint32_t ahi, uint32_t blo, uint32_t bhi);
uint64_t LongMath_sub(uint32_t alo, uint32_t ahi, uint32_t blo, uint32_t bhi);
uint64_t LongMath_and(uint32_t alo, uint32_t ahi, uint32_t blo, uint32_t bhi);
uint64_t LongMath_or(uint32_t alo, uint32_t ahi, uint32_t blo, uint32_t bhi);
uint64_t LongMath_xor(uint32_t alo, uint32_t ahi, uint32_t blo, uint32_t bhi);
uint64_t LongMath_neg(uint32_t lo, uint32_t hi);
uint64_t LongMath_mul(uint32_t alo, uint32_t ahi, uint32_t blo, uint32_t bhi);
int32_t LongMath_cmp(uint32_t alo, uint32_t ahi, uint32_t blo, uint32_t bhi);
uint64_t LongMath_div(uint32_t alo, uint32_t ahi, uint32_t blo, uint32_t bhi);
uint64_t LongMath_rem(uint32_t alo, uint32_t ahi, uint32_t blo, uint32_t bhi);
uint64_t LongMath_shl(uint32_t lo, uint32_t hi, int32_t count);
uint64_t LongMath_shr(uint32_t lo, uint32_t hi, int32_t count);
uint64_t LongMath_ushr(uint32_t lo, uint32_t hi, int32_t count);

uint32_t SoftFloat_fadd(uint32_t a, uint32_t b);
uint32_t SoftFloat_fsub(uint32_t a, uint32_t b);
uint32_t SoftFloat_fmul(uint32_t a, uint32_t b);
uint32_t SoftFloat_fdiv(uint32_t a, uint32_t b);
uint32_t SoftFloat_frem(uint32_t a, uint32_t b);
uint32_t SoftFloat_fneg(uint32_t a);
int32_t SoftFloat_fcmpl(uint32_t a, uint32_t b);
int32_t SoftFloat_fcmpg(uint32_t a, uint32_t b);

uint64_t SoftFloat_dadd(uint32_t alo, uint32_t ahi, uint32_t blo, uint32_t bhi);
uint64_t SoftFloat_dsub(uint32_t alo, uint32_t ahi, uint32_t blo, uint32_t bhi);
uint64_t SoftFloat_dmul(uint32_t alo, uint32_t ahi, uint32_t blo, uint32_t bhi);
uint64_t SoftFloat_ddiv(uint32_t alo, uint32_t ahi, uint32_t blo, uint32_t bhi);
uint64_t SoftFloat_drem(uint32_t alo, uint32_t ahi, uint32_t blo, uint32_t bhi);
uint64_t SoftFloat_dneg(uint32_t lo, uint32_t hi);
int32_t SoftFloat_dcmpl(uint32_t alo, uint32_t ahi, uint32_t blo, uint32_t bhi);
int32_t SoftFloat_dcmpg(uint32_t alo, uint32_t ahi, uint32_t blo, uint32_t bhi);

uint32_t SoftFloat_i2f(int32_t a);
uint32_t SoftFloat_l2f(uint32_t lo, uint32_t hi);
uint64_t SoftFloat_i2d(int32_t a);
uint64_t SoftFloat_l2d(uint32_t lo, uint32_t hi);
uint64_t SoftFloat_f2d(uint32_t a);
uint32_t SoftFloat_d2f(uint32_t lo, uint32_t hi);
int32_t SoftFloat_f2i(uint32_t a);
uint64_t SoftFloat_f2l(uint32_t a);
int32_t SoftFloat_d2i(uint32_t lo, uint32_t hi);
uint64_t SoftFloat_d2l(uint32_t lo, uint32_t hi);

}  // extern "C"
