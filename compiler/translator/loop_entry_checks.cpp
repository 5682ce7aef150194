// The finder of null checks to move to a loop's entry (loop_entry_checks.h): from BODY, a walk
// along the straight run of instructions that can neither throw nor be seen, with the operand
// stack's words tracked as the locals that pushed them, up to the dereferences of locals the
// loop never stores into.
#include "compiler/translator/loop_entry_checks.h"

#include <algorithm>

#include "compiler/translator/checked_locals.h"
#include "compiler/translator/code_scan.h"
#include "compiler/translator/opcode_kinds.h"

namespace mivo::compiler {

namespace {

// The walk looks at most this many instructions past BODY, and follows this many stack words:
// the dereferences worth moving come first in a body.
constexpr size_t kMostWalked = 16;
constexpr size_t kMostWords = 8;
// Forward branches a walk follows both ways of (each doubles the ways walked).
constexpr int kMostBranches = 2;
// Handlers beyond this many: the method's loops keep their checks (one bit a handler).
constexpr size_t kMostHandlers = 64;

using Instruction = loader::BytecodeInstruction;

uint64_t Bit(int local) { return local >= 0 && local < kCheckedLocalsLimit ? uint64_t{1} << local : 0; }

class Finder {
 public:
  Finder(const DecodedInstructions& code, const std::vector<LoopRange>& ranges,
         const std::vector<loader::ExceptionHandler>* handlers, const std::vector<uint64_t>& checked,
         LoopEntryModel* model, std::vector<uint8_t>* entered)
      : code_(code), ranges_(ranges), handlers_(handlers), checked_(checked), model_(model),
        entered_(entered != nullptr ? *entered : own_entered_) {}

  // branches: the indices of the branches and switches, or null (every instruction is looked at).
  bool Prepare(const std::vector<uint32_t>* branches) {
    if (handlers_ != nullptr && handlers_->size() > kMostHandlers) return false;
    if (checked_.size() != code_.size()) return false;
    entered_.assign(code_.size(), 0);
    const size_t count = branches != nullptr ? branches->size() : code_.size();
    for (size_t i = 0; i < count; ++i) {
      const Instruction& in = code_[branches != nullptr ? (*branches)[i] : i];
      if (kScanOpcodes.rows[in.opcode].flags & kScanEnters) {
        const int at = At(static_cast<uint32_t>(static_cast<int64_t>(in.pc) + in.branch));
        if (at >= 0) entered_[static_cast<size_t>(at)] = 1;
      } else if (IsSwitch(in.opcode)) {
        return false;  // a switch's targets are not followed here: such methods keep their checks
      }
    }
    if (handlers_ != nullptr) {
      for (const loader::ExceptionHandler& h : *handlers_) {
        const int at = At(h.handler_pc);
        if (at >= 0) entered_[static_cast<size_t>(at)] = 1;
      }
    }
    return true;
  }

  bool Loop(const LoopRange& r, LoopEntryCheck* out) {
    const int body = At(r.body), cond = At(r.cond), branch = At(r.branch);
    if (body < 1 || cond < 1 || branch < 0) return false;
    LoopEntryCheck c;
    c.test_at_top = r.test_at_top;
    c.body = static_cast<uint32_t>(body);
    c.condition = static_cast<uint32_t>(cond);
    // ecj: the goto before BODY enters, the branch at the end is the test. javac: the fall into
    // COND enters, the instruction before BODY is the test.
    c.entry = r.test_at_top ? c.condition : c.body - 1;
    c.test = r.test_at_top ? c.body - 1 : static_cast<uint32_t>(branch);
    if (c.test <= c.condition) return false;
    first_ = r.test_at_top ? c.condition : c.body;
    last_ = static_cast<size_t>(branch);
    // The way in and the condition lie under the same handlers.
    const uint64_t entry_handlers = Handlers(r.test_at_top ? c.entry - 1 : c.entry);
    if (Handlers(c.entry) != entry_handlers) return false;
    for (size_t k = c.condition; k <= c.test; ++k) {
      if (Handlers(k) != entry_handlers) return false;
    }
    c.locals = Walk(c.body, entry_handlers);
    if (c.locals == 0) return false;
    *out = c;
    return true;
  }

 private:
  int At(uint32_t pc) const {
    const auto* at = std::lower_bound(code_.begin(), code_.end(), pc,
                                      [](const Instruction& in, uint32_t p) { return in.pc < p; });
    return at != code_.end() && at->pc == pc ? static_cast<int>(at - code_.begin()) : -1;
  }

  // The handlers whose range covers instruction k, one bit each.
  uint64_t Handlers(size_t k) const {
    uint64_t out = 0;
    if (handlers_ == nullptr) return out;
    const uint32_t pc = code_[k].pc;
    for (size_t h = 0; h < handlers_->size(); ++h) {
      if (pc >= (*handlers_)[h].start_pc && pc < (*handlers_)[h].end_pc) out |= uint64_t{1} << h;
    }
    return out;
  }

  bool StoredInLoop(int local) const {
    for (size_t k = first_; k <= last_; ++k) {
      const Instruction& in = code_[k];
      const int words = LocalStoreWords(in.opcode);
      if (words != 0 && local >= static_cast<int>(in.local) && local < static_cast<int>(in.local) + words) return true;
    }
    return false;
  }

  // An element read the loop keeps in bounds: the index is the counted loop's, below the
  // length of the array in `array`, never negative.
  bool InLoopBounds(int array, int index, uint32_t pc) const {
    for (const LoopRange& r : ranges_) {
      if (r.local == index && r.array == array && r.lo >= 0 && pc >= r.body && pc < r.inc) return true;
    }
    return false;
  }

  // What a walk has seen so far on one way through the body.
  struct WalkState {
    uint64_t known = 0;    // locals known non-null (from BODY's facts, or checked on this way)
    uint64_t hoisted = 0;  // the locals this way dereferences first
    int words[kMostWords] = {};
    size_t depth = 0;
    size_t walked = 0;
    int branches = 0;
  };

  // The locals to check at the entry of the loop whose BODY starts at instruction `body`.
  uint64_t Walk(size_t body, uint64_t entry_handlers) {
    WalkState start;
    start.known = checked_[body];
    return WalkFrom(body, body, entry_handlers, start);
  }

  // From instruction k on, with the state the way there left. A forward branch whose operands
  // are quiet splits the way: a local moves only when both ways dereference it first (the loop
  // `if ((i & 63) == 0) v.setSize(0); v.addElement(x);`), whatever else enters the target (the
  // walk follows only the ways from BODY).
  uint64_t WalkFrom(size_t k, size_t start, uint64_t entry_handlers, WalkState st) {
    uint64_t& known = st.known;
    uint64_t& hoisted = st.hoisted;
    int* words = st.words;
    size_t& depth = st.depth;
    // A local the walk may check: pushed by its load, stored nowhere in the loop, not known.
    auto candidate = [&](int local) {
      return Bit(local) != 0 && !(known & Bit(local)) && !StoredInLoop(local);
    };
    // The object word `below` words under the top is dereferenced here: true when that is
    // quiet (known, or now checked at the entry).
    auto dereference = [&](size_t below) {
      if (below >= depth) return false;
      const int local = words[depth - 1 - below];
      if (local >= 0 && (known & Bit(local))) return true;
      if (local < 0 || !candidate(local)) return false;
      hoisted |= Bit(local);
      known |= Bit(local);
      return true;
    };
    auto push = [&](int local, int n) {
      for (int w = 0; w < n; ++w) {
        if (depth == kMostWords) return false;
        words[depth++] = w == 0 ? local : -1;
      }
      return true;
    };
    auto pop = [&](size_t n) {
      if (n > depth) return false;
      depth -= n;
      return true;
    };
    for (; k < last_ && st.walked < kMostWalked; ++k, ++st.walked) {
      const Instruction& in = code_[k];
      const int op = in.opcode;
      if ((k != start && entered_[k]) || Handlers(k) != entry_handlers) break;
      if (IsConditionalBranch(op) && op != kOp_if_acmpeq && op != kOp_if_acmpne && op != kOp_ifnull &&
          op != kOp_ifnonnull && in.branch > 0) {
        const int target = At(static_cast<uint32_t>(static_cast<int64_t>(in.pc) + in.branch));
        if (target < 0 || static_cast<size_t>(target) >= last_ || st.branches == kMostBranches ||
            !pop(static_cast<size_t>(BranchOperands(op)))) {
          break;
        }
        ++st.branches;
        ++st.walked;
        return WalkFrom(k + 1, k + 1, entry_handlers, st) &
               WalkFrom(static_cast<size_t>(target), static_cast<size_t>(target), entry_handlers, st);
      }
      if (IsLocalLoadOp(op)) {
        if (!push(static_cast<int>(in.local), kScanOpcodes.rows[op].words)) break;
      } else if (IsSmallConstantOp(op) || IsPushOp(op) || op == kOp_aconst_null) {
        if (!push(-1, 1)) break;
      } else if (IsLocalStoreOp(op) || op == kOp_iinc) {
        // A handler could read the local's new value: only where none covers the store.
        if (entry_handlers != 0 || (op != kOp_iinc && !pop(kScanOpcodes.rows[op].words))) break;
        const int words_stored = kScanOpcodes.rows[op].words;
        for (size_t i = 0; i < depth; ++i) {
          if (words[i] >= static_cast<int>(in.local) && words[i] < static_cast<int>(in.local) + words_stored) words[i] = -1;
        }
      } else if (IsPlainIntBinaryOp(op) || IsIntShiftOp(op)) {
        if (!pop(2) || !push(-1, 1)) break;
      } else if (op == kOp_dup) {
        if (depth == 0 || !push(words[depth - 1], 1)) break;
      } else if (op == kOp_arraylength) {
        if (!dereference(0) || !pop(1) || !push(-1, 1)) break;
      } else if (IsElementLoadOp(op)) {
        // The array's null check comes first, then the bounds: a candidate is checked either way.
        if (depth < 2) break;
        const int array = words[depth - 2], index = words[depth - 1];
        if (!dereference(1) || !InLoopBounds(array, index, in.pc)) break;
        const int element_words = op == kOp_laload || op == kOp_daload ? 2 : 1;
        if (!pop(2) || !push(-1, element_words)) break;
      } else if (op == kOp_getfield) {
        const int field_words = model_->FieldWords(op, in.index);
        if (field_words == 0 || !dereference(0) || !pop(1) || !push(-1, field_words)) break;
      } else if (op == kOp_putfield) {
        const int field_words = model_->FieldWords(op, in.index);
        if (field_words != 0) dereference(static_cast<size_t>(field_words));
        break;  // the store is seen
      } else if (IsElementStoreOp(op)) {
        dereference(op == kOp_lastore || op == kOp_dastore ? 3 : 2);
        break;
      } else if (op == kOp_invokevirtual || op == kOp_invokespecial || op == kOp_invokeinterface) {
        const int call_words = model_->ReceiverCallWords(op, in.index);
        if (call_words > 0) dereference(static_cast<size_t>(call_words - 1));
        break;  // the call does what it does
      } else {
        break;
      }
    }
    return hoisted;
  }

  const DecodedInstructions& code_;
  const std::vector<LoopRange>& ranges_;
  const std::vector<loader::ExceptionHandler>* handlers_;
  const std::vector<uint64_t>& checked_;
  LoopEntryModel* model_;
  std::vector<uint8_t> own_entered_;  // where the caller keeps no storage
  std::vector<uint8_t>& entered_;
  size_t first_ = 0, last_ = 0;  // the loop's instructions
};

}  // namespace

void FindLoopEntryChecks(const DecodedInstructions& code, const std::vector<LoopRange>& ranges,
                         const std::vector<loader::ExceptionHandler>* handlers, const std::vector<uint64_t>& checked,
                         LoopEntryModel* model, std::vector<LoopEntryCheck>* out, const std::vector<uint32_t>* branches,
                         std::vector<uint8_t>* entered) {
  out->clear();
  if (ranges.empty()) return;
  Finder finder(code, ranges, handlers, checked, model, entered);
  if (!finder.Prepare(branches)) return;
  for (const LoopRange& r : ranges) {
    LoopEntryCheck c;
    if (finder.Loop(r, &c)) out->push_back(c);
  }
}

}  // namespace mivo::compiler
