// A forward must-analysis over the decoded instructions (checked_locals.h): what each
// instruction adds (the local whose value it dereferences) and removes (the locals it stores
// into), met over every way into each instruction until nothing changes.
#include "compiler/translator/checked_locals.h"

#include <algorithm>

#include "compiler/translator/code_scan.h"
#include "compiler/translator/opcode_kinds.h"

namespace mivo::compiler {

namespace {

constexpr uint64_t kAll = ~uint64_t{0};

bool IsReferenceLoad(int op) { return op == kOp_aload || (op >= kOp_aload_0 && op <= kOp_aload_3); }

// A single instruction that pushes a value and pops nothing: a load or a constant.
bool PushesOnly(int op) {
  return (kScanOpcodes.rows[op].flags & kScanLoad) || IsSmallConstantOp(op) || IsPushOp(op) ||
         op == kOp_aconst_null;
}

uint64_t Bit(uint32_t local) { return local < kCheckedLocalsLimit ? uint64_t{1} << local : 0; }

// The local whose value instruction k dereferences, as a bit (0: none). Only shapes where the
// object was pushed by `aload n` right before, with nothing entering in between, so the value
// dereferenced is the local's: `aload n; getfield | arraylength`, `aload n; dup; getfield`,
// `aload n; X; putfield | xaload` with X a load or a constant.
uint64_t Dereferenced(const DecodedInstructions& code, const std::vector<uint8_t>& entered, size_t k) {
  const int op = code[k].opcode;
  const bool field_read = op == kOp_getfield || op == kOp_arraylength;
  const bool one_between = op == kOp_putfield || (op >= kOp_iaload && op <= kOp_saload);
  if (!field_read && !one_between) return 0;
  if (entered[k]) return 0;
  if (k >= 1 && field_read && IsReferenceLoad(code[k - 1].opcode)) return Bit(code[k - 1].local);
  if (k < 2 || entered[k - 1] || !IsReferenceLoad(code[k - 2].opcode)) return 0;
  const int between = code[k - 1].opcode;
  if ((op == kOp_getfield && between == kOp_dup) || (one_between && PushesOnly(between))) {
    return Bit(code[k - 2].local);
  }
  return 0;
}

uint64_t Stored(const loader::BytecodeInstruction& in) {
  const ScanOpcode& row = kScanOpcodes.rows[in.opcode];
  if (!(row.flags & kScanStore)) return 0;
  return Bit(in.local) | (row.words == 2 ? Bit(in.local + 1) : 0);
}

}  // namespace

std::vector<uint64_t> CheckedLocalsBefore(const DecodedInstructions& code,
                                          const std::vector<loader::ExceptionHandler>* handlers) {
  const size_t n = code.size();
  std::vector<uint64_t> before(n, kAll);
  if (n == 0) return before;
  auto index_of = [&](uint32_t pc) -> size_t {
    const auto* at = std::lower_bound(code.begin(), code.end(), pc,
                                      [](const loader::BytecodeInstruction& in, uint32_t p) { return in.pc < p; });
    return at != code.end() && at->pc == pc ? static_cast<size_t>(at - code.begin()) : n;
  };
  // Successors by branch, and the instructions something other than the one before enters.
  std::vector<std::vector<size_t>> targets(n);
  std::vector<uint8_t> entered(n, 0);
  std::vector<uint8_t> handler(n, 0);
  auto add_edge = [&](size_t from, int64_t pc) {
    const size_t to = pc >= 0 ? index_of(static_cast<uint32_t>(pc)) : n;
    if (to >= n) return false;
    targets[from].push_back(to);
    entered[to] = 1;
    return true;
  };
  for (size_t k = 0; k < n; ++k) {
    const loader::BytecodeInstruction& in = code[k];
    if (kScanOpcodes.rows[in.opcode].flags & kScanEnters) {
      if (!add_edge(k, static_cast<int64_t>(in.pc) + in.branch)) return std::vector<uint64_t>(n, 0);
    } else if (IsSwitch(in.opcode)) {
      add_edge(k, static_cast<int64_t>(in.pc) + in.table.default_offset());
      for (uint32_t i = 0; i < in.table.count(); ++i) add_edge(k, static_cast<int64_t>(in.pc) + in.table.offset(i));
    }
  }
  if (handlers != nullptr) {
    for (const loader::ExceptionHandler& h : *handlers) {
      const size_t at = index_of(h.handler_pc);
      if (at < n) handler[at] = entered[at] = 1;
    }
  }
  std::vector<uint64_t> gen(n), kill(n);
  for (size_t k = 0; k < n; ++k) {
    gen[k] = Dereferenced(code, entered, k);
    kill[k] = Stored(code[k]);
  }
  before[0] = 0;
  for (size_t k = 0; k < n; ++k) {
    if (handler[k]) before[k] = 0;
  }
  // Every pass only clears bits, so the loop ends; loops settle in a few passes.
  for (bool changed = true; changed;) {
    changed = false;
    for (size_t k = 0; k < n; ++k) {
      const uint64_t after = (before[k] | gen[k]) & ~kill[k];
      auto meet = [&](size_t to) {
        const uint64_t met = before[to] & after;
        if (met != before[to]) {
          before[to] = met;
          changed = true;
        }
      };
      const int op = code[k].opcode;
      if (k + 1 < n && !(IsGoto(op) || IsSwitch(op) || EndsFlow(op))) meet(k + 1);
      for (size_t to : targets[k]) meet(to);
    }
  }
  return before;
}

}  // namespace mivo::compiler
