// Null checks moved to the entry of a counted loop. A reference local the loop never stores
// into, whose value the body dereferences before anything else it does could throw or be seen,
// needs one check, not one a pass: on the way into the loop, where the loop's condition already
// holds (so the body runs), the local is checked once; the body then knows it non-null on every
// pass. A loop that does not run checks nothing, and one that runs throws NullPointerException
// from the same state its first pass would have: nothing the body did before its dereference
// could be seen (no store but into locals no handler reads, no call, no check that could throw
// first, no way out of the loop), and the way in reads nothing another thread could change
// (the index, a constant, an int local or an array's length). Every handler covers the way in
// exactly where it covers the loop's condition and the body up to the dereferences, so the
// exception meets the same handlers. A forward branch on int operands the body computed quietly
// splits the walk: the local moves when both ways dereference it first.
//
// The shapes are the counted loops loop_ranges proves: ecj's `goto COND; BODY: ...; COND: iload
// n; <bound>; if_icmplt|if_icmple BODY` (checked before the goto, the condition translated once
// more there) and javac's `COND: iload n; <bound>; if_icmpge|if_icmpgt END; BODY: ...; goto COND`
// (checked on the fall into COND from before the loop, ahead of COND's frame).
#pragma once

#include <cstdint>
#include <vector>

#include "compiler/translator/decoded_instructions.h"
#include "compiler/translator/loop_ranges.h"
#include "loader/classfile/class_file.h"

namespace mivo::compiler {

// One loop's checks, by decoded instruction index.
struct LoopEntryCheck {
  uint32_t entry = 0;      // ecj: the goto into COND; javac: COND, on the way in that falls into it
  uint32_t condition = 0;  // COND's first instruction; its test is the instruction at `test`
  uint32_t test = 0;       // the condition's branch: into BODY (ecj) or out of the loop (javac)
  uint32_t body = 0;       // BODY's first instruction: the locals are known non-null there
  bool test_at_top = false;
  uint64_t locals = 0;     // the locals checked (below kCheckedLocalsLimit)
};

// What the finder asks the class model of an instruction that may dereference a local.
class LoopEntryModel {
 public:
  virtual ~LoopEntryModel() = default;
  // getfield or putfield: the field's words (1 or 2) when the access links, else 0.
  virtual int FieldWords(int opcode, uint16_t index) = 0;
  // invokevirtual, invokespecial or invokeinterface: the argument words with the receiver when
  // the call links and null-checks its receiver (no constructor), else 0.
  virtual int ReceiverCallWords(int opcode, uint16_t index) = 0;
};

// The loops of `ranges` with checks to move, into *out (emptied first). checked: per
// instruction, the locals known non-null before it (CheckedLocalsBefore without these checks);
// branches: the indices of the code's branches and switches in order, as the scan lists them
// (null: found here); entered: storage for the marks of the instructions a branch or handler
// enters, kept by the caller from method to method (null: the finder's own).
void FindLoopEntryChecks(const DecodedInstructions& code, const std::vector<LoopRange>& ranges,
                         const std::vector<loader::ExceptionHandler>* handlers, const std::vector<uint64_t>& checked,
                         LoopEntryModel* model, std::vector<LoopEntryCheck>* out,
                         const std::vector<uint32_t>* branches = nullptr, std::vector<uint8_t>* entered = nullptr);

}  // namespace mivo::compiler
