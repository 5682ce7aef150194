/*
 * Replays recorded arithmetic inputs through a Backend and compares each answer with the recorded
 * one, and runs a table of hand-picked edge cases the same way. A vector file is a magic word
 * followed by groups of fixed-width records, and one record holds the operands and results of
 * several routines. CheckVectors walks the groups and uses kLayouts to find each routine's words
 * in a record. It replaces NaN answers by the bits the routines promise, and sends records with a
 * zero divisor to RunFaulting instead of Run. CheckKnownCases needs no file and compares exact
 * bits.
 */
#include "runtime/arith/tests/vectors.h"

#include <cstdio>
#include <vector>

namespace mivo::arith::vectors {
namespace {

// ReadFile loads words in the host's byte order, so the four letters match this value only on a
// little-endian host.
constexpr uint32_t kMagic = 0x3156414D;  // "MAV1"
// The limit applies per routine in CheckVectors, so one broken routine cannot crowd out the
// failures of another. CheckKnownCases prints every failure.
constexpr int kMaxPrintedFailures = 20;

// How a NaN result is judged: Java leaves NaN bits open, the routines fix them (soft_float.h).
enum class NaNRule {
  // Integer results need this rule even when the operand was a float: the -1 of a comparison is
  // 0xFFFFFFFF, which read as a float would pass for a NaN.
  kNone,             // the result is never NaN: compare exactly
  kFloatAdd,         // the first NaN operand unchanged, else canonical
  kFloatSub,         // as add with b's sign inverted
  kFloatCanonical,
  kFloatNeg,         // the operand with its sign inverted
  kDoubleAdd,
  kDoubleSub,
  kDoubleCanonical,
  kDoubleNeg,
  kWidenToDouble,    // canonical double NaN with the float's sign
  kNarrowToFloat,    // canonical float NaN with the double's sign
};

// Maps one routine onto the words of its group's records. For LongMath_div the operands are words
// 0 to 3, the quotient is words 19 and 20, and word 23 is the zero-divisor flag; LongMath_rem
// shares the operands and the flag but takes its result from words 21 and 22.
struct Layout {
  OpId op;
  uint32_t group;
  uint8_t args[4];  // record words passed as argument words r0..r3
  uint8_t arg_count;
  uint8_t result;   // record word of the expected result (low word first)
  uint8_t result_words;
  NaNRule nan;
  int8_t fault_word;  // record word that is 1 when the divisor is zero, or -1
};

// Group ids and record layouts written by ArithVectors.java.
enum Group : uint32_t {
  // The ids are stored in the vector file and also index kGroupWidth, so a new group goes just
  // before kGroupEnd and the order of the others stays as it is.
  kIntDivision = 1, kLongOps, kLongShifts, kFloatOps, kDoubleOps, kFromInt, kFromLong,
  kFromFloat, kFromDouble, kUnsignedInt, kUDiv64By32, kDivideSignificands, kSqrtSignificand,
  kMulHighSignificands, kGroupEnd
};
// Words per record, in the order of Group. Id 0 is not a group; its zero width is never used as a
// divisor because CheckVectors rejects that id first.
constexpr uint32_t kGroupWidth[kGroupEnd] = {0, 5, 24, 9, 10, 18, 4, 5, 6, 6, 6, 4, 6, 4, 6};

// Indexed by OpId, so the rows must follow the order of MIVO_ARITH_VECTOR_OPS. CheckVectors
// verifies this before it reads the file; a row left out at the end would be zero-filled and name
// IntMath_div, which the same test catches.
const Layout kLayouts[kOpCount] = {
    {OpId::IntMath_div, kIntDivision, {0, 1}, 2, 2, 1, NaNRule::kNone, 4},
    {OpId::IntMath_rem, kIntDivision, {0, 1}, 2, 3, 1, NaNRule::kNone, 4},
    {OpId::IntMath_udiv, kUnsignedInt, {0, 1}, 2, 2, 1, NaNRule::kNone, -1},
    {OpId::IntMath_udiv64by32, kUDiv64By32, {0, 1, 2}, 3, 3, 1, NaNRule::kNone, -1},
    {OpId::IntMath_mulWide, kUnsignedInt, {0, 1}, 2, 3, 2, NaNRule::kNone, -1},
    {OpId::IntMath_bitLength, kUnsignedInt, {0}, 1, 5, 1, NaNRule::kNone, -1},
    {OpId::IntMath_divideSignificands, kDivideSignificands, {0, 1, 2, 3}, 4, 4, 2, NaNRule::kNone, -1},
    {OpId::IntMath_mulHighSignificands, kMulHighSignificands, {0, 1, 2, 3}, 4, 4, 2, NaNRule::kNone, -1},
    {OpId::IntMath_sqrtSignificand, kSqrtSignificand, {0, 1}, 2, 2, 2, NaNRule::kNone, -1},
    {OpId::LongMath_add, kLongOps, {0, 1, 2, 3}, 4, 4, 2, NaNRule::kNone, -1},
    {OpId::LongMath_sub, kLongOps, {0, 1, 2, 3}, 4, 6, 2, NaNRule::kNone, -1},
    {OpId::LongMath_and, kLongOps, {0, 1, 2, 3}, 4, 8, 2, NaNRule::kNone, -1},
    {OpId::LongMath_or, kLongOps, {0, 1, 2, 3}, 4, 10, 2, NaNRule::kNone, -1},
    {OpId::LongMath_xor, kLongOps, {0, 1, 2, 3}, 4, 12, 2, NaNRule::kNone, -1},
    {OpId::LongMath_neg, kLongOps, {0, 1}, 2, 14, 2, NaNRule::kNone, -1},
    {OpId::LongMath_mul, kLongOps, {0, 1, 2, 3}, 4, 16, 2, NaNRule::kNone, -1},
    {OpId::LongMath_cmp, kLongOps, {0, 1, 2, 3}, 4, 18, 1, NaNRule::kNone, -1},
    {OpId::LongMath_div, kLongOps, {0, 1, 2, 3}, 4, 19, 2, NaNRule::kNone, 23},
    {OpId::LongMath_rem, kLongOps, {0, 1, 2, 3}, 4, 21, 2, NaNRule::kNone, 23},
    {OpId::LongMath_shl, kLongShifts, {0, 1, 2}, 3, 3, 2, NaNRule::kNone, -1},
    {OpId::LongMath_shr, kLongShifts, {0, 1, 2}, 3, 5, 2, NaNRule::kNone, -1},
    {OpId::LongMath_ushr, kLongShifts, {0, 1, 2}, 3, 7, 2, NaNRule::kNone, -1},
    {OpId::SoftFloat_fadd, kFloatOps, {0, 1}, 2, 2, 1, NaNRule::kFloatAdd, -1},
    {OpId::SoftFloat_fsub, kFloatOps, {0, 1}, 2, 3, 1, NaNRule::kFloatSub, -1},
    {OpId::SoftFloat_fmul, kFloatOps, {0, 1}, 2, 4, 1, NaNRule::kFloatCanonical, -1},
    {OpId::SoftFloat_fdiv, kFloatOps, {0, 1}, 2, 5, 1, NaNRule::kFloatCanonical, -1},
    {OpId::SoftFloat_frem, kFloatOps, {0, 1}, 2, 6, 1, NaNRule::kFloatCanonical, -1},
    {OpId::SoftFloat_fneg, kFloatOps, {0}, 1, 7, 1, NaNRule::kFloatNeg, -1},
    {OpId::SoftFloat_fcmpl, kFloatOps, {0, 1}, 2, 8, 1, NaNRule::kNone, -1},
    {OpId::SoftFloat_fcmpg, kFloatOps, {0, 1}, 2, 9, 1, NaNRule::kNone, -1},
    {OpId::SoftFloat_dadd, kDoubleOps, {0, 1, 2, 3}, 4, 4, 2, NaNRule::kDoubleAdd, -1},
    {OpId::SoftFloat_dsub, kDoubleOps, {0, 1, 2, 3}, 4, 6, 2, NaNRule::kDoubleSub, -1},
    {OpId::SoftFloat_dmul, kDoubleOps, {0, 1, 2, 3}, 4, 8, 2, NaNRule::kDoubleCanonical, -1},
    {OpId::SoftFloat_ddiv, kDoubleOps, {0, 1, 2, 3}, 4, 10, 2, NaNRule::kDoubleCanonical, -1},
    {OpId::SoftFloat_drem, kDoubleOps, {0, 1, 2, 3}, 4, 12, 2, NaNRule::kDoubleCanonical, -1},
    {OpId::SoftFloat_dneg, kDoubleOps, {0, 1}, 2, 14, 2, NaNRule::kDoubleNeg, -1},
    {OpId::SoftFloat_dcmpl, kDoubleOps, {0, 1, 2, 3}, 4, 16, 1, NaNRule::kNone, -1},
    {OpId::SoftFloat_dcmpg, kDoubleOps, {0, 1, 2, 3}, 4, 17, 1, NaNRule::kNone, -1},
    {OpId::SoftFloat_i2f, kFromInt, {0}, 1, 1, 1, NaNRule::kNone, -1},
    {OpId::SoftFloat_i2d, kFromInt, {0}, 1, 2, 2, NaNRule::kNone, -1},
    {OpId::SoftFloat_l2f, kFromLong, {0, 1}, 2, 2, 1, NaNRule::kNone, -1},
    {OpId::SoftFloat_l2d, kFromLong, {0, 1}, 2, 3, 2, NaNRule::kNone, -1},
    {OpId::SoftFloat_f2i, kFromFloat, {0}, 1, 1, 1, NaNRule::kNone, -1},
    {OpId::SoftFloat_f2l, kFromFloat, {0}, 1, 2, 2, NaNRule::kNone, -1},
    {OpId::SoftFloat_f2d, kFromFloat, {0}, 1, 4, 2, NaNRule::kWidenToDouble, -1},
    {OpId::SoftFloat_d2i, kFromDouble, {0, 1}, 2, 2, 1, NaNRule::kNone, -1},
    {OpId::SoftFloat_d2l, kFromDouble, {0, 1}, 2, 3, 2, NaNRule::kNone, -1},
    {OpId::SoftFloat_d2f, kFromDouble, {0, 1}, 2, 5, 1, NaNRule::kNarrowToFloat, -1},
};

// Built from the same macro as OpId, so names and ids cannot drift apart, unlike the hand-ordered
// kLayouts.
const char* const kNames[kOpCount] = {
#define MIVO_ARITH_OP_NAME(name) #name,
    MIVO_ARITH_VECTOR_OPS(MIVO_ARITH_OP_NAME)
#undef MIVO_ARITH_OP_NAME
};

// With the sign bit cleared, infinity is 0x7F800000, and a larger pattern has a full exponent and
// a nonzero fraction, which is a NaN. 0xFFC00001 becomes 0x7FC00001 and counts; 0xFF800000, minus
// infinity, does not.
bool IsFloatNaN(uint32_t x) { return (x & 0x7FFFFFFFu) > 0x7F800000u; }
bool IsDoubleNaN(uint64_t x) { return (x & ~(uint64_t{1} << 63)) > 0x7FF0000000000000u; }
// Joins two record or argument words, low word first, the order in which Run's answer packs r0 and
// r1.
uint64_t Word64(const uint32_t* w) { return w[0] | (static_cast<uint64_t>(w[1]) << 32); }

// The expected result when the reference JVM answered NaN.
uint64_t ExpectedNaN(NaNRule rule, const uint32_t* a, uint64_t reference) {
  // The argument words in `a` are laid out as the routine receives them, so a double's sign sits
  // in the odd word: a[1] for the first operand, a[3] for the second.
  constexpr uint32_t kFloatSign = 0x80000000u;
  constexpr uint64_t kDoubleSign = uint64_t{1} << 63;
  switch (rule) {
    case NaNRule::kNone:
      return reference;
    case NaNRule::kFloatAdd:
    case NaNRule::kFloatSub:
      // The first operand wins when both are NaN, so the order of these two tests is part of the
      // rule. For 1 - 0x7FC00001 the first test fails and the second gives 0xFFC00001.
      if (IsFloatNaN(a[0])) return a[0];
      if (IsFloatNaN(a[1])) return rule == NaNRule::kFloatSub ? a[1] ^ kFloatSign : a[1];
      // Neither operand is a NaN, as in infinity minus infinity, so there is no payload to pass
      // on.
      return 0x7FC00000u;
    case NaNRule::kFloatCanonical:
      return 0x7FC00000u;
    case NaNRule::kFloatNeg:
      return a[0] ^ kFloatSign;
    case NaNRule::kDoubleAdd:
    case NaNRule::kDoubleSub:
      if (IsDoubleNaN(Word64(a))) return Word64(a);
      if (IsDoubleNaN(Word64(a + 2))) {
        return rule == NaNRule::kDoubleSub ? Word64(a + 2) ^ kDoubleSign : Word64(a + 2);
      }
      return 0x7FF8000000000000u;
    case NaNRule::kDoubleCanonical:
      return 0x7FF8000000000000u;
    case NaNRule::kDoubleNeg:
      return Word64(a) ^ kDoubleSign;
    case NaNRule::kWidenToDouble:
      // The sign moves from bit 31 to bit 63 and the payload is dropped: 0xFFC00001 widens to
      // 0xFFF8000000000000.
      return 0x7FF8000000000000u | (static_cast<uint64_t>(a[0] & kFloatSign) << 32);
    case NaNRule::kNarrowToFloat:
      // a[1] is the double's high word, so its top bit already stands where the float's sign
      // belongs.
      return 0x7FC00000u | (a[1] & kFloatSign);
  }
  // Reached only by a value that is none of the enumerators; each case above returns by itself.
  return reference;
}

// The rule also tells how wide the result is. Narrowing is judged as a float although its operand
// is a double, and widening falls to the default and is judged as a double.
bool ResultIsNaN(NaNRule rule, uint64_t value) {
  switch (rule) {
    case NaNRule::kNone:
      return false;
    case NaNRule::kFloatAdd:
    case NaNRule::kFloatSub:
    case NaNRule::kFloatCanonical:
    case NaNRule::kFloatNeg:
    case NaNRule::kNarrowToFloat:
      return IsFloatNaN(static_cast<uint32_t>(value));
    default:
      return IsDoubleNaN(value);
  }
}

// A non-empty note replaces the value comparison, since a division that should have faulted has no
// expected value. Only the argument words the routine takes are printed, low word of a pair first.
void PrintFailure(OpId op, const Layout& layout, const uint32_t* args, uint64_t expected,
                  uint64_t got, const std::string& note) {
  std::printf("  %s(", kNames[static_cast<int>(op)]);
  for (int k = 0; k < layout.arg_count; ++k) std::printf("%s0x%08x", k ? ", " : "", args[k]);
  if (!note.empty()) {
    std::printf("): %s\n", note.c_str());
  } else {
    std::printf(") = 0x%016llx, expected 0x%016llx\n", static_cast<unsigned long long>(got),
                static_cast<unsigned long long>(expected));
  }
}

// Fails on a size that is not a multiple of four and on a short read. An ftell error gives -1,
// which leaves the vector empty and the answer false. An empty file succeeds with no words, so the
// caller has to test for that.
bool ReadFile(const std::string& path, std::vector<uint32_t>* words) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  std::fseek(f, 0, SEEK_END);
  const long size = std::ftell(f);
  std::fseek(f, 0, SEEK_SET);
  words->resize(size > 0 ? static_cast<size_t>(size) / 4 : 0);
  const bool ok = size >= 0 && size % 4 == 0 &&
                  std::fread(words->data(), 4, words->size(), f) == words->size();
  std::fclose(f);
  return ok;
}

// One-word results are stored zero-extended in `expected`, and argument words left out of an
// initializer are zero.
struct KnownCase {
  const char* what;
  OpId op;
  uint32_t args[4];
  uint64_t expected;
};

constexpr uint32_t Lo(uint64_t x) { return static_cast<uint32_t>(x); }
constexpr uint32_t Hi(uint64_t x) { return static_cast<uint32_t>(x >> 32); }
// Spells a 64-bit value as two argument words, low first, so that D(1) fills two slots with 1 and
// 0. It expands to a comma-separated pair and therefore only works inside a braced list.
#define D(x) Lo(x), Hi(x)

constexpr uint64_t kMinLong = uint64_t{1} << 63;
constexpr uint32_t kNegOne = 0xFFFFFFFFu;

// The tie cases follow from the encodings. 0x3690000000000000 has exponent field 0x369, that is
// 873 - 1023 = -150, so it is 2^-150, half of the smallest float 2^-149, and goes to even zero.
// 0x3698000000000000 is three quarters of that smallest float and rounds up to it. Long shift
// counts use their low six bits, so 64 shifts by 0 and 100 by 36.
const KnownCase kKnownCases[] = {
    // Results below the smallest subnormal round to nearest, ties to even; they never flush.
    {"d2f 1.5*2^-150 -> smallest subnormal", OpId::SoftFloat_d2f, {D(0x3698000000000000)}, 0x00000001},
    {"d2f just above 2^-150", OpId::SoftFloat_d2f, {D(0x3690000000000001)}, 0x00000001},
    {"d2f 2^-150 is a tie: even zero", OpId::SoftFloat_d2f, {D(0x3690000000000000)}, 0x00000000},
    {"d2f -1.5*2^-150", OpId::SoftFloat_d2f, {D(0xB698000000000000)}, 0x80000001},
    {"fmul 2^-75 * 1.5*2^-75", OpId::SoftFloat_fmul, {0x1A000000, 0x1A400000}, 0x00000001},
    {"fmul 2^-75 * -2^-75 (tie)", OpId::SoftFloat_fmul, {0x1A000000, 0x9A000000}, 0x80000000},
    {"fdiv smallest / 1.5", OpId::SoftFloat_fdiv, {0x00000001, 0x3FC00000}, 0x00000001},
    {"fdiv smallest / 2 (tie)", OpId::SoftFloat_fdiv, {0x00000001, 0x40000000}, 0x00000000},
    {"dmul 2^-538 * 1.5*2^-537", OpId::SoftFloat_dmul, {D(0x1E50000000000000), D(0x1E68000000000000)}, 1},
    {"ddiv smallest / 1.5", OpId::SoftFloat_ddiv, {D(1), D(0x3FF8000000000000)}, 1},
    {"ddiv -smallest / 2 (tie)", OpId::SoftFloat_ddiv, {D(0x8000000000000001), D(0x4000000000000000)}, kMinLong},
    // Signed zeros of sums and differences.
    {"fadd -0 + -0", OpId::SoftFloat_fadd, {0x80000000, 0x80000000}, 0x80000000},
    {"fsub -0 - +0", OpId::SoftFloat_fsub, {0x80000000, 0x00000000}, 0x80000000},
    {"fadd -0 + +0", OpId::SoftFloat_fadd, {0x80000000, 0x00000000}, 0x00000000},
    {"fsub 1 - 1", OpId::SoftFloat_fsub, {0x3F800000, 0x3F800000}, 0x00000000},
    {"dadd -0 + -0", OpId::SoftFloat_dadd, {D(kMinLong), D(kMinLong)}, kMinLong},
    {"dsub -0 - +0", OpId::SoftFloat_dsub, {D(kMinLong), D(0)}, kMinLong},
    {"dsub -1 - -1", OpId::SoftFloat_dsub, {D(0xBFF0000000000000), D(0xBFF0000000000000)}, 0},
    // Classic cases.
    {"0.1f + 0.2f", OpId::SoftFloat_fadd, {0x3DCCCCCD, 0x3E4CCCCD}, 0x3E99999A},
    {"0.1 + 0.2", OpId::SoftFloat_dadd, {D(0x3FB999999999999A), D(0x3FC999999999999A)}, 0x3FD3333333333334},
    {"1e38f * 10f", OpId::SoftFloat_fmul, {0x7E967699, 0x41200000}, 0x7F800000},
    {"-1e38f * 10f", OpId::SoftFloat_fmul, {0xFE967699, 0x41200000}, 0xFF800000},
    {"-1f / 0f", OpId::SoftFloat_fdiv, {0xBF800000, 0x00000000}, 0xFF800000},
    {"0f / 0f", OpId::SoftFloat_fdiv, {0x00000000, 0x00000000}, 0x7FC00000},
    {"(int) NaN", OpId::SoftFloat_f2i, {0x7FC00000}, 0},
    {"(int) 3e9", OpId::SoftFloat_d2i, {D(0x41E65A0BC0000000)}, 0x7FFFFFFF},
    {"(long) -1e19", OpId::SoftFloat_d2l, {D(0xC3E158E460913D00)}, kMinLong},
    {"(int) -0.9", OpId::SoftFloat_d2i, {D(0xBFECCCCCCCCCCCCD)}, 0},
    {"(float) 16777217", OpId::SoftFloat_i2f, {16777217}, 0x4B800000},
    {"(float) 16777219", OpId::SoftFloat_i2f, {16777219}, 0x4B800002},
    {"5.5 % 2", OpId::SoftFloat_drem, {D(0x4016000000000000), D(0x4000000000000000)}, 0x3FF8000000000000},
    {"-5.5 % 2", OpId::SoftFloat_drem, {D(0xC016000000000000), D(0x4000000000000000)}, 0xBFF8000000000000},
    {"1 % infinity", OpId::SoftFloat_drem, {D(0x3FF0000000000000), D(0x7FF0000000000000)}, 0x3FF0000000000000},
    {"infinity % 1", OpId::SoftFloat_drem, {D(0x7FF0000000000000), D(0x3FF0000000000000)}, 0x7FF8000000000000},
    {"1 % 0", OpId::SoftFloat_drem, {D(0x3FF0000000000000), D(0)}, 0x7FF8000000000000},
    {"fcmpl NaN, 1", OpId::SoftFloat_fcmpl, {0x7FC00000, 0x3F800000}, kNegOne},
    {"fcmpg NaN, 1", OpId::SoftFloat_fcmpg, {0x7FC00000, 0x3F800000}, 1},
    {"dcmpl -0, 0", OpId::SoftFloat_dcmpl, {D(kMinLong), D(0)}, 0},
    {"-(NaN) keeps the payload", OpId::SoftFloat_fneg, {0x7FC00001}, 0xFFC00001},
    {"-7 / 2", OpId::IntMath_div, {static_cast<uint32_t>(-7), 2}, 0xFFFFFFFD},
    {"-7 % 2", OpId::IntMath_rem, {static_cast<uint32_t>(-7), 2}, kNegOne},
    {"7 % -2", OpId::IntMath_rem, {7, static_cast<uint32_t>(-2)}, 1},
    {"MIN / -1", OpId::IntMath_div, {0x80000000, kNegOne}, 0x80000000},
    {"MIN % -1", OpId::IntMath_rem, {0x80000000, kNegOne}, 0},
    {"Long.MIN / -1", OpId::LongMath_div, {D(kMinLong), D(~uint64_t{0})}, kMinLong},
    {"Long.MIN % -1", OpId::LongMath_rem, {D(kMinLong), D(~uint64_t{0})}, 0},
    {"(2^63-1) / (2^33+1)", OpId::LongMath_div, {D(0x7FFFFFFFFFFFFFFF), D(0x200000001)}, 0x3FFFFFFF},
    {"1L << 64", OpId::LongMath_shl, {D(1), 64}, 1},
    {"-1L >>> 63", OpId::LongMath_ushr, {D(~uint64_t{0}), 63}, 1},
    {"-1L >> 100", OpId::LongMath_shr, {D(~uint64_t{0}), 100}, ~uint64_t{0}},
};
#undef D

}  // namespace

// No NaN rule is applied here, so a case with a NaN result must list the exact bits it expects.
int CheckKnownCases(Backend& backend) {
  int failures = 0;
  for (const KnownCase& c : kKnownCases) {
    const Layout& layout = kLayouts[static_cast<int>(c.op)];
    // Run always answers two registers; for a one-word result r1 carries no meaning and must not
    // decide the comparison.
    const uint64_t mask = layout.result_words == 2 ? ~uint64_t{0} : 0xFFFFFFFFu;
    const uint64_t got = backend.Run(c.op, c.args) & mask;
    if (got != c.expected) {
      ++failures;
      std::printf("  %s: ", c.what);
      PrintFailure(c.op, layout, c.args, c.expected, got, "");
    }
  }
  return failures;
}

const char* OpName(OpId op) { return kNames[static_cast<int>(op)]; }

// Problems with the layout table or the file end the run with `error` set, while wrong results are
// only counted. Counts gathered before a malformed group stay in the result, so callers must look
// at `error` first.
CheckResult CheckVectors(const std::string& path, Backend& backend) {
  CheckResult result;
  for (int i = 0; i < kOpCount; ++i) {
    if (kLayouts[i].op != static_cast<OpId>(i)) {
      result.error = std::string("layout table out of order at ") + kNames[i];
      return result;
    }
  }
  std::vector<uint32_t> words;
  // The order matters: words[0] may be read only once the file is known to hold at least one word.
  if (!ReadFile(path, &words) || words.empty() || words[0] != kMagic) {
    result.error = "cannot read the vector file " + path;
    return result;
  }
  int printed[kOpCount] = {};
  size_t at = 1;
  while (at < words.size()) {
    if (words.size() - at < 3) {
      result.error = "truncated group header";
      return result;
    }
    const uint32_t group = words[at], width = words[at + 1], count = words[at + 2];
    at += 3;
    // The id is checked before it indexes kGroupWidth, and the width must match before it divides.
    // Dividing the remaining words by the width, instead of multiplying count by width, keeps a
    // huge count from wrapping around: with 48 words left and width 24, a count of 3 is refused
    // because 48 / 24 is 2.
    if (group == 0 || group >= kGroupEnd || width != kGroupWidth[group] ||
        (words.size() - at) / width < count) {
      result.error = "malformed group " + std::to_string(group);
      return result;
    }
    // `at` advances with the records, so after the last one it stands on the next group header, or
    // at the end of the file.
    for (uint32_t r = 0; r < count; ++r, at += width) {
      const uint32_t* record = &words[at];
      // One record serves every routine of its group; a kLongOps record checks add through rem on
      // the same operands.
      for (int i = 0; i < kOpCount; ++i) {
        const Layout& layout = kLayouts[i];
        if (layout.group != group) continue;
        const OpId op = static_cast<OpId>(i);
        uint32_t args[4] = {};
        for (int k = 0; k < layout.arg_count; ++k) args[k] = record[layout.args[k]];
        // Counted before the fault branch, so zero-divisor records are included.
        ++result.checked[i];
        // The record's result words are not looked at when the flag is set; only the fault itself
        // is judged.
        if (layout.fault_word >= 0 && record[layout.fault_word] != 0) {
          const std::string problem = backend.RunFaulting(op, args);
          if (!problem.empty()) {
            ++result.failures;
            if (printed[i]++ < kMaxPrintedFailures) PrintFailure(op, layout, args, 0, 0, problem);
          }
          continue;
        }
        uint64_t expected = record[layout.result];
        uint64_t mask = 0xFFFFFFFFu;
        if (layout.result_words == 2) {
          expected = Word64(record + layout.result);
          mask = ~uint64_t{0};
        }
        // The test is on the reference answer, not on the backend's. A backend that returns a
        // number where NaN is due still fails, and so does one that returns a NaN with the wrong
        // bits.
        if (ResultIsNaN(layout.nan, expected)) expected = ExpectedNaN(layout.nan, args, expected);
        const uint64_t got = backend.Run(op, args) & mask;
        if (got != expected) {
          ++result.failures;
          if (printed[i]++ < kMaxPrintedFailures) PrintFailure(op, layout, args, expected, got, "");
        }
      }
    }
  }
  return result;
}

}  // namespace mivo::arith::vectors
