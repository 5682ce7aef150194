// Groups of instructions the translation takes as one (CodeScan::fused): which, where.
#include "compiler/translator/code_scan.h"
#include "compiler/translator/translator.h"

namespace mivo::compiler {

namespace {

constexpr size_t kMostBetweenBitTests = 8;

bool SmallIntConstant(int op) { return op >= 0x03 && op <= 0x08; }  // iconst_0 .. iconst_5
bool TestedAgainstZero(int op) { return op == 0x7E || op == 0x82 || op == 0x80 || op == 0x60 || op == 0x64; }
bool ShiftByConstant(int op) { return op == 0x78 || op == 0x7A || op == 0x7C; }
// A divisor that DivideByConstant divides by its magic number.
bool MagicDivisor(int32_t c) {
  const uint32_t u = static_cast<uint32_t>(c);
  return c != 0 && c != 1 && c != -1 && !((u & (u - 1)) == 0 && u >= 2 && u <= 0x40000000u);
}
// An instruction that may stand between a remainder and the quotient of the same operands: it
// neither branches nor calls nor throws, needs few registers and does not store local x.
bool BetweenRemainderAndQuotient(const loader::BytecodeInstruction& in, int x) {
  const int op = in.opcode;
  if (in.wide) return false;
  if (op == 0x36 || (op >= 0x3B && op <= 0x3E)) return static_cast<int>(in.local) != x;  // istore
  int32_t ignored = 0;
  return IntLoad(in) >= 0 || IntConstant(in, &ignored) || op == 0x60 || op == 0x64 || op == 0x68 ||
         op == 0x7E || op == 0x80 || op == 0x82;
}
bool TakesShiftedOperand(int op) { return TestedAgainstZero(op); }
bool ZeroTest(int op) { return op == loader::kOp_ifeq || op == loader::kOp_ifne; }
// Neither branches, calls, throws nor stores, and sets no flags as translated one by one.
bool BetweenBitTests(const loader::BytecodeInstruction& in) {
  const int op = in.opcode;
  int32_t ignored = 0;
  // ldc pushes an int here: the test takes it.
  return IntLoad(in) >= 0 || IntConstant(in, &ignored) || op == loader::kOp_ldc || op == loader::kOp_ldc_w ||
         op == loader::kOp_iadd || op == loader::kOp_isub ||
         op == loader::kOp_iand || op == loader::kOp_ior || op == loader::kOp_ixor || ShiftByConstant(op);
}
// An instruction that pushes one int and nothing else: iload, iload_<n>, ldc (an int where an int
// operation follows), or a constant that has no rotated-immediate form (the others fold into
// the operation's immediate anyway, and iconst_m1 folds into MVN under ixor).
bool PushesOneInt(const loader::BytecodeInstruction& in, int next_op) {
  int op = in.opcode;
  if (op == 0x15 || (op >= 0x1A && op <= 0x1D) || op == 0x12 || op == 0x13) return true;
  if (op == 0x02) return next_op == 0x82;
  if (op == 0x10 || op == 0x11) return !arm::IsImmediate(static_cast<uint32_t>(in.value));
  return false;
}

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
  auto fuse = [&](size_t k, uint8_t kind) {
    if (scan->fused.empty()) {
      scan->fused.assign(d.size(), 0);
      scan->fused_length.assign(d.size(), 0);
    }
    scan->fused[k] = kind;
  };
  if (!scan->code.complete || d.size() < 2) return;
  uint32_t end = d.back().next();
  // Branches into each pc (at most 3 counted), counted where a branch or switch may enter.
  std::vector<uint8_t>& entries = scan->entries;
  if (scan->enters) entries.assign(end + 1, 0);
  auto entered = [&](uint32_t pc) -> int { return scan->enters ? entries[pc] : 0; };
  auto enter = [&](int64_t target) {
    if (target >= 0 && target <= end && entries[target] < 3) ++entries[target];
  };
  for (size_t k = 0; k < d.size() && scan->enters; ++k) {
    const loader::BytecodeInstruction& in = d[k];
    const uint8_t flags = kScanOpcodes.rows[in.opcode].flags;
    if (flags & kScanEnters) {
      enter(int64_t{in.pc} + in.branch);
    } else if (flags & kScanSwitch) {
      enter(int64_t{in.pc} + in.table.default_offset());
      for (uint32_t i = 0; i < in.table.count(); ++i) enter(int64_t{in.pc} + in.table.offset(i));
    }
  }
  // The remainder's group: k .. k + 2 the remainder, then T, then the division (end - 3 .. end - 1).
  auto remainder_group = [&](size_t k) -> size_t {
    int32_t c = 0, c2 = 0;
    const int x = IntLoad(d[k]);
    if (x < 0 || k + 6 >= d.size() || !IntConstant(d[k + 1], &c) || !MagicDivisor(c) || d[k + 2].opcode != 0x70) {
      return 0;
    }
    for (size_t j = k + 3; j <= k + 3 + kMostBetweenRemainderAndQuotient && j + 2 < d.size(); ++j) {
      if (IntLoad(d[j]) == x && IntConstant(d[j + 1], &c2) && c2 == c && d[j + 2].opcode == 0x6C) {
        for (size_t i = k + 1; i <= j + 2; ++i) {
          if (entered(d[i].pc) != 0) return 0;
        }
        return j + 3 - k;
      }
      if (!BetweenRemainderAndQuotient(d[j], x)) return 0;
    }
    return 0;
  };
  // The boolean tail at g: ifeq|ifne Lb; iconst a; goto E; Lb: iconst b; E:, entered only by
  // its own branches and, at Lb, by `extra` more.
  auto boolean_tail = [&](size_t g, int extra) {
    return g + 4 < d.size() && ZeroTest(d[g].opcode) && SmallIntConstant(d[g + 1].opcode) &&
           d[g + 2].opcode == loader::kOp_goto && SmallIntConstant(d[g + 3].opcode) &&
           int64_t{d[g].pc} + d[g].branch == d[g + 3].pc && int64_t{d[g + 2].pc} + d[g + 2].branch == d[g + 4].pc &&
           entered(d[g + 2].pc) == 0 && entered(d[g + 3].pc) == 1 + extra && entered(d[g + 4].pc) == 1;
  };
  // The bit-test boolean starting at k: its length, or 0.
  auto bit_boolean = [&](size_t k) -> size_t {
    const size_t j = IsBitTestOp(d[k].opcode) ? k + 1 : k;  // the first test's branch
    if (j + 1 >= d.size() || !ZeroTest(d[j].opcode) || d[j].branch <= 0 || (j != k && entered(d[j].pc) != 0)) return 0;
    if (j != k && boolean_tail(j, 0) && entered(d[j + 1].pc) == 0) return 5;
    for (size_t g = j + 1; g <= j + 1 + kMostBetweenBitTests && g < d.size(); ++g) {
      if (!ZeroTest(d[g].opcode)) {
        if (!BetweenBitTests(d[g]) || entered(d[g].pc) != 0) return 0;
        continue;
      }
      if (g == j + 1 || entered(d[g].pc) != 0) return 0;
      const int64_t first_target = int64_t{d[j].pc} + d[j].branch;
      const bool to_a = g + 1 < d.size() && first_target == d[g + 1].pc;
      const bool to_b = g + 3 < d.size() && first_target == d[g + 3].pc;
      // Translated without branches unless the first test goes to the iconst a under the same
      // condition as the second goes to b (BooleanFromBitTests).
      if (!(to_a ? entered(d[g + 1].pc) == 1 && d[j].opcode != d[g].opcode
                 : to_b && entered(d[g + 1].pc) == 0) ||
          !boolean_tail(g, to_b ? 1 : 0)) {
        return 0;
      }
      // The result may go straight into the local stored next: M must not read that local.
      const int stored = g + 4 < d.size() && !d[g + 4].wide ? LocalStoreWords(d[g + 4].opcode) : 0;
      for (size_t m = j + 1; m < g && stored != 0; ++m) {
        if (IntLoad(d[m]) >= 0 && IntLoad(d[m]) == static_cast<int>(d[g + 4].local)) return 0;
      }
      return g + 4 - k;
    }
    return 0;
  };
  // The conditional increment at k: its length, or 0. The branch is an int test (not of
  // references), forward over the iinc alone, and nothing else enters the iinc or L.
  auto conditional_increment = [&](size_t k) -> size_t {
    const size_t j = IsBitTestOp(d[k].opcode) ? k + 1 : k;
    if (j + 2 >= d.size() || (j != k && !ZeroTest(d[j].opcode))) return 0;
    const int op = d[j].opcode;
    if (op < loader::kOp_ifeq || op > loader::kOp_if_icmple) return 0;
    const loader::BytecodeInstruction& inc = d[j + 1];
    if (inc.opcode != loader::kOp_iinc || inc.wide || int64_t{d[j].pc} + d[j].branch != d[j + 2].pc) return 0;
    if ((j != k && entered(d[j].pc) != 0) || entered(inc.pc) != 0 || entered(d[j + 2].pc) != 1) return 0;
    return j + 2 - k;
  };
  // The multiply-add at k (an imul): its length, or 0.
  auto multiply_add = [&](size_t k) -> size_t {
    size_t n = 2;
    if (k + 2 < d.size() && IntLoad(d[k + 1]) >= 0) {
      n = 3;
    } else if (k + 3 < d.size() && !d[k + 1].wide && (d[k + 1].opcode == loader::kOp_aload ||
               (d[k + 1].opcode >= loader::kOp_aload_0 && d[k + 1].opcode <= loader::kOp_aload_3)) &&
               d[k + 2].opcode == loader::kOp_getfield) {
      n = 4;
    }
    if (k + n - 1 >= d.size() || d[k + n - 1].opcode != loader::kOp_iadd) return 0;
    for (size_t i = k + 1; i < k + n; ++i) {
      if (entered(d[i].pc) != 0) return 0;
    }
    return n;
  };
  for (size_t k = 0; k + 1 < d.size(); ++k) {
    const loader::BytecodeInstruction& a = d[k];
    if (!(kScanOpcodes.rows[a.opcode].flags & kScanGroupStart)) continue;
    if (a.opcode == loader::kOp_imul) {
      if (const size_t n = multiply_add(k); n != 0) {
        fuse(k, kFusedMultiplyAdd);
        scan->fused_length[k] = static_cast<uint8_t>(n);
        k += n - 1;
      }
      continue;
    }
    const loader::BytecodeInstruction& b = d[k + 1];
    if (const size_t n = (IsBitTestOp(a.opcode) || ZeroTest(a.opcode)) ? bit_boolean(k) : 0; n > 4) {
      fuse(k, kFusedBitBoolean);
      scan->fused_length[k] = static_cast<uint8_t>(n);
      k += n - 1;
    } else if (const size_t n = IsBitTestOp(a.opcode) || IsConditionalBranch(a.opcode) ? conditional_increment(k) : 0;
               n != 0) {
      fuse(k, kFusedConditionalIncrement);
      scan->fused_length[k] = static_cast<uint8_t>(n);
      k += n - 1;
    } else if (const size_t n = remainder_group(k); n != 0) {
      fuse(k, kFusedRemainderQuotient);
      scan->fused_length[k] = static_cast<uint8_t>(n);
      k += n - 1;
    } else if (k + 4 < d.size() && IsConditionalBranch(a.opcode) && SmallIntConstant(b.opcode) && d[k + 2].opcode == 0xA7 &&
        SmallIntConstant(d[k + 3].opcode) && int64_t{a.pc} + a.branch == d[k + 3].pc &&
        int64_t{d[k + 2].pc} + d[k + 2].branch == d[k + 4].pc && entered(b.pc) == 0 && entered(d[k + 2].pc) == 0 &&
        entered(d[k + 3].pc) == 1 && entered(d[k + 4].pc) == 1) {
      fuse(k, kFusedBoolean);
      k += 3;
    } else if (TestedAgainstZero(a.opcode) && (b.opcode == 0x99 || b.opcode == 0x9A) && b.branch > 0 &&
               entered(b.pc) == 0) {
      fuse(k, kFusedTest);
      k += 1;
    } else if (ShiftByConstant(a.opcode) && TakesShiftedOperand(b.opcode) && entered(b.pc) == 0) {
      fuse(k, kFusedShift);
      k += 1;
    } else if (k + 2 < d.size() && ShiftByConstant(a.opcode) && TakesShiftedOperand(d[k + 2].opcode) &&
               PushesOneInt(b, d[k + 2].opcode) && entered(b.pc) == 0 && entered(d[k + 2].pc) == 0) {
      fuse(k, kFusedShiftFirst);
      k += 2;
    }
  }
}

size_t Translator::GroupLength(size_t k) const {
  size_t n = scan_.fused[k] == kFusedBoolean ? 4 : scan_.fused[k] == kFusedShiftFirst ? 3 : 2;
  if (scan_.fused[k] == kFusedRemainderQuotient || scan_.fused[k] == kFusedBitBoolean ||
      scan_.fused[k] == kFusedMultiplyAdd || scan_.fused[k] == kFusedConditionalIncrement) {
    n = scan_.fused_length[k];
  }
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
