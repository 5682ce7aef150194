// Branches, compares and loops: conditional branches, booleans made from compares and bit tests,
// conditional increments, the loop forms with their yield checks.
#include <algorithm>

#include "compiler/translator/division_magic.h"
#include "compiler/translator/instruction_support.h"
#include "compiler/translator/int_operations.h"
#include "compiler/translator/opcode_kinds.h"
#include "compiler/translator/translator.h"
#include "records/object.h"
#include "records/reschedule_word.h"

namespace mivo::compiler {

using namespace arm;

namespace {
// Comparison index (0-5: EQ, NE, LT, GE, GT, LE) of ifeq .. if_acmpne, from kOp_ifeq: the if<cond>
// and if_icmp<cond> rows each run EQ .. LE, the if_acmp<cond> rows EQ and NE.
constexpr int8_t kComparisonFromIfeq[] = {0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5, 0, 1};
static_assert(std::size(kComparisonFromIfeq) == kOp_if_acmpne - kOp_ifeq + 1);
static_assert(kOp_if_icmpeq - kOp_ifeq == 6 && kOp_if_acmpeq - kOp_ifeq == 12);
// Comparison index of a conditional branch opcode.
int ComparisonOf(int op) {
  if (op == kOp_ifnull) return 0;     // EQ
  if (op == kOp_ifnonnull) return 1;  // NE
  return kComparisonFromIfeq[op - kOp_ifeq];
}
constexpr Condition kByComparison[] = {kEq, kNe, kLt, kGe, kGt, kLe};
}  // namespace

// The branch family's own steps: booleans from flags, the loop branch with its yield check.
struct BranchFamily : FamilySteps {
  using FamilySteps::FamilySteps;
  // The flags set: a new int result, when_true under cond and when_false otherwise, pushed
  // (MOV d, #when_false; MOV<cond> d, #when_true); *reg: its register.
  Status PushBooleanFromFlags(arm::Condition cond, int when_false, int when_true, int* reg = nullptr);
  // `(x & m) == 0 && (y & n) != 0` as a boolean: the second test first (BooleanFromBitTests).
  Status SecondTestFirst(const loader::BytecodeInstruction* group, size_t first, size_t tail);
  Status LoopBranch(int comparison, uint32_t target);  // comparison -1: goto
  // A loop branch's compare: x with y, or with the constant c (y_constant); comparison as
  // LoopBranch's (mirrored when the constant came first).
  struct LoopCompare {
    int comparison = -1;
    int x = arm::kNoRegister;
    int y = arm::kNoRegister;
    bool y_constant = false;
    bool y_loaded = false;  // y holds the constant c, loaded for this compare
    uint32_t c = 0;
  };
  Status LoopCompareOperands(LoopCompare* compare);
  bool ShiftGatedLoop(LoopCompare* compare) const;
  Status LoadRescheduleWord();
  Status LoadYieldGate(int comparison, arm::Condition* gate);
  Status GatedLoopCompare(const LoopCompare& compare, arm::Condition gate);
};

Status Translator::BranchOp(int op, int32_t offset) {
  uint32_t target = static_cast<uint32_t>(static_cast<int32_t>(start_pc_) + offset);
  int operands = BranchOperands(op);
  // A loop's branch with nothing on the stack below its operands (every loop javac and ecj
  // make) folds the yield check into its condition.
  // A short counted loop's branch checks for nothing else (see UncheckedBackEdges).
  const bool checked = offset <= 0 && !UncheckedBackEdge(start_pc_);
  if (checked && stack_.depth() == operands) return BranchFamily(*this).LoopBranch(operands == 0 ? -1 : ComparisonOf(op), target);
  if (checked) COMPILER_TRY(BackwardYieldCheck());
  COMPILER_TRY(Canonicalise(stack_.depth() - operands, operands));
  if (operands == 0) {
    stack_.ReleasePopped();
    if (offset == 3 && op == kOp_goto) return Status::Ok();
    carry_field_ = offset > 0;  // a stored field stays where it is (joined_fields.cpp)
    COMPILER_TRY(BranchToFrame(kAl, target));
    return emitter_.FlushPoolAfterJump();
  }
  Condition cond = kAl;
  COMPILER_TRY(Compare(op, operands, &cond));
  carry_field_ = offset > 0 && stack_.depth() == operands;
  stack_.Drop(operands);
  return BranchToFrame(cond, target);
}

// Compares the top `operands` slots (1: with 0) as if<op> does, leaving them on the stack; *cond
// holds when the branch is taken.
Status Translator::Compare(int op, int operands, Condition* cond) {
  int comparison = ComparisonOf(op);
  int xs = stack_.depth() - operands;
  int x = 0;
  bool y_constant = operands == 1 || stack_[xs + 1].kind == kConstant;
  uint32_t c = operands == 1 ? 0 : static_cast<uint32_t>(stack_[xs + 1].value);
  if (operands == 2 && !y_constant && stack_[xs].kind == kConstant) {
    // c op y: compare y with c under the mirrored condition.
    static constexpr int kMirror[] = {0, 1, 4, 5, 2, 3};
    comparison = kMirror[comparison];
    c = static_cast<uint32_t>(stack_[xs].value);
    COMPILER_TRY(Register(xs + 1, &x));
    y_constant = true;
  } else {
    COMPILER_TRY(Register(xs, &x));
  }
  if (y_constant) {
    int spare = kNoRegister;
    if (comparison <= 1) {
      uint32_t held = HeldRegisters(stack_.depth()) | 1u << x;
      for (int r : {r2, r3, lr}) {
        if (!(held & (1u << r))) {
          spare = r;
          break;
        }
      }
    }
    const int held = ConstantRegister(c);
    if (held != kNoRegister && !IsImmediate(c) && !IsImmediate(0u - c)) {
      COMPILER_TRY(emitter_.Op(kCmp, 0, x, RegisterOperand(held)));
    } else {
      COMPILER_TRY(emitter_.CompareConstant(x, c, spare));
    }
  } else {
    int y = 0;
    COMPILER_TRY(Register(xs + 1, &y));
    COMPILER_TRY(emitter_.Op(kCmp, 0, x, RegisterOperand(y)));
  }
  *cond = kByComparison[comparison];
  return Status::Ok();
}

// The loop's condition once more on the way in (its loads, its constant or array length, its
// compare), then the null checks where it lets the body run. ecj's loop then falls straight into
// BODY in place of its goto (its first pass needs no second test) and goes on to COND where the
// body would not run, which leaves; javac's falls into COND either way. A local the translation already knows non-null
// (a single store of a new object, say) needs no code; with none left, nothing is emitted.
// The stack is as before; an array length read here checks its local as the condition's own
// read would next. *jumped: ecj's goto into COND is done (the code falls into BODY).
Status Translator::LoopEntryCheckCode(const LoopEntryCheck& check, bool* jumped) {
  *jumped = false;
  const int depth = stack_.depth();
  uint64_t unknown = 0;
  for (uint64_t locals = check.locals; locals != 0; locals &= locals - 1) {
    const int n = __builtin_ctzll(locals);
    stack_.Push(kInLocal, n, kSlotReference);
    stack_.Peek(0).tag = LocalTag(n);
    if (!KnownNonNull(stack_.depth() - 1)) unknown |= uint64_t{1} << n;
    stack_.Pop();
  }
  if (unknown == 0) return Status::Ok();
  for (uint32_t k = check.condition; k < check.test; ++k) COMPILER_TRY(Instruction(scan_.decoded[k]));
  Condition taken = kAl;
  COMPILER_TRY(Compare(scan_.decoded[check.test].opcode, 2, &taken));
  stack_.Drop(2);
  if (stack_.depth() != depth) return Status::Error("loop entry condition out of step");
  // ecj's test enters the body where it branches, javac's leaves the loop.
  const Condition skip = check.test_at_top ? taken : static_cast<Condition>(taken ^ 1u);
  uint32_t past = 0;
  if (check.test_at_top) {
    COMPILER_TRY(emitter_.Branch(skip, false, 0, &past));
  } else {
    COMPILER_TRY(BranchToFrame(skip, scan_.decoded[check.condition].pc));
  }
  for (; unknown != 0; unknown &= unknown - 1) {
    stack_.Push(kInLocal, __builtin_ctzll(unknown), kSlotReference);
    int reg = 0;
    COMPILER_TRY(Register(stack_.depth() - 1, &reg));
    COMPILER_TRY(emitter_.NullCheck(reg));
    stack_.Pop();
  }
  stack_.ReleasePopped();
  temp_registers_ = 0;
  if (check.test_at_top) {
    uint32_t bound = 0;
    return emitter_.BindHere(past, &bound);
  }
  *jumped = true;  // BODY follows the goto: the code falls into it
  return Status::Ok();
}

// if<cond> L1; iconst a; goto L2; L1: iconst b; L2: as MOV d, #a; MOV<cond> d, #b.
Status Translator::BooleanFromCompare(const loader::BytecodeInstruction& branch, int when_false, int when_true) {
  int op = branch.opcode;
  int operands = BranchOperands(op);
  Condition cond = kAl;
  COMPILER_TRY(Compare(op, operands, &cond));
  stack_.Drop(operands);
  return BranchFamily(*this).PushBooleanFromFlags(cond, when_false, when_true);
}

Status BranchFamily::PushBooleanFromFlags(Condition cond, int when_false, int when_true, int* reg) {
  int d = 0;
  COMPILER_TRY(t.ResultRegister(t.stack_.depth(), 0, true, &d));  // moves and spills leave the flags alone
  COMPILER_TRY(t.emitter_.EnsureRoom(8));
  COMPILER_TRY(t.emitter_.OpImmediate(kMov, d, 0, static_cast<uint32_t>(when_false)));
  COMPILER_TRY(t.emitter_.OpImmediate(kMov, d, 0, static_cast<uint32_t>(when_true), cond));
  t.PushIntResult(d);
  if (reg != nullptr) *reg = d;
  return Status::Ok();
}

// iand, ixor, ior, iadd or isub, then ifeq or ifne: one instruction sets the flags the branch
// needs (TST, TEQ, ORRS into a free register, CMN, CMP), with no result to move or compare.
Status Translator::TestAndBranch(int op, const loader::BytecodeInstruction& branch) {
  uint32_t target = branch.pc + static_cast<uint32_t>(branch.branch);
  COMPILER_TRY(Canonicalise(stack_.depth() - 2, 2));
  int xs = stack_.depth() - 2;
  const Slot& a = stack_[xs];
  const Slot& b = stack_[xs + 1];
  // One operand constant: x op c. Every operation here is commutative for the test (x - c is 0
  // exactly when c - x is).
  int constant_side = b.kind == kConstant ? 1 : a.kind == kConstant ? 0 : -1;
  const IntOperation& operation = *IntOperationOf(op);
  int x = 0;
  if (constant_side >= 0 && (op == kOp_iadd || op == kOp_isub)) {
    uint32_t c = static_cast<uint32_t>(stack_[xs + constant_side].value);
    COMPILER_TRY(Register(xs + 1 - constant_side, &x));
    int spare = kNoRegister;
    uint32_t held = HeldRegisters(stack_.depth()) | 1u << x;
    for (int r : {r2, r3, lr}) {
      if (!(held & (1u << r))) {
        spare = r;
        break;
      }
    }
    // x - c == 0 when x == c; x + c == 0 when x == -c.
    COMPILER_TRY(emitter_.CompareConstant(x, op == kOp_isub ? c : 0u - c, spare));
  } else if (constant_side >= 0 && IsImmediate(static_cast<uint32_t>(stack_[xs + constant_side].value))) {
    uint32_t c = static_cast<uint32_t>(stack_[xs + constant_side].value);
    COMPILER_TRY(Register(xs + 1 - constant_side, &x));
    if (operation.test_needs_register) {
      int t = 0;
      COMPILER_TRY(ChooseFree(1u << x, &t));
      COMPILER_TRY(emitter_.OpImmediate(WithFlags(operation.test), t, x, c));
    } else {
      COMPILER_TRY(emitter_.OpImmediate(operation.test, 0, x, c));
    }
  } else {
    int y = 0;
    COMPILER_TRY(Register(xs, &x));
    COMPILER_TRY(Register(xs + 1, &y));
    if (operation.test_needs_register) {
      int t = 0;
      COMPILER_TRY(ChooseFree(1u << x | 1u << y, &t));
      COMPILER_TRY(emitter_.Op(WithFlags(operation.test), t, x, RegisterOperand(y)));
    } else {
      COMPILER_TRY(emitter_.Op(operation.test, 0, x, RegisterOperand(y)));
    }
  }
  stack_.Drop(2);
  return BranchToFrame(branch.opcode == kOp_ifeq ? kEq : kNe, target);
}

Status Translator::BitTestFlags(int op, Condition when) {
  if (op == 0) {
    int x = 0;
    COMPILER_TRY(Register(stack_.depth() - 1, &x));
    COMPILER_TRY(emitter_.OpImmediate(kCmp, 0, x, 0, when));
    stack_.Drop(1);
    return Status::Ok();
  }
  const Opcode test = IntOperationOf(op)->test;
  const int xs = stack_.depth() - 2;
  const Slot& a = stack_[xs];
  const Slot& b = stack_[xs + 1];
  const int constant_side = b.kind == kConstant ? 1 : a.kind == kConstant ? 0 : -1;
  int x = 0, y = 0;
  if (constant_side >= 0) {
    const uint32_t c = static_cast<uint32_t>(stack_[xs + constant_side].value);
    COMPILER_TRY(Register(xs + 1 - constant_side, &x));
    if (IsImmediate(c)) {
      COMPILER_TRY(emitter_.OpImmediate(test, 0, x, c, when));
      stack_.Drop(2);
      return Status::Ok();
    }
    y = ConstantRegister(c);
    if (y == kNoRegister) COMPILER_TRY(Register(xs + constant_side, &y));
  } else {
    COMPILER_TRY(Register(xs, &x));
    COMPILER_TRY(Register(xs + 1, &y));
  }
  COMPILER_TRY(emitter_.Op(test, 0, x, RegisterOperand(y), when));
  stack_.Drop(2);
  return Status::Ok();
}

// A boolean from one bit test, or from two joined by && or || (FindFusedGroups), without a
// branch. The first test's branch goes to T with c1, the second to Lb with c2; the second test
// runs only where the first did not branch (its flag-setting instruction under the inverse of
// c1), so where the first branched its flags are still there. M between the tests sets no flags.
// - One test, or c1 == c2 with T = Lb, or c1 != c2 with T = the iconst a: the flags alone say
//   the result: MOV d, #a; MOV<c2> d, #b.
// - c1 != c2 with T = Lb: MOV d, #a; MOV<c1> d, #b after the first test, MOV<c2> d, #b after the
//   second (flags left by c1 never satisfy c2). Where the second test is `(y & n) != 0` and the
//   boolean 1 and 0 (`(x & m) == 0 && (y & n) != 0`), SecondTestFirst is one instruction shorter.
Status Translator::BooleanFromBitTests(const loader::BytecodeInstruction* group, size_t count) {
  if (count == 5 && group[0].opcode == loader::kOp_iand) {
    bool done = false;
    COMPILER_TRY(BooleanFromOneBit(group, &done));
    if (done) return Status::Ok();
  }
  const uint32_t end_pc = pc_;
  const size_t tail = count - 4;  // the second (or only) branch
  const int a = group[tail + 1].opcode - loader::kOp_iconst_0;
  const int b = group[tail + 3].opcode - loader::kOp_iconst_0;
  auto condition = [](const loader::BytecodeInstruction& branch) { return branch.opcode == loader::kOp_ifeq ? kEq : kNe; };
  const Condition c2 = condition(group[tail]);
  const size_t first = IsBitTestOp(group[0].opcode) ? 1 : 0;  // the first test's branch
  Condition when = kAl;
  int d = kNoRegister;
  if (first != tail) {
    const Condition c1 = condition(group[first]);
    if (c1 != c2 && c2 == kEq && a == 1 && b == 0 && tail - 1 > first && group[tail - 1].opcode == loader::kOp_iand &&
        int64_t{group[first].pc} + group[first].branch == group[tail + 3].pc) {
      return BranchFamily(*this).SecondTestFirst(group, first, tail);
    }
    COMPILER_TRY(BitTestFlags(first == 1 ? group[0].opcode : 0, kAl));
    when = c1 == kEq ? kNe : kEq;
    if (c1 != c2 && int64_t{group[first].pc} + group[first].branch == group[tail + 3].pc) {
      // The result register holds the first test's answer while M runs: a slot of its own.
      COMPILER_TRY(BranchFamily(*this).PushBooleanFromFlags(c1, a, b, &d));
    }
    const size_t test_op = IsBitTestOp(group[tail - 1].opcode) ? tail - 1 : tail;
    COMPILER_TRY(PlainInstructions(group, first + 1, test_op));
    start_pc_ = group[test_op].pc;
    pc_ = end_pc;
    temp_registers_ = 0;
  }
  // The second test's operation: the instruction before its branch (the only test's: the first).
  const bool tested_op = tail >= 1 && IsBitTestOp(group[tail - 1].opcode) && (tail - 1 > first || first == tail);
  COMPILER_TRY(BitTestFlags(tested_op ? group[tail - 1].opcode : 0, when));
  if (d != kNoRegister) {
    // Reloaded if M spilled it: a load leaves the flags alone.
    COMPILER_TRY(Register(stack_.depth() - 1, &d));
    COMPILER_TRY(emitter_.OpImmediate(kMov, d, 0, static_cast<uint32_t>(b), c2));
    return Status::Ok();
  }
  return BranchFamily(*this).PushBooleanFromFlags(c2, a, b);
}

// `(x & m) == 0 && (y & n) != 0` (the first test branching to the 0 under NE, the second under
// EQ): the second's AND goes first, into the result (ANDS d, y, n; MOVNE d, #1), then the first
// test clears it (MOVNE d, #0). Neither test has an effect, so their order does not matter;
// the first's operands wait on the stack below M and the second's.
Status BranchFamily::SecondTestFirst(const loader::BytecodeInstruction* group, size_t first, size_t tail) {
  const uint32_t end_pc = t.pc_;
  COMPILER_TRY(t.PlainInstructions(group, first + 1, tail - 1));
  t.start_pc_ = group[tail - 1].pc;
  t.pc_ = end_pc;
  t.temp_registers_ = 0;
  t.stack_.ReleasePopped();
  const int xs = t.stack_.depth() - 2;
  const Slot& p = t.stack_[xs];
  const Slot& q = t.stack_[xs + 1];
  const int constant_side = q.kind == kConstant ? 1 : p.kind == kConstant ? 0 : -1;
  int x = 0, d = 0;
  COMPILER_TRY(t.Register(constant_side == 0 ? xs + 1 : xs, &x));
  uint32_t operand = 0;
  bool immediate = false;
  if (constant_side >= 0 && IsImmediate(static_cast<uint32_t>(t.stack_[xs + constant_side].value))) {
    operand = static_cast<uint32_t>(t.stack_[xs + constant_side].value);
    immediate = true;
  } else {
    int y = 0;
    COMPILER_TRY(t.Register(constant_side == 0 ? xs : xs + 1, &y));
    operand = RegisterOperand(y);
  }
  // The register of the local the boolean is stored into where the first test does not read
  // that local; else a scratch register of its own.
  const loader::BytecodeInstruction* store = t.NextInstruction();
  const int n = store != nullptr && !store->wide && IsIntStoreOp(store->opcode) ? static_cast<int>(store->local) : -1;
  bool read = false;
  for (int i = 0; i < t.stack_.depth(); ++i) {
    const Slot& s = t.stack_[i];
    if (s.kind == kInLocal && s.value == n) read = true;
  }
  t.store_target_ = -1;
  if (n >= 0 && !read && t.plan_.Local(n).in_register()) {
    d = t.plan_.Local(n).reg;
    t.store_target_ = n;
  } else {
    COMPILER_TRY(t.ChooseRegister(xs, &d));
  }
  if (immediate) {
    COMPILER_TRY(t.emitter_.OpImmediate(WithFlags(kAnd), d, x, operand));
  } else {
    COMPILER_TRY(t.emitter_.Op(WithFlags(kAnd), d, x, operand));
  }
  t.stack_.Drop(2);
  COMPILER_TRY(t.emitter_.OpImmediate(kMov, d, 0, 1, kNe));
  t.temp_registers_ |= 1u << d;  // kept while the first test's operands take registers
  COMPILER_TRY(t.BitTestFlags(first == 1 ? group[0].opcode : 0, kAl));
  COMPILER_TRY(t.emitter_.OpImmediate(kMov, d, 0, 0, group[first].opcode == loader::kOp_ifeq ? kEq : kNe));
  t.PushIntResult(d);
  return Status::Ok();
}

// `if (c) n += k;` without a branch: the test's flags, then the add under the inverse of the
// branch's condition (ARM pairs a condition with its inverse in the lowest bit). A local in
// memory is loaded and stored back either way: unchanged where the add did not run.
Status Translator::ConditionalIncrement(const loader::BytecodeInstruction* group, size_t count) {
  const loader::BytecodeInstruction& inc = group[count - 1];
  const int n = static_cast<int>(inc.local);
  // Stack slots that still read local n get their own copy first (moves leave the flags alone,
  // but come before the test all the same).
  COMPILER_TRY(MaterialiseReferents(n));
  Condition taken = kAl;
  COMPILER_TRY(BranchFlags(group, count - 1, &taken));
  const Condition runs = static_cast<Condition>(taken ^ 1u);
  ForgetLocal(n);
  const Opcode add = inc.value >= 0 ? kAdd : kSub;
  const uint32_t amount = static_cast<uint32_t>(inc.value >= 0 ? inc.value : -inc.value);
  const Location loc = plan_.Local(n);
  if (loc.in_register()) return emitter_.OpImmediate(add, loc.reg, loc.reg, amount, runs);
  int reg = 0;
  COMPILER_TRY(ChooseFree(0, &reg));
  stack_.Push(kInLocal, n, kSlotInt);
  COMPILER_TRY(LoadInto(reg, stack_.depth() - 1));
  stack_.Pop();
  COMPILER_TRY(emitter_.OpImmediate(add, reg, reg, amount, runs));
  return StoreHome(reg, loc);
}

namespace {
// How the reschedule word (0 or kRescheduleRequested, 32), loaded into ip, sets the flags that
// gate a loop's compare, by the loop's comparison: for each condition one of the three forms lets
// the compare run when the word is 0 and leaves flags under which the condition fails when a
// request waits.
enum class YieldGate {
  kWord,          // CMP ip, #0: 0 gives EQ
  kWordMinusOne,  // SUBS ip, ip, #32: 0 borrows (LO), a request gives 0, which fails NE and GT
  kWordNegated,   // RSBS ip, ip, #0: 0 gives EQ, a request gives a negative, which fails GE
};
YieldGate YieldGateOf(int comparison) {
  if (comparison == 1 || comparison == 4) return YieldGate::kWordMinusOne;  // NE, GT
  if (comparison == 3) return YieldGate::kWordNegated;                      // GE
  return YieldGate::kWord;                                                  // the others, goto
}
static_assert(kRescheduleRequested == 32, "the shifted loop compare needs a shift that clears the bound");
constexpr int kLessThan = 2;  // comparison index of LT
}  // namespace

// The backward branch of a loop, its yield check folded in: one conditional branch on the hot
// path instead of a conditional call and a branch.
//   check: LDR ip, [rF]          (rF: the plan's flag register; else LDR ip, =word; LDR ip, [ip])
//          <ip op>; CMP<gate> x, y; B<cond> target     (taken: no request, the condition holds)
//          <test ip>; BEQ exit                          (no request: the condition failed)
//          BL yield; [LDR lr, =word]; B check               (the load where rF is lr)
//   exit:
// The ip op is the comparison's YieldGate. A counted loop `n < y` whose n is known to be >= 0
// and whose y is in a register needs no ip op: CMP x, y, LSL ip compares with y while the word
// is 0 and with 0 when a request waits (n < 0 fails). A goto is
// CMP ip, #0; BEQ target; BL yield; B target.
Status BranchFamily::LoopBranch(int comparison, uint32_t target) {
  const bool compares = t.stack_.depth() > 0;
  COMPILER_TRY(t.Canonicalise(0, t.stack_.depth()));
  LoopCompare compare;
  compare.comparison = comparison;
  if (compares) COMPILER_TRY(LoopCompareOperands(&compare));
  COMPILER_TRY(t.emitter_.EnsureRoom(40 + t.HeldReloadBytes()));
  const bool shifted = compares && ShiftGatedLoop(&compare);
  const uint32_t check = t.emitter_.position();
  Condition gate = kEq;
  Condition cond = kEq;
  if (shifted) {
    cond = kLt;
    COMPILER_TRY(LoadRescheduleWord());
    COMPILER_TRY(t.emitter_.Op(kCmp, 0, compare.x, ShiftedByRegister(compare.y, kLsl, ip)));
  } else {
    COMPILER_TRY(LoadYieldGate(compare.comparison, &gate));
    if (compares) {
      cond = kByComparison[compare.comparison];
      COMPILER_TRY(GatedLoopCompare(compare, gate));
    }
  }
  COMPILER_TRY(t.BranchToFrame(cond, target));
  uint32_t exit = 0;
  if (compares) {
    if (!shifted && YieldGateOf(compare.comparison) == YieldGate::kWordMinusOne) {
      COMPILER_TRY(t.emitter_.OpImmediate(kCmn, 0, ip, kRescheduleRequested));
    } else {
      COMPILER_TRY(t.emitter_.OpImmediate(kCmp, 0, ip, 0));
    }
    COMPILER_TRY(t.emitter_.Branch(kEq, false, 0, &exit));
  }
  COMPILER_TRY(t.RecordCallSite(t.emitter_.position() + 4, t.stack_.depth()));
  COMPILER_TRY(t.emitter_.CallRuntime(kAl, t.routines_.emitter.yield));
  COMPILER_TRY(t.ReloadFlagRegister());
  COMPILER_TRY(t.ReloadHeldValues());  // the array may have moved, the field changed
  t.stack_.TruncateTo(0);
  t.stack_.ReleasePopped();
  if (!compares) {
    COMPILER_TRY(t.BranchToFrame(kAl, target));
    return t.emitter_.FlushPoolAfterJump();
  }
  uint32_t ignored = 0;
  COMPILER_TRY(t.emitter_.Branch(kAl, false, check, &ignored));
  uint32_t bound = 0;
  COMPILER_TRY(t.emitter_.BindHere(exit, &bound));
  t.ForgetFieldFacts();  // another thread may have run
  return Status::Ok();
}

// The operands of a loop's branch (the whole stack, canonical) into registers that outlive the
// yield call (r0-r3 and the homes do) and leave ip free; a constant that neither CMP nor CMN
// takes as an immediate goes to a register too.
Status BranchFamily::LoopCompareOperands(LoopCompare* compare) {
  const int operands = t.stack_.depth();
  int& x = compare->x;
  int& y = compare->y;
  const Slot& first = t.stack_[0];
  compare->y_constant = operands == 1 || t.stack_[1].kind == kConstant;
  compare->c = operands == 1 ? 0 : static_cast<uint32_t>(t.stack_[1].value);
  if (operands == 2 && !compare->y_constant && first.kind == kConstant) {
    static constexpr int kMirror[] = {0, 1, 4, 5, 2, 3};
    compare->comparison = kMirror[compare->comparison];
    compare->c = static_cast<uint32_t>(first.value);
    COMPILER_TRY(t.Register(1, &x));
    compare->y_constant = true;
  } else {
    COMPILER_TRY(t.Register(0, &x));
    if (!compare->y_constant) COMPILER_TRY(t.Register(1, &y));
  }
  auto low_free = [&]() {
    for (int r : {r0, r1, r2, r3}) {
      if (r != x && r != y && !(t.reserved_scratch_ & (1u << r))) return r;
    }
    return static_cast<int>(r0);
  };
  if (x == ip || x == lr) {
    int to = low_free();
    COMPILER_TRY(t.emitter_.Move(to, x));
    x = to;
  }
  if (!compare->y_constant && (y == ip || y == lr)) {
    int to = low_free();
    COMPILER_TRY(t.emitter_.Move(to, y));
    y = to;
  }
  const uint32_t c = compare->c;
  if (compare->y_constant && !IsImmediate(c) && !IsImmediate(0u - c)) {
    y = t.ConstantRegister(c);  // a home: it outlives the yield call too
    if (y == kNoRegister) {
      y = low_free();
      COMPILER_TRY(t.emitter_.LoadConstant(y, c));
      compare->y_loaded = true;
    }
    compare->y_constant = false;
  }
  return Status::Ok();
}

// Whether the loop's compare may take the shifted form (LoopBranch): `n < y` closing a proven
// counted loop (its index starts >= 0 and only grows, so it is >= 0 at the compare), y in a
// register of its own: a local's or a constant's home (taken here for a constant the compare
// would otherwise take as an immediate), not a constant loaded for this compare.
bool BranchFamily::ShiftGatedLoop(LoopCompare* compare) const {
  if (compare->comparison != kLessThan || compare->y_loaded) return false;
  const auto range = std::find_if(t.loop_ranges_.begin(), t.loop_ranges_.end(),
                                  [this](const LoopRange& r) { return r.branch == t.start_pc_; });
  if (range == t.loop_ranges_.end() || range->lo < 0) return false;
  if (compare->y_constant) {
    const int home = t.ConstantRegister(compare->c);
    if (home == kNoRegister) return false;
    compare->y = home;
    compare->y_constant = false;
  }
  return compare->x != ip && compare->y != ip;
}

// LDR ip, [rF], or the word's address from the literal pool first.
Status BranchFamily::LoadRescheduleWord() {
  if (t.plan_.flag_register >= 0) {
    return t.emitter_.Emit(Transfer(kAl, kLdr, t.plan_.flag_register, ip, 0, true));
  }
  COMPILER_TRY(t.emitter_.LoadLiteral(ip, t.routines_.emitter.reschedule_word, LiteralKind::kDataAddress));
  return t.emitter_.Emit(Transfer(kAl, kLdr, ip, ip, 0, true));
}

// LDR ip, [rF] (or the word's address from the literal pool first) and the comparison's
// YieldGate op on ip; *gate: the condition under which the loop's compare then runs.
Status BranchFamily::LoadYieldGate(int comparison, Condition* gate) {
  COMPILER_TRY(LoadRescheduleWord());
  switch (YieldGateOf(comparison)) {
    case YieldGate::kWord:
      return t.emitter_.OpImmediate(kCmp, 0, ip, 0);
    case YieldGate::kWordMinusOne:
      *gate = kLo;
      return t.emitter_.OpImmediate(WithFlags(kSub), ip, ip, kRescheduleRequested);
    case YieldGate::kWordNegated:
      return t.emitter_.OpImmediate(WithFlags(kRsb), ip, ip, 0);
  }
  return Status::Ok();
}

// The loop's compare of x with y or the constant c, under the gate.
Status BranchFamily::GatedLoopCompare(const LoopCompare& compare, Condition gate) {
  if (!compare.y_constant) return t.emitter_.Op(kCmp, 0, compare.x, RegisterOperand(compare.y), gate);
  if (IsImmediate(compare.c)) return t.emitter_.OpImmediate(kCmp, 0, compare.x, compare.c, gate);
  return t.emitter_.OpImmediate(kCmn, 0, compare.x, 0u - compare.c, gate);
}

bool Translator::UncheckedBackEdge(uint32_t pc) const {
  return std::binary_search(unchecked_back_edges_.begin(), unchecked_back_edges_.end(), pc);
}

Status Translator::BackwardYieldCheck() {
  // The scheduler's yield keeps r0-r3 only.
  for (int i = 0; i < stack_.depth(); ++i) {
    const Slot& s = stack_[i];
    if (s.kind == kInScratch && (s.value == ip || s.value == lr)) COMPILER_TRY(Spill(i));
  }
  COMPILER_TRY(emitter_.YieldCheck(stack_.depth(), plan_.flag_register));
  COMPILER_TRY(ReloadFlagRegister());  // the check loaded the word into lr
  ForgetFieldFacts();  // another thread may have run
  return Status::Ok();
}

}  // namespace mivo::compiler
