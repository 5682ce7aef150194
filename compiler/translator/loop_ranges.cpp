#include "compiler/translator/loop_ranges.h"

#include <algorithm>

#include "loader/bytecode/bytecode_decoder.h"

namespace mivo::compiler {

namespace {

constexpr int64_t kIntMax = 0x7FFFFFFF;
// An iinc step above this is not taken for a counted loop's (it would need more care about
// overflow than loops ever need).
constexpr int32_t kStepLimit = 1024;

using Instr = ScannedInstr;

struct Interval {
  int64_t lo, hi;
};

bool IsIntConstant(const Instr& in, int32_t* value) {
  if (in.op >= 0x02 && in.op <= 0x08) {  // iconst_m1 .. iconst_5
    *value = in.op - 0x03;
    return true;
  }
  if (in.op == 0x10 || in.op == 0x11) {  // bipush, sipush
    *value = in.value;
    return true;
  }
  return false;
}

int IntLoad(const Instr& in) {  // iload n: n, else -1
  if (in.op == 0x15) return in.local;
  if (in.op >= 0x1A && in.op <= 0x1D) return in.op - 0x1A;
  return -1;
}

int IntStore(const Instr& in) {  // istore n: n, else -1
  if (in.op == 0x36) return in.local;
  if (in.op >= 0x3B && in.op <= 0x3E) return in.op - 0x3B;
  return -1;
}

int RefLoad(const Instr& in) {  // aload n: n, else -1
  if (in.op == 0x19) return in.local;
  if (in.op >= 0x2A && in.op <= 0x2D) return in.op - 0x2A;
  return -1;
}

// Whether the instruction writes local x (a long or double store writes two words).
bool StoresInto(const Instr& in, int x) {
  int first = -1, words = 1;
  if (in.op >= 0x36 && in.op <= 0x3A) {
    first = in.local;
    words = in.op == 0x37 || in.op == 0x39 ? 2 : 1;
  } else if (in.op >= 0x3B && in.op <= 0x4E) {
    int family = (in.op - 0x3B) / 4;
    first = (in.op - 0x3B) % 4;
    words = family == 1 || family == 3 ? 2 : 1;
  } else if (in.op == 0x84) {
    first = in.local;
  }
  return first >= 0 && x >= first && x < first + words;
}

class Prover {
 public:
  Prover(const ScannedCode& code, const std::vector<loader::ExceptionHandler>* handlers)
      : handlers_(handlers), instrs_(code.instrs), edges_(code.edges), ok_(code.complete) {}

  std::vector<LoopRange> Prove() {
    std::vector<LoopRange> proven;
    if (!ok_) return proven;
    // By target, so that a loop looks only at the branches into its own pcs.
    std::sort(edges_.begin(), edges_.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    // Outer loops first: an inner loop's init and step may read their indices.
    std::vector<size_t> branches;
    for (size_t i = 0; i < instrs_.size(); ++i) {
      const Instr& x = instrs_[i];
      if ((x.op == 0xA1 || x.op == 0xA4) && x.branch < 0) branches.push_back(i);
    }
    std::stable_sort(branches.begin(), branches.end(),
                     [this](size_t a, size_t b) { return -instrs_[a].branch > -instrs_[b].branch; });
    for (size_t xi : branches) {
      LoopRange r;
      if (Loop(xi, proven, &r)) proven.push_back(r);
    }
    return proven;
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
    if (instrs_[static_cast<size_t>(last)].op != 0x60 || last < 2) return false;  // iadd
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
    return instrs_[static_cast<size_t>(last)].op == 0x60 ? (last >= 2 ? last - 2 : -1) : last;
  }

  bool StoredIn(int local, size_t from, size_t to) const {  // instructions [from, to)
    for (size_t i = from; i < to; ++i) {
      if (StoresInto(instrs_[i], local)) return true;
    }
    return false;
  }

  bool Loop(size_t xi, const std::vector<LoopRange>& proven, LoopRange* out) const {
    const Instr& x = instrs_[xi];
    const uint32_t body = static_cast<uint32_t>(static_cast<int64_t>(x.pc) + x.branch);
    const int body_at = At(body);
    if (body_at < 2) return false;
    const size_t bi = static_cast<size_t>(body_at);
    // COND: iload n; <bound>; the branch.
    if (xi < 2) return false;
    int32_t bound = 0;
    int array = -1;
    size_t ci = 0;
    if (IsIntConstant(instrs_[xi - 1], &bound)) {
      ci = xi - 2;
    } else if (instrs_[xi - 1].op == 0xBE && xi >= 3 && RefLoad(instrs_[xi - 2]) >= 0) {  // arraylength
      array = RefLoad(instrs_[xi - 2]);
      ci = xi - 3;
    } else {
      return false;
    }
    const int n = IntLoad(instrs_[ci]);
    if (n < 0 || ci < bi + 1) return false;
    // INC: iinc n, c or iload n; iload q; iadd; istore n (either order of the loads).
    size_t ii = 0;
    Interval step{0, 0};
    int q = -1;
    const Instr& last = instrs_[ci - 1];
    if (last.op == 0x84 && last.local == n) {
      if (last.value < 0 || last.value > kStepLimit) return false;
      step = {last.value, last.value};
      ii = ci - 1;
    } else if (ci >= bi + 4 && IntStore(last) == n && instrs_[ci - 2].op == 0x60) {
      int a = IntLoad(instrs_[ci - 4]), b = IntLoad(instrs_[ci - 3]);
      if (a == n && b >= 0 && b != n) q = b;
      if (b == n && a >= 0 && a != n) q = a;
      if (q < 0) return false;
      ii = ci - 4;
      if (!RangeAt(proven, q, instrs_[ii].pc, &step) || step.lo < 0) return false;
    } else {
      return false;
    }
    if (ii < bi) return false;
    const uint32_t cond = instrs_[ci].pc, inc = instrs_[ii].pc;
    // Entered through `<init>; istore n; goto COND` and the branch alone.
    const Instr& jump = instrs_[bi - 1];
    if (jump.op != 0xA7 || static_cast<int64_t>(jump.pc) + jump.branch != cond) return false;
    if (IntStore(instrs_[bi - 2]) != n) return false;
    // Joins inside the increment, the condition or the init's last instructions would let
    // other values in: only INC and COND may be branch targets there.
    Interval init;
    const int init_first = InitStart(static_cast<int>(bi) - 3);
    if (init_first < 0) return false;
    auto join_refused = [&](uint32_t to) {
      int at = At(to);
      if (at < 0) return false;
      size_t k = static_cast<size_t>(at);
      return (k > ii && k <= xi && k != ci) || (static_cast<int>(k) > init_first && k <= bi - 1);
    };
    const uint32_t first_join = instrs_[static_cast<size_t>(init_first)].pc + 1;
    auto edge = std::lower_bound(edges_.begin(), edges_.end(), first_join,
                                 [](const auto& e, uint32_t pc) { return e.second < pc; });
    for (; edge != edges_.end() && edge->second <= x.pc; ++edge) {
      const auto [from, to] = *edge;
      bool inside_to = to >= body && to <= x.pc, inside_from = from >= body && from <= x.pc;
      if (inside_to && !inside_from && !(from == jump.pc && to == cond)) return false;
      if (join_refused(to)) return false;
    }
    if (handlers_) {
      for (const loader::ExceptionHandler& h : *handlers_) {
        if (h.handler_pc >= body && h.handler_pc <= x.pc && (h.start_pc < body || h.end_pc > inc)) return false;
        if (h.handler_pc > inc && h.handler_pc <= x.pc) return false;
        if (join_refused(h.handler_pc)) return false;
      }
    }
    // Nothing else writes n, the array or the step's local inside the loop.
    if (StoredIn(n, bi, ii)) return false;
    if (array >= 0 && StoredIn(array, bi, xi + 1)) return false;
    if (q >= 0 && StoredIn(q, bi, xi + 1)) return false;
    if (!Init(proven, static_cast<int>(bi) - 3, &init) || init.lo < 0) return false;
    const int64_t hi = array >= 0 ? kArrayLengthLimit - 1 : (x.op == 0xA4 ? bound : int64_t{bound} - 1);
    // n only grows, and the step after the last check cannot wrap around.
    if (hi + step.hi > kIntMax) return false;
    out->body = body;
    out->inc = inc;
    out->local = n;
    out->lo = init.lo;
    out->hi = hi;
    out->array = array;
    out->branch = x.pc;
    out->step = step.lo;
    return true;
  }

  const std::vector<loader::ExceptionHandler>* handlers_;
  const std::vector<Instr>& instrs_;
  std::vector<std::pair<uint32_t, uint32_t>> edges_;  // sorted by target (a copy)
  bool ok_ = true;
};

}  // namespace

ScannedCode ScanInstructions(const std::vector<uint8_t>& code) {
  ScannedCode out;
  out.instrs.reserve(code.size() / 2 + 4);
  loader::BytecodeDecoder decoder(code);
  loader::BytecodeInstruction in;
  while (!decoder.done()) {
    if (decoder.Next(&in) != loader::DecodeError::kNone) {
      out.complete = false;
      break;
    }
    AddScanned(in, &out);
  }
  return out;
}

std::vector<LoopRange> ProveLoopRanges(const ScannedCode& code,
                                       const std::vector<loader::ExceptionHandler>* handlers) {
  return Prover(code, handlers).Prove();
}

std::vector<LoopRange> ProveLoopRanges(const std::vector<uint8_t>& code,
                                       const std::vector<loader::ExceptionHandler>* handlers) {
  return ProveLoopRanges(ScanInstructions(code), handlers);
}

std::vector<uint32_t> UncheckedBackEdges(const ScannedCode& code, const std::vector<LoopRange>& ranges) {
  std::vector<uint32_t> out;
  for (const LoopRange& r : ranges) {
    if (r.array >= 0 || r.step < 1 || r.hi < r.lo || (r.hi - r.lo) / r.step + 1 > kUncheckedTripLimit) continue;
    auto first = std::lower_bound(code.instrs.begin(), code.instrs.end(), r.body,
                                  [](const Instr& in, uint32_t pc) { return in.pc < pc; });
    bool plain = true;
    for (auto it = first; plain && it != code.instrs.end() && it->pc < r.branch; ++it) {
      const int op = it->op;
      const bool backward = ((op >= 0x99 && op <= 0xA8) || (op >= 0xC6 && op <= 0xC9)) && it->branch <= 0;
      const bool invocation = op >= 0xB6 && op <= 0xBA;
      plain = !backward && !invocation && op != 0xAA && op != 0xAB;
    }
    if (plain) out.push_back(r.branch);
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace mivo::compiler
