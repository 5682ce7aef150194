// Groups of instructions the translation takes as one (CodeScan::fused): which, where.
#include "compiler/translator/code_scan.h"
#include "compiler/translator/division_magic.h"
#include "compiler/translator/int_operations.h"
#include "compiler/translator/translator.h"

namespace mivo::compiler {

namespace {

using CodeScan = MethodState::CodeScan;

constexpr size_t kMostBetweenBitTests = 8;

bool SmallIntConstant(int op) { return op >= kOp_iconst_0 && op <= kOp_iconst_5; }
// iand, ixor, ior, iadd, isub: before ifeq or ifne, one flag-setting instruction.
bool TestedAgainstZero(int op) { return IntOperationOf(op) != nullptr; }
// An instruction that may stand between a remainder and the quotient of the same operands: it
// neither branches nor calls nor throws, needs few registers and does not store local x.
bool BetweenRemainderAndQuotient(const loader::BytecodeInstruction& in, int x) {
  const int op = in.opcode;
  if (in.wide) return false;
  if (IsIntStoreOp(op)) return static_cast<int>(in.local) != x;
  // Int loads, constants, add, sub, mul, and, or, eor.
  return OnlyEffects(op, kFxReadsLocal | kFxConstant | kFxIntArithmetic | kFxMultiplies);
}
bool TakesShiftedOperand(int op) { return TestedAgainstZero(op); }
bool ZeroTest(int op) { return op == kOp_ifeq || op == kOp_ifne; }
// Neither branches, calls, throws nor stores, and sets no flags as translated one by one.
bool BetweenBitTests(const loader::BytecodeInstruction& in) {
  // Int loads, constants (ldc pushes an int here: the test takes it), add, sub, and, or, eor and
  // the shifts; no multiply.
  return !in.wide && OnlyEffects(in.opcode, kFxReadsLocal | kFxConstant | kFxPoolConstant | kFxIntArithmetic | kFxShifts);
}
// An instruction that pushes one int and nothing else: iload, iload_<n>, ldc (an int where an int
// operation follows), or a constant that has no rotated-immediate form (the others fold into
// the operation's immediate anyway, and iconst_m1 folds into MVN under ixor).
bool PushesOneInt(const loader::BytecodeInstruction& in, int next_op) {
  int op = in.opcode;
  if (IsIntLoadOp(op) || op == kOp_ldc || op == kOp_ldc_w) return true;
  if (op == kOp_iconst_m1) return next_op == kOp_ixor;
  if (IsPushOp(op)) return !arm::IsImmediate(static_cast<uint32_t>(in.value));
  return false;
}
// An arm of a short if/else, d[from, to): 1 to kMostArmInstructions int loads, constants
// (ldc here pushes an int: only int operations and istore take it), istore, iinc and int
// arithmetic other than division (shifts by a constant), leaving the stack as it found it and
// never reaching below it. Nothing there branches, calls, throws or touches memory but locals.
bool SimpleArm(DecodedInstructions d, size_t from, size_t to) {
  if (to <= from || to - from > kMostArmInstructions) return false;
  int depth = 0;
  for (size_t i = from; i < to; ++i) {
    const loader::BytecodeInstruction& in = d[i];
    const uint16_t effects = EffectsOf(in.opcode);
    int32_t ignored = 0;
    if (in.wide) return false;
    if (effects == kFxReadsLocal || effects == kFxConstant || effects == kFxPoolConstant) {  // one int pushed
      ++depth;
    } else if (effects == kFxWritesLocal || IsPlainIntBinaryOp(in.opcode)) {  // istore, two ints to one
      --depth;
    } else if (IsIntShiftOp(in.opcode)) {
      if (i == from || !IntConstant(d[i - 1], &ignored)) return false;
      --depth;
    } else if (effects != (kFxReadsLocal | kFxWritesLocal) && effects != (kFxIntArithmetic | kFxUnary)) {  // iinc, ineg
      return false;
    }
    if (depth < 0) return false;
  }
  return depth == 0;
}

// Finds the groups of one method's decoded instructions. A group is fused only when no branch
// other than its own enters it: the finder counts the branches into each pc first.
class GroupFinder {
 public:
  // branches: the scan's list of the branches and switches (none: no pc is entered and nothing
  // is counted); entries: the count's storage, kept from method to method.
  GroupFinder(const MethodState::DecodedList& d, const std::vector<uint32_t>& branches, std::vector<uint8_t>* entries)
      : d_(d.begin(), d.size()), branches_(branches), enters_(!branches.empty()), entries_(*entries) {}

  // Branches into each pc (at most 3 counted), counted where a branch or switch may enter.
  void CountEntries() {
    if (!enters_) return;
    const uint32_t end = d_.back().next();
    entries_.assign(end + 1, 0);
    auto enter = [&](int64_t target) {
      if (target >= 0 && target <= end && entries_[target] < 3) ++entries_[target];
    };
    for (uint32_t k : branches_) {
      const loader::BytecodeInstruction& in = d_[k];
      if (kScanOpcodes.rows[in.opcode].flags & kScanEnters) {
        enter(int64_t{in.pc} + in.branch);
      } else {
        enter(int64_t{in.pc} + in.table.default_offset());
        for (uint32_t i = 0; i < in.table.count(); ++i) enter(int64_t{in.pc} + in.table.offset(i));
      }
    }
  }

  // The kind of the group that starts at k (0: none) and its instructions.
  uint8_t GroupAt(size_t k, size_t* length) const {
    const int op = d_[k].opcode;
    size_t& n = *length;
    if (op == kOp_imul) return (n = MultiplyAdd(k)) != 0 ? kFusedMultiplyAdd : 0;
    // An int load starts no group but a remainder's (the most common start: none of the others
    // is asked).
    if (IsIntLoadOp(op)) return (n = RemainderGroup(k)) != 0 ? kFusedRemainderQuotient : 0;
    if ((IsBitTestOp(op) || ZeroTest(op)) && (n = BitBoolean(k)) > 4) return kFusedBitBoolean;
    if ((IsBitTestOp(op) || IsConditionalBranch(op)) && (n = ConditionalIncrement(k)) != 0) {
      return kFusedConditionalIncrement;
    }
    if ((n = ConditionalArms(k)) != 0) return kFusedConditionalArms;
    if ((n = RemainderGroup(k)) != 0) return kFusedRemainderQuotient;
    if ((n = BooleanFromCompare(k)) != 0) return kFusedBoolean;
    const loader::BytecodeInstruction& b = d_[k + 1];
    n = 2;
    if (TestedAgainstZero(op) && ZeroTest(b.opcode) && b.branch > 0 && Entered(b.pc) == 0) return kFusedTest;
    if (IsIntShiftOp(op) && TakesShiftedOperand(b.opcode) && Entered(b.pc) == 0) return kFusedShift;
    n = 3;
    if (k + 2 < d_.size() && IsIntShiftOp(op) && TakesShiftedOperand(d_[k + 2].opcode) &&
        PushesOneInt(b, d_[k + 2].opcode) && Entered(b.pc) == 0 && Entered(d_[k + 2].pc) == 0) {
      return kFusedShiftFirst;
    }
    return 0;
  }

 private:
  int Entered(uint32_t pc) const { return enters_ ? entries_[pc] : 0; }

  // The remainder's group: k .. k + 2 the remainder, then T, then the division (end - 3 .. end - 1).
  size_t RemainderGroup(size_t k) const {
    int32_t c = 0, c2 = 0;
    const int x = IntLoad(d_[k]);
    if (x < 0 || k + 6 >= d_.size() || !IntConstant(d_[k + 1], &c) || IntDivisorFormOf(static_cast<uint32_t>(c)) != IntDivisorForm::kMagic ||
        d_[k + 2].opcode != kOp_irem) {
      return 0;
    }
    for (size_t j = k + 3; j <= k + 3 + kMostBetweenRemainderAndQuotient && j + 2 < d_.size(); ++j) {
      if (IntLoad(d_[j]) == x && IntConstant(d_[j + 1], &c2) && c2 == c && d_[j + 2].opcode == kOp_idiv) {
        for (size_t i = k + 1; i <= j + 2; ++i) {
          if (Entered(d_[i].pc) != 0) return 0;
        }
        return j + 3 - k;
      }
      if (!BetweenRemainderAndQuotient(d_[j], x)) return 0;
    }
    return 0;
  }

  // if<cond> L1; iconst a; goto L2; L1: iconst b; L2: at k, entered only by its own branches.
  size_t BooleanFromCompare(size_t k) const {
    const loader::BytecodeInstruction& a = d_[k];
    const bool boolean = k + 4 < d_.size() && IsConditionalBranch(a.opcode) && SmallIntConstant(d_[k + 1].opcode) &&
                         d_[k + 2].opcode == kOp_goto && SmallIntConstant(d_[k + 3].opcode) &&
                         int64_t{a.pc} + a.branch == d_[k + 3].pc &&
                         int64_t{d_[k + 2].pc} + d_[k + 2].branch == d_[k + 4].pc && Entered(d_[k + 1].pc) == 0 &&
                         Entered(d_[k + 2].pc) == 0 && Entered(d_[k + 3].pc) == 1 && Entered(d_[k + 4].pc) == 1;
    return boolean ? 4 : 0;
  }

  // The boolean tail at g: ifeq|ifne Lb; iconst a; goto E; Lb: iconst b; E:, entered only by
  // its own branches and, at Lb, by `extra` more.
  bool BooleanTail(size_t g, int extra) const {
    return g + 4 < d_.size() && ZeroTest(d_[g].opcode) && SmallIntConstant(d_[g + 1].opcode) &&
           d_[g + 2].opcode == kOp_goto && SmallIntConstant(d_[g + 3].opcode) &&
           int64_t{d_[g].pc} + d_[g].branch == d_[g + 3].pc &&
           int64_t{d_[g + 2].pc} + d_[g + 2].branch == d_[g + 4].pc && Entered(d_[g + 2].pc) == 0 &&
           Entered(d_[g + 3].pc) == 1 + extra && Entered(d_[g + 4].pc) == 1;
  }

  // The bit-test boolean starting at k: its length, or 0.
  size_t BitBoolean(size_t k) const {
    const size_t j = IsBitTestOp(d_[k].opcode) ? k + 1 : k;  // the first test's branch
    if (j + 1 >= d_.size() || !ZeroTest(d_[j].opcode) || d_[j].branch <= 0 || (j != k && Entered(d_[j].pc) != 0)) {
      return 0;
    }
    if (j != k && BooleanTail(j, 0) && Entered(d_[j + 1].pc) == 0) return 5;
    for (size_t g = j + 1; g <= j + 1 + kMostBetweenBitTests && g < d_.size(); ++g) {
      if (!ZeroTest(d_[g].opcode)) {
        if (!BetweenBitTests(d_[g]) || Entered(d_[g].pc) != 0) return 0;
        continue;
      }
      if (g == j + 1 || Entered(d_[g].pc) != 0) return 0;
      return SecondBitTest(k, j, g);
    }
    return 0;
  }

  // BitBoolean's two tests: the first's branch at j, the second's at g. The group's length, or 0.
  size_t SecondBitTest(size_t k, size_t j, size_t g) const {
    const int64_t first_target = int64_t{d_[j].pc} + d_[j].branch;
    const bool to_a = g + 1 < d_.size() && first_target == d_[g + 1].pc;
    const bool to_b = g + 3 < d_.size() && first_target == d_[g + 3].pc;
    // Translated without branches unless the first test goes to the iconst a under the same
    // condition as the second goes to b (BooleanFromBitTests).
    if (!(to_a ? Entered(d_[g + 1].pc) == 1 && d_[j].opcode != d_[g].opcode : to_b && Entered(d_[g + 1].pc) == 0) ||
        !BooleanTail(g, to_b ? 1 : 0)) {
      return 0;
    }
    // The result may go straight into the local stored next: M must not read that local.
    const int stored = g + 4 < d_.size() && !d_[g + 4].wide ? LocalStoreWords(d_[g + 4].opcode) : 0;
    for (size_t m = j + 1; m < g && stored != 0; ++m) {
      if (IntLoad(d_[m]) >= 0 && IntLoad(d_[m]) == static_cast<int>(d_[g + 4].local)) return 0;
    }
    return g + 4 - k;
  }

  // The conditional increment at k: its length, or 0. The branch is an int test (not of
  // references), forward over the iinc alone, and nothing else enters the iinc or L.
  size_t ConditionalIncrement(size_t k) const {
    const size_t j = IsBitTestOp(d_[k].opcode) ? k + 1 : k;
    if (j + 2 >= d_.size() || (j != k && !ZeroTest(d_[j].opcode))) return 0;
    const int op = d_[j].opcode;
    if (op < kOp_ifeq || op > kOp_if_icmple) return 0;
    const loader::BytecodeInstruction& inc = d_[j + 1];
    if (inc.opcode != kOp_iinc || inc.wide || int64_t{d_[j].pc} + d_[j].branch != d_[j + 2].pc) return 0;
    if ((j != k && Entered(d_[j].pc) != 0) || Entered(inc.pc) != 0 || Entered(d_[j + 2].pc) != 1) return 0;
    return j + 2 - k;
  }

  // The short if/else whose test or branch is at k: the length of the test and branch, or 0.
  // Its arms are SimpleArm's, and no branch but its own enters it.
  size_t ConditionalArms(size_t k) const {
    const int first = d_[k].opcode;
    const size_t j = IsBitTestOp(first) || first == kOp_ior ? k + 1 : k;  // the branch
    if (j + 3 >= d_.size()) return 0;
    const int op = d_[j].opcode;
    if (j != k ? !ZeroTest(op) : op < kOp_ifeq || op > kOp_if_icmple) return 0;
    if (d_[j].branch <= 0 || (j != k && Entered(d_[j].pc) != 0)) return 0;
    const int64_t else_pc = int64_t{d_[j].pc} + d_[j].branch;
    size_t g = j + 1;  // the goto that ends the first arm
    while (g < d_.size() && d_[g].next() < else_pc) ++g;
    if (g + 1 >= d_.size() || d_[g].next() != else_pc || d_[g].opcode != kOp_goto || d_[g].branch <= 0) return 0;
    const int64_t end_pc = int64_t{d_[g].pc} + d_[g].branch;
    size_t e = g + 1;  // the instruction after the second arm
    while (e < d_.size() && d_[e].pc < end_pc) ++e;
    if (e >= d_.size() || d_[e].pc != end_pc || !SimpleArm(d_, j + 1, g) || !SimpleArm(d_, g + 1, e)) return 0;
    if (Entered(d_[g + 1].pc) != 1 || Entered(d_[e].pc) != 1) return 0;
    for (size_t i = j + 1; i < e; ++i) {
      if (i != g + 1 && Entered(d_[i].pc) != 0) return 0;
    }
    return j + 1 - k;
  }

  // The multiply-add at k (an imul): its length, or 0.
  size_t MultiplyAdd(size_t k) const {
    size_t n = 2;
    if (k + 2 < d_.size() && IntLoad(d_[k + 1]) >= 0) {
      n = 3;
    } else if (k + 3 < d_.size() && !d_[k + 1].wide && IsRefLoadOp(d_[k + 1].opcode) &&
               d_[k + 2].opcode == kOp_getfield) {
      n = 4;
    }
    if (k + n - 1 >= d_.size() || d_[k + n - 1].opcode != kOp_iadd) return 0;
    for (size_t i = k + 1; i < k + n; ++i) {
      if (Entered(d_[i].pc) != 0) return 0;
    }
    return n;
  }

  DecodedInstructions d_;
  const std::vector<uint32_t>& branches_;
  bool enters_;
  std::vector<uint8_t>& entries_;
};

}  // namespace

// Groups of instructions that translate better together: a boolean made from a compare (what
// javac and ecj make of `x < y` as a value) becomes CMP and two MOVs, and a test of an and or
// eor result against 0 sets the flags with TST or TEQ. A group is fused only when no branch
// other than its own enters it.
void Translator::FindFusedGroups(CodeScan* scan) {
  const DecodedList& d = scan->decoded;
  // Empty lists say that no group starts anywhere: they get their size at the first group.
  scan->fused.clear();
  scan->fused_length.clear();
  if (!scan->code.complete || d.size() < 2) return;
  GroupFinder finder(d, scan->branches, &scan->entries);
  finder.CountEntries();
  // Only the instructions the scan listed may start one: the others are not looked at.
  size_t after_group = 0;  // the first instruction past the last group
  auto fuse = [&](size_t k, uint8_t kind, size_t n) {
    if (scan->fused.empty()) {
      scan->fused.assign(d.size(), 0);
      scan->fused_length.assign(d.size(), 0);
    }
    scan->fused[k] = kind;
    scan->fused_length[k] = static_cast<uint8_t>(n);
    after_group = k + n;
  };
  for (const uint32_t k : scan->group_starts) {
    if (k < after_group) continue;
    if (k + 1 >= d.size()) break;
    size_t n = 0;
    // A remainder's group starts at the int load two before its irem (`iload x; push c; irem`),
    // which the scan does not list: the irem is listed for it alone, and the load is looked at
    // in its turn (the push between starts no group).
    if (d[k].opcode == kOp_irem) {
      if (k >= 2 && k - 2 >= after_group && IsIntLoadOp(d[k - 2].opcode)) {
        const uint8_t kind = finder.GroupAt(k - 2, &n);
        if (kind != 0) fuse(k - 2, kind, n);
      }
      continue;
    }
    const uint8_t kind = finder.GroupAt(k, &n);
    if (kind != 0) fuse(k, kind, n);
  }
}

size_t Translator::GroupLength(size_t k) const {
  if (scan_.fused[k] == kFusedConditionalArms) return ArmsLength(k, scan_.fused_length[k]);
  const size_t n = scan_.fused_length[k];
  if (method_->handlers) {
    for (const auto& h : *method_->handlers) {
      for (size_t i = k + 1; i < k + n; ++i) {
        uint32_t pc = scan_.decoded[i].pc;
        if (h.start_pc == pc || h.end_pc == pc || h.handler_pc == pc) return 0;
      }
    }
  }
  return n;
}

}  // namespace mivo::compiler
