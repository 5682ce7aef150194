// An int field stored from a register (StoredField) kept across forward branches and into the
// stack-map frames they join at, where every way in holds it in the same register.
//
// The register keeps the field only while nothing can write either: the instructions it lives
// across are loads of locals, constants, getfields, dup and forward conditional branches with
// nothing on the stack below their operands (none of them writes a register some slot or the
// field holds: they choose around HeldRegisters, and a compare only reads), and no call, store,
// monitor or other thread runs meanwhile. A frame is a join of the ways into it: the forward
// branches, each noting what it carries (NoteWayToFrame), and the fall from the code before.
// Where every way is known (as many as the scan counted, no handler starts there, no loop's
// back edge comes later) and all hold the same field of the same local in the same register
// with the stack empty, the field stays known past the frame; otherwise it is forgotten there.
#include <algorithm>

#include "compiler/translator/instruction_support.h"
#include "compiler/translator/opcode_kinds.h"
#include "compiler/translator/translator.h"

namespace mivo::compiler {

namespace {

bool SameField(const MethodState::StoredField& a, const MethodState::StoredField& b) {
  return a.object_tag == b.object_tag && a.offset == b.offset && a.reg == b.reg;
}

bool PushesConstant(int op) { return (op >= kOp_iconst_m1 && op <= kOp_iconst_5) || op == kOp_bipush || op == kOp_sipush; }

}  // namespace

bool Translator::KeepsStoredField(size_t next) const {
  if (!held_.empty() || !scan_.code.complete || next >= scan_.decoded.size() || next == arms_goto_ ||
      FusedLength(next) != 0) {
    return false;
  }
  const loader::BytecodeInstruction& in = scan_.decoded[next];
  const int op = in.opcode;
  if (FamilyOf(op) == kFamLoad || op == kOp_getfield || op == kOp_dup || PushesConstant(op)) return true;
  // A forward test or goto with nothing below its operands: Canonicalise moves nothing, the
  // compare only reads (but a constant no immediate takes may go through ip).
  return (IsConditionalBranch(op) || IsGoto(op)) && in.branch > 0 && stack_.depth() == BranchOperands(op) &&
         stored_field_.reg != arm::ip;
}

void Translator::NoteWayToFrame(int frame) {
  if (static_cast<size_t>(frame) >= frame_ways_.size()) return;
  FrameWay& way = frame_ways_[static_cast<size_t>(frame)];
  const StoredField carried = carry_field_ ? stored_field_ : StoredField();
  carry_field_ = false;
  if (way.ways == 0) {
    way.field = carried;
  } else if (!SameField(way.field, carried)) {
    way.field = StoredField();
  }
  if (way.ways < UINT8_MAX) ++way.ways;
}

void Translator::JoinStoredField(size_t next, bool falls_in, const StoredField& fall_in) {
  ForgetStoredField();
  const int frame = static_cast<int>(next_frame_) - 1;  // StartFrame has stepped past it
  if (frame < 0 || static_cast<size_t>(frame) >= frame_ways_.size() || !entry_checks_.empty()) return;
  const FrameWay& way = frame_ways_[static_cast<size_t>(frame)];
  const uint32_t pc = start_pc_;
  // The scan counts at most 3 branches into a pc: only an exact count shows every way was seen.
  if (way.field.object_tag == 0 || pc >= scan_.entries.size() || scan_.entries[pc] >= 3 ||
      scan_.entries[pc] != way.ways || stack_.depth() != 0 || (falls_in && !SameField(fall_in, way.field))) {
    return;
  }
  if (method_->handlers) {
    for (const loader::ExceptionHandler& h : *method_->handlers) {
      if (h.handler_pc == pc) return;
    }
  }
  stored_field_ = way.field;
  if (!KeepsStoredField(next)) ForgetStoredField();
}

}  // namespace mivo::compiler
