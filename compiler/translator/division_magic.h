// Division by a constant through a multiply-high: the magic multiplier and shift that make
//   q = (mulhi(M, x) [+ x when d > 0 and M < 0] [- x when d < 0 and M > 0]) >> s, plus one
//       when that is negative,
// equal Java's x / d (truncating) for every x of the type. Both forms are compiled inline,
// the long one from 32-bit multiplies (LongDivisionControl: its shift and add or subtract).
#pragma once

#include <cstdint>

namespace mivo::compiler {

struct DivisionMagic {
  int32_t multiplier = 0;
  int shift = 0;
};

struct LongDivisionMagic {
  int64_t multiplier = 0;
  int shift = 0;
};

// For a divisor d with |d| >= 2 (MIN_VALUE included).
DivisionMagic SignedDivisionMagic(int32_t divisor);
LongDivisionMagic SignedLongDivisionMagic(int64_t divisor);

// The quotient the compiled sequence computes, step by step in C++ (what the unit test checks
// against x / d).
int32_t DivideByMagic(int32_t x, int32_t divisor, DivisionMagic magic);
int64_t DivideLongByMagic(int64_t x, int64_t divisor, LongDivisionMagic magic);

// The control word of the long sequence: the shift in bits 0-5, x added (bit 8) or subtracted
// (bit 9) after the multiply-high.
constexpr uint32_t kLongDivisionAdd = 0x100;
constexpr uint32_t kLongDivisionSubtract = 0x200;
uint32_t LongDivisionControl(int64_t divisor, LongDivisionMagic magic);

// How x / c and x % c are compiled for an int constant c; the translator and the scans that
// predict its code (fused groups, the weights of loop constants, calls that return) ask here.
enum class IntDivisorForm {
  kRoutine,         // 0: the division routine is called, and throws ArithmeticException
  kPlusOrMinusOne,  // x itself, its negation, or the remainder 0
  kPowerOfTwo,      // 2^1 .. 2^30: shifts
  kMagic,           // any other: the multiply-high by the magic number, no call
};
constexpr IntDivisorForm IntDivisorFormOf(uint32_t c) {
  if (c == 0) return IntDivisorForm::kRoutine;
  if (c == 1 || c == 0xFFFFFFFFu) return IntDivisorForm::kPlusOrMinusOne;
  if ((c & (c - 1)) == 0 && c <= 0x40000000u) return IntDivisorForm::kPowerOfTwo;
  return IntDivisorForm::kMagic;
}

// x % c for a magic divisor c = (2^a +- 1) * 2^b, c > 0, multiplies the quotient back by one
// shifted add (plus) or reverse subtract and a shift by b instead of by c (3, 5, 6, 7, 10, ...).
struct ShiftedMultiple {
  bool found = false;
  bool plus = false;  // 2^a + 1 (preferred where the odd part is both, 3)
  unsigned a = 0;
  unsigned b = 0;
};
constexpr ShiftedMultiple ShiftedMultipleOf(uint32_t c) {
  ShiftedMultiple m;
  if (static_cast<int32_t>(c) <= 0) return m;
  m.b = static_cast<unsigned>(__builtin_ctz(c));
  const uint32_t odd = c >> m.b;
  const bool plus = odd > 1 && ((odd - 1) & (odd - 2)) == 0;
  const bool minus = odd > 1 && (odd & (odd + 1)) == 0;
  if (!plus && !minus) return ShiftedMultiple{};
  m.found = true;
  m.plus = plus;
  m.a = static_cast<unsigned>(__builtin_ctz(plus ? odd - 1 : odd + 1));
  return m;
}

}  // namespace mivo::compiler
