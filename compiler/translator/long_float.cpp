// The long, float and double instructions: the inline long forms, long division by a constant,
// the arithmetic routines' calls and the float and double results used again.
#include <algorithm>

#include "compiler/translator/division_magic.h"
#include "compiler/translator/instruction_support.h"
#include "compiler/translator/opcode_kinds.h"
#include "compiler/translator/translator.h"
#include "records/object.h"

namespace mivo::compiler {

using namespace arm;

namespace {

// A 64-bit operation on a register pair: first (setting the flags) on the low words, second
// (reading the carry) on the high words.
Status PairOp(ArmEmitter& e, Opcode first, Opcode second, int lo_reg, int hi_reg, uint32_t lo_operand,
              uint32_t hi_operand) {
  COMPILER_TRY(e.Op(WithFlags(first), lo_reg, lo_reg, lo_operand));
  return e.Op(second, hi_reg, hi_reg, hi_operand);
}

}  // namespace

// The long and float family's own steps.
struct LongFloatFamily : FamilySteps {
  using FamilySteps::FamilySteps;
  // fmul or dmul by the constant 2.0 (either operand): the other operand twice, for an add
  // (x + x is x * 2 to the bit, also for zeros, infinities and overflow; a NaN stays a NaN).
  bool TimesTwoAsAdd(int words);
  bool LongConstant(int slot) const;  // slot and slot + 1 hold a long constant other than -1..1
  Status LongDivideByConstant(int op);
  Status LongMultiplyHigh(uint64_t m, uint32_t control);
  Status LongQuotient(int q_lo, int q_hi, unsigned s);
  Status LongRemainder(uint32_t lo, uint32_t hi);
  Status LongInline(int op);  // the IsInlineLongOp operations without a call
};

Status Translator::ReusedInstruction(const loader::BytecodeInstruction& in, size_t k) {
  const ReusedValues::Value& v = reused_.values[reused_.value[k]];
  const int type = v.wide ? kSlotDouble : kSlotFloat;
  if (reused_.role[k] == ReusedValues::kConsumer) {
    // The scan proved the operands just pushed to be what the producer read; they were only
    // pushed (loads and constants emit nothing until used), so dropping them costs nothing.
    stack_.Drop(v.wide ? 4 : 2);
    return LoadLocal(type, v.local);
  }
  COMPILER_TRY(Instruction(in));
  COMPILER_TRY(StoreLocal(type, v.local));
  return LoadLocal(type, v.local);
}

bool LongFloatFamily::TimesTwoAsAdd(int words) {
  auto two = [&](int base) {
    // 2.0f, and the high word of 2.0 (its low word is 0).
    const Slot& high = t.stack_[base + words - 1];
    return high.kind == kConstant && static_cast<uint32_t>(high.value) == 0x40000000u &&
           (words == 1 || (t.stack_[base].kind == kConstant && t.stack_[base].value == 0));
  };
  // The other operand is copied: a local or a scratch register may stand in two slots, a home
  // may not (it belongs to one slot).
  auto copyable = [&](int base) {
    for (int w = 0; w < words; ++w) {
      const int kind = t.stack_[base + w].kind;
      if (kind != kInLocal && kind != kInScratch && kind != kConstant) return false;
    }
    return true;
  };
  const int a = t.stack_.depth() - 2 * words, b = t.stack_.depth() - words;
  int constant = -1, other = -1;
  if (two(b) && copyable(a)) {
    constant = b, other = a;
  } else if (two(a) && copyable(b)) {
    constant = a, other = b;
  } else {
    return false;
  }
  for (int w = 0; w < words; ++w) t.stack_[constant + w] = t.stack_[other + w];
  return true;
}

bool LongFloatFamily::LongConstant(int slot) const {
  const Slot& low = t.stack_[slot];
  const Slot& high = t.stack_[slot + 1];
  if (low.kind != kConstant || high.kind != kConstant) return false;
  int64_t c = static_cast<int64_t>(uint64_t{static_cast<uint32_t>(high.value)} << 32 | static_cast<uint32_t>(low.value));
  return c < -1 || c > 1;
}

// The long, float and double instructions: long division by a constant and the IsInlineLongOp
// operations written out, every other one a call of its arithmetic routine (fmul and dmul by
// 2.0 as an add).
Status Translator::LongFloatInstruction(int op) {
  const RoutineCall& call = kRoutineCalls.of[op];
  LongFloatFamily family(*this);
  if ((op == kOp_ldiv || op == kOp_lrem) && family.LongConstant(stack_.depth() - 2)) return family.LongDivideByConstant(op);
  if (IsInlineLongOp(op)) return family.LongInline(op);
  if (call.routine < 0) return Status::Error("bytecode not translated");
  int routine = call.routine;
  if ((op == kOp_fmul || op == kOp_dmul) && family.TimesTwoAsAdd(call.words / 2)) routine = op == kOp_fmul ? kFloatAdd : kDoubleAdd;
  return CallRoutine(routines_.arith[routine], call.words, call.result, true);
}

// n / c and n % c for a long constant c other than 0, 1 and -1, inline: n in r0 (low) and r1
// (high) as for a call, r2, r3, ip and lr for the work. The quotient is the signed
// multiply-high of n by the divisor's magic number M (division_magic.h), then n added or
// subtracted as the magic number asks (LongMultiplyHigh), the 64-bit value shifted right
// arithmetically and one added when it is negative (LongQuotient). The remainder is n - q x c
// (LongRemainder). Nothing here throws, allocates or calls.
Status LongFloatFamily::LongDivideByConstant(int op) {
  const Slot& low = t.stack_.Peek(1);
  const Slot& high = t.stack_.Peek(0);
  const uint32_t lo = static_cast<uint32_t>(low.value), hi = static_cast<uint32_t>(high.value);
  const int64_t divisor = static_cast<int64_t>(uint64_t{hi} << 32 | lo);
  const LongDivisionMagic magic = SignedLongDivisionMagic(divisor);
  const bool remainder = op == kOp_lrem;
  t.stack_.Drop(2);
  int live = 0;
  COMPILER_TRY(t.PrepareCall(2, &live));
  // At most 34 instructions and 4 literals (one more of each to load lr again): in one piece,
  // the pool after them.
  COMPILER_TRY(t.emitter_.EnsureRoom(4 * (t.lr_flag_ ? 40 : 38)));
  COMPILER_TRY(LongMultiplyHigh(static_cast<uint64_t>(magic.multiplier), LongDivisionControl(divisor, magic)));
  // The quotient into r1:r0, or r3:ip for the remainder.
  if (remainder) {
    COMPILER_TRY(LongQuotient(ip, r3, static_cast<unsigned>(magic.shift)));
    COMPILER_TRY(LongRemainder(lo, hi));
  } else {
    COMPILER_TRY(LongQuotient(r0, r1, static_cast<unsigned>(magic.shift)));
  }
  COMPILER_TRY(t.ReloadFlagRegister());
  t.stack_.TruncateTo(live);
  t.BindResult(kSlotLong);
  return Status::Ok();
}

// The multiply-high of n (r1:r0) by M into r3:ip, from four 32-bit products with M's halves as
// constants:
//   W = hi32(nl x ml) + nh x ml          signed, |W| < 2^63          (UMULL, SMULL, ADDS, ADC)
//   T = hi32(lo32(W) + nl x mh)          unsigned                     (UMLAL)
//   mulhi = nh x mh + hi32(W) + T                                     (ADDS, ADC, SMLAL)
// SMULL reads ml as signed and UMLAL reads mh as unsigned; where a half's top bit says
// otherwise, adding nh or subtracting nl mends the sum. Then n is added or subtracted as
// `control` (LongDivisionControl) says.
Status LongFloatFamily::LongMultiplyHigh(uint64_t m, uint32_t control) {
  const uint32_t ml = static_cast<uint32_t>(m), mh = static_cast<uint32_t>(m >> 32);
  COMPILER_TRY(t.emitter_.LoadConstant(r2, ml));
  COMPILER_TRY(t.emitter_.MultiplyLong(LongMultiply::kUnsigned, ip, lr, r0, r2));
  COMPILER_TRY(t.emitter_.MultiplyLong(LongMultiply::kSigned, r2, r3, r1, r2));
  COMPILER_TRY(t.emitter_.Op(WithFlags(kAdd), lr, lr, RegisterOperand(r2)));
  COMPILER_TRY(t.emitter_.OpImmediate(kAdc, r3, r3, 0));
  COMPILER_TRY(t.emitter_.LoadConstant(r2, mh));
  COMPILER_TRY(t.emitter_.OpImmediate(kMov, ip, 0, 0));
  COMPILER_TRY(t.emitter_.MultiplyLong(LongMultiply::kUnsignedAccumulate, lr, ip, r0, r2));
  COMPILER_TRY(t.emitter_.Op(WithFlags(kAdd), ip, ip, RegisterOperand(r3)));
  COMPILER_TRY(t.Shifted(r3, r3, kAsr, 31));
  COMPILER_TRY(t.emitter_.OpImmediate(kAdc, r3, r3, 0));
  COMPILER_TRY(t.emitter_.MultiplyLong(LongMultiply::kSignedAccumulate, ip, r3, r1, r2));
  if (ml & 0x80000000u) {  // SMULL took ml - 2^32: plus nh
    COMPILER_TRY(PairOp(t.emitter_, kAdd, kAdc, ip, r3, RegisterOperand(r1), ShiftedByConstant(r1, kAsr, 31)));
  }
  const bool minus_low = (mh & 0x80000000u) != 0;  // UMLAL took mh + 2^32: minus nl
  if (control & kLongDivisionAdd) {
    if (minus_low) return t.emitter_.Op(kAdd, r3, r3, RegisterOperand(r1));  // + n - nl
    return PairOp(t.emitter_, kAdd, kAdc, ip, r3, RegisterOperand(r0), RegisterOperand(r1));
  }
  if (minus_low) COMPILER_TRY(t.emitter_.Op(WithFlags(kSub), ip, ip, RegisterOperand(r0)));
  if (minus_low) COMPILER_TRY(t.emitter_.OpImmediate(kSbc, r3, r3, 0));
  if (control & kLongDivisionSubtract) {
    COMPILER_TRY(PairOp(t.emitter_, kSub, kSbc, ip, r3, RegisterOperand(r0), RegisterOperand(r1)));
  }
  return Status::Ok();
}

// r3:ip shifted right by s into q_hi:q_lo, one more when negative (the truncation).
Status LongFloatFamily::LongQuotient(int q_lo, int q_hi, unsigned s) {
  if (s == 0) {
    COMPILER_TRY(t.emitter_.Move(q_lo, ip));
    COMPILER_TRY(t.emitter_.Move(q_hi, r3));
  } else if (s < 32) {
    COMPILER_TRY(t.Shifted(q_lo, ip, kLsr, s));
    COMPILER_TRY(t.emitter_.Op(kOrr, q_lo, q_lo, ShiftedByConstant(r3, kLsl, 32 - s)));
    COMPILER_TRY(t.Shifted(q_hi, r3, kAsr, s));
  } else {
    if (s == 32) COMPILER_TRY(t.emitter_.Move(q_lo, r3));
    if (s > 32) COMPILER_TRY(t.Shifted(q_lo, r3, kAsr, s - 32));
    COMPILER_TRY(t.Shifted(q_hi, r3, kAsr, 31));
  }
  COMPILER_TRY(t.emitter_.Op(WithFlags(kAdd), q_lo, q_lo, ShiftedByConstant(q_hi, kLsr, 31)));
  return t.emitter_.OpImmediate(kAdc, q_hi, q_hi, 0);
}

// n (r1:r0) minus q (r3:ip) x c (hi:lo), the product's low 64 bits:
// hi32 = qh x cl + ql x ch + hi32(ql x cl).
Status LongFloatFamily::LongRemainder(uint32_t lo, uint32_t hi) {
  COMPILER_TRY(t.emitter_.LoadConstant(r2, lo));
  COMPILER_TRY(t.emitter_.Multiply(r3, r2, r3));
  if (hi == 0xFFFFFFFFu) {
    COMPILER_TRY(t.emitter_.Op(kSub, r3, r3, RegisterOperand(ip)));
  } else if (hi != 0) {
    COMPILER_TRY(t.emitter_.LoadConstant(lr, hi));
    COMPILER_TRY(t.emitter_.MultiplyAccumulate(r3, ip, lr, r3));
  }
  COMPILER_TRY(t.emitter_.OpImmediate(kMov, lr, 0, 0));
  COMPILER_TRY(t.emitter_.MultiplyLong(LongMultiply::kUnsignedAccumulate, lr, r3, ip, r2));
  return PairOp(t.emitter_, kSub, kSbc, r0, r1, RegisterOperand(lr), RegisterOperand(r3));
}

// The long operations of a few instructions: written out where a call would go, with the
// operands where the call would take them (x in r1:r0, y in r3:r2) and the result where it
// would leave it, so nothing else changes but the call and its return. Neither lr nor the
// reschedule word's register is touched, and nothing here throws.
Status LongFloatFamily::LongInline(int op) {
  const RoutineCall& call = kRoutineCalls.of[op];
  int live = 0;
  COMPILER_TRY(t.PrepareCall(call.words, &live));
  COMPILER_TRY(t.emitter_.EnsureRoom(4 * 8));
  auto pair = [&](Opcode low, Opcode high) {
    COMPILER_TRY(t.emitter_.Op(low, r0, r0, RegisterOperand(r2)));
    return t.emitter_.Op(high, r1, r1, RegisterOperand(r3));
  };
  switch (op) {
    case kOp_ladd: COMPILER_TRY(pair(WithFlags(kAdd), kAdc)); break;
    case kOp_lsub: COMPILER_TRY(pair(WithFlags(kSub), kSbc)); break;
    case kOp_lmul:  // the low 64 bits: xl x yl plus (xl x yh + xh x yl) << 32
      COMPILER_TRY(t.emitter_.Multiply(r3, r0, r3));
      COMPILER_TRY(t.emitter_.MultiplyAccumulate(r3, r1, r2, r3));
      COMPILER_TRY(t.emitter_.MultiplyLong(LongMultiply::kUnsigned, ip, r1, r0, r2));
      COMPILER_TRY(t.emitter_.Op(kAdd, r1, r1, RegisterOperand(r3)));
      COMPILER_TRY(t.emitter_.Move(r0, ip));
      break;
    case kOp_land: COMPILER_TRY(pair(kAnd, kAnd)); break;
    case kOp_lor: COMPILER_TRY(pair(kOrr, kOrr)); break;
    case kOp_lxor: COMPILER_TRY(pair(kEor, kEor)); break;
    case kOp_lneg:  // -x: the high word is ~xh plus the carry of 0 - xl (1 when xl is 0)
      COMPILER_TRY(t.emitter_.OpImmediate(WithFlags(kRsb), r0, r0, 0));
      COMPILER_TRY(t.emitter_.Op(kMvn, r1, 0, RegisterOperand(r1)));
      COMPILER_TRY(t.emitter_.OpImmediate(kAdc, r1, r1, 0));
      break;
    case kOp_lcmp:
      // A 64-bit subtraction's flags order x and y as signed: LT when x < y. ip = 1 when
      // y < x, else 0; then -1 when x < y.
      COMPILER_TRY(t.emitter_.Op(kCmp, 0, r2, RegisterOperand(r0)));
      COMPILER_TRY(t.emitter_.Op(WithFlags(kSbc), ip, r3, RegisterOperand(r1)));
      COMPILER_TRY(t.emitter_.OpImmediate(kMov, ip, 0, 1, kLt));
      COMPILER_TRY(t.emitter_.OpImmediate(kMov, ip, 0, 0, kGe));
      COMPILER_TRY(t.emitter_.Op(kCmp, 0, r0, RegisterOperand(r2)));
      COMPILER_TRY(t.emitter_.Op(WithFlags(kSbc), r3, r1, RegisterOperand(r3)));
      COMPILER_TRY(t.emitter_.OpImmediate(kMvn, ip, 0, 0, kLt));
      COMPILER_TRY(t.emitter_.Move(r0, ip));
      break;
    default: return Status::Error("long operation");
  }
  t.stack_.TruncateTo(live);
  t.BindResult(call.result);
  return Status::Ok();
}

}  // namespace mivo::compiler
