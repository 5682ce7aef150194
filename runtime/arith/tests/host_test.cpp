// The portable routines against the reference vectors, natively (with the sanitizers).
#include <gtest/gtest.h>

#include <string>

#include "runtime/arith/int_math.h"
#include "runtime/arith/soft_float.h"
#include "runtime/arith/tests/vectors.h"

namespace mivo::arith {
namespace {

using vectors::OpId;

// Operands arrive as 32-bit words, low word first, so {1, 2} reads as 0x0000000200000001. The high
// word is widened before the shift because shifting a 32-bit value by 32 is undefined.
uint64_t W64(const uint32_t* w) { return w[0] | (static_cast<uint64_t>(w[1]) << 32); }
int64_t S64(const uint32_t* w) { return static_cast<int64_t>(W64(w)); }
int32_t S32(uint32_t w) { return static_cast<int32_t>(w); }
// The pair of overloads follows the routine's return type: a 64-bit result keeps all its bits,
// while a 32-bit one is zero-extended. An int result of -1 therefore becomes 0x00000000FFFFFFFF,
// with the high word clear.
uint64_t U(int64_t v) { return static_cast<uint64_t>(v); }
uint64_t U(int32_t v) { return static_cast<uint32_t>(v); }

// Calls the portable routine behind each entry. The one-instruction long operations exist only
// as ARM code; their C++ forms here just complete the table.
class PortableBackend : public vectors::Backend {
 public:
  // Each long or double operand takes two words, so a second one starts at a + 2. Float and double
  // results are returned as raw bit patterns, which keeps NaN bits and the sign of zero visible to
  // the comparison.
  uint64_t Run(OpId op, const uint32_t* a) override {
    switch (op) {
      case OpId::IntMath_div: return U(IntDiv(S32(a[0]), S32(a[1])));
      case OpId::IntMath_rem: return U(IntRem(S32(a[0]), S32(a[1])));
      case OpId::IntMath_udiv: return UDiv(a[0], a[1]);
      // The dividend is stored low word first but the routine takes the high word first, hence
      // a[1] before a[0]. The quotient fits 32 bits only when a[1] < a[2].
      case OpId::IntMath_udiv64by32: return UDiv64By32(a[1], a[0], a[2]);
      case OpId::IntMath_mulWide: return MulWide(a[0], a[1]);
      case OpId::IntMath_bitLength: return U(BitLength(a[0]));
      case OpId::IntMath_divideSignificands: return DivideSignificands(W64(a), W64(a + 2));
      case OpId::IntMath_mulHighSignificands: return MulHighSignificands(W64(a), W64(a + 2));
      case OpId::IntMath_sqrtSignificand: return SqrtSignificand(W64(a));
      // Unsigned arithmetic wraps on overflow as Java's long does; signed overflow would be
      // undefined in C++.
      case OpId::LongMath_add: return W64(a) + W64(a + 2);
      case OpId::LongMath_sub: return W64(a) - W64(a + 2);
      case OpId::LongMath_and: return W64(a) & W64(a + 2);
      case OpId::LongMath_or: return W64(a) | W64(a + 2);
      case OpId::LongMath_xor: return W64(a) ^ W64(a + 2);
      // MIN_VALUE negates to itself here.
      case OpId::LongMath_neg: return 0 - W64(a);
      case OpId::LongMath_mul: return U(LongMul(S64(a), S64(a + 2)));
      case OpId::LongMath_cmp: return U(LongCmp(S64(a), S64(a + 2)));
      case OpId::LongMath_div: return U(LongDiv(S64(a), S64(a + 2)));
      case OpId::LongMath_rem: return U(LongRem(S64(a), S64(a + 2)));
      // The count is the single word after the long. It may be negative: the shift routines mask
      // it with 63, so -1 shifts by 63.
      case OpId::LongMath_shl: return U(LongShl(S64(a), S32(a[2])));
      case OpId::LongMath_shr: return U(LongShr(S64(a), S32(a[2])));
      case OpId::LongMath_ushr: return U(LongUshr(S64(a), S32(a[2])));
      case OpId::SoftFloat_fadd: return FAdd(a[0], a[1]);
      case OpId::SoftFloat_fsub: return FSub(a[0], a[1]);
      case OpId::SoftFloat_fmul: return FMul(a[0], a[1]);
      case OpId::SoftFloat_fdiv: return FDiv(a[0], a[1]);
      case OpId::SoftFloat_frem: return FRem(a[0], a[1]);
      case OpId::SoftFloat_fneg: return FNeg(a[0]);
      case OpId::SoftFloat_fcmpl: return U(FCmpL(a[0], a[1]));
      case OpId::SoftFloat_fcmpg: return U(FCmpG(a[0], a[1]));
      case OpId::SoftFloat_dadd: return DAdd(W64(a), W64(a + 2));
      case OpId::SoftFloat_dsub: return DSub(W64(a), W64(a + 2));
      case OpId::SoftFloat_dmul: return DMul(W64(a), W64(a + 2));
      case OpId::SoftFloat_ddiv: return DDiv(W64(a), W64(a + 2));
      case OpId::SoftFloat_drem: return DRem(W64(a), W64(a + 2));
      case OpId::SoftFloat_dneg: return DNeg(W64(a));
      case OpId::SoftFloat_dcmpl: return U(DCmpL(W64(a), W64(a + 2)));
      case OpId::SoftFloat_dcmpg: return U(DCmpG(W64(a), W64(a + 2)));
      case OpId::SoftFloat_i2f: return I2F(S32(a[0]));
      case OpId::SoftFloat_i2d: return I2D(S32(a[0]));
      case OpId::SoftFloat_l2f: return L2F(S64(a));
      case OpId::SoftFloat_l2d: return L2D(S64(a));
      case OpId::SoftFloat_f2i: return U(F2I(a[0]));
      case OpId::SoftFloat_f2l: return U(F2L(a[0]));
      case OpId::SoftFloat_f2d: return F2D(a[0]);
      case OpId::SoftFloat_d2i: return U(D2I(W64(a)));
      case OpId::SoftFloat_d2l: return U(D2L(W64(a)));
      case OpId::SoftFloat_d2f: return D2F(W64(a));
      case OpId::kCount: break;
    }
    // ADD_FAILURE records the failure without leaving the function, so a value must still be
    // returned.
    ADD_FAILURE() << "no routine for op " << static_cast<int>(op);
    return 0;
  }

  // The portable division routines require a non-zero divisor; the zero test is the entries'.
  std::string RunFaulting(OpId, const uint32_t*) override { return ""; }
};

TEST(ArithPortable, KnownCases) {
  PortableBackend backend;
  EXPECT_EQ(vectors::CheckKnownCases(backend), 0);
}

TEST(ArithPortable, MatchesTheReferenceVectors) {
  // Index 0 is the program name, so the vector file has to be the first argument, ahead of any
  // gtest flags.
  const std::vector<std::string>& argv = ::testing::internal::GetArgvs();
  ASSERT_GE(argv.size(), 2u) << "usage: arith_host_test VECTOR_FILE";
  PortableBackend backend;
  const vectors::CheckResult result = vectors::CheckVectors(argv[1], backend);
  // A reported error ends the test here, before the counts are judged.
  ASSERT_EQ(result.error, "");
  EXPECT_EQ(result.failures, 0u);
  // An operation with no vectors would show zero failures, so each one must also have been checked
  // at least once.
  for (int i = 0; i < vectors::kOpCount; ++i) {
    EXPECT_GT(result.checked[i], 0u) << vectors::OpName(static_cast<OpId>(i));
  }
}

}  // namespace
}  // namespace mivo::arith
