// checkcast and instanceof of a resolved class: one compare of the object's class in line where
// no other class can pass the test, the run-time routine for every other class; an ifeq or ifne
// right after instanceof taken along, and the cast its way in has already tested left out.
#include "compiler/translator/instruction_support.h"
#include "compiler/translator/translator.h"
#include "records/object.h"

namespace mivo::compiler {

using namespace arm;

struct TypeTestFamily : FamilySteps {
  using FamilySteps::FamilySteps;
  // The flags say EQ where the top slot's object passes: of exactly class cls, or (null_passes)
  // null. The slot stays on the stack.
  Status CompareClass(uint32_t cls, bool null_passes);
  // The instanceof result on the flags (EQ: an instance) or in r0 (routine: 0 or 1), the slot
  // popped, the test after it taken along (its branch placed; the driver steps past it), and
  // the value noted a passing cast on the way where the test falls through for an instance.
  Status BranchOnResult(const Translator::ResultTest& test, int64_t tag, uint32_t cls, bool routine);
};

namespace {
// Only ifeq and ifne follow: ResultTestAfter takes no other test along.
const Callee& IntResult() {
  static const Callee result = [] {
    Callee c;
    c.return_type = kSlotInt;
    return c;
  }();
  return result;
}
}  // namespace

Status Translator::TypeTest(int op, uint16_t operand, uint32_t cls) {
  const int top = stack_.depth() - 1;
  const int64_t tag = stack_[top].tag;
  if (op == kOp_checkcast && CastKnown(tag, cls)) return Status::Ok();  // the value is as it was
  const bool exact = routines_.throw_class_cast != 0 && env_->ExactClass(operand);
  ResultTest test;
  const bool along = op == kOp_instanceof && ResultTestAfter(IntResult(), top, &test);
  TypeTestFamily family(*this);
  if (!exact) {
    if (!along) {
      stack_.Push(kObjectConstant, static_cast<int32_t>(cls), kSlotReference);
      COMPILER_TRY(CallRoutine(op == kOp_checkcast ? routines_.check_cast : routines_.instance_of, 2,
                               op == kOp_checkcast ? kSlotReference : kSlotInt));
      if (op == kOp_checkcast) NoteCast(tag, cls);
      return Status::Ok();
    }
    stack_.Push(kObjectConstant, static_cast<int32_t>(cls), kSlotReference);
    COMPILER_TRY(CallRoutine(routines_.instance_of, 2, kSlotInt));
    return family.BranchOnResult(test, tag, cls, true);
  }
  COMPILER_TRY(family.CompareClass(cls, op == kOp_checkcast));
  if (op == kOp_checkcast) {
    // Any other class throws; its map is the locals', as a null check's.
    COMPILER_TRY(RecordCallSite(emitter_.position() + 4, 0));
    COMPILER_TRY(emitter_.CallRuntime(kNe, routines_.throw_class_cast));
    NoteCast(tag, cls);
    return Status::Ok();
  }
  if (along) return family.BranchOnResult(test, tag, cls, false);
  stack_.Pop();
  int d = 0;
  COMPILER_TRY(ResultRegister(stack_.depth(), 0, true, &d));  // moves and spills leave the flags alone
  COMPILER_TRY(emitter_.EnsureRoom(8));
  COMPILER_TRY(emitter_.OpImmediate(kMov, d, 0, 0));
  COMPILER_TRY(emitter_.OpImmediate(kMov, d, 0, 1, kEq));
  PushIntResult(d);
  return Status::Ok();
}

// A null object compares lower than 1 (instanceof: the flags end NE) or equal to 0 (checkcast:
// EQ), and its class is not loaded:
//   [CMP rx, #1 | CMP rx, #0]  LDR<c> ra, [rx]; LDR<c> ra, [ra, #class]; LDR rb, =cls; CMP<c> ra, rb
Status TypeTestFamily::CompareClass(uint32_t cls, bool null_passes) {
  const int top = t.stack_.depth() - 1;
  int x = 0;
  COMPILER_TRY(t.Register(top, &x));
  int loaded = 0, klass = t.GuessedClassRegister(cls);
  COMPILER_TRY(t.ChooseFree(1u << x, &loaded));
  if (klass == kNoRegister) COMPILER_TRY(t.ChooseFree(1u << x | 1u << loaded, &klass));
  COMPILER_TRY(t.emitter_.EnsureRoom(28));  // the literal's load and the checks in one piece
  if (t.GuessedClassRegister(cls) == kNoRegister) COMPILER_TRY(t.emitter_.LoadLiteral(klass, cls, LiteralKind::kObject));
  Condition c = kAl;
  if (!t.KnownNonNull(top)) {
    COMPILER_TRY(t.emitter_.OpImmediate(kCmp, 0, x, null_passes ? 0 : 1));
    c = null_passes ? kNe : kHs;
  }
  COMPILER_TRY(t.emitter_.Emit(Transfer(c, kLdr, x, loaded, offsetof(ObjectHeader, type_record), true)));
  COMPILER_TRY(t.emitter_.Emit(Transfer(c, kLdr, loaded, loaded, kTypeRecordClassOffset, true)));
  return t.emitter_.Emit(Word(c, kCmp, loaded, 0, RegisterOperand(klass)));
}

Status TypeTestFamily::BranchOnResult(const Translator::ResultTest& test, int64_t tag, uint32_t cls, bool routine) {
  Condition instance = kEq;
  if (routine) {
    COMPILER_TRY(t.Compare(kOp_ifne, 1, &instance));  // NE: the routine answered 1
  }
  t.stack_.Pop();
  const Condition taken = test.opcode == kOp_ifne ? instance : static_cast<Condition>(instance ^ 1u);
  COMPILER_TRY(t.BranchToFrame(taken, test.target));
  t.result_tested_ = true;
  if (test.opcode == kOp_ifeq) {  // falls through for an instance: not null, and cast already
    t.NoteNonNull(tag);
    t.NoteCast(tag, cls);
  } else if (IsLocalTag(tag)) {  // `if (!(o instanceof C)) return ...;` branches for one
    t.branch_cast_ = {test.target, tag, cls};
  }
  return Status::Ok();
}

// The scan counts the branches into each pc; a handler may enter too.
void Translator::JoinBranchCast(bool falls_in) {
  const BranchCast way = branch_cast_;
  branch_cast_ = BranchCast();
  if (falls_in || start_pc_ >= scan_.entries.size() || scan_.entries[start_pc_] != 1) return;
  if (method_->handlers != nullptr) {
    for (const loader::ExceptionHandler& h : *method_->handlers) {
      if (h.handler_pc == start_pc_) return;
    }
  }
  NoteNonNull(way.tag);
  NoteCast(way.tag, way.cls);
}

// Only a local's value is followed: its store forgets it (ForgetLocal), and so does a frame.
void Translator::NoteCast(int64_t tag, uint32_t cls) {
  if (!IsLocalTag(tag) || casts_known_.size() >= kFactListLength || CastKnown(tag, cls)) return;
  casts_known_.push_back({tag, cls});
}

bool Translator::CastKnown(int64_t tag, uint32_t cls) const {
  if (tag == 0) return false;
  for (const auto& [known, known_class] : casts_known_) {
    if (known == tag && known_class == cls) return true;
  }
  return false;
}

}  // namespace mivo::compiler
