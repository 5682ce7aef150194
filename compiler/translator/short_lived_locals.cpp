#include "compiler/translator/short_lived_locals.h"

#include <algorithm>

#include "compiler/translator/code_scan.h"

namespace mivo::compiler {

bool SimpleIntInstruction(int op) {
  // Branches: those on ints and goto (no switch, no goto_w: a run stays short).
  if (EffectsOf(op) & kFxBranches) return op == kOp_goto || (IsConditionalBranch(op) && !(EffectsOf(op) & kFxNotInt));
  return OnlyEffects(op, kFxReadsLocal | kFxWritesLocal | kFxConstant | kFxPoolConstant | kFxIntArithmetic |
                             kFxMultiplies | kFxShifts | kFxUnary | kFxNarrows | kFxStack);
}

namespace {

class Finder {
 public:
  Finder(DecodedInstructions d, int args, int locals, ShortLivedLocals* out)
      : d_(d), args_(args), locals_(locals), out_(*out), first_source_(out->first_source), closed_(out->closed),
        state_(out->state), open_(out->open) {}

  void Find(const std::vector<loader::ExceptionHandler>* handlers, const std::vector<uint32_t>* branches) {
    out_.runs.clear();
    out_.locals.assign(static_cast<size_t>(std::max(locals_, 0)), 0);
    if (d_.size() == 0 || locals_ <= args_) return;
    if (!MarkEntries(handlers, branches)) return;
    const size_t locals = static_cast<size_t>(locals_);
    state_.assign(locals, kUnseen);
    open_.assign(locals, Open{});
    for (size_t k = 0; k < d_.size(); ++k) Access(k);
    for (size_t n = 0; n < locals; ++n) {
      if (state_[n] == kInRuns) Close(static_cast<int>(n));
    }
    // The runs of locals found out later (a load without a run) go.
    out_.runs.erase(std::remove_if(out_.runs.begin(), out_.runs.end(),
                                   [&](const ShortLivedLocals::Run& r) {
                                     return state_[static_cast<size_t>(r.local)] != kInRuns;
                                   }),
                    out_.runs.end());
    std::sort(out_.runs.begin(), out_.runs.end(),
              [](const ShortLivedLocals::Run& a, const ShortLivedLocals::Run& b) { return a.store_pc < b.store_pc; });
    for (size_t n = 0; n < locals; ++n) out_.locals[n] = state_[n] == kInRuns;
  }

 private:
  enum State : uint8_t { kUnseen, kInRuns, kRejected };
  using Open = ShortLivedLocals::Open;

  // The decoded index of pc, or the count when no instruction starts there.
  size_t IndexOf(int64_t pc) const {
    const auto* at = std::lower_bound(d_.begin(), d_.end(), pc,
                                      [](const loader::BytecodeInstruction& in, int64_t p) { return in.pc < p; });
    return at != d_.end() && at->pc == pc ? static_cast<size_t>(at - d_.begin()) : d_.size();
  }

  // Per instruction: the first forward branch into it, and whether anything else may enter it
  // (a backward branch, a switch, a handler) or an exception range starts or ends there.
  // False for a method with subroutines, which are not followed.
  bool MarkEntries(const std::vector<loader::ExceptionHandler>* handlers, const std::vector<uint32_t>* branches) {
    first_source_.assign(d_.size(), UINT32_MAX);
    closed_.assign(d_.size(), 0);
    auto close = [&](int64_t pc) {
      const size_t t = IndexOf(pc);
      if (t < d_.size()) closed_[t] = 1;
    };
    // Only branches and switches enter another instruction: where the scan listed them, only
    // they are looked at (a jsr is listed; a ret without one the verifier has refused).
    const size_t count = branches != nullptr ? branches->size() : d_.size();
    for (size_t i = 0; i < count; ++i) {
      const size_t k = branches != nullptr ? (*branches)[i] : i;
      const loader::BytecodeInstruction& in = d_[k];
      const int op = in.opcode;
      if (IsSubroutine(op)) return false;
      if (IsConditionalBranch(op) || IsGoto(op)) {
        const size_t t = IndexOf(int64_t{in.pc} + in.branch);
        if (t >= d_.size()) continue;
        if (t > k) {
          first_source_[t] = std::min(first_source_[t], static_cast<uint32_t>(k));
        } else {
          closed_[t] = 1;
        }
      } else if (IsSwitch(op)) {
        close(int64_t{in.pc} + in.table.default_offset());
        for (uint32_t i = 0; i < in.table.count(); ++i) close(int64_t{in.pc} + in.table.offset(i));
      }
    }
    if (handlers != nullptr) {
      for (const loader::ExceptionHandler& h : *handlers) {
        close(h.start_pc);
        close(h.end_pc);
        close(h.handler_pc);
      }
    }
    return true;
  }

  void Reject(size_t n) {
    if (n < state_.size()) state_[n] = kRejected;
  }

  void Close(int n) {
    Open& o = open_[static_cast<size_t>(n)];
    if (o.start == SIZE_MAX) return;
    out_.runs.push_back({d_[o.start].pc, d_[o.last_load].pc, n});
    o.start = SIZE_MAX;
  }

  // Instructions (checked, k] of local n's open run: each may lie in it (an instruction after
  // the store no branch from before the store enters, no backward branch).
  bool Extend(Open* o, size_t k) {
    if (k - o->start >= kMostRunInstructions) return false;
    for (size_t j = o->checked + 1; j <= k; ++j) {
      const loader::BytecodeInstruction& in = d_[j];
      if (!SimpleIntInstruction(in.opcode) || closed_[j] || first_source_[j] < o->start) return false;
    }
    for (size_t j = o->checked; j < k; ++j) {
      const loader::BytecodeInstruction& in = d_[j];
      if ((IsConditionalBranch(in.opcode) || IsGoto(in.opcode)) && in.branch <= 0) return false;
    }
    o->checked = k;
    return true;
  }

  void Access(size_t k) {
    const loader::BytecodeInstruction& in = d_[k];
    const int op = in.opcode;
    const ScanOpcode row = kScanOpcodes.rows[op];
    if (!(row.flags & (kScanLoad | kScanStore))) return;
    const size_t n = in.local;
    const bool load = IsIntLoadOp(op), store = IsIntStoreOp(op);
    if (!load && !store) {
      for (size_t w = 0; w < row.words; ++w) Reject(n + w);
      return;
    }
    if (n < static_cast<size_t>(args_) || n >= state_.size() || state_[n] == kRejected) return;
    Open& o = open_[n];
    if (store) {
      if (!SimpleIntInstruction(op)) {
        Reject(n);
        return;
      }
      Close(static_cast<int>(n));
      o.start = o.checked = o.last_load = k;
      state_[n] = kInRuns;
      return;
    }
    if (o.start == SIZE_MAX || !Extend(&o, k)) {
      Reject(n);
      return;
    }
    o.last_load = k;
  }

  DecodedInstructions d_;
  int args_, locals_;
  ShortLivedLocals& out_;
  std::vector<uint32_t>& first_source_;
  std::vector<uint8_t>& closed_;
  std::vector<uint8_t>& state_;
  std::vector<Open>& open_;
};

}  // namespace

void FindShortLivedLocals(DecodedInstructions decoded, int args, int locals,
                          const std::vector<loader::ExceptionHandler>* handlers, ShortLivedLocals* out,
                          const std::vector<uint32_t>* branches) {
  Finder(decoded, args, locals, out).Find(handlers, branches);
}

}  // namespace mivo::compiler
