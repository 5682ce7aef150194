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

}  // namespace mivo::compiler
