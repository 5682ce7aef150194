// A forward must-analysis over the decoded instructions (checked_locals.h): what each
// instruction adds (the local whose value it dereferences) and removes (the locals it stores
// into), met over every way into each instruction until nothing changes.
#include "compiler/translator/checked_locals.h"

#include <algorithm>

#include "compiler/translator/code_scan.h"
#include "compiler/translator/opcode_kinds.h"

namespace mivo::compiler {

namespace {

using Block = CheckedLocalsBlock;

constexpr uint64_t kAll = ~uint64_t{0};

// The mark of an instruction that a branch or a handler enters.
constexpr uint8_t kEntered = 1;

bool IsReferenceLoad(int op) { return op == kOp_aload || (op >= kOp_aload_0 && op <= kOp_aload_3); }

// A single instruction that pushes a value and pops nothing: a load or a constant.
bool PushesOnly(int op) {
  return (kScanOpcodes.rows[op].flags & kScanLoad) || IsSmallConstantOp(op) || IsPushOp(op) ||
         op == kOp_aconst_null;
}

// What the analysis asks of every instruction, by opcode: one lookup instead of the comparisons.
enum CheckedRow : uint8_t {
  kRowEnters = 1,       // its branch offset enters another instruction (kScanEnters)
  kRowSwitch = 2,       // tableswitch, lookupswitch
  kRowEndsBlock = 4,    // goto, a switch, a return, athrow: the next instruction starts a block
  kRowStore = 8,        // stores into a local
  kRowDeref = 16,       // getfield, arraylength, putfield or an element load: Dereferenced asks
};
struct CheckedRows {
  uint8_t rows[256];
  constexpr CheckedRows() : rows() {
    for (int op = 0; op < 256; ++op) {
      uint8_t r = 0;
      if (kScanOpcodes.rows[op].flags & kScanEnters) r |= kRowEnters;
      if (IsSwitch(op)) r |= kRowSwitch;
      if (IsGoto(op) || IsSwitch(op) || EndsFlow(op)) r |= kRowEndsBlock;
      if (kScanOpcodes.rows[op].flags & kScanStore) r |= kRowStore;
      if (op == kOp_getfield || op == kOp_arraylength || op == kOp_putfield || (op >= kOp_iaload && op <= kOp_saload)) {
        r |= kRowDeref;
      }
      rows[op] = r;
    }
  }
};
constexpr CheckedRows kCheckedRows;

uint64_t Bit(uint32_t local) { return local < kCheckedLocalsLimit ? uint64_t{1} << local : 0; }

// The local whose value instruction k dereferences, as a bit (0: none). Only shapes where the
// object was pushed by `aload n` right before, with nothing entering in between, so the value
// dereferenced is the local's: `aload n; getfield | arraylength`, `aload n; dup; getfield`,
// `aload n; X; putfield | xaload` with X a load or a constant.
uint64_t Dereferenced(const DecodedInstructions& code, const std::vector<uint8_t>& marks, size_t k) {
  auto entered = [&marks](size_t i) { return (marks[i] & kEntered) != 0; };
  const int op = code[k].opcode;
  const bool field_read = op == kOp_getfield || op == kOp_arraylength;
  const bool one_between = op == kOp_putfield || (op >= kOp_iaload && op <= kOp_saload);
  if (!field_read && !one_between) return 0;
  if (entered(k)) return 0;
  if (k >= 1 && field_read && IsReferenceLoad(code[k - 1].opcode)) return Bit(code[k - 1].local);
  if (k < 2 || entered(k - 1) || !IsReferenceLoad(code[k - 2].opcode)) return 0;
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

namespace {

// The index of the instruction at pc, or code.size().
size_t IndexOf(const DecodedInstructions& code, uint32_t pc) {
  const auto* at = std::lower_bound(code.begin(), code.end(), pc,
                                    [](const loader::BytecodeInstruction& in, uint32_t p) { return in.pc < p; });
  return at != code.end() && at->pc == pc ? static_cast<size_t>(at - code.begin()) : code.size();
}

// The work's edges, marks, blocks and effects for the code; false when a branch leaves the code
// (every mask is then 0). branches: the indices of the branches and switches, or null.
bool Prepare(const DecodedInstructions& code, const std::vector<loader::ExceptionHandler>* handlers,
             const std::vector<uint32_t>* branches, CheckedLocalsWork* work) {
  const size_t n = code.size();
  // The branch edges (in the order of their sources), and what enters each instruction.
  std::vector<std::pair<uint32_t, uint32_t>>& edges = work->edges;
  std::vector<uint8_t>& marks = work->marks;
  edges.clear();
  marks.assign(n + 1, 0);
  work->blocks.clear();
  work->effects.clear();
  auto add_edge = [&](size_t from, int64_t pc) {
    const size_t to = pc >= 0 ? IndexOf(code, static_cast<uint32_t>(pc)) : n;
    if (to >= n) return false;
    edges.push_back({static_cast<uint32_t>(from), static_cast<uint32_t>(to)});
    marks[to] |= kEntered;
    return true;
  };
  // The scan has listed the branches: only where it has not are all instructions walked for them.
  if (branches == nullptr) {
    work->branches.clear();
    for (size_t k = 0; k < n; ++k) {
      if (kCheckedRows.rows[code[k].opcode] & (kRowEnters | kRowSwitch)) work->branches.push_back(static_cast<uint32_t>(k));
    }
    branches = &work->branches;
  }
  for (uint32_t k : *branches) {
    const loader::BytecodeInstruction& in = code[k];
    if (kCheckedRows.rows[in.opcode] & kRowEnters) {
      if (!add_edge(k, static_cast<int64_t>(in.pc) + in.branch)) return false;
    } else {
      add_edge(k, static_cast<int64_t>(in.pc) + in.table.default_offset());
      for (uint32_t i = 0; i < in.table.count(); ++i) add_edge(k, static_cast<int64_t>(in.pc) + in.table.offset(i));
    }
  }
  if (handlers != nullptr) {
    for (const loader::ExceptionHandler& h : *handlers) {
      const size_t at = IndexOf(code, h.handler_pc);
      if (at < n) marks[at] |= kEntered;
    }
  }
  // Blocks: each starts at an instruction something enters or after one that branches or ends
  // the flow; only its last instruction branches. Its effect on a mask x is (x & keep) | add,
  // composed from each instruction's (x | deref) & ~stored.
  std::vector<Block>& blocks = work->blocks;
  std::vector<CheckedLocalsEffect>& effects = work->effects;
  uint8_t row_before = 0;  // the row of instruction k - 1
  for (size_t k = 0; k < n; ++k) {
    const uint8_t row = kCheckedRows.rows[code[k].opcode];
    if (k == 0 || (marks[k] & kEntered) || (row_before & (kRowEnters | kRowSwitch | kRowEndsBlock))) {
      if (!blocks.empty()) blocks.back().end = static_cast<uint32_t>(k);
      blocks.push_back({static_cast<uint32_t>(k), 0, kAll, 0, 0, (row_before & kRowEndsBlock) == 0});
    }
    row_before = row;
    if (!(row & (kRowStore | kRowDeref))) continue;
    Block& b = blocks.back();
    const uint64_t stored = (row & kRowStore) ? Stored(code[k]) : 0;
    const uint64_t deref = (row & kRowDeref) ? Dereferenced(code, marks, k) : 0;
    b.keep &= ~stored;
    b.add = (b.add | deref) & ~stored;
    // Kept for the pass inside the blocks: before[k + 1] = (before[k] | deref) & ~stored.
    if (stored | deref) effects.push_back({static_cast<uint32_t>(k), deref, stored});
  }
  blocks.back().end = static_cast<uint32_t>(n);
  return true;
}

// The masks from the prepared work, with what checked_at makes known.
void Solve(const DecodedInstructions& code, const std::vector<loader::ExceptionHandler>* handlers,
           CheckedLocalsWork* work, std::vector<uint64_t>* out, const std::vector<CheckedLocalsAt>* checked_at) {
  const size_t n = code.size();
  std::vector<uint64_t>& before = *out;
  // Only the blocks' starts are read until the last pass below writes every mask: they alone
  // start at all locals (no fill of the whole list first).
  before.resize(n);
  std::vector<Block>& blocks = work->blocks;
  const std::vector<std::pair<uint32_t, uint32_t>>& edges = work->edges;
  const std::vector<CheckedLocalsEffect>& effects = work->effects;
  for (Block& b : blocks) {
    b.known = 0;
    before[b.start] = kAll;
  }
  if (checked_at != nullptr) {
    for (const CheckedLocalsAt& c : *checked_at) {
      auto at = std::lower_bound(blocks.begin(), blocks.end(), c.at, [](const Block& b, uint32_t k) { return b.start < k; });
      if (at != blocks.end() && at->start == c.at) at->known |= c.locals;
    }
  }
  before[0] = 0;
  if (handlers != nullptr) {
    for (const loader::ExceptionHandler& h : *handlers) {
      const size_t at = IndexOf(code, h.handler_pc);
      if (at < n) before[at] = 0;
    }
  }
  // Every pass only clears bits, so the loop ends; loops settle in a few passes. A block met
  // from one before it is met before its own turn in the same pass: only a change carried
  // backwards (to this block or an earlier one) asks for another pass.
  for (bool changed = true; changed;) {
    changed = false;
    size_t e = 0;
    for (size_t i = 0; i < blocks.size(); ++i) {
      const Block& b = blocks[i];
      const uint64_t after = ((before[b.start] | b.known) & b.keep) | b.add;
      auto meet = [&](size_t to) {
        const uint64_t met = before[to] & after;
        if (met != before[to]) {
          before[to] = met;
          changed = changed || to <= b.start;
        }
      };
      if (i + 1 < blocks.size() && blocks[i + 1].falls_in) meet(blocks[i + 1].start);
      for (; e < edges.size() && edges[e].first < b.end; ++e) meet(edges[e].second);
    }
  }
  // Inside each block, instruction by instruction from its start; most instructions change
  // nothing, and only those that do are in the effects list.
  auto effect = effects.begin();
  for (const Block& b : blocks) {
    uint64_t x = before[b.start] | b.known;
    before[b.start] = x;
    for (size_t k = b.start; k + 1 < b.end; ++k) {
      if (effect != effects.end() && effect->at == k) {
        x = (x | effect->deref) & ~effect->stored;
        ++effect;
      }
      before[k + 1] = x;
    }
    if (effect != effects.end() && effect->at == b.end - 1) ++effect;
  }
}

}  // namespace

void CheckedLocalsBefore(const DecodedInstructions& code, const std::vector<loader::ExceptionHandler>* handlers,
                         CheckedLocalsWork* work, std::vector<uint64_t>* out,
                         const std::vector<CheckedLocalsAt>* checked_at, const std::vector<uint32_t>* branches) {
  work->solvable = code.size() != 0 && Prepare(code, handlers, branches, work);
  work->prepared = true;
  CheckedLocalsAgain(code, handlers, work, out, checked_at);
}

void CheckedLocalsAgain(const DecodedInstructions& code, const std::vector<loader::ExceptionHandler>* handlers,
                        CheckedLocalsWork* work, std::vector<uint64_t>* out,
                        const std::vector<CheckedLocalsAt>* checked_at) {
  if (!work->solvable) {
    out->assign(code.size(), 0);
    return;
  }
  Solve(code, handlers, work, out, checked_at);
}

std::vector<uint64_t> CheckedLocalsBefore(const DecodedInstructions& code,
                                          const std::vector<loader::ExceptionHandler>* handlers) {
  CheckedLocalsWork work;
  std::vector<uint64_t> before;
  CheckedLocalsBefore(code, handlers, &work, &before);
  return before;
}

}  // namespace mivo::compiler
