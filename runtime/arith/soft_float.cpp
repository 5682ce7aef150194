#include "runtime/arith/soft_float.h"

#include "runtime/arith/int_math.h"

namespace mivo::arith {
namespace {

// The two formats differ only in these constants; every operation below is written once.
struct Float {
  using Bits = uint32_t;
  static constexpr int kWidth = 32;
  static constexpr int kFractionBits = 23;
  static constexpr int32_t kExponentMax = 0xFF;  // the exponent field of infinities and NaNs
  static constexpr int32_t kBias = 127;
  static constexpr Bits kCanonicalNaN = kFloatCanonicalNaN;
};

struct Double {
  using Bits = uint64_t;
  static constexpr int kWidth = 64;
  static constexpr int kFractionBits = 52;
  static constexpr int32_t kExponentMax = 0x7FF;
  static constexpr int32_t kBias = 1023;
  static constexpr Bits kCanonicalNaN = kDoubleCanonicalNaN;
};

template <class F>
constexpr typename F::Bits kSign = typename F::Bits{1} << (F::kWidth - 1);
template <class F>
constexpr typename F::Bits kInfinity = static_cast<typename F::Bits>(F::kExponentMax) << F::kFractionBits;
template <class F>
constexpr typename F::Bits kFractionMask = (typename F::Bits{1} << F::kFractionBits) - 1;

enum class Kind { kZero, kFinite, kInfinity, kNaN };

template <class F>
Kind Classify(typename F::Bits x) {
  const typename F::Bits magnitude = x & ~kSign<F>;
  if (magnitude == 0) return Kind::kZero;
  if (magnitude < kInfinity<F>) return Kind::kFinite;
  return magnitude == kInfinity<F> ? Kind::kInfinity : Kind::kNaN;
}

template <class F>
bool IsNegative(typename F::Bits x) {
  return (x & kSign<F>) != 0;
}

// Working form of a finite non-zero value: value = sig * 2^(exp - 62) with sig in [2^62, 2^63).
// The bits below the format's precision carry guard bits and, in bit 0, a sticky bit: when a
// step drops non-zero bits it sets bit 0, so the kept value stays odd and strictly between the
// same rounding boundaries as the exact one (boundaries are even: at least two guard bits).
struct Unpacked {
  bool negative;
  int32_t exp;
  uint64_t sig;
};

constexpr int kSigTop = 62;

// Shift right, setting bit 0 when a non-zero bit falls off.
uint64_t ShiftRightSticky(uint64_t x, int32_t count) {
  if (count == 0) return x;
  if (count >= 64) return x != 0 ? 1 : 0;
  return (x >> count) | ((x << (64 - count)) != 0 ? 1 : 0);
}

// Brings a non-zero sig whose top bit is at most 62 up to bit 62.
void Normalize(uint64_t* sig, int32_t* exp) {
  const int shift = CountLeadingZeros64(*sig) - 1;
  *sig <<= shift;
  *exp -= shift;
}

template <class F>
Unpacked Unpack(typename F::Bits x) {
  const int32_t field = static_cast<int32_t>((x >> F::kFractionBits) & F::kExponentMax);
  Unpacked u;
  u.negative = IsNegative<F>(x);
  u.sig = static_cast<uint64_t>(x & kFractionMask<F>) << (kSigTop - F::kFractionBits);
  if (field == 0) {  // subnormal: no hidden bit, the smallest exponent
    u.exp = 1 - F::kBias;
    Normalize(&u.sig, &u.exp);
  } else {
    u.sig |= uint64_t{1} << kSigTop;
    u.exp = field - F::kBias;
  }
  return u;
}

template <class F>
typename F::Bits SignOf(bool negative) {
  return negative ? kSign<F> : 0;
}

// Rounds sig * 2^(exp - 62) (sig in [2^62, 2^63), sticky in bit 0) to the format, to nearest with
// ties to even. Below the normal range the rounding point moves up with the exponent, so a tiny
// value rounds to a subnormal, to the smallest subnormal (above half of it) or to zero.
template <class F>
typename F::Bits RoundPack(bool negative, int32_t exp, uint64_t sig) {
  using Bits = typename F::Bits;
  const Bits sign = SignOf<F>(negative);
  int32_t field = exp + F::kBias;
  if (field >= F::kExponentMax) return sign | kInfinity<F>;
  int32_t shift = kSigTop - F::kFractionBits;
  if (field <= 0) {
    shift += 1 - field;
    field = 0;
  }
  uint64_t q = 0;
  if (shift < 64) {  // at 64 and beyond the value is below half the smallest subnormal
    q = sig >> shift;
    const uint64_t rest = sig & ((uint64_t{1} << shift) - 1);
    const uint64_t half = uint64_t{1} << (shift - 1);
    if (rest > half || (rest == half && (q & 1) != 0)) ++q;
  }
  if (field == 0) return sign | static_cast<Bits>(q);  // q = 2^23 (2^52) reads as the smallest normal
  // q holds the hidden bit; adding it to field - 1 also carries a rounding overflow (q = 2^24).
  const uint64_t bits = (static_cast<uint64_t>(field - 1) << F::kFractionBits) + q;
  if ((bits >> F::kFractionBits) >= static_cast<uint64_t>(F::kExponentMax)) return sign | kInfinity<F>;
  return sign | static_cast<Bits>(bits);
}

// The product of two working significands x, y in [2^62, 2^63): x * y / 2^62 in [2^62, 2^64),
// sticky in bit 0. A float significand has 24 bits, so one 32 x 32 multiply gives it exactly.
template <class F>
uint64_t MultiplySignificands(uint64_t x, uint64_t y) {
  uint64_t high, low;
  MulFull64(x, y, &high, &low);
  return (high << 2) | (low >> 62) | ((low << 2) != 0 ? 1 : 0);
}

constexpr int kFloatSigShift = kSigTop - Float::kFractionBits;  // 24 significant bits below

template <>
uint64_t MultiplySignificands<Float>(uint64_t x, uint64_t y) {
  return MulWide(static_cast<uint32_t>(x >> kFloatSigShift), static_cast<uint32_t>(y >> kFloatSigShift))
         << (2 * kFloatSigShift - kSigTop);
}

// The quotient of two working significands: x / y in (1/2, 2) as a word scaled by 2^63, sticky in
// bit 0. A float takes one 64/32 division: 31 quotient bits leave guard bits to spare.
template <class F>
uint64_t DivideWorkingSignificands(uint64_t x, uint64_t y) {
  return DivideSignificands(x, y);
}

template <>
uint64_t DivideWorkingSignificands<Float>(uint64_t x, uint64_t y) {
  const uint32_t a = static_cast<uint32_t>(x >> kFloatSigShift);
  const uint32_t b = static_cast<uint32_t>(y >> kFloatSigShift);
  uint32_t rem;
  const uint32_t q = UDiv64By32(a >> 1, a << 31, b, &rem);  // a * 2^31 / b, a / 2 < b
  return (static_cast<uint64_t>(q) << 32) | (rem != 0 ? 1 : 0);
}

template <class F>
typename F::Bits Add(typename F::Bits a, typename F::Bits b) {
  const Kind ka = Classify<F>(a), kb = Classify<F>(b);
  if (ka == Kind::kNaN) return a;
  if (kb == Kind::kNaN) return b;
  if (ka == Kind::kInfinity) {
    return kb == Kind::kInfinity && IsNegative<F>(a) != IsNegative<F>(b) ? F::kCanonicalNaN : a;
  }
  if (kb == Kind::kInfinity) return b;
  if (ka == Kind::kZero) return kb == Kind::kZero ? (a & b) : b;  // -0 only for -0 + -0
  if (kb == Kind::kZero) return a;
  Unpacked x = Unpack<F>(a), y = Unpack<F>(b);
  if (x.exp < y.exp || (x.exp == y.exp && x.sig < y.sig)) {
    const Unpacked t = x;
    x = y;
    y = t;
  }
  const uint64_t y_sig = ShiftRightSticky(y.sig, x.exp - y.exp);
  if (x.negative == y.negative) {
    uint64_t sum = x.sig + y_sig;
    if ((sum >> 63) != 0) {
      sum = ShiftRightSticky(sum, 1);
      ++x.exp;
    }
    return RoundPack<F>(x.negative, x.exp, sum);
  }
  uint64_t difference = x.sig - y_sig;
  if (difference == 0) return 0;  // an exact zero difference is +0
  Normalize(&difference, &x.exp);
  return RoundPack<F>(x.negative, x.exp, difference);
}

template <class F>
typename F::Bits Mul(typename F::Bits a, typename F::Bits b) {
  const Kind ka = Classify<F>(a), kb = Classify<F>(b);
  const bool negative = IsNegative<F>(a) != IsNegative<F>(b);
  if (ka == Kind::kNaN || kb == Kind::kNaN) return F::kCanonicalNaN;
  if (ka == Kind::kInfinity || kb == Kind::kInfinity) {
    if (ka == Kind::kZero || kb == Kind::kZero) return F::kCanonicalNaN;
    return SignOf<F>(negative) | kInfinity<F>;
  }
  if (ka == Kind::kZero || kb == Kind::kZero) return SignOf<F>(negative);
  const Unpacked x = Unpack<F>(a), y = Unpack<F>(b);
  uint64_t sig = MultiplySignificands<F>(x.sig, y.sig);
  int32_t exp = x.exp + y.exp;
  if ((sig >> 63) != 0) {
    sig = ShiftRightSticky(sig, 1);
    ++exp;
  }
  return RoundPack<F>(negative, exp, sig);
}

template <class F>
typename F::Bits Div(typename F::Bits a, typename F::Bits b) {
  const Kind ka = Classify<F>(a), kb = Classify<F>(b);
  const bool negative = IsNegative<F>(a) != IsNegative<F>(b);
  if (ka == Kind::kNaN || kb == Kind::kNaN) return F::kCanonicalNaN;
  if (ka == Kind::kInfinity) {
    return kb == Kind::kInfinity ? F::kCanonicalNaN : SignOf<F>(negative) | kInfinity<F>;
  }
  if (kb == Kind::kZero) {
    return ka == Kind::kZero ? F::kCanonicalNaN : SignOf<F>(negative) | kInfinity<F>;
  }
  if (ka == Kind::kZero || kb == Kind::kInfinity) return SignOf<F>(negative);
  const Unpacked x = Unpack<F>(a), y = Unpack<F>(b);
  uint64_t sig = DivideWorkingSignificands<F>(x.sig, y.sig);
  int32_t exp = x.exp - y.exp - 1;
  if ((sig >> 63) != 0) {
    sig = ShiftRightSticky(sig, 1);
    ++exp;
  }
  return RoundPack<F>(negative, exp, sig);
}

template <class F>
typename F::Bits Rem(typename F::Bits a, typename F::Bits b) {
  const Kind ka = Classify<F>(a), kb = Classify<F>(b);
  if (ka == Kind::kNaN || kb == Kind::kNaN || ka == Kind::kInfinity || kb == Kind::kZero) {
    return F::kCanonicalNaN;
  }
  if (kb == Kind::kInfinity || ka == Kind::kZero) return a;
  const Unpacked x = Unpack<F>(a), y = Unpack<F>(b);
  if (x.exp < y.exp || (x.exp == y.exp && x.sig < y.sig)) return a;
  // Shift and subtract from the dividend's exponent down to the divisor's; the partial
  // remainder stays below y.sig < 2^63, so doubling it cannot overflow. The result is exact.
  uint64_t r = x.sig;
  for (int32_t n = x.exp - y.exp;; --n) {
    if (r >= y.sig) r -= y.sig;
    if (n == 0) break;
    r <<= 1;
  }
  if (r == 0) return SignOf<F>(x.negative);
  int32_t exp = y.exp;
  Normalize(&r, &exp);
  return RoundPack<F>(x.negative, exp, r);
}

template <class F>
int32_t Compare(typename F::Bits a, typename F::Bits b, int32_t nan_result) {
  if (Classify<F>(a) == Kind::kNaN || Classify<F>(b) == Kind::kNaN) return nan_result;
  const typename F::Bits ma = a & ~kSign<F>, mb = b & ~kSign<F>;
  if (ma == 0 && mb == 0) return 0;  // +0 == -0
  const bool na = IsNegative<F>(a), nb = IsNegative<F>(b);
  if (na != nb) return na ? -1 : 1;
  if (ma == mb) return 0;
  return (ma < mb) != na ? -1 : 1;
}

template <class F>
typename F::Bits FromInteger(bool negative, uint64_t magnitude) {
  if (magnitude == 0) return 0;
  int32_t exp = 62;
  uint64_t sig = magnitude;
  if ((sig >> 63) != 0) {
    sig = ShiftRightSticky(sig, 1);
    exp = 63;
  } else {
    Normalize(&sig, &exp);
  }
  return RoundPack<F>(negative, exp, sig);
}

// Truncation to a signed integer of `bits` bits (32 or 64), saturating.
template <class F>
int64_t ToInteger(typename F::Bits x, int bits) {
  const int64_t max = bits == 64 ? INT64_MAX : INT32_MAX;
  const int64_t min = bits == 64 ? INT64_MIN : INT32_MIN;
  switch (Classify<F>(x)) {
    case Kind::kNaN:
    case Kind::kZero:
      return 0;
    case Kind::kInfinity:
      return IsNegative<F>(x) ? min : max;
    case Kind::kFinite:
      break;
  }
  const Unpacked u = Unpack<F>(x);
  if (u.exp < 0) return 0;
  if (u.exp >= bits - 1) return u.negative ? min : max;  // -2^(bits-1) itself saturates to min
  const uint64_t magnitude = u.sig >> (kSigTop - u.exp);
  return static_cast<int64_t>(u.negative ? 0u - magnitude : magnitude);
}

template <class From, class To>
typename To::Bits Convert(typename From::Bits x) {
  const typename To::Bits sign = SignOf<To>(IsNegative<From>(x));
  switch (Classify<From>(x)) {
    case Kind::kNaN:
      return sign | To::kCanonicalNaN;
    case Kind::kInfinity:
      return sign | kInfinity<To>;
    case Kind::kZero:
      return sign;
    case Kind::kFinite:
      break;
  }
  const Unpacked u = Unpack<From>(x);
  return RoundPack<To>(u.negative, u.exp, u.sig);
}

uint64_t Magnitude(int64_t x) { return x < 0 ? 0u - static_cast<uint64_t>(x) : static_cast<uint64_t>(x); }

}  // namespace

uint32_t FAdd(uint32_t a, uint32_t b) { return Add<Float>(a, b); }
uint32_t FSub(uint32_t a, uint32_t b) { return Add<Float>(a, b ^ kSign<Float>); }
uint32_t FMul(uint32_t a, uint32_t b) { return Mul<Float>(a, b); }
uint32_t FDiv(uint32_t a, uint32_t b) { return Div<Float>(a, b); }
uint32_t FRem(uint32_t a, uint32_t b) { return Rem<Float>(a, b); }
uint32_t FNeg(uint32_t a) { return a ^ kSign<Float>; }

uint64_t DAdd(uint64_t a, uint64_t b) { return Add<Double>(a, b); }
uint64_t DSub(uint64_t a, uint64_t b) { return Add<Double>(a, b ^ kSign<Double>); }
uint64_t DMul(uint64_t a, uint64_t b) { return Mul<Double>(a, b); }
uint64_t DDiv(uint64_t a, uint64_t b) { return Div<Double>(a, b); }
uint64_t DRem(uint64_t a, uint64_t b) { return Rem<Double>(a, b); }
uint64_t DNeg(uint64_t a) { return a ^ kSign<Double>; }

int32_t FCmpL(uint32_t a, uint32_t b) { return Compare<Float>(a, b, -1); }
int32_t FCmpG(uint32_t a, uint32_t b) { return Compare<Float>(a, b, 1); }
int32_t DCmpL(uint64_t a, uint64_t b) { return Compare<Double>(a, b, -1); }
int32_t DCmpG(uint64_t a, uint64_t b) { return Compare<Double>(a, b, 1); }

uint32_t I2F(int32_t a) { return FromInteger<Float>(a < 0, Magnitude(a)); }
uint32_t L2F(int64_t a) { return FromInteger<Float>(a < 0, Magnitude(a)); }
uint64_t I2D(int32_t a) { return FromInteger<Double>(a < 0, Magnitude(a)); }
uint64_t L2D(int64_t a) { return FromInteger<Double>(a < 0, Magnitude(a)); }
uint64_t F2D(uint32_t a) { return Convert<Float, Double>(a); }
uint32_t D2F(uint64_t a) { return Convert<Double, Float>(a); }

int32_t F2I(uint32_t a) { return static_cast<int32_t>(ToInteger<Float>(a, 32)); }
int64_t F2L(uint32_t a) { return ToInteger<Float>(a, 64); }
int32_t D2I(uint64_t a) { return static_cast<int32_t>(ToInteger<Double>(a, 32)); }
int64_t D2L(uint64_t a) { return ToInteger<Double>(a, 64); }

}  // namespace mivo::arith
