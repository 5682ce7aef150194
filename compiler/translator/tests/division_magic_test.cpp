// The magic numbers of division by a constant: the quotient the compiled sequence computes
// (DivideByMagic mirrors it step by step) equals C++'s truncating x / d for every divisor of
// interest over the dividends where such sequences go wrong (the extremes, multiples of d and
// their neighbours) and a seeded spread of others.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <vector>

#include "compiler/translator/division_magic.h"

namespace mivo::compiler {
namespace {

// Divisor lists drive the quotient tests: for each divisor the multiplier and shift are computed
// once, the shift's range is asserted, and then each dividend built for it goes through both the
// mirrored sequence and C++'s own division. The lists leave out 0, 1 and -1, so x / d stays
// defined even when x is the minimum value. The int half widens to 64 bits to avoid overflow,
// while the long half relies on wrapping unsigned arithmetic. The remaining tests pin known magic
// numbers, the choice of divisor form and the shifted rebuild of a divisor.
std::vector<int32_t> Divisors() {
  std::vector<int32_t> out;
  for (int32_t d = -1000; d <= 1000; ++d) {
    if (d < -1 || d > 1) out.push_back(d);
  }
  for (int k = 10; k <= 31; ++k) {
    int64_t p = int64_t{1} << k;
    // The 64-bit p lets k = 31 be formed without overflow: 2^31 - 1, -2^31 + 1 and -2^31 pass the
    // range test below, while 2^31, 2^31 + 1 and -2^31 - 1 are dropped.
    for (int64_t v : {p - 1, p, p + 1, -p + 1, -p, -p - 1}) {
      if (v >= INT_MIN && v <= INT_MAX) out.push_back(static_cast<int32_t>(v));
    }
  }
  for (int32_t v : {INT_MAX, INT_MIN, INT_MIN + 1, 641, 6700417, 1000000007, -1000000007}) out.push_back(v);
  std::mt19937 random(20261212);
  for (int i = 0; i < 2000; ++i) {
    int32_t v = static_cast<int32_t>(random());
    if (v < -1 || v > 1) out.push_back(v);
  }
  return out;
}

std::vector<int32_t> Dividends(int32_t d, std::mt19937& random) {
  std::vector<int32_t> out = {0, 1, -1, 2, -2, INT_MAX, INT_MIN, INT_MAX - 1, INT_MIN + 1, d,
                              static_cast<int32_t>(0u - static_cast<uint32_t>(d))};
  // Widening before the negation makes INT_MIN give 2^31 instead of overflowing.
  int64_t ad = d < 0 ? -int64_t{d} : int64_t{d};
  // INT_MAX / ad is the largest quotient that fits: for d = 7 it is 306783378, whose multiple
  // 2147483646 has INT_MAX as its upper neighbour.
  for (int64_t q : {int64_t{1}, int64_t{2}, int64_t{7}, INT_MAX / ad, INT_MAX / ad - 1}) {
    for (int64_t base : {q * ad, -q * ad}) {
      for (int delta = -1; delta <= 1; ++delta) {
        int64_t v = base + delta;
        if (v >= INT_MIN && v <= INT_MAX) out.push_back(static_cast<int32_t>(v));
      }
    }
  }
  for (int i = 0; i < 64; ++i) out.push_back(static_cast<int32_t>(random()));
  return out;
}

TEST(DivisionMagicTest, QuotientEqualsTruncatingDivisionForEveryDivisorOfInterest) {
  std::mt19937 random(7);
  for (int32_t d : Divisors()) {
    DivisionMagic magic = SignedDivisionMagic(d);
    ASSERT_GE(magic.shift, 0) << d;
    // The int sequence shifts a 32-bit value, so a count of 32 or more would be undefined; the
    // assertion stops the test before such a count is used.
    ASSERT_LT(magic.shift, 32) << d;
    for (int32_t x : Dividends(d, random)) {
      ASSERT_EQ(DivideByMagic(x, d, magic), x / d) << x << " / " << d;
    }
  }
}

TEST(DivisionMagicTest, KnownMagicNumbers) {
  // Published values: 3 -> 0x55555556 >> 0, 7 -> 0x92492493 >> 2, 10 -> 0x66666667 >> 2,
  // -5 -> 0x99999999 >> 1 (the multiplier of -d is minus that of d when it fits).
  struct Case { int32_t d; uint32_t m; int s; };
  // For 3 the multiplier is (2^32 + 2) / 3 = 1431655766: 7 times it, divided by 2^32 and rounded
  // down, is 2, which is 7 / 3 without a further shift.
  for (Case c : {Case{3, 0x55555556u, 0}, Case{7, 0x92492493u, 2}, Case{10, 0x66666667u, 2},
                 Case{-5, 0x99999999u, 1}}) {
    DivisionMagic magic = SignedDivisionMagic(c.d);
    EXPECT_EQ(static_cast<uint32_t>(magic.multiplier), c.m) << c.d;
    EXPECT_EQ(magic.shift, c.s) << c.d;
  }
}

std::vector<int64_t> LongDivisors() {
  std::vector<int64_t> out;
  for (int64_t d = -1000; d <= 1000; ++d) {
    if (d < -1 || d > 1) out.push_back(d);
  }
  for (int k = 10; k <= 63; ++k) {
    uint64_t p = uint64_t{1} << k;
    // Unsigned wrapping keeps all six values representable, so no range filter is needed: at k =
    // 63, p becomes LLONG_MIN and both p - 1 and 0 - p - 1 become LLONG_MAX.
    for (uint64_t v : {p - 1, p, p + 1, 0 - p + 1, 0 - p, 0 - p - 1}) out.push_back(static_cast<int64_t>(v));
  }
  for (int64_t v : std::initializer_list<int64_t>{LLONG_MAX, LLONG_MIN, LLONG_MIN + 1, 1000000007, -1000000007,
                    10000000000, INT_MAX, INT_MIN, 6700417}) {
    out.push_back(v);
  }
  std::mt19937_64 random(20261213);
  for (int i = 0; i < 2000; ++i) {
    // The varying shift spreads the divisors over many magnitudes; a shift of 59 leaves only -16
    // to 15, so 0, 1 and -1 can turn up and must be filtered out.
    int64_t v = static_cast<int64_t>(random()) >> (random() % 60);
    if (v < -1 || v > 1) out.push_back(v);
  }
  return out;
}

std::vector<int64_t> LongDividends(int64_t d, std::mt19937_64& random) {
  std::vector<int64_t> out = {0, 1, -1, 2, -2, LLONG_MAX, LLONG_MIN, LLONG_MAX - 1, LLONG_MIN + 1, d,
                              static_cast<int64_t>(0 - static_cast<uint64_t>(d)), INT_MAX, INT_MIN};
  uint64_t ad = d < 0 ? 0 - static_cast<uint64_t>(d) : static_cast<uint64_t>(d);
  for (uint64_t q : {uint64_t{1}, uint64_t{2}, uint64_t{7}, uint64_t{LLONG_MAX} / ad, uint64_t{LLONG_MAX} / ad - 1}) {
    for (uint64_t base : {q * ad, 0 - q * ad}) {
      // Products such as 7 * ad may wrap for a large divisor. The result is then no longer near
      // that multiple but is still a valid dividend, since the expected quotient is computed from
      // the wrapped value itself.
      for (int64_t delta = -1; delta <= 1; ++delta) out.push_back(static_cast<int64_t>(base + static_cast<uint64_t>(delta)));
    }
  }
  for (int i = 0; i < 64; ++i) out.push_back(static_cast<int64_t>(random()) >> (random() % 64));
  return out;
}

TEST(DivisionMagicTest, LongQuotientEqualsTruncatingDivisionForEveryDivisorOfInterest) {
  std::mt19937_64 random(7);
  for (int64_t d : LongDivisors()) {
    LongDivisionMagic magic = SignedLongDivisionMagic(d);
    ASSERT_GE(magic.shift, 0) << d;
    ASSERT_LT(magic.shift, 64) << d;
    for (int64_t x : LongDividends(d, random)) {
      ASSERT_EQ(DivideLongByMagic(x, d, magic), x / d) << x << " / " << d;
    }
  }
}

TEST(DivisionMagicTest, KnownLongMagicNumbers) {
  struct Case { int64_t d; uint64_t m; int s; };
  for (Case c : {Case{3, 0x5555555555555556u, 0}, Case{5, 0x6666666666666667u, 1}, Case{7, 0x4924924924924925u, 1},
                 Case{10, 0x6666666666666667u, 2}}) {
    LongDivisionMagic magic = SignedLongDivisionMagic(c.d);
    EXPECT_EQ(static_cast<uint64_t>(magic.multiplier), c.m) << c.d;
    EXPECT_EQ(magic.shift, c.s) << c.d;
  }
}

// Which form an int divisor takes: the edges of each form.
TEST(DivisionMagicTest, IntDivisorForms) {
  // Divisors are given as bit patterns: 0xFFFFFFFE is -2, which takes the magic form although 2 is
  // a power of two, and so does 0x80000000 despite its single set bit.
  const struct {
    uint32_t c;
    IntDivisorForm form;
  } cases[] = {
      {0, IntDivisorForm::kRoutine},        {1, IntDivisorForm::kPlusOrMinusOne},
      {0xFFFFFFFFu, IntDivisorForm::kPlusOrMinusOne}, {2, IntDivisorForm::kPowerOfTwo},
      {0x40000000u, IntDivisorForm::kPowerOfTwo},     {0x80000000u, IntDivisorForm::kMagic},
      {3, IntDivisorForm::kMagic},          {0xFFFFFFFEu, IntDivisorForm::kMagic},
      {0x7FFFFFFFu, IntDivisorForm::kMagic}, {0xC0000000u, IntDivisorForm::kMagic},
  };
  for (const auto& c : cases) EXPECT_EQ(IntDivisorFormOf(c.c), c.form) << c.c;
}

// A remainder's shifted multiply-back rebuilds exactly c, and is found for every c of the form
// (2^a +- 1) * 2^b (3 taken as 2 + 1) and for no other.
TEST(DivisionMagicTest, ShiftedMultipleRebuildsTheDivisor) {
  for (uint32_t c = 1; c <= 100000; ++c) {
    const ShiftedMultiple m = ShiftedMultipleOf(c);
    const uint32_t odd = c >> __builtin_ctz(c);
    bool expected = false;
    // The a > 1 condition keeps 2^1 - 1 = 1 out, so powers of two, whose odd part is 1, are
    // expected not to be found.
    for (unsigned a = 1; a < 31; ++a) expected |= odd == (1u << a) + 1 || (a > 1 && odd == (1u << a) - 1);
    ASSERT_EQ(m.found, expected) << c;
    if (!m.found) continue;
    // Adding 0u - 1u wraps to a subtraction of one: 28 is (2^3 - 1) << 2, and 12 is (2 + 1) << 2.
    ASSERT_EQ((((1u << m.a) + (m.plus ? 1u : 0u - 1u)) << m.b), c) << c;
    if (odd == 3) EXPECT_TRUE(m.plus);
  }
  for (uint32_t c : {0u, 0x80000000u, 0xFFFFFFFDu, 0xFFFFFFFAu}) EXPECT_FALSE(ShiftedMultipleOf(c).found) << c;
  EXPECT_TRUE(ShiftedMultipleOf(0x7FFFFFFFu).found);
  EXPECT_TRUE(ShiftedMultipleOf(0x60000000u).found);
}

}  // namespace
}  // namespace mivo::compiler
