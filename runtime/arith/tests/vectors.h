// Checks the arithmetic routines against the reference vectors of ArithVectors.java, through a
// backend: the portable routines on the host, the compiled-code entries under qemu-arm.
#pragma once

#include <cstdint>
#include <string>

namespace mivo::arith::vectors {

// Every routine the vectors cover; the names are the compiled-code entry symbols.
#define MIVO_ARITH_VECTOR_OPS(X)                                                              \
  X(IntMath_div) X(IntMath_rem) X(IntMath_udiv) X(IntMath_udiv64by32) X(IntMath_mulWide)        \
  X(IntMath_bitLength) X(IntMath_divideSignificands) X(IntMath_mulHighSignificands)             \
  X(IntMath_sqrtSignificand)                                                                    \
  X(LongMath_add) X(LongMath_sub) X(LongMath_and) X(LongMath_or) X(LongMath_xor) X(LongMath_neg) \
  X(LongMath_mul) X(LongMath_cmp) X(LongMath_div) X(LongMath_rem) X(LongMath_shl)               \
  X(LongMath_shr) X(LongMath_ushr)                                                              \
  X(SoftFloat_fadd) X(SoftFloat_fsub) X(SoftFloat_fmul) X(SoftFloat_fdiv) X(SoftFloat_frem)     \
  X(SoftFloat_fneg) X(SoftFloat_fcmpl) X(SoftFloat_fcmpg)                                       \
  X(SoftFloat_dadd) X(SoftFloat_dsub) X(SoftFloat_dmul) X(SoftFloat_ddiv) X(SoftFloat_drem)     \
  X(SoftFloat_dneg) X(SoftFloat_dcmpl) X(SoftFloat_dcmpg)                                       \
  X(SoftFloat_i2f) X(SoftFloat_i2d) X(SoftFloat_l2f) X(SoftFloat_l2d) X(SoftFloat_f2i)          \
  X(SoftFloat_f2l) X(SoftFloat_f2d) X(SoftFloat_d2i) X(SoftFloat_d2l) X(SoftFloat_d2f)

enum class OpId {
#define MIVO_ARITH_OP_ID(name) name,
  MIVO_ARITH_VECTOR_OPS(MIVO_ARITH_OP_ID)
#undef MIVO_ARITH_OP_ID
  kCount
};
constexpr int kOpCount = static_cast<int>(OpId::kCount);

const char* OpName(OpId op);

class Backend {
 public:
  virtual ~Backend() = default;
  // Runs the routine on its argument words (the compiled-code layout); answers r0 | r1 << 32.
  virtual uint64_t Run(OpId op, const uint32_t* args) = 0;
  // A division with a zero divisor: answers an empty string when the arithmetic fault was
  // raised at the caller, else what went wrong.
  virtual std::string RunFaulting(OpId op, const uint32_t* args) = 0;
};

struct CheckResult {
  std::string error;              // unreadable or malformed vector file
  uint64_t failures = 0;          // wrong results (the first few are printed)
  uint64_t checked[kOpCount] = {};  // records checked per routine
};

CheckResult CheckVectors(const std::string& path, Backend& backend);

// Runs the table of named cases (the mended underflow and signed-zero results, and the classic
// edge cases) on the backend; answers the number of wrong results, each printed.
int CheckKnownCases(Backend& backend);

}  // namespace mivo::arith::vectors
