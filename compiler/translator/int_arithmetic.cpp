// Int arithmetic and its idioms: the store target, operations with a constant, division by a
// constant, multiply-add, shifts folded into an operand, the remainder beside its quotient.
#include <algorithm>

#include "compiler/translator/division_magic.h"
#include "compiler/translator/instruction_support.h"
#include "compiler/translator/int_operations.h"
#include "compiler/translator/opcode_kinds.h"
#include "compiler/translator/translator.h"
#include "records/object.h"

namespace mivo::compiler {

using namespace arm;

namespace {

// ishl, ishr, iushr: the shift of their operand.
constexpr Shift IntShiftOf(int op) { return op == kOp_ishl ? kLsl : op == kOp_ishr ? kAsr : kLsr; }

// The bound of x & c for a constant 0 <= c <= 0x7FFF (-1: none), which an index into an array
// of a known larger length makes its bounds check needless.
inline int16_t AndBound(int op, uint32_t c) {
  return op == kOp_iand && c <= 0x7FFF ? static_cast<int16_t>(c) : int16_t{-1};
}

// An operation with a constant that a register holds since the prologue: one register operation
// where the constant has no immediate form (add, sub, and, or, xor) or the multiplication no
// shifted form.
inline bool HeldConstantPays(int op, uint32_t c) {
  if (IntOperationOf(op) != nullptr) return NoOneInstructionConstant(c);
  return op == kOp_imul && c > 1 && !PowerOfTwo(c) && !PowerOfTwo(c - 1);
}

}  // namespace

// The int arithmetic family's own steps: the operations with a constant, division and
// remainder by one, the results and their store target.
struct IntArithmeticFamily : FamilySteps {
  using FamilySteps::FamilySteps;
  Status IntBinary(int op);
  Status KeepOperand(int operand);
  Status RemainderByPowerOfTwo(int x, uint32_t c);
  // kept: a remainder leaves the quotient in a scratch register of r0-r3 and says which.
  Status DivideByConstant(int op, int operand, int x, uint32_t c, int* kept = nullptr);
  Status IntWithConstant(int op, int operand, int x, uint32_t c, bool reversed);
  Status IntWithHeldConstant(int op, int x, int held, bool reversed, int16_t at_most);
  Status MultiplyByConstant(int operand, int x, uint32_t c);
  Status DivideByPowerOfTwo(int x, uint32_t c);
  Status AndConstant(int operand, int x, uint32_t c);
  Status OrConstant(int op, int operand, int x, uint32_t c);  // ior, ixor
  Status IntResult(int d, int16_t at_most = -1);
  Status OffsetResult(int operand, int d, int64_t added);
  Status Unary(int op);
  bool NextStoresLowBits(int op);  // a narrowing whose result only an array store takes
};

// The next instruction (at pc_), or null where a frame starts there or while a callee's body is
// translated in place of its call (its operations are no operands of the caller's next one).
// The scan's list holds it (Translate keeps the index it expects, a fused group moves pc_ inside
// its own instructions); a method the scan could not decode whole is decoded here again.
const loader::BytecodeInstruction* Translator::NextInstruction() {
  if (inlining_ || pc_ >= code_->size() || (next_frame_ < frame_pcs_.size() && frame_pcs_[next_frame_] == pc_)) return nullptr;
  const DecodedList& d = scan_.decoded;
  if (next_index_ < d.size() && d[next_index_].pc == pc_) return &d[next_index_];
  const loader::BytecodeInstruction* at =
      std::lower_bound(d.begin(), d.end(), pc_, [](const loader::BytecodeInstruction& in, uint32_t pc) { return in.pc < pc; });
  if (at != d.end() && at->pc == pc_) return at;
  if (loader::BytecodeDecoder(*code_).DecodeAt(pc_, &peeked_) != loader::DecodeError::kNone) return nullptr;
  return &peeked_;
}

// The result register of an int operation on the operand slots from `base`: the register of
// local n when the next instruction is istore n of a register-held local, else a scratch
// register. `operands` holds the operand registers; the local's register may be one of them only
// when `one_instruction` (the operation reads all operands before it writes its result).
Status Translator::ResultRegister(int base, uint32_t operands, bool one_instruction, int* d) {
  store_target_ = -1;
  if (const loader::BytecodeInstruction* store = NextInstruction()) {
    // istore n or istore_<n>; not the wide form.
    int op = store->wide ? -1 : store->opcode;
    int n = op == kOp_istore || (op >= kOp_istore_0 && op <= kOp_istore_3) ? static_cast<int>(store->local) : -1;
    Location at = n >= 0 ? plan_.Local(n) : Location{};
    if (n >= 0 && at.in_register() && (one_instruction || !(operands & (1u << at.reg)))) {
      for (int i = 0; i < base; ++i) {
        const Slot& s = stack_[i];
        if (s.kind == kInLocal && s.value == n) {
          int reg = 0;
          COMPILER_TRY(ChooseRegister(i, &reg));
          COMPILER_TRY(LoadInto(reg, i));
          stack_[i].kind = kInScratch;
          stack_[i].value = reg;
        }
      }
      store_target_ = n;
      *d = at.reg;
      return Status::Ok();
    }
    // ireturn next: straight into the result register (no slot below is read again).
    if (op == kOp_ireturn && !plan_.sync && (one_instruction || !(operands & (1u << r0)))) {
      temp_registers_ |= 1u << r0;
      *d = r0;
      return Status::Ok();
    }
  }
  // One instruction reads its operands before it writes: the first operand's own scratch
  // register takes the result (no other slot holds it), which keeps a compare's operand out of ip.
  const Slot& first = stack_[base];
  if (one_instruction && first.kind == kInScratch && first.value <= r3) {
    const int beside = ResultBesideKeptLoad(first.value, base);
    if (beside != kNoRegister) {
      *d = beside;
      return Status::Ok();
    }
  }
  if (one_instruction && first.kind == kInScratch && first.value <= r3 &&
      !((HeldRegisters(base) & ~temp_registers_) & (1u << first.value))) {
    *d = first.value;
    temp_registers_ |= 1u << first.value;
    return Status::Ok();
  }
  return ChooseRegister(base, d);
}

// Pushes an int result computed into d (a store target's register or a scratch register).
void Translator::PushIntResult(int d) {
  if (store_target_ >= 0 && plan_.Local(store_target_).reg == d) {
    stack_.Push(kInLocal, store_target_, kSlotInt);
  } else {
    stack_.PushScratch(d, kSlotInt);
  }
  store_target_ = -1;
}

Status Translator::Shifted(int d, int x, Shift shift, unsigned count) {
  return emitter_.Op(kMov, d, 0, ShiftedByConstant(x, shift, count));
}

Status Translator::IntInstruction(int op) {
  switch (op) {
    case kOp_ineg: case kOp_i2l: case kOp_l2i: case kOp_i2b: case kOp_i2c: case kOp_i2s:
      return IntArithmeticFamily(*this).Unary(op);
    default:
      return IntArithmeticFamily(*this).IntBinary(op);
  }
}

Status IntArithmeticFamily::IntBinary(int op) {
  int xs = t.stack_.depth() - 2, ys = t.stack_.depth() - 1;
  Slot& xslot = t.stack_[xs];
  Slot& yslot = t.stack_[ys];
  // add, sub, and, or, xor: one instruction, which reads its operands before it writes.
  const IntOperation* operation = IntOperationOf(op);
  const bool one_instruction = operation != nullptr;
  const bool division = op == kOp_idiv || op == kOp_irem;
  if (xslot.kind == kConstant && yslot.kind != kConstant && (one_instruction || op == kOp_imul)) {
    int y = 0;
    COMPILER_TRY(t.Register(ys, &y));
    uint32_t c = static_cast<uint32_t>(xslot.value);
    return IntWithConstant(op, ys, y, c, operation != nullptr && !operation->commutative);
  }
  if (yslot.kind == kConstant) {
    uint32_t c = static_cast<uint32_t>(yslot.value);
    bool by_zero = division && c == 0;  // the routine throws ArithmeticException
    if (!by_zero) {
      int x = 0;
      COMPILER_TRY(t.Register(xs, &x));
      return IntWithConstant(op, xs, x, c, false);
    }
  }
  if (division) return t.CallRoutine(t.routines_.arith[op == kOp_idiv ? kIntDiv : kIntRem], 2, kSlotInt, true);
  int x = 0, y = 0, d = 0;
  COMPILER_TRY(t.Register(xs, &x));
  COMPILER_TRY(t.Register(ys, &y));
  COMPILER_TRY(t.ResultRegister(xs, 1u << x | 1u << y, one_instruction, &d));
  if (operation != nullptr) {
    COMPILER_TRY(t.emitter_.Op(operation->x_op_y, d, x, RegisterOperand(y)));
  } else if (op == kOp_imul) {
    COMPILER_TRY(t.emitter_.Multiply(d, y, x));
  } else {  // shifts by register: the count is taken mod 32
    COMPILER_TRY(t.emitter_.OpImmediate(kAnd, d, y, 31));
    COMPILER_TRY(t.emitter_.Op(kMov, d, 0, ShiftedByRegister(x, IntShiftOf(op), d)));
  }
  t.stack_.Drop(2);
  t.PushIntResult(d);
  return Status::Ok();
}

// The two operands of a binary operation whose result is the operand slot itself (x + 0, x * 1,
// x / 1, ...): that slot replaces both.
Status IntArithmeticFamily::KeepOperand(int operand) {
  const Slot kept = t.stack_[operand];
  t.stack_.ReplaceTop(2, kept);
  return Status::Ok();
}

// The int result d of an operation on the two top slots replaces them; at_most: its bound.
Status IntArithmeticFamily::IntResult(int d, int16_t at_most) {
  t.stack_.Drop(2);
  t.PushIntResult(d);
  t.stack_.Peek(0).at_most = at_most;
  return Status::Ok();
}

// x + added in d, x being slot `operand`: when x is a local, the result's tag says so (an array
// index's facts use it); when x lies in [0, a], the result lies in [0, a + added] for an added
// that keeps it so (a char made as '0' + (i & 7) then needs no narrowing).
Status IntArithmeticFamily::OffsetResult(int operand, int d, int64_t added) {
  const int64_t x_tag = t.stack_[operand].tag;
  const int64_t at_most = t.stack_[operand].at_most;
  t.stack_.Drop(2);
  t.PushIntResult(d);
  if (IsLocalTag(x_tag) && Fits16(added)) t.stack_.Peek(0).tag = OffsetTag(static_cast<int32_t>(added), x_tag);
  if (at_most >= 0 && added >= 0 && at_most + added <= 0x7FFF) {
    t.stack_.Peek(0).at_most = static_cast<int16_t>(at_most + added);
  }
  return Status::Ok();
}

// x op c (reversed: c op x, only for isub), x being slot `operand` in register x. The result
// replaces the two operands.
Status IntArithmeticFamily::IntWithConstant(int op, int operand, int x, uint32_t c, bool reversed) {
  const int xs = t.stack_.depth() - 2;
  const int held = t.ConstantRegister(c);
  if (held != kNoRegister && HeldConstantPays(op, c)) return IntWithHeldConstant(op, x, held, reversed, AndBound(op, c));
  int d = 0;
  switch (op) {
    case kOp_iadd:
      if (c == 0) return KeepOperand(operand);
      COMPILER_TRY(t.ResultRegister(xs, 1u << x, false, &d));
      COMPILER_TRY(t.emitter_.AddConstant(d, x, c));
      return OffsetResult(operand, d, static_cast<int32_t>(c));
    case kOp_isub:
      COMPILER_TRY(t.ResultRegister(xs, 1u << x, false, &d));
      if (reversed) {
        if (c == 0xFFFFFFFFu) {
          COMPILER_TRY(t.emitter_.Op(kMvn, d, 0, RegisterOperand(x)));
        } else {
          COMPILER_TRY(t.emitter_.OpConstant(kRsb, d, x, c));
        }
        return IntResult(d);
      }
      if (c == 0) return KeepOperand(operand);
      COMPILER_TRY(t.emitter_.AddConstant(d, x, 0u - c));
      return OffsetResult(operand, d, -int64_t{static_cast<int32_t>(c)});
    case kOp_imul: return MultiplyByConstant(operand, x, c);
    case kOp_idiv: case kOp_irem:
      if (IntDivisorFormOf(c) != IntDivisorForm::kPowerOfTwo) return DivideByConstant(op, operand, x, c);
      if (op == kOp_irem) return RemainderByPowerOfTwo(x, c);
      return DivideByPowerOfTwo(x, c);
    case kOp_ishl: case kOp_ishr: case kOp_iushr: {
      const unsigned count = c & 31;
      if (count == 0) return KeepOperand(operand);
      COMPILER_TRY(t.ResultRegister(xs, 1u << x, false, &d));
      COMPILER_TRY(t.Shifted(d, x, IntShiftOf(op), count));
      return IntResult(d);
    }
    case kOp_iand: return AndConstant(operand, x, c);
    case kOp_ior: case kOp_ixor: return OrConstant(op, operand, x, c);
    default:
      return Status::Error("int operation");
  }
}

// x op c with c in register `held`.
Status IntArithmeticFamily::IntWithHeldConstant(int op, int x, int held, bool reversed, int16_t at_most) {
  int d = 0;
  COMPILER_TRY(t.ResultRegister(t.stack_.depth() - 2, 1u << x, true, &d));
  if (op == kOp_imul) {
    COMPILER_TRY(t.emitter_.Multiply(d, held, x));
  } else {
    const IntOperation& operation = *IntOperationOf(op);
    COMPILER_TRY(t.emitter_.Op(reversed ? operation.y_op_x : operation.x_op_y, d, x, RegisterOperand(held)));
  }
  return IntResult(d, at_most);
}

// x * c: 0 and x for 0 and 1, a shift for 2^k, a shifted add for 2^k + 1, else MUL.
Status IntArithmeticFamily::MultiplyByConstant(int operand, int x, uint32_t c) {
  if (c == 0) {
    t.stack_.Drop(2);
    t.stack_.PushConstant(kSlotInt, 0);
    return Status::Ok();
  }
  if (c == 1) return KeepOperand(operand);
  int d = 0;
  COMPILER_TRY(t.ResultRegister(t.stack_.depth() - 2, 1u << x, false, &d));
  if (PowerOfTwo(c)) {
    COMPILER_TRY(t.Shifted(d, x, kLsl, Log2(c)));
  } else if (c > 2 && PowerOfTwo(c - 1)) {
    COMPILER_TRY(t.emitter_.Op(kAdd, d, x, ShiftedByConstant(x, kLsl, Log2(c - 1))));
  } else {
    int tmp = 0;
    COMPILER_TRY(t.ChooseFree(0, &tmp));
    COMPILER_TRY(t.emitter_.LoadConstant(tmp, c));
    COMPILER_TRY(t.emitter_.Multiply(d, tmp, x));
  }
  return IntResult(d);
}

// x / 2^k (1 <= k <= 30) rounds toward zero: 2^k - 1 is added to a negative x first.
Status IntArithmeticFamily::DivideByPowerOfTwo(int x, uint32_t c) {
  const unsigned k = Log2(c);
  int d = 0;
  COMPILER_TRY(t.ResultRegister(t.stack_.depth() - 2, 1u << x, false, &d));
  int tmp = x;
  if (k > 1) {
    COMPILER_TRY(t.Shifted(d, x, kAsr, 31));
    tmp = d;
  }
  COMPILER_TRY(t.emitter_.Op(kAdd, d, x, ShiftedByConstant(tmp, kLsr, 32 - k)));
  COMPILER_TRY(t.Shifted(d, d, kAsr, k));
  return IntResult(d);
}

// x & c: AND or BIC with an immediate, two shifts for the low or the high bits, else the
// constant loaded.
Status IntArithmeticFamily::AndConstant(int operand, int x, uint32_t c) {
  if (c == 0xFFFFFFFFu) return KeepOperand(operand);
  int d = 0;
  COMPILER_TRY(t.ResultRegister(t.stack_.depth() - 2, 1u << x, false, &d));
  if (IsImmediate(c)) {
    COMPILER_TRY(t.emitter_.OpImmediate(kAnd, d, x, c));
  } else if (IsImmediate(~c)) {
    COMPILER_TRY(t.emitter_.OpImmediate(kBic, d, x, ~c));
  } else if (PowerOfTwo(c + 1)) {  // the low k bits
    unsigned k = Log2(c + 1);
    COMPILER_TRY(t.Shifted(d, x, kLsl, 32 - k));
    COMPILER_TRY(t.Shifted(d, d, kLsr, 32 - k));
  } else if (PowerOfTwo(0u - c)) {  // all but the low k bits
    unsigned k = Log2(0u - c);
    COMPILER_TRY(t.Shifted(d, x, kLsr, k));
    COMPILER_TRY(t.Shifted(d, d, kLsl, k));
  } else {
    int tmp = 0;
    COMPILER_TRY(t.ChooseFree(0, &tmp));
    COMPILER_TRY(t.emitter_.OpConstant(kAnd, d, x, c, tmp));
  }
  return IntResult(d, AndBound(kOp_iand, c));
}

// x | c and x ^ c (x ^ -1 is MVN).
Status IntArithmeticFamily::OrConstant(int op, int operand, int x, uint32_t c) {
  if (c == 0) return KeepOperand(operand);
  int d = 0;
  COMPILER_TRY(t.ResultRegister(t.stack_.depth() - 2, 1u << x, false, &d));
  if (op == kOp_ixor && c == 0xFFFFFFFFu) {
    COMPILER_TRY(t.emitter_.Op(kMvn, d, 0, RegisterOperand(x)));
  } else {
    int tmp = 0;
    COMPILER_TRY(t.ChooseFree(0, &tmp));
    COMPILER_TRY(t.emitter_.OpConstant(IntOperationOf(op)->x_op_y, d, x, c, tmp));
  }
  return IntResult(d);
}

// x % 2^k takes the sign of x: a non-zero remainder of negative x gets the high bits.
Status IntArithmeticFamily::RemainderByPowerOfTwo(int x, uint32_t c) {
  unsigned k = Log2(c);
  int d = 0, tmp = 0;
  COMPILER_TRY(t.ResultRegister(t.stack_.depth() - 2, 1u << x, false, &d));
  COMPILER_TRY(t.ChooseFree(0, &tmp));
  COMPILER_TRY(t.Shifted(tmp, x, kAsr, 31));
  if (c > 256) {
    COMPILER_TRY(t.Shifted(d, x, kLsl, 32 - k));
    COMPILER_TRY(t.emitter_.Op(WithFlags(kMov), d, 0, ShiftedByConstant(d, kLsr, 32 - k)));
  } else {
    COMPILER_TRY(t.emitter_.OpImmediate(WithFlags(kAnd), d, x, c - 1));
  }
  COMPILER_TRY(t.emitter_.Op(kOrr, d, d, ShiftedByConstant(tmp, kLsl, k), kNe));
  t.stack_.Drop(2);
  t.PushIntResult(d);
  return Status::Ok();
}

// x / c and x % c for a constant c other than 0 and 2^1..2^30: 1 and -1 directly, every other
// divisor through the signed multiply-high by its magic number (division_magic.h), the
// remainder as x - q * c. No routine call: a division by a constant costs a few cycles.
Status IntArithmeticFamily::DivideByConstant(int op, int operand, int x, uint32_t c, int* kept) {
  int32_t divisor = static_cast<int32_t>(c);
  bool remainder = op == kOp_irem;
  if (IntDivisorFormOf(c) == IntDivisorForm::kPlusOrMinusOne) {
    if (remainder) {  // always 0, also for MIN_VALUE % -1
      t.stack_.Drop(2);
      t.stack_.PushConstant(kSlotInt, 0);
      return Status::Ok();
    }
    if (divisor == 1) return KeepOperand(operand);
    int d = 0;  // x / -1 is -x, MIN_VALUE staying MIN_VALUE
    COMPILER_TRY(t.ResultRegister(t.stack_.depth() - 2, 1u << x, false, &d));
    COMPILER_TRY(t.emitter_.OpImmediate(kRsb, d, x, 0));
    t.stack_.Drop(2);
    t.PushIntResult(d);
    return Status::Ok();
  }
  DivisionMagic magic = SignedDivisionMagic(divisor);
  int d = 0, tmp = 0, r = 0;
  if (kept != nullptr && remainder) {
    // The quotient in d (r0-r3: ip and lr serve the emitter), the remainder in r.
    COMPILER_TRY(t.ChooseFree(1u << x | 1u << ip | 1u << lr, &d));
    COMPILER_TRY(t.ChooseFree(1u << x | 1u << d, &tmp));
    COMPILER_TRY(t.ResultRegister(t.stack_.depth() - 2, 1u << x | 1u << d | 1u << tmp, false, &r));
    *kept = d;
  } else {
    COMPILER_TRY(t.ResultRegister(t.stack_.depth() - 2, 1u << x, false, &d));
    COMPILER_TRY(t.ChooseFree(1u << x | 1u << d, &tmp));
    r = d;
  }
  int m = t.ConstantRegister(static_cast<uint32_t>(magic.multiplier));
  if (m == kNoRegister) {
    COMPILER_TRY(t.emitter_.LoadConstant(tmp, static_cast<uint32_t>(magic.multiplier)));
    m = tmp;
  }
  COMPILER_TRY(t.emitter_.SignedMultiplyLong(tmp, d, x, m));
  if (divisor > 0 && magic.multiplier < 0) COMPILER_TRY(t.emitter_.Op(kAdd, d, d, RegisterOperand(x)));
  if (divisor < 0 && magic.multiplier > 0) COMPILER_TRY(t.emitter_.Op(kSub, d, d, RegisterOperand(x)));
  if (magic.shift > 0) COMPILER_TRY(t.Shifted(d, d, kAsr, static_cast<unsigned>(magic.shift)));
  COMPILER_TRY(t.emitter_.Op(kAdd, d, d, ShiftedByConstant(d, kLsr, 31)));
  if (remainder) {
    // x - q * c, by shifts where c allows.
    const ShiftedMultiple multiple = ShiftedMultipleOf(c);
    if (multiple.found) {
      COMPILER_TRY(t.emitter_.Op(multiple.plus ? kAdd : kRsb, tmp, d, ShiftedByConstant(d, kLsl, multiple.a)));
      COMPILER_TRY(t.emitter_.Op(kSub, r, x,
                               multiple.b == 0 ? RegisterOperand(tmp) : ShiftedByConstant(tmp, kLsl, multiple.b)));
    } else if (t.ConstantRegister(c) != kNoRegister) {
      COMPILER_TRY(t.emitter_.Multiply(tmp, d, t.ConstantRegister(c)));
      COMPILER_TRY(t.emitter_.Op(kSub, r, x, RegisterOperand(tmp)));
    } else {
      COMPILER_TRY(t.emitter_.LoadConstant(tmp, c));
      COMPILER_TRY(t.emitter_.Multiply(tmp, d, tmp));
      COMPILER_TRY(t.emitter_.Op(kSub, r, x, RegisterOperand(tmp)));
    }
  }
  t.stack_.Drop(2);
  t.PushIntResult(r);
  return Status::Ok();
}

// i2b before bastore, i2c or i2s before castore or sastore (the next instruction, no branch
// target): the store writes the low 8 or 16 bits, the same with or without the narrowing.
bool IntArithmeticFamily::NextStoresLowBits(int op) {
  const loader::BytecodeInstruction* next = t.NextInstruction();
  if (next == nullptr) return false;
  return op == kOp_i2b ? next->opcode == kOp_bastore : next->opcode == kOp_castore || next->opcode == kOp_sastore;
}

Status IntArithmeticFamily::Unary(int op) {
  int xs = t.stack_.depth() - 1;
  if (op == kOp_l2i) {  // the high word is dropped
    t.stack_.Pop();
    t.stack_[xs - 1].type = kSlotInt;
    return Status::Ok();
  }
  if ((op == kOp_i2b || op == kOp_i2c || op == kOp_i2s) && NextStoresLowBits(op)) {
    return Status::Ok();  // the array store keeps only the low bits the narrowing would keep
  }
  // A value known to lie in [0, at_most] that the narrowed type holds is its own narrowing.
  const int16_t at_most = t.stack_[xs].at_most;
  if (at_most >= 0 && (op == kOp_i2c || op == kOp_i2s || (op == kOp_i2b && at_most <= 0x7F))) {
    return Status::Ok();
  }
  int x = 0, d = 0;
  COMPILER_TRY(t.Register(xs, &x));
  if (op == kOp_i2l) {
    COMPILER_TRY(t.ChooseRegister(xs + 1, &d));
    COMPILER_TRY(t.Shifted(d, x, kAsr, 31));
    t.stack_[xs].type = kSlotLong;
    t.stack_.PushScratch(d, kSlotLongHigh);
    return Status::Ok();
  }
  COMPILER_TRY(t.ChooseRegister(xs, &d));
  switch (op) {
    case kOp_ineg: COMPILER_TRY(t.emitter_.OpImmediate(kRsb, d, x, 0)); break;
    case kOp_i2b: COMPILER_TRY(t.Shifted(d, x, kLsl, 24)); COMPILER_TRY(t.Shifted(d, d, kAsr, 24)); break;
    case kOp_i2c: COMPILER_TRY(t.Shifted(d, x, kLsl, 16)); COMPILER_TRY(t.Shifted(d, d, kLsr, 16)); break;
    case kOp_i2s: COMPILER_TRY(t.Shifted(d, x, kLsl, 16)); COMPILER_TRY(t.Shifted(d, d, kAsr, 16)); break;
    default: return Status::Error("unary operation");
  }
  t.stack_.Pop();
  t.stack_.PushScratch(d, kSlotInt);
  return Status::Ok();
}

// x * y + z in one MLA: imul; iadd (z below the factors), or imul; P; iadd with P pushing z (an
// int local, or a field of an object in a local: its null check sees the factors on the stack,
// ints, and the product is not needed before it). A constant factor or addend has cheaper
// forms: the instructions then go one by one.
Status Translator::MultiplyAdd(const loader::BytecodeInstruction* group, size_t count) {
  const uint32_t end_pc = pc_;
  const int factors = stack_.depth() - 2;
  auto constant = [&](int slot) { return stack_[slot].kind == kConstant; };
  if (constant(factors) || constant(factors + 1) || (count == 2 && constant(factors - 1))) {
    return PlainInstructions(group, 0, count);
  }
  COMPILER_TRY(PlainInstructions(group, 1, count - 1));
  start_pc_ = group[count - 1].pc;
  pc_ = end_pc;
  temp_registers_ = 0;
  const int base = count == 2 ? factors - 1 : factors;
  const int zs = count == 2 ? factors - 1 : factors + 2;
  int x = 0, y = 0, z = 0, d = 0;
  COMPILER_TRY(Register(factors, &x));
  COMPILER_TRY(Register(factors + 1, &y));
  COMPILER_TRY(Register(zs, &z));
  COMPILER_TRY(ResultRegister(base, 1u << x | 1u << y | 1u << z, false, &d));
  if (d == x) std::swap(x, y);
  if (d == x) COMPILER_TRY(ChooseFree(1u << x | 1u << z, &d));  // x * x: MLA's Rd must differ from Rm
  COMPILER_TRY(emitter_.MultiplyAccumulate(d, x, y, z));
  stack_.TruncateTo(base);
  PushIntResult(d);
  return Status::Ok();
}

// A shift by a constant whose result is an operand of the next int operation: the shift becomes
// that operation's shifted register operand. group: the shift and the operation (a op (x shift
// k)), or the shift, one push of y and the operation ((x shift k) op y: isub as RSB, ixor with
// -1 as MVN). When the count is not a constant, or 0 mod 32, the instructions go one by one.
Status Translator::ShiftIntoOperand(const loader::BytecodeInstruction* group, size_t count) {
  const uint32_t end_pc = pc_;
  const Slot& count_slot = stack_.Peek(0);
  const unsigned k = static_cast<unsigned>(count_slot.value) & 31;
  if (count_slot.kind != kConstant || k == 0) return PlainInstructions(group, 0, count);
  const int shift_op = group[0].opcode;
  const int op = group[count - 1].opcode;
  const Shift shift = IntShiftOf(shift_op);
  if (count == 3) {
    start_pc_ = group[1].pc;
    pc_ = group[1].next();
    COMPILER_TRY(Instruction(group[1]));
    start_pc_ = group[2].pc;
    pc_ = end_pc;
  }
  // Operand slots: the plain one (p) and the shifted one (x); the result replaces them and the
  // count.
  const int xs = count == 3 ? stack_.depth() - 3 : stack_.depth() - 2;
  const int ps = count == 3 ? stack_.depth() - 1 : stack_.depth() - 3;
  const int base = count == 3 ? xs : ps;
  const Slot& p_slot = stack_[ps];
  int x = 0, d = 0;
  if (count == 3 && op == kOp_ixor && p_slot.kind == kConstant && p_slot.value == -1) {
    COMPILER_TRY(Register(xs, &x));
    COMPILER_TRY(ResultRegister(base, 1u << x, true, &d));
    COMPILER_TRY(emitter_.Op(kMvn, d, 0, ShiftedByConstant(x, shift, k)));
  } else {
    int p = 0;
    COMPILER_TRY(Register(ps, &p));
    COMPILER_TRY(Register(xs, &x));
    COMPILER_TRY(ResultRegister(base, 1u << p | 1u << x, true, &d));
    // Three instructions: (x shift k) op p, the shifted operand first (RSB for isub).
    const IntOperation& operation = *IntOperationOf(op);
    const Opcode arith = count == 3 ? operation.y_op_x : operation.x_op_y;
    COMPILER_TRY(emitter_.Op(arith, d, p, ShiftedByConstant(x, shift, k)));
  }
  stack_.TruncateTo(base);
  PushIntResult(d);
  return Status::Ok();
}

// iload x; push c; irem; T; iload x; push c; idiv (FindFusedGroups: no branch enters it, T
// does not store x): the remainder leaves its quotient in a scratch register that T may not
// take, and the division is that register (`s += x % 10; x /= 10;` multiplies once).
Status Translator::RemainderThenQuotient(const loader::BytecodeInstruction* group, size_t count) {
  COMPILER_TRY(PlainInstructions(group, 0, 2));
  start_pc_ = group[2].pc;
  pc_ = group[2].next();
  temp_registers_ = 0;
  stack_.ReleasePopped();
  int x = 0, q = 0;
  COMPILER_TRY(Register(stack_.depth() - 2, &x));
  COMPILER_TRY(IntArithmeticFamily(*this).DivideByConstant(kOp_irem, stack_.depth() - 2, x, static_cast<uint32_t>(stack_.Peek(0).value), &q));
  // Only q's own bit is given back: a store between may hold a short-lived local's register.
  const uint32_t q_bit = ~reserved_scratch_ & 1u << q;
  reserved_scratch_ |= q_bit;
  Status between = PlainInstructions(group, 3, std::max<size_t>(count, 6) - 3);
  reserved_scratch_ &= ~q_bit;
  COMPILER_TRY(between);
  start_pc_ = group[count - 1].pc;
  pc_ = group[count - 1].next();
  stack_.PushScratch(q, kSlotInt);
  return Status::Ok();
}

}  // namespace mivo::compiler
