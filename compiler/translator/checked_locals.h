// Reference locals known non-null at a method's branch targets: a local whose current value had
// a field, an array element or the array's length read or written through it on every path to
// an instruction, with no store into the local since, cannot be null there. The translator's
// fact lists hold between stack-map frames only; these carry a local's check across them, so a
// loop does not test a local again that the code before it or its own first pass tested.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "compiler/translator/decoded_instructions.h"
#include "compiler/translator/opcode_kinds.h"
#include "loader/classfile/class_file.h"

namespace mivo::compiler {

// The locals the masks can name: local n is bit n.
constexpr int kCheckedLocalsLimit = 64;

// A straight run of instructions entered only at its start, and its effect on a mask of locals:
// (mask & keep) | add at its end.
struct CheckedLocalsBlock {
  uint32_t start = 0, end = 0;  // instructions [start, end)
  uint64_t keep = 0, add = 0;
  uint64_t known = 0;           // known at its start whatever the ways in say (checked_at)
  bool falls_in = false;        // the instruction before start falls into it
};

// An instruction that dereferences or stores into a local.
struct CheckedLocalsEffect {
  uint32_t at = 0;
  uint64_t deref = 0, stored = 0;
};

// The analysis's lists, kept from one method to the next so that it allocates only when a
// method is larger than any before.
struct CheckedLocalsWork {
  std::vector<std::pair<uint32_t, uint32_t>> edges;  // (from, to) by instruction index
  std::vector<uint8_t> marks;
  std::vector<CheckedLocalsBlock> blocks;
  std::vector<CheckedLocalsEffect> effects;  // by instruction
  std::vector<uint32_t> branches;  // the branches' and switches' indices, where the caller has none
  bool solvable = false;  // the lists above hold the last code's (no branch left the code)
  bool prepared = false;  // the lists above were made for the last code (solvable or not)
};

// A mask of locals known non-null before an instruction (by index) that starts a straight run,
// whatever the ways into it: checked where the code enters the loop it heads
// (loop_entry_checks.h).
struct CheckedLocalsAt {
  uint32_t at = 0;
  uint64_t locals = 0;
};

// The locals (below kCheckedLocalsLimit) that instruction k may dereference as this analysis
// sees it: an aload one or two instructions before a getfield, putfield, arraylength or element
// load, whatever lies or enters between. Every local the analysis may find checked, and maybe
// more: the scan gathers them for a whole method (in line: it asks at every such instruction),
// and a method with none worth knowing is not analysed.
inline uint64_t DereferenceCandidates(const DecodedInstructions& code, size_t k) {
  uint64_t locals = 0;
  for (size_t back = 1; back <= 2 && back <= k; ++back) {
    const loader::BytecodeInstruction& load = code[k - back];
    if (IsRefLoadOp(load.opcode) && load.local < kCheckedLocalsLimit) locals |= uint64_t{1} << load.local;
  }
  return locals;
}

// Per decoded instruction, the locals (below kCheckedLocalsLimit) known non-null before it, into
// *before. An exception handler's start knows none. handlers: the method's exception table (may
// be null); checked_at: locals checked elsewhere for the instructions named (may be null);
// branches: the indices of the code's branches and switches in order, as the scan lists them
// (null: found here).
void CheckedLocalsBefore(const DecodedInstructions& code, const std::vector<loader::ExceptionHandler>* handlers,
                         CheckedLocalsWork* work, std::vector<uint64_t>* before,
                         const std::vector<CheckedLocalsAt>* checked_at = nullptr,
                         const std::vector<uint32_t>* branches = nullptr);
// The same for the code of the last CheckedLocalsBefore with this work, with other checked_at:
// its edges, blocks and effects are used again.
void CheckedLocalsAgain(const DecodedInstructions& code, const std::vector<loader::ExceptionHandler>* handlers,
                        CheckedLocalsWork* work, std::vector<uint64_t>* before,
                        const std::vector<CheckedLocalsAt>* checked_at);
std::vector<uint64_t> CheckedLocalsBefore(const DecodedInstructions& code,
                                          const std::vector<loader::ExceptionHandler>* handlers);

}  // namespace mivo::compiler
