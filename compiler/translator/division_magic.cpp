#include "compiler/translator/division_magic.h"

namespace mivo::compiler {
namespace {

// The smallest p >= W for which 2^p / |d| rounded up gives a multiplier exact over the whole
// range of a W-bit type (Granlund and Montgomery's bound, checked step by step in unsigned
// arithmetic of that width). *shift = p - W.
template <typename U>
U Magic(U divisor_bits, int* shift) {
  constexpr int kWidth = 8 * sizeof(U);
  const U top = U{1} << (kWidth - 1);
  const bool negative = (divisor_bits & top) != 0;
  U ad = negative ? U{0} - divisor_bits : divisor_bits;
  U t = top + (divisor_bits >> (kWidth - 1));
  U anc = t - 1 - t % ad;  // |nc|: the largest dividend whose remainder is |d| - 1
  int p = kWidth - 1;
  U q1 = top / anc, r1 = top - q1 * anc;
  U q2 = top / ad, r2 = top - q2 * ad;
  U delta = 0;
  do {
    ++p;
    q1 *= 2;
    r1 *= 2;
    if (r1 >= anc) {
      ++q1;
      r1 -= anc;
    }
    q2 *= 2;
    r2 *= 2;
    if (r2 >= ad) {
      ++q2;
      r2 -= ad;
    }
    delta = ad - r2;
  } while (q1 < delta || (q1 == delta && r1 == 0));
  *shift = p - kWidth;
  U m = q2 + 1;
  return negative ? U{0} - m : m;
}

// The high 64 bits of the signed 128-bit product of the magic number m and x, from 32-bit
// pieces as the compiled sequence forms them (Translator::LongDivideByConstant): SMULL reads
// m's low half as signed and UMLAL its high half as unsigned, and the sum is mended where
// that was wrong.
uint64_t MulHighSigned(int64_t m, int64_t x) {
  const uint64_t um = static_cast<uint64_t>(m), ux = static_cast<uint64_t>(x);
  const uint32_t ml = static_cast<uint32_t>(um), xl = static_cast<uint32_t>(ux);
  const int32_t mh = static_cast<int32_t>(um >> 32), xh = static_cast<int32_t>(ux >> 32);
  // UMULL, SMULL, ADDS, ADC: |w| < 2^63.
  const int64_t w = static_cast<int64_t>((uint64_t{xl} * ml) >> 32) + int64_t{xh} * static_cast<int32_t>(ml);
  // UMLAL: the carry word of w's low half plus xl x mh (unsigned).
  const uint64_t t = ((static_cast<uint64_t>(w) & 0xFFFFFFFFu) + uint64_t{xl} * static_cast<uint32_t>(mh)) >> 32;
  // ADDS, ADC, SMLAL.
  uint64_t high = static_cast<uint64_t>(w >> 32) + t + static_cast<uint64_t>(int64_t{xh} * mh);
  if (ml & 0x80000000u) high += static_cast<uint64_t>(int64_t{xh});
  if (mh < 0) high -= xl;
  return high;
}

}  // namespace

DivisionMagic SignedDivisionMagic(int32_t divisor) {
  DivisionMagic magic;
  magic.multiplier = static_cast<int32_t>(Magic<uint32_t>(static_cast<uint32_t>(divisor), &magic.shift));
  return magic;
}

LongDivisionMagic SignedLongDivisionMagic(int64_t divisor) {
  LongDivisionMagic magic;
  magic.multiplier = static_cast<int64_t>(Magic<uint64_t>(static_cast<uint64_t>(divisor), &magic.shift));
  return magic;
}

int32_t DivideByMagic(int32_t x, int32_t divisor, DivisionMagic magic) {
  int64_t product = int64_t{magic.multiplier} * int64_t{x};
  uint32_t q = static_cast<uint32_t>(static_cast<uint64_t>(product) >> 32);
  if (divisor > 0 && magic.multiplier < 0) q += static_cast<uint32_t>(x);
  if (divisor < 0 && magic.multiplier > 0) q -= static_cast<uint32_t>(x);
  int32_t shifted = static_cast<int32_t>(q) >> magic.shift;
  return static_cast<int32_t>(static_cast<uint32_t>(shifted) + (static_cast<uint32_t>(shifted) >> 31));
}

int64_t DivideLongByMagic(int64_t x, int64_t divisor, LongDivisionMagic magic) {
  uint64_t q = MulHighSigned(magic.multiplier, x);
  uint32_t control = LongDivisionControl(divisor, magic);
  if (control & kLongDivisionAdd) q += static_cast<uint64_t>(x);
  if (control & kLongDivisionSubtract) q -= static_cast<uint64_t>(x);
  int64_t shifted = static_cast<int64_t>(q) >> magic.shift;
  return static_cast<int64_t>(static_cast<uint64_t>(shifted) + (static_cast<uint64_t>(shifted) >> 63));
}

uint32_t LongDivisionControl(int64_t divisor, LongDivisionMagic magic) {
  uint32_t control = static_cast<uint32_t>(magic.shift);
  if (divisor > 0 && magic.multiplier < 0) control |= kLongDivisionAdd;
  if (divisor < 0 && magic.multiplier > 0) control |= kLongDivisionSubtract;
  return control;
}

}  // namespace mivo::compiler
