// Counted loops whose index provably stays inside an array's bounds.
//
// The prover reads the two shapes compilers give a counted loop, the test at the bottom (ecj):
//     <init>; istore n; goto COND
//   BODY: ...                              (no store into n)
//   INC:  iinc n, c  |  iload n; iload q; iadd; istore n
//   COND: iload n; <bound>; if_icmplt BODY | if_icmple BODY
// and the test at the top (javac):
//     <init>; istore n
//   COND: iload n; <bound>; if_icmpge END | if_icmpgt END
//   BODY: ...
//   INC:  (as above)
//         goto COND
//   END:
// where <bound> is an int constant, `aload m; arraylength` or an int local `iload m` (m != n).
// Inside [BODY, INC) local n then lies in [lo, hi]: lo from the init (a constant, or a sum of
// constants and locals that enclosing proven loops bound), hi from the bound (for an int local,
// which the body may change, INT_MAX - 1, so only a step of 1 passes the overflow test). The
// loop is refused when anything could break that: a test of n <= m.length (the last pass would
// index one past the last element), a store into n (or the array's m, or q)
// inside the loop, a branch or handler entering it from outside, an increment that could go
// below zero or overflow.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "compiler/translator/code_scan.h"
#include "compiler/translator/decoded_instructions.h"
#include "loader/bytecode/bytecode_decoder.h"
#include "loader/classfile/class_file.h"

namespace mivo::compiler {

// The most elements an array can have: the heap is 4 MB, so a length stays below this.
constexpr int64_t kArrayLengthLimit = int64_t{1} << 24;

struct LoopRange {
  uint32_t body = 0;        // [body, inc): where the range holds
  uint32_t inc = 0;
  int local = -1;           // n
  int64_t lo = 0;           // n >= lo there
  int64_t hi = 0;           // n <= hi there (for an array bound: below the length of `array`)
  int array = -1;           // m of `n < m.length`, or -1
  int bound_local = -1;     // m of `n < m` (hi then says only that n stays below INT_MAX), or -1
  uint32_t branch = 0;      // the backward branch that closes the loop (the test, or the goto to it)
  uint32_t cond = 0;        // COND's first instruction (iload n)
  bool test_at_top = false; // COND comes before BODY (javac); else after INC, entered by a goto (ecj)
  int64_t step = 0;         // n grows by at least this much an iteration
};

// A loop may leave out the yield check on its backward branch when its body runs at most this
// many times per entry, holds no loop of its own and makes no call: the enclosing loop's check
// then comes after a bounded stretch of straight-line work.
constexpr int64_t kUncheckedTripLimit = int64_t{1} << 16;

// The instructions as the loop analyses read them: a view of the translator's scan's decoded
// list (borrowed: it must stay as it is while the analyses run), or ScanInstructions' own
// decoding; and the branch edges.
struct ScannedCode {
  const loader::BytecodeInstruction* first = nullptr;  // the borrowed list, or null
  size_t count = 0;
  std::vector<loader::BytecodeInstruction> decoded;   // ScanInstructions' own (first null)
  std::vector<std::pair<uint32_t, uint32_t>> edges;  // (from, to) of every branch and switch case
  // The indices of the branches and switches in order (the translator's scan lists them as it
  // decodes; borrowed), or null: the prover then walks every instruction for its loops' ends.
  const std::vector<uint32_t>* branches = nullptr;
  bool complete = true;                              // false: a decode error ended the scan
  DecodedInstructions instrs() const { return first != nullptr ? DecodedInstructions(first, count) : DecodedInstructions(decoded); }
};

// Decodes the method for the analyses.
ScannedCode ScanInstructions(const std::vector<uint8_t>& code);
// Adds one decoded instruction's branch edges. Inline: the scan calls it for every instruction
// of a method with a counted loop.
inline void AddScannedEdges(const loader::BytecodeInstruction& in, ScannedCode* out) {
  const int op = in.opcode;
  if (kScanOpcodes.rows[op].flags & kScanEnters) {  // if*, goto, goto_w, ifnull, ifnonnull, jsr, jsr_w
    out->edges.push_back({in.pc, static_cast<uint32_t>(static_cast<int64_t>(in.pc) + in.branch)});
  } else if (IsSwitch(op)) {
    out->edges.push_back({in.pc, static_cast<uint32_t>(static_cast<int64_t>(in.pc) + in.table.default_offset())});
    for (uint32_t i = 0; i < in.table.count(); ++i) {
      out->edges.push_back({in.pc, static_cast<uint32_t>(static_cast<int64_t>(in.pc) + in.table.offset(i))});
    }
  }
}

// The prover's working lists, kept from one method to the next so that it allocates only when a
// method has more branches than any before.
struct LoopProofWork {
  std::vector<std::pair<uint32_t, uint32_t>> edges;  // the code's edges, sorted by target
  std::vector<size_t> closing;                        // the branches that may close a loop
};

// The proven ranges of a method's counted loops, outer loops before the loops inside them.
// handlers: the method's exception table (may be null).
std::vector<LoopRange> ProveLoopRanges(const ScannedCode& code,
                                       const std::vector<loader::ExceptionHandler>* handlers);
// The same into *out (emptied first), with the work's storage.
void ProveLoopRanges(const ScannedCode& code, const std::vector<loader::ExceptionHandler>* handlers,
                     LoopProofWork* work, std::vector<LoopRange>* out);
std::vector<LoopRange> ProveLoopRanges(const std::vector<uint8_t>& code,
                                       const std::vector<loader::ExceptionHandler>* handlers);

// The pcs of the backward branches (sorted) whose loops need no yield check: a proven range
// with a constant bound, a step of at least 1, at most kUncheckedTripLimit iterations, and no
// backward branch, switch or invocation inside.
std::vector<uint32_t> UncheckedBackEdges(const ScannedCode& code, const std::vector<LoopRange>& ranges);

}  // namespace mivo::compiler
