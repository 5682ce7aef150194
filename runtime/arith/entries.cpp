// C++ side of the compiled-code entries (entries_arm.S): each adapter takes the argument words
// as compiled code passed them and calls the portable routine. Reached only through the
// assembly shims, which have already aligned sp and tested divisors for zero.
#include <cstdint>

#include "runtime/arith/int_math.h"
#include "runtime/arith/soft_float.h"

namespace mivo::arith {
namespace {

// Widening hi before the shift is needed, since shifting a 32-bit value by 32 is undefined. lo is
// unsigned, so its top bit cannot spread into the high half: lo 1 and hi 2 give
// 0x0000000200000001.
uint64_t Pair(uint32_t lo, uint32_t hi) { return (static_cast<uint64_t>(hi) << 32) | lo; }
// The top bit of hi becomes the sign of the whole value: lo 0xFFFFFFFE with hi 0xFFFFFFFF is -2.
int64_t SignedPair(uint32_t lo, uint32_t hi) { return static_cast<int64_t>(Pair(lo, hi)); }

}  // namespace

extern "C" {

int32_t mivo_arith_idiv(int32_t a, int32_t b) { return IntDiv(a, b); }
int32_t mivo_arith_irem(int32_t a, int32_t b) { return IntRem(a, b); }
uint32_t mivo_arith_udiv(uint32_t a, uint32_t b) { return UDiv(a, b); }
// The words arrive low first but UDiv64By32 takes the high one first, hence the swap. The caller
// must keep hi < d so that the quotient fits 32 bits: hi 1, lo 0, d 2 gives 0x80000000, while hi
// equal to d would need a 33rd bit.
uint32_t mivo_arith_udiv64by32(uint32_t lo, uint32_t hi, uint32_t d) { return UDiv64By32(hi, lo, d); }
uint64_t mivo_arith_mulwide(uint32_t a, uint32_t b) { return MulWide(a, b); }
int32_t mivo_arith_bitlength(uint32_t a) { return BitLength(a); }
// Significands are magnitudes, so they are joined unsigned and a set top bit is not taken for a
// sign.
uint64_t mivo_arith_dividesig(uint32_t alo, uint32_t ahi, uint32_t blo, uint32_t bhi) {
  return DivideSignificands(Pair(alo, ahi), Pair(blo, bhi));
}
uint64_t mivo_arith_mulhighsig(uint32_t alo, uint32_t ahi, uint32_t blo, uint32_t bhi) {
  return MulHighSignificands(Pair(alo, ahi), Pair(blo, bhi));
}
uint64_t mivo_arith_sqrtsig(uint32_t lo, uint32_t hi) { return SqrtSignificand(Pair(lo, hi)); }

int64_t mivo_arith_lmul(uint32_t alo, uint32_t ahi, uint32_t blo, uint32_t bhi) {
  return LongMul(SignedPair(alo, ahi), SignedPair(blo, bhi));
}
// The order depends on the signed join: two words of 0xFFFFFFFF are -1 and sort below 0, not above
// every other value.
int32_t mivo_arith_lcmp(uint32_t alo, uint32_t ahi, uint32_t blo, uint32_t bhi) {
  return LongCmp(SignedPair(alo, ahi), SignedPair(blo, bhi));
}
int64_t mivo_arith_ldiv(uint32_t alo, uint32_t ahi, uint32_t blo, uint32_t bhi) {
  return LongDiv(SignedPair(alo, ahi), SignedPair(blo, bhi));
}
int64_t mivo_arith_lrem(uint32_t alo, uint32_t ahi, uint32_t blo, uint32_t bhi) {
  return LongRem(SignedPair(alo, ahi), SignedPair(blo, bhi));
}
// The count is passed on unmasked, so one outside 0 to 63 is left to the shift routine.
int64_t mivo_arith_lshl(uint32_t lo, uint32_t hi, int32_t n) { return LongShl(SignedPair(lo, hi), n); }
int64_t mivo_arith_lshr(uint32_t lo, uint32_t hi, int32_t n) { return LongShr(SignedPair(lo, hi), n); }
// The value is joined as signed here too, so filling with zeros is up to LongUshr.
int64_t mivo_arith_lushr(uint32_t lo, uint32_t hi, int32_t n) { return LongUshr(SignedPair(lo, hi), n); }

// Floats travel as their raw bits in integer words, never as a C++ float: 0x3F800000 (1.0) added
// to itself gives 0x40000000 (2.0).
uint32_t mivo_arith_fadd(uint32_t a, uint32_t b) { return FAdd(a, b); }
uint32_t mivo_arith_fsub(uint32_t a, uint32_t b) { return FSub(a, b); }
uint32_t mivo_arith_fmul(uint32_t a, uint32_t b) { return FMul(a, b); }
uint32_t mivo_arith_fdiv(uint32_t a, uint32_t b) { return FDiv(a, b); }
uint32_t mivo_arith_frem(uint32_t a, uint32_t b) { return FRem(a, b); }

// A double's two words are joined as a bit pattern, not a number: 1.0 is lo 0, hi 0x3FF00000.
uint64_t mivo_arith_dadd(uint32_t alo, uint32_t ahi, uint32_t blo, uint32_t bhi) {
  return DAdd(Pair(alo, ahi), Pair(blo, bhi));
}
uint64_t mivo_arith_dsub(uint32_t alo, uint32_t ahi, uint32_t blo, uint32_t bhi) {
  return DSub(Pair(alo, ahi), Pair(blo, bhi));
}
uint64_t mivo_arith_dmul(uint32_t alo, uint32_t ahi, uint32_t blo, uint32_t bhi) {
  return DMul(Pair(alo, ahi), Pair(blo, bhi));
}
uint64_t mivo_arith_ddiv(uint32_t alo, uint32_t ahi, uint32_t blo, uint32_t bhi) {
  return DDiv(Pair(alo, ahi), Pair(blo, bhi));
}
uint64_t mivo_arith_drem(uint32_t alo, uint32_t ahi, uint32_t blo, uint32_t bhi) {
  return DRem(Pair(alo, ahi), Pair(blo, bhi));
}

uint32_t mivo_arith_i2f(int32_t a) { return I2F(a); }
// The source is an integer, so it is joined signed; the conversions from double below use Pair
// because theirs is a bit pattern.
uint32_t mivo_arith_l2f(uint32_t lo, uint32_t hi) { return L2F(SignedPair(lo, hi)); }
uint64_t mivo_arith_i2d(int32_t a) { return I2D(a); }
uint64_t mivo_arith_l2d(uint32_t lo, uint32_t hi) { return L2D(SignedPair(lo, hi)); }
uint64_t mivo_arith_f2d(uint32_t a) { return F2D(a); }
uint32_t mivo_arith_d2f(uint32_t lo, uint32_t hi) { return D2F(Pair(lo, hi)); }
int32_t mivo_arith_f2i(uint32_t a) { return F2I(a); }
int64_t mivo_arith_f2l(uint32_t a) { return F2L(a); }
int32_t mivo_arith_d2i(uint32_t lo, uint32_t hi) { return D2I(Pair(lo, hi)); }
int64_t mivo_arith_d2l(uint32_t lo, uint32_t hi) { return D2L(Pair(lo, hi)); }

}  // extern "C"

}  // namespace mivo::arith
