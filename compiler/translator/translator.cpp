// The method driver: one method from its scan through the frame plan, the prologue, the
// instruction loop and the epilogue to its length word; a method that cannot be translated gets
// its failure entry.
#include "compiler/translator/translator.h"

#include <algorithm>
#include <iterator>

#include "compiler/translator/checked_locals.h"
#include "compiler/translator/code_scan.h"
#include "compiler/translator/held_values.h"
#include "compiler/translator/instruction_support.h"
#include "compiler/translator/opcode_kinds.h"
#include "compiler/translator/stack_effects.h"

namespace mivo::compiler {

using namespace arm;

namespace {

// A frame larger than this checks the stack against sp minus the frame, before sp moves.
constexpr uint32_t kLargeFrame = 100;

// A method with loops whose code likely takes at most kOnePageMethodBytes (kLikelyCodePerBytecode
// bytes per bytecode byte, plus its prologue and epilogue) is kept on one 4 KB page.
constexpr uint32_t kLikelyCodePerBytecode = 4;
constexpr uint32_t kOnePageMethodBytes = 1024;
// A long division or remainder by a constant: about 120 bytes of code for its one byte.
constexpr uint32_t kLongDivisionCode = 116;

// Bytecode of at most this many bytes may be tried as a leaf without a frame: its code then
// fits the piece reserved for it and places no literal pool before it ends.
constexpr size_t kMaxLeafBytecode = 64;

// A loop's entry checks take about this many bytes of code per byte of bytecode reckoned
// (PieceEstimate's ten): the condition once more, a branch and two words a local.
constexpr uint32_t kEntryCheckCode = 6;

// The class model as the finder of loop entry checks asks it: the same questions the
// translation asks of those instructions (the environment keeps the answers).
class EntryCheckModel final : public LoopEntryModel {
 public:
  explicit EntryCheckModel(TranslationEnvironment* env) : env_(env) {}
  int FieldWords(int opcode, uint16_t index) override {
    FieldAccess field;
    if (!env_->ResolveField(opcode, index, &field).ok()) return 0;
    return field.type == kTypeLong || field.type == kTypeDouble ? 2 : 1;
  }
  int ReceiverCallWords(int opcode, uint16_t index) override {
    Callee callee;
    if (!env_->ResolveCall(opcode, index, &callee).ok() || !callee.failure.empty() || callee.constructor ||
        callee.class_new_instance) {
      return 0;
    }
    return callee.arg_words;
  }

 private:
  TranslationEnvironment* env_;
};

// The class model as the finder of held values asks it (held_values.h).
class HeldValuesFromEnvironment final : public HeldValuesModel {
 public:
  explicit HeldValuesFromEnvironment(TranslationEnvironment* env) : env_(env) {}
  bool InstanceField(int opcode, uint16_t index, uint32_t* offset, bool* is_int) override {
    FieldAccess field;
    if (!env_->ResolveField(opcode, index, &field).ok()) return false;
    *offset = field.offset;
    *is_int = field.type == kTypeInt;
    return true;
  }
  bool InlinedFields(int opcode, uint16_t index, int* arg_words, std::vector<BodyField>* fields) override {
    Callee callee;
    if (!env_->ResolveCall(opcode, index, &callee).ok() || !callee.failure.empty() || callee.inline_body == nullptr ||
        callee.class_new_instance) {
      return false;
    }
    *arg_words = callee.arg_words;
    fields->clear();
    const std::vector<InlineStep>& steps = callee.inline_body->steps;
    for (size_t k = 0; k < steps.size(); ++k) {
      const InlineStep& step = steps[k];
      if (step.opcode != kOp_getfield && step.opcode != kOp_putfield) continue;
      BodyField f;
      f.offset = step.field.offset;
      f.is_int = step.field.type == kTypeInt;
      f.put = step.opcode == kOp_putfield;
      if (!f.put && k > 0 && IsRefLoadOp(steps[k - 1].opcode)) f.argument = steps[k - 1].value;
      fields->push_back(f);
    }
    return true;
  }

 private:
  TranslationEnvironment* env_;
};

}  // namespace

// The method driver's own steps: a translation in its order (the scan, the frame, the instruction
// loop, the method's end), the prologue and epilogue, and the failure entry.
struct DriverFamily : FamilySteps {
  using FamilySteps::FamilySteps;
  using AlwaysFacts = MethodState::AlwaysFacts;
  using CodeScan = MethodState::CodeScan;
  using CodePiece = MethodState::CodePiece;
  using DecodedList = MethodState::DecodedList;
  using Retry = MethodState::Retry;
  // Translate, then the emitter out of any if/else's arms a failed try ended in.
  Status TranslateOnce();
  // After a failed try: its piece ended, its pool and labels dropped, the state fresh, and the
  // method translated once more into *status (counted for `step`).
  Status TranslateAgain(Retranslation step, Status* status);
  // One translation of the method being compiled, its state fresh (Reset), in steps.
  Status Translate();
  void ScanMethod();
  void FindEntryChecks();
  // Before instruction `next`: the entry checks placed there (before_frame: on the fall into
  // a frame, ahead of it), and at a BODY the locals its entry checked. *jumped: the checks
  // fall into the loop's BODY in place of the goto at `next`.
  Status EntryChecksAt(size_t next, bool before_frame, bool* jumped);
  bool CheckedBackEdges(uint32_t* weight) const;
  int OwnLocals() const;
  void FindMethodReusedValues();
  void ShapeFrame(bool checked_back_edges, uint32_t back_edge_weight, FrameShape* out);
  void PlanMethodFrame(bool checked_back_edges, uint32_t back_edge_weight);
  void StartOperandStack();
  void StartFrames();
  Status ReserveMethodPiece(int constants);
  Status TranslateInstructions();
  Status StartFrame(bool falls_in);
  Status FusedGroup(size_t k, size_t count);
  // Before the target of a loop's backward branch (a frame): see ArmEmitter::StartLoopOnOnePage.
  Status StartLoopOnOnePage(bool falls_in);
  Status FinishMethod();
  Status FinishLength();
  // The entry of a method that could not be translated: LDR r0, =message; B to the run-time's
  // method-not-compiled entry. *entry is left alone when no message String can be made.
  Status FailureStub(uint32_t* entry);
  Status Prologue();
  Status InitialiseOwnerFirst();
  Status SaveRegisters();
  Status LoadHeldValues();
  Status ReserveFrameArea();
  Status Epilogue();
};

Translator::Translator(ImageWriter* writer, const TranslatorRoutines& routines, TranslationEnvironment* env,
                       int callee_saved, uint32_t options)
    : writer_(writer), routines_(routines), env_(env), callee_saved_(callee_saved), options_(options),
      emitter_(writer, routines.emitter, this) {}

// --- driver

Status Translator::CompileMethod(const MethodSource& method) {
  method_ = &method;
  waiting_ = method.code_word ? *method.code_word : 0;
  if (method.code_word) *method.code_word = 0;
  uint32_t entry = routines_.emitter.throw_error;
  DriverFamily driver(*this);
  Reset();  // before every translation, and for a method without code its results
  const LadderChoices first = start_from_;
  start_from_ = LadderChoices();
  last_choices_ = first;
  if (method.code != nullptr) {
    leaf_allowed_ = first.leaf;
    lr_flag_allowed_ = first.lr_flag;
    arms_allowed_ = first.arms;
    entry_checks_allowed_ = first.entry_checks;
    held_lengths_allowed_ = first.held_lengths;
    held_values_allowed_ = first.held_values;
    hold_registers_allowed_ = first.hold_registers;
    inline_allowed_ = first.inline_bodies;
    inlined_any_ = false;
    inlined_bytes_ = 0;
    inlined_estimate_ = first.inlined_estimate;
    inline_stack_ = first.inline_stack;
    inline_stack_wanted_ = 0;
    keep_piece_ = false;
    Status status = driver.TranslateOnce();
    if (!status.ok() && status.fault() == Fault::kError && plan_.leaf) {
      // The try without a frame met a call, a check or a spill, or ran out of registers: the
      // method gets its frame. Its code gave the writer nothing to remember, so it is taken
      // back while its piece (reserved for the method as a whole) is still the open one.
      leaf_allowed_ = false;
      keep_piece_ = emitter_.piece_open() && emitter_.piece_start() == code_start_;
      if (keep_piece_) {
        emitter_.Rewind(code_start_);
      } else {
        if (emitter_.piece_open()) COMPILER_TRY(emitter_.EndPiece());
        emitter_.DropPool();
      }
      Reset();
      ++retranslations_[static_cast<size_t>(Retranslation::kLeafFrame)];
      status = driver.TranslateOnce();
      keep_piece_ = false;
    }
    if (!status.ok() && status.fault() == Fault::kError && retry_ == Retry::kHeldLength) {
      // A call inside a loop that held its length: every length is read at each use again
      // (before the deeper operand stack, which that call may want next).
      held_lengths_allowed_ = false;
      COMPILER_TRY(driver.TranslateAgain(Retranslation::kHeldLengthCall, &status));
    }
    if (!status.ok() && status.fault() == Fault::kError && retry_ == Retry::kInlineStack) {
      inline_stack_ = inline_stack_wanted_;
      COMPILER_TRY(driver.TranslateAgain(Retranslation::kInlineStack, &status));
    }
    if (!status.ok() && status.fault() == Fault::kError && retry_ == Retry::kLrTaken) {
      lr_flag_allowed_ = false;
      COMPILER_TRY(driver.TranslateAgain(Retranslation::kLrTaken, &status));
    }
    if (!status.ok() && status.fault() == Fault::kError && retry_ == Retry::kStretchBroken) {
      // An if/else's arms met something that cannot run conditionally (ArmsLength's checks
      // leave that to the emitter): translated again with branches.
      arms_allowed_ = false;
      COMPILER_TRY(driver.TranslateAgain(Retranslation::kStretchBroken, &status));
    }
    if (!status.ok() && status.fault() == Fault::kError && held_values_used_) {
      // A held loop's element base or field left the registers short, or a store into the
      // field's offset came after all: the loops hold their lengths alone.
      held_values_allowed_ = false;
      COMPILER_TRY(driver.TranslateAgain(Retranslation::kHeldValues, &status));
    }
    if (!status.ok() && status.fault() == Fault::kError && held_length_used_) {
      // A loop's held length met a call inside it in a later try, or left the registers short:
      // every length is read at each use again.
      held_lengths_allowed_ = false;
      COMPILER_TRY(driver.TranslateAgain(Retranslation::kHeldLengths, &status));
    }
    // Short-lived locals held in r0 or r1 met a branch that puts the stack there, or the held
    // registers left too few: held in r2 and r3 alone, then in their homes.
    while (!status.ok() && status.fault() == Fault::kError && held_any_ && hold_registers_allowed_ != 0) {
      hold_registers_allowed_ = hold_registers_allowed_ == 0xF ? 0xC : 0;
      COMPILER_TRY(driver.TranslateAgain(Retranslation::kHoldRegisters, &status));
    }
    if (!status.ok() && status.fault() == Fault::kError && inlined_bytes_ != 0 && inlined_estimate_ == 0 &&
        status.message() == ArmEmitter::kPieceOverrun) {
      // Bodies with branches made the code longer than its piece: a piece that counts them.
      inlined_estimate_ = inlined_bytes_;
      COMPILER_TRY(driver.TranslateAgain(Retranslation::kPieceEstimate, &status));
    }
    if (!status.ok() && status.fault() == Fault::kError && inlined_any_) {
      // A body translated in place of its call left the registers short: calls instead.
      inline_allowed_ = false;
      COMPILER_TRY(driver.TranslateAgain(Retranslation::kCallsForBodies, &status));
    }
    if (!status.ok() && status.fault() == Fault::kError && entry_checks_allowed_ && !entry_checks_.empty()) {
      // A loop's way in met a shape the instruction loop did not expect (Retry::kEntryChecks),
      // or another failure: the checks stay in the loops.
      entry_checks_allowed_ = false;
      COMPILER_TRY(driver.TranslateAgain(Retranslation::kEntryChecks, &status));
    }
    if (status.ok()) {
      last_choices_ = {leaf_allowed_,  lr_flag_allowed_, arms_allowed_,
                       entry_checks_allowed_, held_lengths_allowed_, held_values_allowed_,
                       inline_allowed_, static_cast<uint8_t>(hold_registers_allowed_), inline_stack_,
                       inlined_estimate_};
      entry = code_start_;
      // Only now: a try that was taken back or failed left no code that runs.
      for (const auto& [at, routine] : direct_calls_) writer_->NoteDirectCall(at, routine);
    } else if (status.fault() != Fault::kError) {
      return status;
    } else {
      // The method stays callable: it throws when it runs.
      failure_ = status.message().empty() ? "internal error" : status.message();
      if (emitter_.piece_open()) COMPILER_TRY(emitter_.EndPiece());
      emitter_.DropPool();  // the failed code is dead: its literals need no place
      DropDeferredLabels();
      COMPILER_TRY(driver.FailureStub(&entry));
      code_length_ = length_word_ = 0;
      split_ = false;
      handler_literal_ = handler_addend_ = 0;
      if (method.flags & kMethodStaticInitialiser) env_->SetStaticInitialiserEntry(method.owner, entry);
    }
  }
  if (method.code_word) *method.code_word = entry;
  uint32_t waiting = waiting_;
  waiting_ = 0;
  method_ = nullptr;
  auto deferred = deferred_calls_.find(method.code_word);
  if (deferred != deferred_calls_.end()) {
    writer_->SetPatchValue(deferred->second, emitter_.BoundTarget(entry));
    deferred_calls_.erase(deferred);
  }
  return emitter_.InstallMethod(waiting, entry);
}

Status DriverFamily::TranslateOnce() {
  Status status = Translate();
  if (!status.ok() && t.emitter_.stretch_broken()) t.retry_ = Retry::kStretchBroken;
  t.emitter_.EndConditional();  // a failed try may end inside an if/else's arms
  return status;
}

Status Translator::RetryWithout(Retry reason) {
  retry_ = reason;
  switch (reason) {
    case Retry::kLrTaken: return Status::Error("lr is taken");
    case Retry::kStretchBroken: return Status::Error(ArmEmitter::kStretchBroken);
    case Retry::kHeldLocalInTheWay: return Status::Error("a held local is in the way");
    case Retry::kInlineStack: return Status::Error("inline bodies want a larger operand stack");
    case Retry::kEntryChecks: return Status::Error("a loop's entry checks were not placed");
    case Retry::kHeldLength: return Status::Error("a call inside a loop that holds its length");
    case Retry::kNone: break;
  }
  return Status::Error("internal error");
}

// The failed try's code stays behind, dead, as after any failure.
Status DriverFamily::TranslateAgain(Retranslation step, Status* status) {
  ++t.retranslations_[static_cast<size_t>(step)];
  if (t.emitter_.piece_open()) COMPILER_TRY(t.emitter_.EndPiece());
  t.emitter_.DropPool();
  t.DropDeferredLabels();
  t.Reset();
  *status = TranslateOnce();
  return Status::Ok();
}

const char* RetranslationName(Retranslation step) {
  static constexpr const char* kNames[] = {"leaf-frame",    "held-length-call", "inline-stack", "lr-taken",
                                           "stretch-broken", "held-values",      "held-lengths", "hold-registers",
                                           "piece-estimate", "calls-for-bodies", "entry-checks"};
  static_assert(std::size(kNames) == static_cast<size_t>(Retranslation::kCount));
  return step < Retranslation::kCount ? kNames[static_cast<size_t>(step)] : "?";
}

Status Translator::LeafNeedsFrame() { return Status::Error("a leaf without a frame cannot hold this method"); }

Status DriverFamily::FailureStub(uint32_t* entry) {
  const MethodSource& m = *t.method_;
  uint32_t text = 0;
  if (t.routines_.method_not_compiled == 0 || m.name.empty()) return Status::Ok();
  Status made = t.env_->MessageString(
      "method not compiled: " + m.name + t.env_->Descriptor(m.signature) + ": " + t.failure_, &text);
  if (made.fault() == Fault::kError) return Status::Ok();
  COMPILER_TRY(made);
  COMPILER_TRY(t.emitter_.ReservePiece(m.owner, ArmEmitter::kMinimumPiece, ArmEmitter::kMinimumPiece));
  uint32_t start = t.emitter_.position();
  COMPILER_TRY(t.emitter_.EnsureRoom(12));
  COMPILER_TRY(t.emitter_.LoadLiteral(r0, text, LiteralKind::kObject));
  uint32_t ignored = 0;
  COMPILER_TRY(t.emitter_.Branch(kAl, false, t.routines_.method_not_compiled, &ignored));
  COMPILER_TRY(t.emitter_.FlushPool());
  COMPILER_TRY(t.emitter_.EmitFarStubs());
  COMPILER_TRY(t.emitter_.EndPiece());
  *entry = start;
  return Status::Ok();
}

void MethodState::Reset() {
  // scan_, reused_, plan_ and plan_lists_ are rebuilt whole by ScanCode, FindReusedValues and
  // PlanFrame, which keep their storage. last_map_ is left as it is: a piece switch records the
  // latest map again, whichever method made it.
  code_ = nullptr;
  stack_.Clear();
  temp_registers_ = 0;
  local_refs_.clear();
  frame_pcs_.clear();
  frame_chains_.clear();
  next_frame_ = 0;
  pc_ = start_pc_ = 0;
  next_index_ = 0;
  return_chain_ = 0;
  code_start_ = code_length_ = 0;
  unit_calls_with_calls_ = 0;
  has_calls_ = this_non_null_ = false;
  reserved_scratch_ = 0;
  lr_flag_ = false;
  retry_ = Retry::kNone;
  held_.clear();
  held_registers_ = 0;
  held_length_ = held_length_local_ = -1;
  held_length_used_ = false;
  held_base_local_ = held_field_local_ = -1;
  held_field_waits_ = held_values_used_ = false;
  stored_field_ = StoredField();
  carry_field_ = false;
  kept_load_count_ = 0;
  held_any_ = false;
  always_.clear();
  filling_ = FillingArray();
  loop_ranges_.clear();
  unchecked_back_edges_.clear();
  null_checked_.clear();
  bounds_checked_.clear();
  known_lengths_.clear();
  casts_known_.clear();
  branch_cast_ = BranchCast();
  pieces_.clear();
  direct_calls_.clear();
  length_word_ = 0;
  split_ = false;
  open_range_.clear();
  handler_address_.clear();
  ranges_.clear();
  next_range_event_ = 0;
  handler_literal_ = 0;
  deferred_labels_.clear();
  open_labels_.clear();
  handler_patch_ = handler_addend_ = handler_table_ = 0;
  switch_keys_.clear();
  switch_offsets_.clear();
  switch_default_ = 0;
  switch_code_left_ = 0;
  store_target_ = -1;
  outgoing_references_.reset();
  failure_.clear();
  locals_map_.clear();
  locals_map_stale_ = true;
  locals_map_adjust_ = 0;
  guessed_classes_.clear();
  map_adjust_ = 0;
  arms_goto_ = SIZE_MAX;
  arms_end_ = UINT32_MAX;
  arms_second_ = kAl;
  result_tested_ = false;
  cold_throw_count_ = 0;
}

// One translation of the method (the state fresh): its scan, its frame, its code and what the
// code leaves for the run time.
Status DriverFamily::Translate() {
  const MethodSource& m = *t.method_;
  ScanMethod();
  t.deeper_body_met_ = false;
  uint32_t back_edge_weight = 0;
  const bool checked_back_edges = CheckedBackEdges(&back_edge_weight);
  // Results used again live in locals of their own past the method's.
  FindMethodReusedValues();
  PlanMethodFrame(checked_back_edges, back_edge_weight);
  StartOperandStack();
  StartFrames();
  std::vector<StaticConstant> constants;
  const bool static_initialiser = (m.flags & kMethodStaticInitialiser) != 0;
  if (static_initialiser) COMPILER_TRY(t.env_->StaticConstants(m.owner, &constants));
  COMPILER_TRY(ReserveMethodPiece(static_initialiser ? static_cast<int>(constants.size()) : -1));
  COMPILER_TRY(Prologue());
  if (m.code_word) *m.code_word = t.code_start_;  // recursive calls go straight to the entry
  COMPILER_TRY(t.StoreStaticConstants(constants));
  COMPILER_TRY(TranslateInstructions());
  return FinishMethod();
}

// The scan of the code, and what it tells before the frame is planned: this's and the locals'
// facts, the proven counted loops and the short loops' back-edges that check for no yield.
void DriverFamily::ScanMethod() {
  const MethodSource& m = *t.method_;
  t.code_ = m.code;
  t.has_calls_ = (m.flags & kMethodMakesCalls) != 0;
  CodeScan& scan = t.scan_;
  t.ScanCode(*m.code, OwnLocals(), t.env_, &scan);
  // this stays non-null unless the method stores into local 0.
  t.this_non_null_ = !(m.flags & kMethodStatic) && (scan.stores.empty() || scan.stores[0] == 0);
  t.always_.assign(scan.stores.size(), AlwaysFacts());
  if (scan.counted_loops) ProveLoopRanges(scan.code, m.handlers, &t.loop_proof_work_, &t.loop_ranges_);
  // Only loops make registers scarce enough to keep a local out of its home, and only where the
  // locals used in loops, the loop constants and the reschedule word's address outnumber them.
  size_t wanted = scan.constant_weights.size() + 1;
  for (uint32_t weight : scan.loop_weights) wanted += weight != 0;
  if (t.hold_registers_allowed_ != 0 && scan.code.complete && wanted > static_cast<size_t>(t.callee_saved_)) {
    FindShortLivedLocals({scan.decoded.begin(), scan.decoded.size()}, static_cast<int>(m.arg_types.size()),
                         OwnLocals(), m.handlers, &t.short_lived_, &scan.branches);
  } else {
    t.short_lived_.runs.clear();
    t.short_lived_.locals.clear();
  }
  if (!t.loop_ranges_.empty()) t.unchecked_back_edges_ = UncheckedBackEdges(scan.code, t.loop_ranges_);
  // Locals checked on every way into a branch target keep that across it; only loops come back
  // to a target often enough for it to pay. Where the code dereferences no local but an
  // unchanged this (which is never null), the answer is that nothing is known anywhere.
  const uint64_t unchanged_this = t.this_non_null_ ? 1 : 0;
  if (scan.backward_branches && scan.code.complete && (scan.dereferenced & ~unchanged_this) != 0) {
    CheckedLocalsBefore({scan.decoded.begin(), scan.decoded.size()}, m.handlers, &t.checked_locals_work_,
                        &t.checked_locals_, nullptr, &scan.branches);
  } else if (scan.backward_branches && scan.code.complete) {
    t.checked_locals_.assign(scan.decoded.size(), 0);
    t.checked_locals_work_.prepared = false;  // FindEntryChecks prepares it if it needs it
  } else {
    t.checked_locals_.clear();
  }
  t.entry_checks_.clear();
  t.entry_checks_placed_ = 0;
  if (t.entry_checks_allowed_ && !t.loop_ranges_.empty() && !t.checked_locals_.empty()) FindEntryChecks();
  t.held_lengths_.clear();
  if (t.held_lengths_allowed_ && !t.loop_ranges_.empty() && scan.code.complete) {
    FindHeldLengths({scan.decoded.begin(), scan.decoded.size()}, t.loop_ranges_, m.handlers, &t.held_lengths_);
    if (t.held_values_allowed_ && !t.held_lengths_.empty()) {
      HeldValuesFromEnvironment model(t.env_);
      FindHeldValues({scan.decoded.begin(), scan.decoded.size()}, &model, &t.held_lengths_);
    }
  }
  const size_t handlers = m.handlers ? m.handlers->size() : 0;
  if (handlers != 0) {  // assign would call out of line even for no handler
    t.open_range_.assign(handlers, -1);
    t.handler_address_.assign(handlers, 0);
  }
}

// Null checks that move to the entries of counted loops; the checked locals then again, with
// what those checks make known at each BODY.
void DriverFamily::FindEntryChecks() {
  const MethodSource& m = *t.method_;
  const DecodedInstructions code{t.scan_.decoded.begin(), t.scan_.decoded.size()};
  EntryCheckModel model(t.env_);
  FindLoopEntryChecks(code, t.loop_ranges_, m.handlers, t.checked_locals_, &model, &t.entry_checks_, &t.scan_.branches,
                      &t.entry_checks_entered_);
  if (t.entry_checks_.size() > 64) t.entry_checks_.resize(64);  // entry_checks_placed_'s bits
  if (t.entry_checks_.empty()) return;
  t.entry_known_.clear();
  for (const LoopEntryCheck& c : t.entry_checks_) t.entry_known_.push_back({c.body, c.locals});
  if (t.checked_locals_work_.prepared) {
    CheckedLocalsAgain(code, m.handlers, &t.checked_locals_work_, &t.checked_locals_, &t.entry_known_);
  } else {
    CheckedLocalsBefore(code, m.handlers, &t.checked_locals_work_, &t.checked_locals_, &t.entry_known_,
                        &t.scan_.branches);
  }
  t.scan_.extra_code += kEntryCheckCode * static_cast<uint32_t>(t.entry_checks_.size());
}

Status DriverFamily::EntryChecksAt(size_t next, bool before_frame, bool* jumped) {
  *jumped = false;
  for (size_t i = 0; i < t.entry_checks_.size(); ++i) {
    const LoopEntryCheck& c = t.entry_checks_[i];
    const uint64_t bit = uint64_t{1} << i;
    if (c.entry == next && c.test_at_top == before_frame) {
      // Loops start with an empty stack; a value below would need homes the frame lacks.
      if (t.stack_.depth() != 0) return t.RetryWithout(Retry::kEntryChecks);
      bool into_body = false;
      COMPILER_TRY(t.LoopEntryCheckCode(c, &into_body));
      *jumped = *jumped || into_body;
      t.entry_checks_placed_ |= bit;
    }
    if (!before_frame && c.body == next) {
      if (!(t.entry_checks_placed_ & bit)) return t.RetryWithout(Retry::kEntryChecks);
      t.EnterCheckedLocals(c.locals);
    }
  }
  return Status::Ok();
}

// Whether a back-edge checks for a yield (only they need the reschedule word's address at
// hand), and the weight of those back-edges.
bool DriverFamily::CheckedBackEdges(uint32_t* weight) const {
  bool checked = false;
  for (size_t k = 0; k < t.scan_.loops.size(); ++k) {
    if (t.UncheckedBackEdge(t.scan_.loops[k].second)) continue;
    checked = true;
    if (k < t.scan_.loop_weights_by_edge.size()) {
      const uint32_t edge = t.scan_.loop_weights_by_edge[k];
      *weight = *weight > UINT32_MAX - edge ? UINT32_MAX : *weight + edge;
    }
  }
  return checked;
}

// The method's own local words: its locals, or its arguments where they take more.
int DriverFamily::OwnLocals() const {
  return std::max<int>(t.method_->max_locals, static_cast<int>(t.method_->arg_types.size()));
}

void DriverFamily::FindMethodReusedValues() {
  static const std::vector<int32_t> kNoLoops;
  if (t.scan_.code.complete) {
    FindReusedValues({t.scan_.decoded.begin(), t.scan_.decoded.size()}, OwnLocals(), t.method_->handlers,
                     t.scan_.loops.empty() ? kNoLoops : t.scan_.depth, &t.reused_);
  } else {
    t.reused_.values.clear();
    t.reused_.role.clear();
  }
}

// The frame's shape as the scan found it. The scan's lists move into the shape (PlanMethodFrame
// gives them back).
void DriverFamily::ShapeFrame(bool checked_back_edges, uint32_t back_edge_weight, FrameShape* out) {
  const MethodSource& m = *t.method_;
  CodeScan& scan = t.scan_;
  FrameShape& shape = *out;
  shape.arg_words = static_cast<int>(m.arg_types.size());
  shape.max_locals = m.max_locals;
  if (!t.reused_.values.empty()) {
    shape.max_locals = OwnLocals() + t.reused_.words();
    if (!scan.loop_weights.empty()) {
      scan.loop_weights.resize(static_cast<size_t>(shape.max_locals), 0);
      for (const ReusedValues::Value& v : t.reused_.values) {
        for (int w = 0; w < (v.wide ? 2 : 1); ++w) scan.loop_weights[static_cast<size_t>(v.local + w)] = v.weight;
      }
    }
  }
  shape.max_stack = m.max_stack + t.inline_stack_;
  shape.is_static = (m.flags & kMethodStatic) != 0;
  shape.synchronized = (m.flags & kMethodSynchronized) != 0;
  shape.return_words = SlotWords(m.return_type);
  shape.returns_reference = m.return_type == kSlotReference;
  shape.has_calls = t.has_calls_;
  shape.callee_saved = t.callee_saved_;
  shape.count_words = scan.count_words;
  shape.loop_weights = std::move(scan.loop_weights);
  // A short-lived local does without a callee-saved home: it comes after every weighed one.
  for (size_t n = 0; n < t.short_lived_.locals.size() && n < shape.loop_weights.size(); ++n) {
    if (t.short_lived_.locals[n]) shape.loop_weights[n] = 0;
  }
  shape.flag_register = checked_back_edges;
  shape.back_edge_weight = back_edge_weight;
  t.WeighGuessedClasses(&scan);
  shape.constant_weights = std::move(scan.constant_weights);
}

// The frame plan: a leaf without a frame when the method may be one, else the full plan; where
// the reschedule word's address waits; which registers no scratch value may take.
void DriverFamily::PlanMethodFrame(bool checked_back_edges, uint32_t back_edge_weight) {
  const MethodSource& m = *t.method_;
  FrameShape shape;
  ShapeFrame(checked_back_edges, back_edge_weight, &shape);
  const bool handlers = m.handlers && !m.handlers->empty();
  const int locals = std::max(m.max_locals, shape.arg_words);
  const bool leaf = t.leaf_allowed_ && t.scan_.straight_line && t.reused_.values.empty() &&
                    m.code->size() <= kMaxLeafBytecode && !shape.synchronized &&
                    !(m.flags & kMethodStaticInitialiser) && !handlers && locals <= kMaxLeafLocals;
  if (leaf) {
    PlanLeafFrame(shape, &t.plan_);
  } else {
    PlanFrame(shape, &t.plan_, &t.plan_lists_);
  }
  // The plan keeps its copy: the scan's lists get their storage back for the next method.
  t.scan_.loop_weights = std::move(shape.loop_weights);
  t.scan_.constant_weights = std::move(shape.constant_weights);
  // No callee-saved register left for the reschedule word's address: lr keeps it where no call
  // inside a loop would take lr (and no handler would enter with lr lost).
  t.lr_flag_ = !leaf && t.lr_flag_allowed_ && t.plan_.flag_register < 0 && checked_back_edges &&
             !t.scan_.calls_in_loops && !handlers;
  if (t.lr_flag_) t.plan_.flag_register = lr;
  // A leaf's locals' registers and the return address are no scratch registers, nor lr where
  // it holds the word's address.
  t.reserved_scratch_ = leaf ? ((1u << locals) - 1) | 1u << lr : t.lr_flag_ ? 1u << lr : 0;
}

// An empty operand stack and the arguments' reference flags.
void DriverFamily::StartOperandStack() {
  const MethodSource& m = *t.method_;
  t.stack_.Start(static_cast<size_t>(m.max_stack + t.inline_stack_) + 3);
  t.local_refs_.assign(static_cast<size_t>(std::max(t.plan_.shape.max_locals, t.plan_.shape.arg_words)), 0);
  for (size_t i = 0; i < m.arg_types.size(); ++i) t.local_refs_[i] = m.arg_types[i] == kSlotReference;
}

// The pcs of the stack-map frames, each with its chain of waiting branches.
void DriverFamily::StartFrames() {
  const loader::StackMap* map = t.method_->stack_map;
  if (map && !map->empty()) {
    uint16_t n = (*map)[0];
    t.frame_pcs_.assign(map->begin() + 1, map->begin() + 1 + n);
  }
  t.frame_chains_.assign(t.frame_pcs_.size(), 0);
  t.frame_ways_.assign(t.frame_pcs_.size(), MethodState::FrameWay());
}

// The piece the method's code starts in. A small method with loops starts on a fresh page when
// its code would cross a page boundary (the likely size: a few bytes of code per bytecode
// byte; the piece asks for the padding too). constants: a static initialiser's (-1 otherwise).
Status DriverFamily::ReserveMethodPiece(int constants) {
  if (t.keep_piece_) return Status::Ok();
  const MethodSource& m = *t.method_;
  const uint32_t bytecode = static_cast<uint32_t>(t.code_->size());
  const uint32_t likely_bytes = t.scan_.backward_branches ? kLikelyCodePerBytecode * bytecode + 64 : 0;
  const bool one_page = likely_bytes != 0 && likely_bytes <= kOnePageMethodBytes;
  // A synchronized method's inline monitor entry and exit: up to 72 bytes and two literals.
  const uint32_t monitor_code = (m.flags & kMethodSynchronized) ? 8 : 0;
  COMPILER_TRY(t.emitter_.ReservePiece(
      m.owner,
      t.emitter_.PieceEstimate(bytecode + t.scan_.extra_code + monitor_code + t.inlined_estimate_, constants, static_cast<uint32_t>(m.max_stack)) +
          (one_page ? likely_bytes : 0),
      ArmEmitter::kMinimumPiece));
  if (one_page) COMPILER_TRY(t.emitter_.StartOnOnePage(likely_bytes));
  return Status::Ok();
}

// The instruction loop. The scan decoded the method; a method it could not decode whole is
// decoded again here, to meet its error where it is.
Status DriverFamily::TranslateInstructions() {
  bool falls_in = true;
  const bool decoded = t.scan_.code.complete;
  size_t next = 0;
  loader::BytecodeDecoder decoder(*t.code_);
  loader::BytecodeInstruction in;  // the decoder fills it whole for every instruction
  // What the method's analyses found stays the same through the loop: asked once, not at every
  // instruction.
  const bool entry_checks = decoded && !t.entry_checks_.empty();
  const bool held_lengths = decoded && !t.held_lengths_.empty();
  const uint8_t* const reused_role =
      decoded && t.reused_.role.size() == t.scan_.decoded.size() ? t.reused_.role.data() : nullptr;
  const size_t count = decoded ? t.scan_.decoded.size() : 0;  // the list does not change while translated
  MethodState::StoredField fall_in_field;
  for (t.pc_ = 0; decoded ? next < count : !decoder.done();) {
    t.start_pc_ = t.pc_;
    if (t.pc_ == t.arms_end_) t.EndArms();
    t.temp_registers_ = 0;
    t.stack_.ReleasePopped();
    const bool frame = t.next_frame_ < t.frame_pcs_.size() && t.frame_pcs_[t.next_frame_] == t.pc_;
    // A field stored just before stays in its register across loads, constants, other fields and
    // forward branches only: anything else may write the register or the field; at a frame it
    // stays where every way in holds it (joined_fields.cpp).
    // The field the fall-in holds is read only at a frame: copied there, not at every instruction.
    if (frame) fall_in_field = t.stored_field_;
    if (t.stored_field_.object_tag != 0 && (frame || !t.KeepsStoredField(next))) t.ForgetStoredField();
    if (t.kept_load_count_ != 0 && !t.KeepsKeptLoads(next)) t.ForgetKeptLoads();
    if (!t.held_.empty()) {
      COMPILER_TRY(t.ReleaseHeldLocals(frame, decoded && next < t.scan_.decoded.size() ? t.scan_.decoded[next].opcode : -1));
      t.temp_registers_ = 0;
    }
    if (t.held_length_ >= 0) COMPILER_TRY(t.ReleaseHeldLength(next));
    if (frame) {
      bool jumped = false;  // never at a fall into COND
      if (falls_in && entry_checks) COMPILER_TRY(EntryChecksAt(next, true, &jumped));
      COMPILER_TRY(StartFrame(falls_in));
      if (decoded && next < t.checked_locals_.size()) t.EnterCheckedLocals(t.checked_locals_[next]);
      if (decoded) t.JoinStoredField(next, falls_in, fall_in_field);
      if (t.branch_cast_.pc == t.start_pc_) t.JoinBranchCast(falls_in);
      t.ForgetKeptLoads();  // a loop's entry checks before the frame load what the way in alone holds
    }
    if (t.filling_.tag != 0) t.FollowFilling();
    t.RangeEvents(t.pc_);
    if (held_lengths) COMPILER_TRY(t.HoldLengthAt(next));
    if (entry_checks) {
      bool jumped = false;
      COMPILER_TRY(EntryChecksAt(next, false, &jumped));
      if (t.held_field_waits_) COMPILER_TRY(t.LoadWaitingField(jumped));
      if (jumped) {  // ecj's goto into COND: the checks fall into BODY instead
        t.pc_ = t.scan_.decoded[next++].next();
        t.next_index_ = next;
        falls_in = true;
        continue;
      }
    }
    const loader::BytecodeInstruction* current = &in;
    if (decoded) {
      if (next == t.arms_goto_) {
        // The first arm's goto: no branch, the second arm runs under the other condition.
        t.SecondArm();
        t.pc_ = t.scan_.decoded[next++].next();
        t.next_index_ = next;
        falls_in = false;
        continue;
      }
      if (const size_t group = t.FusedLength(next); group != 0) {
        const int depth = t.stack_.depth();
        COMPILER_TRY(FusedGroup(next, group));
        if (kStackEffectsChecked) {
          COMPILER_TRY(CheckStackWords(&t.scan_.decoded[next], group, t.env_, t.stack_.depth() - depth));
        }
        next += group;
        falls_in = true;
        continue;
      }
      current = &t.scan_.decoded[next++];
      t.next_index_ = next;
    } else {
      loader::DecodeError error = decoder.Next(&in);
      if (error != loader::DecodeError::kNone) return Status::Error(loader::DecodeErrorText(error));
    }
    t.pc_ = current->next();
    const int depth = t.stack_.depth();
    if (reused_role != nullptr && reused_role[next - 1] != ReusedValues::kNone) {
      COMPILER_TRY(t.ReusedInstruction(*current, next - 1));
    } else {
      COMPILER_TRY(t.Instruction(*current));
    }
    size_t translated = 1;
    if (t.result_tested_) {  // an inlined body branched on its result itself: the test is done
      t.result_tested_ = false;
      t.pc_ = t.scan_.decoded[next++].next();
      t.next_index_ = next;
      translated = 2;
    }
    if (kStackEffectsChecked) COMPILER_TRY(CheckStackWords(current, translated, t.env_, t.stack_.depth() - depth));
    falls_in = !(kScanOpcodes.rows[current->opcode].notes & kNoteNoFallThrough);
  }
  return Status::Ok();
}

// The stack-map frame at pc_ (the next one): the stack made canonical where the code before
// falls in, the waiting branches bound here, the frame's types entered.
Status DriverFamily::StartFrame(bool falls_in) {
  if (falls_in) COMPILER_TRY(t.Canonicalise(t.stack_.depth(), 0));
  COMPILER_TRY(StartLoopOnOnePage(falls_in));
  uint32_t bound = 0;
  COMPILER_TRY(t.BindLabel(&t.frame_chains_[t.next_frame_], &bound));
  t.frame_chains_[t.next_frame_] = bound;
  t.EnterFrame(static_cast<int>(t.next_frame_));
  // The frame's layout puts the stack's first slots in r0 and r1.
  if (t.held_registers_ & ((1u << std::min(t.stack_.depth(), 2)) - 1)) return t.RetryWithout(Retry::kHeldLocalInTheWay);
  ++t.next_frame_;
  t.stack_.ReleasePopped();
  t.temp_registers_ = 0;  // what the fall-in layout took is free again
  return Status::Ok();
}

// The fused group of `count` instructions at decoded index k, translated as one.
Status DriverFamily::FusedGroup(size_t k, size_t count) {
  const DecodedList& d = t.scan_.decoded;
  const loader::BytecodeInstruction& first = d[k];
  t.pc_ = d[k + count - 1].next();
  t.next_index_ = k + count;
  // The group's inner frames (L1 and L2 of a boolean) see only its own paths, which no longer
  // branch.
  const uint8_t kind = t.scan_.fused[k];
  const uint32_t inner_end =
      kind == kFusedBoolean || kind == kFusedBitBoolean || kind == kFusedConditionalIncrement ? t.pc_ : d[k + count - 1].pc;
  while (t.next_frame_ < t.frame_pcs_.size() && t.frame_pcs_[t.next_frame_] <= inner_end) ++t.next_frame_;
  switch (kind) {
    case kFusedBoolean:
      return t.BooleanFromCompare(first, d[k + 1].opcode - kOp_iconst_0, d[k + 3].opcode - kOp_iconst_0);
    case kFusedTest: return t.TestAndBranch(first.opcode, d[k + 1]);
    case kFusedConditionalIncrement: return t.ConditionalIncrement(&d[k], count);
    case kFusedConditionalArms: return t.ConditionalArms(&d[k], count);
    case kFusedMultiplyAdd: return t.MultiplyAdd(&d[k], count);
    case kFusedBitBoolean: return t.BooleanFromBitTests(&d[k], count);
    case kFusedRemainderQuotient: return t.RemainderThenQuotient(&d[k], count);
    default: return t.ShiftIntoOperand(&d[k], count);  // kFusedShift, kFusedShiftFirst
  }
}

// After the last instruction: the returns' common exit, the epilogue, the literals and far
// stubs, the length word and the handler list.
Status DriverFamily::FinishMethod() {
  t.start_pc_ = t.pc_;
  t.RangeEvents(t.pc_);
  uint32_t bound = 0;
  COMPILER_TRY(t.BindLabel(&t.return_chain_, &bound));
  t.return_chain_ = 0;
  COMPILER_TRY(Epilogue());
  COMPILER_TRY(t.PlaceColdThrows());
  t.code_length_ = t.emitter_.position() - t.code_start_;
  COMPILER_TRY(t.emitter_.FlushPool());
  COMPILER_TRY(t.emitter_.EmitFarStubs());
  COMPILER_TRY(FinishLength());
  return t.EmitHandlerTable();
}

// Ends the last piece and decides the method's length word. In split mode a method that left a
// piece, or whose code reaches 64 KB, has every piece in the code-range table, then the (0, 0)
// pair that ends the method's list; its length word is the first one's position.
Status DriverFamily::FinishLength() {
  const uint32_t last_start = t.emitter_.piece_start(), last_end = t.emitter_.position();
  COMPILER_TRY(t.emitter_.EndPiece());
  t.pieces_.push_back({last_start, last_end});
  if (!(t.options_ & kOptionSplitRanges)) {
    t.length_word_ = std::min<uint32_t>(t.code_length_, 0xFFFF);
    return Status::Ok();
  }
  if (t.pieces_.size() == 1 && last_end - last_start < 0x10000) {
    t.length_word_ = last_end - last_start;
    return Status::Ok();
  }
  int32_t first = -1, id = 0;
  for (const CodePiece& piece : t.pieces_) {
    COMPILER_TRY(t.env_->RegisterCodeRange(piece.start, piece.end, &id));
    if (first < 0) first = id;
  }
  COMPILER_TRY(t.env_->RegisterCodeRange(0, 0, &id));
  t.length_word_ = static_cast<uint32_t>(first);
  t.split_ = true;
  return Status::Ok();
}

// A loop whose code would cross a page boundary starts on the next page when it is small (its
// likely size from the bytecode it spans): see ArmEmitter::StartLoopOnOnePage. On the device's
// roads its long divisions and remainders by constants count too, each far more code than its
// byte: longdivide's outer loop (372 likely bytes, 820 real) crossed a page boundary on the
// stored road, two moves qemu cannot chain at every iteration.
Status DriverFamily::StartLoopOnOnePage(bool falls_in) {
  uint32_t end = 0;
  for (const auto& [target, back] : t.scan_.loops) {
    if (target == t.pc_) end = std::max(end, back + 3);
  }
  if (end == 0) return Status::Ok();
  uint32_t dense = 0;
  if (t.scan_.code.complete && t.emitter_.piece_moves()) {
    const DecodedList& d = t.scan_.decoded;
    const loader::BytecodeInstruction* in = std::lower_bound(
        d.begin(), d.end(), t.pc_, [](const loader::BytecodeInstruction& i, uint32_t pc) { return i.pc < pc; });
    for (; in != d.end() && in->pc < end; ++in) {
      if (in->opcode == kOp_ldiv || in->opcode == kOp_lrem) dense += kLongDivisionCode;
    }
  }
  return t.emitter_.StartLoopOnOnePage(kLikelyCodePerBytecode * (end - t.pc_) + 16, falls_in, dense);
}

// --- prologue and epilogue

Status DriverFamily::Prologue() {
  t.code_start_ = t.emitter_.position();
  if (t.plan_.leaf) return Status::Ok();
  if (t.method_->flags & kMethodStaticInitialiser) COMPILER_TRY(InitialiseOwnerFirst());
  COMPILER_TRY(SaveRegisters());
  COMPILER_TRY(LoadHeldValues());
  COMPILER_TRY(ReserveFrameArea());
  if (t.plan_.sync) {
    // An instance method's this is still in r0 unless a stack check came between: it may grow
    // the stack, collect and move the object, and only r4 is updated then.
    const bool this_in_r0 = !(t.method_->flags & kMethodStatic) && !t.has_calls_ && t.plan_.frame_area <= kLargeFrame;
    if (!this_in_r0) COMPILER_TRY(t.emitter_.Move(r0, r4));
    COMPILER_TRY(t.InlineMonitor(true, true, 0));
  }
  return t.ReloadFlagRegister();  // after the prologue's calls
}

// A static initialiser starts with a stub that has its class initialised; the code after the
// stub is the class's static-initialiser entry.
Status DriverFamily::InitialiseOwnerFirst() {
  const MethodSource& m = *t.method_;
  COMPILER_TRY(t.emitter_.EnsureRoom(12));
  COMPILER_TRY(t.emitter_.LoadLiteral(r0, m.owner, LiteralKind::kObject));
  uint32_t ignored = 0;
  COMPILER_TRY(t.emitter_.Branch(kAl, false, t.routines_.initialize_class, &ignored));
  COMPILER_TRY(t.emitter_.FlushPool());
  t.env_->SetStaticInitialiserEntry(m.owner, t.emitter_.position());
  return Status::Ok();
}

// The push of the saved registers (with the frame word: the handler list, the lock), the
// arguments moved to their homes, the lock's object in r4 and fp set.
Status DriverFamily::SaveRegisters() {
  const MethodSource& m = *t.method_;
  bool has_handlers = m.handlers && !m.handlers->empty();
  uint32_t frame_word = (has_handlers ? 1u : 0u) + (t.plan_.sync ? 2u : 0u);
  if (frame_word & 1) {
    COMPILER_TRY(t.emitter_.LoadHandlerTableLiteral(ip, frame_word));
  } else if (frame_word == 2) {
    COMPILER_TRY(t.emitter_.OpImmediate(kMov, ip, 0, 2));
  }
  COMPILER_TRY(t.emitter_.Push(t.plan_.PushList(frame_word != 0)));
  uint32_t push = t.plan_.PushBytes();

  // Arguments to their home registers; word i >= 4 from the caller's outgoing area.
  for (int i = 0; i < static_cast<int>(m.arg_types.size()); ++i) {
    int home = t.plan_.Local(i).reg;
    if (home < 0) continue;
    if (i < 4) {
      COMPILER_TRY(t.emitter_.Move(home, i));
    } else {
      COMPILER_TRY(t.emitter_.EnsureRoom(4));
      COMPILER_TRY(t.emitter_.Emit(Transfer(kAl, kLdr, sp, home, push + 4u * static_cast<uint32_t>(i - 4), true)));
    }
  }
  if (t.plan_.sync) {
    if (m.flags & kMethodStatic) {
      COMPILER_TRY(t.emitter_.LoadLiteral(r4, m.owner, LiteralKind::kObject));
    } else {
      COMPILER_TRY(t.emitter_.Move(r4, r0));
    }
  }
  return t.emitter_.OpImmediate(kAdd, fp, sp, push);
}

// The values callee-saved registers hold from the prologue on: the reschedule word's address
// and the loops' constants (a guessed class as an object literal).
Status DriverFamily::LoadHeldValues() {
  if (t.plan_.flag_register >= 0 && !t.lr_flag_) {
    COMPILER_TRY(t.emitter_.LoadLiteral(t.plan_.flag_register, t.routines_.emitter.reschedule_word,
                                      LiteralKind::kDataAddress));
  }
  for (const auto& [value, reg] : t.plan_.constant_registers) {
    if (t.GuessedClassConstant(value)) {
      COMPILER_TRY(t.emitter_.LoadLiteral(reg, value, LiteralKind::kObject));
    } else {
      COMPILER_TRY(t.emitter_.LoadConstant(reg, value));
    }
  }
  return Status::Ok();
}

// sp moved below the frame area, with the stack check of a method that calls (a large frame is
// checked before sp moves: the run time gives the new sp back).
Status DriverFamily::ReserveFrameArea() {
  uint32_t area = t.plan_.frame_area;
  if (area > kLargeFrame) {
    COMPILER_TRY(t.emitter_.EnsureRoom(20));
    COMPILER_TRY(t.emitter_.AddConstant(r0, sp, 0u - area));
    COMPILER_TRY(t.emitter_.Emit(Word(kAl, kCmp, sl, 0, RegisterOperand(r0))));
    t.map_adjust_ = static_cast<int32_t>(area);
    COMPILER_TRY(t.RecordCallSite(t.emitter_.position() + 4, 0));
    t.map_adjust_ = 0;
    COMPILER_TRY(t.emitter_.CallRuntime(kHi, t.routines_.check_stack_large));
    return t.emitter_.Move(sp, r0);
  }
  if (area != 0) COMPILER_TRY(t.emitter_.AddConstant(sp, sp, 0u - area));
  if (t.has_calls_) {
    COMPILER_TRY(t.emitter_.EnsureRoom(8));
    COMPILER_TRY(t.emitter_.Emit(Word(kAl, kCmp, sl, 0, RegisterOperand(sp))));
    COMPILER_TRY(t.RecordCallSite(t.emitter_.position() + 4, 0));
    COMPILER_TRY(t.emitter_.CallRuntime(kHi, t.routines_.check_stack));
  }
  return Status::Ok();
}

Status DriverFamily::Epilogue() {
  const MethodSource& m = *t.method_;
  if (t.plan_.leaf) {
    COMPILER_TRY(t.emitter_.EnsureRoom(4));
    return t.emitter_.Move(pc, lr);
  }
  if (t.plan_.sync) {
    COMPILER_TRY(t.emitter_.Move(r0, r4));
    COMPILER_TRY(t.InlineMonitor(false, true, -2));
    COMPILER_TRY(t.emitter_.EnsureRoom(8));
    int words = SlotWords(m.return_type);
    if (words >= 1) COMPILER_TRY(t.emitter_.Move(r0, r5));
    if (words == 2) COMPILER_TRY(t.emitter_.Move(r1, r6));
  } else if (t.has_calls_ && t.unit_calls_with_calls_ >= 2) {
    bool park = m.return_type == kSlotReference;
    if (park) COMPILER_TRY(t.emitter_.Move(r4, r0));
    COMPILER_TRY(t.emitter_.YieldCheck(-1, t.plan_.flag_register));
    if (park) COMPILER_TRY(t.emitter_.Move(r0, r4));
  }
  uint32_t release = t.plan_.ReleaseBytes();
  uint32_t pop = t.plan_.PushList(true) & ~((1u << r4) - 1) & ~(1u << lr);
  pop |= 1u << pc;
  if (release == 4) {
    pop |= 1u << r3;
  } else if (release != 0) {
    COMPILER_TRY(t.emitter_.AddConstant(sp, sp, release));
  }
  return t.emitter_.Pop(pop);
}

}  // namespace mivo::compiler
