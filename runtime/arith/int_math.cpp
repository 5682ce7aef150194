#include "runtime/arith/int_math.h"

namespace mivo::arith {
namespace {

uint32_t Magnitude32(int32_t x) { return x < 0 ? 0u - static_cast<uint32_t>(x) : static_cast<uint32_t>(x); }
uint64_t Magnitude64(int64_t x) { return x < 0 ? 0u - static_cast<uint64_t>(x) : static_cast<uint64_t>(x); }

// Unsigned 64 / 64 (d != 0). A divisor below 2^32 takes two 64/32 steps, high word first;
// a larger one leaves a quotient below 2^32, developed by compare-and-subtract from the
// position where the divisor's top bit meets the dividend's.
uint64_t ULongDiv(uint64_t n, uint64_t d, uint64_t* remainder) {
  if ((d >> 32) == 0) {
    const uint32_t d32 = static_cast<uint32_t>(d);
    uint32_t high_rem;
    const uint32_t q_high = UDiv(static_cast<uint32_t>(n >> 32), d32, &high_rem);
    uint32_t rem;
    const uint32_t q_low = UDiv64By32(high_rem, static_cast<uint32_t>(n), d32, &rem);
    *remainder = rem;
    return (static_cast<uint64_t>(q_high) << 32) | q_low;
  }
  uint64_t q = 0;
  if (n >= d) {
    for (int i = CountLeadingZeros64(d) - CountLeadingZeros64(n); i >= 0; --i) {
      if (n >= (d << i)) {
        n -= d << i;
        q |= uint64_t{1} << i;
      }
    }
  }
  *remainder = n;
  return q;
}

}  // namespace

int CountLeadingZeros32(uint32_t x) { return x == 0 ? 32 : __builtin_clz(x); }

int CountLeadingZeros64(uint64_t x) {
  const uint32_t high = static_cast<uint32_t>(x >> 32);
  return high != 0 ? CountLeadingZeros32(high) : 32 + CountLeadingZeros32(static_cast<uint32_t>(x));
}

uint32_t UDiv(uint32_t a, uint32_t b, uint32_t* remainder) {
  uint32_t q = 0;
  if (a >= b) {
    for (int i = CountLeadingZeros32(b) - CountLeadingZeros32(a); i >= 0; --i) {
      if (a >= (b << i)) {
        a -= b << i;
        q |= 1u << i;
      }
    }
  }
  if (remainder != nullptr) *remainder = a;
  return q;
}

int32_t IntDiv(int32_t a, int32_t b) {
  const uint32_t q = UDiv(Magnitude32(a), Magnitude32(b));
  // Unsigned negation wraps 2^31 back onto MIN_VALUE, which is Java's MIN_VALUE / -1.
  return static_cast<int32_t>((a < 0) != (b < 0) ? 0u - q : q);
}

int32_t IntRem(int32_t a, int32_t b) {
  uint32_t r;
  UDiv(Magnitude32(a), Magnitude32(b), &r);
  return static_cast<int32_t>(a < 0 ? 0u - r : r);
}

uint32_t UDiv64By32(uint32_t hi, uint32_t lo, uint32_t d, uint32_t* remainder) {
  // Restoring division: the partial remainder (hi) stays below d, so its 33rd bit is the only
  // carry to watch when it shifts.
  for (int i = 0; i < 32; ++i) {
    const uint32_t carry = hi >> 31;
    hi = (hi << 1) | (lo >> 31);
    lo <<= 1;
    if (carry != 0 || hi >= d) {
      hi -= d;
      lo |= 1;
    }
  }
  if (remainder != nullptr) *remainder = hi;
  return lo;
}

uint64_t MulWide(uint32_t a, uint32_t b) { return static_cast<uint64_t>(a) * b; }

void MulFull64(uint64_t a, uint64_t b, uint64_t* high, uint64_t* low) {
  const uint32_t al = static_cast<uint32_t>(a), ah = static_cast<uint32_t>(a >> 32);
  const uint32_t bl = static_cast<uint32_t>(b), bh = static_cast<uint32_t>(b >> 32);
  const uint64_t ll = MulWide(al, bl), lh = MulWide(al, bh), hl = MulWide(ah, bl), hh = MulWide(ah, bh);
  const uint64_t mid = (ll >> 32) + static_cast<uint32_t>(lh) + static_cast<uint32_t>(hl);
  *low = (mid << 32) | static_cast<uint32_t>(ll);
  *high = hh + (lh >> 32) + (hl >> 32) + (mid >> 32);
}

int BitLength(uint32_t a) { return 32 - CountLeadingZeros32(a); }

uint64_t DivideSignificands(uint64_t a, uint64_t b) {
  // 59 quotient bits: the integer bit (a / b < 2) and 58 fraction bits. The partial remainder
  // stays below b < 2^63, so doubling it never overflows.
  uint64_t q = 0;
  for (int i = 0; i < 59; ++i) {
    q <<= 1;
    if (a >= b) {
      a -= b;
      q |= 1;
    }
    a <<= 1;
  }
  return (q << 5) | (a != 0 ? 1 : 0);
}

uint64_t MulHighSignificands(uint64_t a, uint64_t b) {
  const uint32_t al = static_cast<uint32_t>(a), ah = static_cast<uint32_t>(a >> 32);
  const uint32_t bl = static_cast<uint32_t>(b), bh = static_cast<uint32_t>(b >> 32);
  const uint64_t hl = MulWide(ah, bl), lh = MulWide(al, bh);
  const uint64_t mid_carry = ((hl & 0xFFFFFFFFu) + (lh & 0xFFFFFFFFu)) >> 32;
  return MulWide(ah, bh) + (hl >> 32) + (lh >> 32) + mid_carry;
}

uint64_t SqrtSignificand(uint64_t m) {
  // Digit by digit over the 128-bit radicand m * 2^64, two bits per step: the first 32 pairs
  // come from m, the rest are zeros. With m < 2^60 the remainder (at most twice the root) and
  // the trial value both stay within 64 bits.
  uint64_t root = 0, rem = 0;
  for (int i = 0; i < 64; ++i) {
    const uint64_t pair = i < 32 ? (m >> (62 - 2 * i)) & 3 : 0;
    rem = (rem << 2) | pair;
    const uint64_t trial = (root << 2) | 1;
    root <<= 1;
    if (rem >= trial) {
      rem -= trial;
      root |= 1;
    }
  }
  return root | (rem != 0 ? 1 : 0);
}

int64_t LongMul(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b));
}

int32_t LongCmp(int64_t a, int64_t b) { return a < b ? -1 : (a == b ? 0 : 1); }

int64_t LongDiv(int64_t a, int64_t b) {
  uint64_t r;
  const uint64_t q = ULongDiv(Magnitude64(a), Magnitude64(b), &r);
  return static_cast<int64_t>((a < 0) != (b < 0) ? 0u - q : q);
}

int64_t LongRem(int64_t a, int64_t b) {
  uint64_t r;
  ULongDiv(Magnitude64(a), Magnitude64(b), &r);
  return static_cast<int64_t>(a < 0 ? 0u - r : r);
}

int64_t LongShl(int64_t a, int32_t count) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) << (count & 63));
}

int64_t LongShr(int64_t a, int32_t count) { return a >> (count & 63); }

int64_t LongUshr(int64_t a, int32_t count) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) >> (count & 63));
}

}  // namespace mivo::arith
