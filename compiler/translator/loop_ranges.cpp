#include "compiler/translator/loop_ranges.h"

#include <algorithm>

#include "compiler/support/small_sort.h"
#include "compiler/translator/code_scan.h"
#include "loader/bytecode/bytecode_decoder.h"

namespace mivo::compiler {

namespace {

constexpr int64_t kIntMax = 0x7FFFFFFF;
// An iinc step above this is not taken for a counted loop's (it would need more care about
// overflow than loops ever need).
constexpr int32_t kStepLimit = 1024;

using Instr = loader::BytecodeInstruction;

struct Interval {
  int64_t lo, hi;
};

bool IsIntConstant(const Instr& in, int32_t* value) {
  if (IsSmallConstantOp(in.opcode)) {
    *value = in.opcode - kOp_iconst_0;
    return true;
  }
  if (IsPushOp(in.opcode)) {
    *value = in.value;
    return true;
  }
  return false;
}

// The decoder gives the local of the _<n> forms too.
int IntLoad(const Instr& in) { return IsIntLoadOp(in.opcode) ? static_cast<int>(in.local) : -1; }    // iload n: n, else -1
int IntStore(const Instr& in) { return IsIntStoreOp(in.opcode) ? static_cast<int>(in.local) : -1; }  // istore n: n, else -1
int RefLoad(const Instr& in) { return IsRefLoadOp(in.opcode) ? static_cast<int>(in.local) : -1; }    // aload n: n, else -1

// Whether the instruction writes local x (a long or double store writes two words).
bool StoresInto(const Instr& in, int x) {
  const int words = LocalStoreWords(in.opcode), local = static_cast<int>(in.local);
  return words != 0 && x >= local && x < local + words;
}

class Prover {
 public:
  Prover(const ScannedCode& code, const std::vector<loader::ExceptionHandler>* handlers, LoopProofWork* work)
      : handlers_(handlers), instrs_(code.instrs()), edges_(work->edges), branches_(code.branches),
        closing_(work->closing), ok_(code.complete) {
    edges_.assign(code.edges.begin(), code.edges.end());
  }

  void Prove(std::vector<LoopRange>* out) {
    std::vector<LoopRange>& proven = *out;
    proven.clear();
    if (!ok_) return;
    // By target, so that a loop looks only at the branches into its own pcs.
    std::sort(edges_.begin(), edges_.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    // Outer loops first: an inner loop's init and step may read their indices.
    std::vector<size_t>& branches = closing_;
    branches.clear();
    auto closes_loop = [this, &branches](size_t i) {
      const Instr& x = instrs_[i];
      if ((x.opcode == kOp_if_icmplt || x.opcode == kOp_if_icmple || x.opcode == kOp_goto) && x.branch < 0) branches.push_back(i);
    };
    // Each of those is a branch: where the scan listed the branches, only they are looked at.
    if (branches_ != nullptr) {
      for (uint32_t i : *branches_) closes_loop(i);
    } else {
      for (size_t i = 0; i < instrs_.size(); ++i) closes_loop(i);
    }
    SmallStableSort(branches.begin(), branches.end(),
                    [this](size_t a, size_t b) { return -instrs_[a].branch > -instrs_[b].branch; });
    for (size_t xi : branches) {
      LoopRange r;
      if (Loop(xi, proven, &r)) proven.push_back(r);
    }
  }

 private:
  // The index of the instruction at pc, or -1.
  int At(uint32_t pc) const {
    auto it = std::lower_bound(instrs_.begin(), instrs_.end(), pc, [](const Instr& in, uint32_t p) { return in.pc < p; });
    return it != instrs_.end() && it->pc == pc ? static_cast<int>(it - instrs_.begin()) : -1;
  }

  // n's range at pc from the loops proven so far.
  bool RangeAt(const std::vector<LoopRange>& proven, int n, uint32_t pc, Interval* out) const {
    for (const LoopRange& r : proven) {
      if (r.local == n && r.body <= pc && pc < r.inc) {
        *out = {r.lo, r.hi};
        return true;
      }
    }
    return false;
  }

  // The value one instruction pushes: a constant or a bounded local.
  bool Operand(const std::vector<LoopRange>& proven, const Instr& in, Interval* out) const {
    int32_t c = 0;
    if (IsIntConstant(in, &c)) {
      *out = {c, c};
      return true;
    }
    int n = IntLoad(in);
    return n >= 0 && RangeAt(proven, n, in.pc, out);
  }

  // The init value ending at instruction `last`: an operand, or the sum of two.
  bool Init(const std::vector<LoopRange>& proven, int last, Interval* out) const {
    if (last < 0) return false;
    if (Operand(proven, instrs_[static_cast<size_t>(last)], out)) return true;
    Interval a, b;
    if (instrs_[static_cast<size_t>(last)].opcode != kOp_iadd || last < 2) return false;
    if (!Operand(proven, instrs_[static_cast<size_t>(last - 2)], &a) ||
        !Operand(proven, instrs_[static_cast<size_t>(last - 1)], &b)) {
      return false;
    }
    *out = {a.lo + b.lo, a.hi + b.hi};
    return out->lo >= -kIntMax - 1 && out->hi <= kIntMax;
  }

  // The first instruction of the init ending at `last` (the forms Init reads), or -1.
  int InitStart(int last) const {
    if (last < 0) return -1;
    return instrs_[static_cast<size_t>(last)].opcode == kOp_iadd ? (last >= 2 ? last - 2 : -1) : last;
  }

  bool StoredIn(int local, size_t from, size_t to) const {  // instructions [from, to)
    for (size_t i = from; i < to; ++i) {
      if (StoresInto(instrs_[i], local)) return true;
    }
    return false;
  }

  // A candidate loop's parts, by instruction index: the backward branch (xi), BODY (bi), COND
  // (ci), INC (ii), the loop's first instruction (li: BODY with the test at the bottom, COND
  // with the test at the top) and the init's first instruction; its index n, the bound (a
  // constant, or the length of the array in local `array`, or local `bound_local`) and the
  // step (iinc's constant, or local q's range).
  struct Shape {
    bool test_at_top = false;  // COND; if_icmpge|if_icmpgt END; BODY; INC; goto COND; END:
    bool inclusive = false;    // the body runs while n <= bound (else n < bound)
    size_t xi = 0, bi = 0, ci = 0, ii = 0, li = 0;
    int init_first = -1;
    uint32_t body = 0, cond = 0, inc = 0, jump_pc = 0;
    int n = -1, array = -1, q = -1, bound_local = -1;
    int32_t bound = 0;
    Interval step{0, 0};
  };

  // <bound> ending at instruction `last` and the `iload n` before it: *ci, the load's index.
  bool ReadBound(size_t last, Shape* s, size_t* ci) const {
    if (IsIntConstant(instrs_[last], &s->bound)) {
      *ci = last - 1;
    } else if (instrs_[last].opcode == kOp_arraylength && last >= 2 && RefLoad(instrs_[last - 1]) >= 0) {
      s->array = RefLoad(instrs_[last - 1]);
      *ci = last - 2;
    } else if (IntLoad(instrs_[last]) >= 0 && IntLoad(instrs_[last]) != IntLoad(instrs_[last - 1])) {
      s->bound_local = IntLoad(instrs_[last]);
      *ci = last - 1;
    } else {
      return false;
    }
    s->n = IntLoad(instrs_[*ci]);
    return s->n >= 0;
  }

  // COND: iload n; <bound>; the branch at xi, which goes back to BODY.
  bool ReadCondition(size_t xi, Shape* out) const {
    Shape& s = *out;
    const Instr& x = instrs_[xi];
    if (x.opcode == kOp_goto) return ReadTopCondition(xi, out);
    s.xi = xi;
    s.inclusive = x.opcode == kOp_if_icmple;
    s.body = static_cast<uint32_t>(static_cast<int64_t>(x.pc) + x.branch);
    const int body_at = At(s.body);
    if (body_at < 2) return false;
    s.bi = s.li = static_cast<size_t>(body_at);
    if (xi < 2 || !ReadBound(xi - 1, &s, &s.ci)) return false;
    return s.ci >= s.bi + 1;
  }

  // The test at the top: the goto at xi goes back to COND: iload n; <bound>; if_icmpge END (or
  // if_icmpgt END), END being the instruction after the goto; BODY follows the test.
  bool ReadTopCondition(size_t xi, Shape* out) const {
    Shape& s = *out;
    const Instr& x = instrs_[xi];
    s.xi = xi;
    s.test_at_top = true;
    const int cond_at = At(static_cast<uint32_t>(static_cast<int64_t>(x.pc) + x.branch));
    if (cond_at < 2 || xi + 1 >= instrs_.size()) return false;
    s.ci = s.li = static_cast<size_t>(cond_at);
    size_t exit = s.ci + 2;
    while (exit < xi && exit < s.ci + 3 && instrs_[exit].opcode != kOp_if_icmpge && instrs_[exit].opcode != kOp_if_icmpgt) {
      ++exit;
    }
    const Instr& test = instrs_[exit];
    if (exit >= xi || (test.opcode != kOp_if_icmpge && test.opcode != kOp_if_icmpgt) ||
        static_cast<int64_t>(test.pc) + test.branch != instrs_[xi + 1].pc) {
      return false;
    }
    size_t load = 0;
    if (!ReadBound(exit - 1, &s, &load) || load != s.ci) return false;
    s.inclusive = test.opcode == kOp_if_icmpgt;
    s.bi = exit + 1;
    s.body = instrs_[s.bi].pc;
    return s.bi < xi;
  }

  // INC: iinc n, c or iload n; iload q; iadd; istore n (either order of the loads).
  bool ReadIncrement(const std::vector<LoopRange>& proven, Shape* out) const {
    Shape& s = *out;
    const size_t ci = s.test_at_top ? s.xi : s.ci;  // the instruction after INC
    const Instr& last = instrs_[ci - 1];
    if (last.opcode == kOp_iinc && static_cast<int>(last.local) == s.n) {
      if (last.value < 0 || last.value > kStepLimit) return false;
      s.step = {last.value, last.value};
      s.ii = ci - 1;
    } else if (ci >= s.bi + 4 && IntStore(last) == s.n && instrs_[ci - 2].opcode == kOp_iadd) {
      int a = IntLoad(instrs_[ci - 4]), b = IntLoad(instrs_[ci - 3]);
      if (a == s.n && b >= 0 && b != s.n) s.q = b;
      if (b == s.n && a >= 0 && a != s.n) s.q = a;
      if (s.q < 0) return false;
      s.ii = ci - 4;
      if (!RangeAt(proven, s.q, instrs_[s.ii].pc, &s.step) || s.step.lo < 0) return false;
    } else {
      return false;
    }
    return s.ii >= s.bi;
  }

  // Entered through `<init>; istore n; goto COND`, or `<init>; istore n` right before COND
  // with the test at the top.
  bool ReadEntry(Shape* out) const {
    Shape& s = *out;
    s.cond = instrs_[s.ci].pc;
    s.inc = instrs_[s.ii].pc;
    if (s.test_at_top) {
      if (s.ci < 2 || IntStore(instrs_[s.ci - 1]) != s.n) return false;
      s.init_first = InitStart(static_cast<int>(s.ci) - 2);
      return s.init_first >= 0;
    }
    const Instr& jump = instrs_[s.bi - 1];
    s.jump_pc = jump.pc;
    if (jump.opcode != kOp_goto || static_cast<int64_t>(jump.pc) + jump.branch != s.cond) return false;
    if (IntStore(instrs_[s.bi - 2]) != s.n) return false;
    s.init_first = InitStart(static_cast<int>(s.bi) - 3);
    return s.init_first >= 0;
  }

  // No branch or handler enters the loop but its entry (the goto to COND, or the fall into a
  // test at the top) and its own branch. Joins inside the increment, the condition or the init's
  // last instructions would let other values in: only INC and COND may be branch targets there.
  bool EnteredOnlyThrough(const Shape& s) const {
    const uint32_t branch_pc = instrs_[s.xi].pc;
    const uint32_t loop_pc = instrs_[s.li].pc;
    auto join_refused = [&](uint32_t to) {
      int at = At(to);
      if (at < 0) return false;
      size_t k = static_cast<size_t>(at);
      if (s.test_at_top) {
        return (k > s.ii && k <= s.xi) || (static_cast<int>(k) > s.init_first && k < s.bi && k != s.ci);
      }
      return (k > s.ii && k <= s.xi && k != s.ci) || (static_cast<int>(k) > s.init_first && k <= s.bi - 1);
    };
    const uint32_t first_join = instrs_[static_cast<size_t>(s.init_first)].pc + 1;
    auto edge = std::lower_bound(edges_.begin(), edges_.end(), first_join,
                                 [](const auto& e, uint32_t pc) { return e.second < pc; });
    for (; edge != edges_.end() && edge->second <= branch_pc; ++edge) {
      const auto [from, to] = *edge;
      bool inside_to = to >= loop_pc && to <= branch_pc, inside_from = from >= loop_pc && from <= branch_pc;
      const bool entry = !s.test_at_top && from == s.jump_pc && to == s.cond;
      if (inside_to && !inside_from && !entry) return false;
      if (join_refused(to)) return false;
    }
    if (handlers_) {
      for (const loader::ExceptionHandler& h : *handlers_) {
        if (h.handler_pc >= s.body && h.handler_pc <= branch_pc && (h.start_pc < s.body || h.end_pc > s.inc)) {
          return false;
        }
        if (h.handler_pc > s.inc && h.handler_pc <= branch_pc) return false;
        if (h.handler_pc >= loop_pc && h.handler_pc < s.body) return false;
        if (join_refused(h.handler_pc)) return false;
      }
    }
    return true;
  }

  bool Loop(size_t xi, const std::vector<LoopRange>& proven, LoopRange* out) const {
    Shape s;
    if (!ReadCondition(xi, &s) || !ReadIncrement(proven, &s) || !ReadEntry(&s) || !EnteredOnlyThrough(s)) {
      return false;
    }
    // Nothing else writes n, the array or the step's local inside the loop.
    if (StoredIn(s.n, s.bi, s.ii)) return false;
    if (s.array >= 0 && StoredIn(s.array, s.li, xi + 1)) return false;
    // `n <= m.length` lets the body run at n == m.length, one past the last element.
    if (s.array >= 0 && s.inclusive) return false;
    if (s.q >= 0 && StoredIn(s.q, s.li, xi + 1)) return false;
    Interval init;
    const int init_last = static_cast<int>(s.test_at_top ? s.ci : s.bi) - (s.test_at_top ? 2 : 3);
    if (!Init(proven, init_last, &init) || init.lo < 0) return false;
    const Instr& x = instrs_[xi];
    // A local bound may change in the body: n < m <= INT_MAX holds at every compare all the same
    // (n <= m, with m up to INT_MAX, when the body runs while n <= m).
    const int64_t bound = s.bound_local >= 0 ? kIntMax : s.bound;
    const int64_t hi = s.array >= 0 ? kArrayLengthLimit - 1 : (s.inclusive ? bound : bound - 1);
    // n only grows, and the step after the last check cannot wrap around.
    if (hi + s.step.hi > kIntMax) return false;
    out->body = s.body;
    out->inc = s.inc;
    out->local = s.n;
    out->lo = init.lo;
    out->hi = hi;
    out->array = s.array;
    out->bound_local = s.bound_local;
    out->branch = x.pc;
    out->cond = s.cond;
    out->test_at_top = s.test_at_top;
    out->step = s.step.lo;
    return true;
  }

  const std::vector<loader::ExceptionHandler>* handlers_;
  const DecodedInstructions instrs_;
  std::vector<std::pair<uint32_t, uint32_t>>& edges_;  // sorted by target (a copy, the work's)
  const std::vector<uint32_t>* branches_;                // ScannedCode::branches
  std::vector<size_t>& closing_;                         // the work's
  bool ok_ = true;
};

}  // namespace

ScannedCode ScanInstructions(const std::vector<uint8_t>& code) {
  ScannedCode out;
  out.decoded.reserve(code.size() / 2 + 4);
  loader::BytecodeDecoder decoder(code);
  loader::BytecodeInstruction in;
  while (!decoder.done()) {
    if (decoder.Next(&in) != loader::DecodeError::kNone) {
      out.complete = false;
      break;
    }
    out.decoded.push_back(in);
    AddScannedEdges(in, &out);
  }
  return out;
}

std::vector<LoopRange> ProveLoopRanges(const ScannedCode& code,
                                       const std::vector<loader::ExceptionHandler>* handlers) {
  LoopProofWork work;
  std::vector<LoopRange> proven;
  ProveLoopRanges(code, handlers, &work, &proven);
  return proven;
}

void ProveLoopRanges(const ScannedCode& code, const std::vector<loader::ExceptionHandler>* handlers,
                     LoopProofWork* work, std::vector<LoopRange>* out) {
  Prover(code, handlers, work).Prove(out);
}

std::vector<LoopRange> ProveLoopRanges(const std::vector<uint8_t>& code,
                                       const std::vector<loader::ExceptionHandler>* handlers) {
  return ProveLoopRanges(ScanInstructions(code), handlers);
}

std::vector<uint32_t> UncheckedBackEdges(const ScannedCode& code, const std::vector<LoopRange>& ranges) {
  std::vector<uint32_t> out;
  for (const LoopRange& r : ranges) {
    // Only a constant bound counts: a local's says just that the index stays below INT_MAX.
    if (r.array >= 0 || r.bound_local >= 0 || r.step < 1 || r.hi < r.lo ||
        (r.hi - r.lo) / r.step + 1 > kUncheckedTripLimit) {
      continue;
    }
    const DecodedInstructions instrs = code.instrs();
    auto first = std::lower_bound(instrs.begin(), instrs.end(), r.body,
                                  [](const Instr& in, uint32_t pc) { return in.pc < pc; });
    bool plain = true;
    for (auto it = first; plain && it != instrs.end() && it->pc < r.branch; ++it) {
      const int op = it->opcode;
      const bool backward = (kScanOpcodes.rows[op].flags & kScanEnters) && it->branch <= 0;
      const bool invocation = op >= kOp_invokevirtual && op <= kOp_invokeinterface;
      plain = !backward && !invocation && !IsSwitch(op);
    }
    if (plain) out.push_back(r.branch);
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace mivo::compiler
