// Calls: outgoing arguments, direct, virtual, interface and guessed interface calls, calls that
// do not link, the arithmetic routines' calls and the returns.
#include <algorithm>

#include "compiler/translator/instruction_support.h"
#include "compiler/translator/opcode_kinds.h"
#include "compiler/translator/translator.h"
#include "records/object.h"

namespace mivo::compiler {

using namespace arm;

// The calls family's own steps.
struct CallFamily : FamilySteps {
  using FamilySteps::FamilySteps;
  Status StoreOutgoingWords(int base, int arg_words);
  // unless_null: the first argument word null skips the throw and answers 0 (LinkFailure).
  Status CallNotLinked(uint32_t text, bool no_class_def, int arg_words, int result_type, bool unless_null = false);
  // An interface call with a guessed receiver class (Callee::sole_class): a receiver of that
  // class is called directly, any other (and null) takes the checks and the lookup.
  Status GuessedInterfaceCall(const Callee& callee, int live, bool check_receiver);
  Status VirtualCall(const Callee& callee, int live);
  Status NewInstanceChecked();
};

// Argument words 4 and up of the arguments from slot `base` go to the outgoing area (word k at
// sp + 4 x (k - 4)).
//
// The outgoing area is the bottom of the operand area, where the homes of deeper slots lie:
// homes run downwards from its top and outgoing words upwards from sp, so the word of argument k
// can be the home of exactly one other argument j, and then j's word is k's home (j + k is the
// same for every such pair). Neither the slots below the arguments nor words 0-3 ever have
// their homes there (the operand area holds max_stack - 4 words at least). Arguments still in
// scratch registers go out first (or home, when their word holds another argument's value);
// then every word goes out alone, or together with its partner through two registers. Each
// word's register is released as soon as it is stored, so any number of argument words needs
// no more scratch registers than words 0-3 and two more.
Status CallFamily::StoreOutgoingWords(int base, int arg_words) {
  auto slot = [&](int word) -> Slot& { return t.stack_[base + word]; };
  auto word_offset = [](int word) { return 4 * (word - 4); };
  // Whether argument `word` has its value in its frame home at sp + offset.
  auto home_is = [&](int word, int32_t offset, bool scratch_too) {
    const Slot& s = slot(word);
    if (s.kind != kInHome && !(scratch_too && s.kind == kInScratch)) return false;
    Location at = t.plan_.Slot(base + word);
    return !at.in_register() && at.base == sp && at.offset == offset;
  };
  // The other argument whose home is the outgoing word of `word`, or -1.
  auto partner = [&](int word, bool scratch_too) {
    for (int j = 4; j < arg_words; ++j) {
      if (j != word && home_is(j, word_offset(word), scratch_too)) return j;
    }
    return -1;
  };
  // A register the call set-up took is free again once no slot holds it.
  auto release = [&](int reg) {
    if (reg < 0) return;
    for (int i = 0; i < t.stack_.depth(); ++i) {
      const Slot& s = t.stack_[i];
      if (s.kind == kInScratch && s.value == reg) return;
    }
    t.temp_registers_ &= ~(1u << reg);
  };
  // A stored word's slot is dead: it holds no register any more.
  auto retire = [&](int word) {
    Slot& s = slot(word);
    if (s.type == kSlotReference) t.outgoing_references_.set(static_cast<size_t>(word - 4));
    int reg = s.kind == kInScratch ? s.value : -1;
    s.kind = kConstant;
    s.value = 0;
    release(reg);
  };
  std::bitset<kMaxArgumentWords> done;  // argument words already in place
  // Arguments in scratch registers: home when their word holds another argument's value, else
  // straight out.
  for (int k = 4; k < arg_words; ++k) {
    if (slot(k).kind == kInScratch && partner(k, true) >= 0) COMPILER_TRY(t.Spill(base + k));
  }
  for (int k = 4; k < arg_words; ++k) {
    if (slot(k).kind != kInScratch) continue;
    int reg = slot(k).value;
    COMPILER_TRY(t.StoreHome(reg, Location{-1, sp, word_offset(k)}));
    retire(k);
    done[static_cast<size_t>(k)] = 1;
  }
  for (int k = 4; k < arg_words; ++k) {
    if (done[static_cast<size_t>(k)]) continue;
    done[static_cast<size_t>(k)] = 1;
    if (home_is(k, word_offset(k), false)) {  // already in place
      retire(k);
      continue;
    }
    int j = partner(k, false);
    int a = 0;
    COMPILER_TRY(t.Register(base + k, &a));
    if (j < 0) {
      COMPILER_TRY(t.StoreHome(a, Location{-1, sp, word_offset(k)}));
      retire(k);
      release(a);
      continue;
    }
    int b = 0;
    COMPILER_TRY(t.Register(base + j, &b));
    COMPILER_TRY(t.StoreHome(a, Location{-1, sp, word_offset(k)}));
    COMPILER_TRY(t.StoreHome(b, Location{-1, sp, word_offset(j)}));
    done[static_cast<size_t>(j)] = 1;
    retire(k);
    retire(j);
    release(a);
    release(b);
  }
  return Status::Ok();
}

// Spills the slots below the arguments out of scratch registers, stores argument words 4 and
// up to the outgoing area (StoreOutgoingWords) and moves words 0-3 into r0-r3.
// *live = the depth below the arguments.
Status Translator::PrepareCall(int arg_words, int* live) {
  const int base = stack_.depth() - arg_words;
  for (int i = 0; i < base; ++i) {
    if (stack_[i].kind == kInScratch) COMPILER_TRY(Spill(i));
  }
  if (arg_words > 4) COMPILER_TRY(CallFamily(*this).StoreOutgoingWords(base, arg_words));
  RegisterMoves moves;
  for (int i = 0; i < std::min(arg_words, 4); ++i) moves.Add(i, base + i);
  COMPILER_TRY(MoveSlotsTo(moves, 0));
  *live = base;
  return Status::Ok();
}

void Translator::BindResult(int result_type) {
  if (result_type == 0) return;
  stack_.PushScratch(r0, result_type);
  if (IsWide(result_type)) stack_.PushScratch(r1, HighOf(result_type));
}

Status Translator::CallRoutine(uint32_t address, int arg_words, int result_type, bool direct) {
  int live = 0;
  COMPILER_TRY(PrepareCall(arg_words, &live));
  COMPILER_TRY(emitter_.EnsureRoom(4));
  COMPILER_TRY(RecordCallSite(emitter_.position() + 4, live));
  if (direct) direct_calls_.push_back({emitter_.position(), address});
  COMPILER_TRY(emitter_.CallRuntime(kAl, address));
  COMPILER_TRY(ReloadFlagRegister());
  stack_.TruncateTo(live);  // the arguments are gone: their slots need no forgetting
  ForgetFieldFacts();
  BindResult(result_type);
  return Status::Ok();
}

Status Translator::CallTarget(uint32_t* home) { return emitter_.Branch(kAl, true, home); }

Status Translator::Invoke(int op, uint16_t index) {
  Callee callee;
  COMPILER_TRY(env_->ResolveCall(op, index, &callee));
  return InvokeCallee(op, callee);
}

// Class.newInstance() checks the caller's access to the constructor: the calling class goes
// along as an extra argument of the checking form, a direct call whose receiver is checked like
// any.
Status CallFamily::NewInstanceChecked() {
  Callee checked;
  COMPILER_TRY(t.env_->NewInstanceChecked(&checked));
  t.stack_.Push(kObjectConstant, static_cast<int32_t>(t.method_->owner), kSlotReference);
  checked.slot_offset = -1;
  return t.InvokeCallee(kOp_invokespecial, checked);
}

// The call of a resolved callee (an inlined body's calls come here resolved from its class).
// By reference: a Callee moved or copied per call costs its text's copy.
Status Translator::InvokeCallee(int op, const Callee& callee) {
  if (held_length_ >= 0 && (callee.class_new_instance || !callee.failure.empty() ||
                            (op == kOp_invokestatic && callee.init_check != nullptr))) {
    return RetryWithout(Retry::kHeldLength);
  }
  if (callee.class_new_instance) return CallFamily(*this).NewInstanceChecked();
  // A native callee's code word is its stub, which records the transition itself: the call is
  // an ordinary one.
  if ((callee.flags & kMethodMakesCalls) && callee.in_unit) ++unit_calls_with_calls_;
  if (!callee.failure.empty()) {
    // A callee that does not link: the call throws an error naming it (the resolver's text)
    // rather than a bare one from the failure entry, where a String can be made for it.
    uint32_t text = 0;
    Status made = routines_.method_not_compiled != 0 ? env_->MessageString(callee.failure, &text)
                                                     : Status::Error("no routine");
    if (made.fault() != Fault::kError) {
      COMPILER_TRY(made);
      return CallFamily(*this).CallNotLinked(text, callee.failure_no_class_def, callee.arg_words, callee.return_type);
    }
  }
  if (op == kOp_invokestatic && callee.init_check != nullptr) COMPILER_TRY(InitCheck(callee.init_check));
  // Every call but a static one or a constructor's checks its receiver, which ends up in r0.
  const int receiver = stack_.depth() - callee.arg_words;
  const bool check_receiver = op != kOp_invokestatic && !callee.constructor && callee.arg_words > 0 && !KnownNonNull(receiver);
  const int64_t receiver_tag = callee.arg_words > 0 ? stack_[receiver].tag : 0;
  const bool dispatched = callee.slot_offset >= 0 && (op == kOp_invokevirtual || op == kOp_invokeinterface);
  // A dispatched call's body stands in behind a test of the receiver's class (inline_class).
  if ((!dispatched || callee.inline_class != 0) && CanInline(callee)) {
    inlined_any_ = true;
    return InlineCall(callee, check_receiver);
  }
  // The first body with branches that wants operand-stack homes wants more than the frame has:
  // the try ends here, and the method is translated again with them (CanInline).
  if (inline_stack_wanted_ > inline_stack_) return RetryWithout(Retry::kInlineStack);
  // A call would clobber the length a loop holds in a scratch register.
  if (held_length_ >= 0) return RetryWithout(Retry::kHeldLength);
  int live = 0;
  COMPILER_TRY(PrepareCall(callee.arg_words, &live));
  const bool guessed = op == kOp_invokeinterface && callee.sole_class != 0 && callee.slot_offset >= 0;
  if (check_receiver && !guessed) {
    // The null check's own map takes the outgoing words along; the call's map needs them too.
    const auto outgoing = outgoing_references_;
    COMPILER_TRY(emitter_.NullCheck(r0));
    outgoing_references_ = outgoing;
  }
  if (check_receiver) NoteNonNull(receiver_tag);
  if (guessed) {
    COMPILER_TRY(CallFamily(*this).GuessedInterfaceCall(callee, live, check_receiver));
  } else if (dispatched) {
    COMPILER_TRY(CallFamily(*this).VirtualCall(callee, live));
  } else {
    COMPILER_TRY(emitter_.EnsureRoom(4));
    COMPILER_TRY(RecordCallSite(emitter_.position() + 4, live));
    COMPILER_TRY(CallTarget(callee.code_word));
  }
  COMPILER_TRY(ReloadFlagRegister());
  stack_.TruncateTo(live);  // the arguments are gone: their slots need no forgetting
  ForgetFieldFacts();
  BindResult(callee.return_type);
  if (callee.return_type == kSlotReference && (callee.flags & kMethodReturnsNonNull)) {
    stack_.Peek(0).non_null = true;
  }
  return Status::Ok();
}

// Code that does not link (a call, a field access, a class operand): the operands are set up as
// for a call (the stack model and the call-site map stay as they would be), then the message
// goes to r0, tagged in its low bit for NoClassDefFoundError, and the run-time routine throws
// java.lang.Error or NoClassDefFoundError with it, seeing this call site as its caller.
Status CallFamily::CallNotLinked(uint32_t text, bool no_class_def, int arg_words, int result_type, bool unless_null) {
  int live = 0;
  COMPILER_TRY(t.PrepareCall(arg_words, &live));
  COMPILER_TRY(t.emitter_.EnsureRoom(24));
  // Unless null: the text goes to r1 (the first word stays in r0 for the test), then
  //   CMP r0, #0; MOVNE r0, r1; BLNE failure    (a null r0 is the answer: null, or false)
  const int text_reg = unless_null ? r1 : r0;
  COMPILER_TRY(t.emitter_.LoadLiteral(text_reg, text, LiteralKind::kObject));
  if (no_class_def) COMPILER_TRY(t.emitter_.OpImmediate(kOrr, text_reg, text_reg, 1));
  Condition thrown = kAl;
  if (unless_null) {
    COMPILER_TRY(t.emitter_.OpImmediate(kCmp, 0, r0, 0));
    COMPILER_TRY(t.emitter_.Emit(Word(kNe, kMov, 0, r0, RegisterOperand(r1))));
    thrown = kNe;
  }
  COMPILER_TRY(t.RecordCallSite(t.emitter_.position() + 4, live));
  COMPILER_TRY(t.emitter_.CallRuntime(thrown, t.routines_.method_not_compiled));
  t.stack_.TruncateTo(live);  // the arguments are gone: their slots need no forgetting
  t.ForgetFieldFacts();
  t.BindResult(result_type);
  return Status::Ok();
}

// Code that does not link throws its failure's message when it runs; where no String can be
// made for it, the bare failure entry (fallback) throws instead.
Status Translator::ThrowLinkFailure(const LinkFailure& failure, int arg_words, int result_type, uint32_t fallback) {
  uint32_t text = 0;
  Status made = routines_.method_not_compiled != 0 ? env_->MessageString(failure.message, &text)
                                                   : Status::Error("no routine");
  if (made.fault() != Fault::kError) {
    COMPILER_TRY(made);
    return CallFamily(*this).CallNotLinked(text, failure.no_class_def, arg_words, result_type, failure.unless_null);
  }
  return CallRoutine(fallback, arg_words, result_type);
}

// The receiver's class (its type record's first word) is compared with the guess; null skips
// the loads (0 is lower than 1) and leaves NE, so it reaches the null check of the long way:
//   CMP r0, #1; LDRHS ip, [r0]; LDRHS ip, [ip]; LDR lr, =class; CMPHS ip, lr; BEQ direct
// (in a loop the class is mostly in a constant register instead of lr)
//   [null check] interface dispatch; B done; direct: BL implementation; done:
Status CallFamily::GuessedInterfaceCall(const Callee& callee, int live, bool check_receiver) {
  // Room for the whole sequence: its two local branches are bound before any piece switch.
  COMPILER_TRY(t.emitter_.EnsureRoom(kGuessedCallBytes));
  Condition loaded = kAl;
  if (check_receiver) {
    COMPILER_TRY(t.emitter_.OpImmediate(kCmp, 0, r0, 1));
    loaded = kHs;
  }
  COMPILER_TRY(t.emitter_.Emit(Transfer(loaded, kLdr, r0, ip, 0, true)));
  COMPILER_TRY(t.emitter_.Emit(Transfer(loaded, kLdr, ip, ip, kTypeRecordClassOffset, true)));
  int guess = t.GuessedClassRegister(callee.sole_class);
  if (guess == kNoRegister) {
    guess = lr;
    COMPILER_TRY(t.emitter_.LoadLiteral(lr, callee.sole_class, LiteralKind::kObject));
  }
  COMPILER_TRY(t.emitter_.Emit(Word(loaded, kCmp, ip, 0, RegisterOperand(guess))));
  uint32_t direct = 0, done = 0, bound = 0;
  COMPILER_TRY(t.emitter_.Branch(kEq, false, 0, &direct));
  // Each path's call-site maps take the outgoing words along.
  const auto outgoing = t.outgoing_references_;
  if (check_receiver) COMPILER_TRY(t.emitter_.NullCheck(r0));
  t.outgoing_references_ = outgoing;
  COMPILER_TRY(VirtualCall(callee, live));
  t.outgoing_references_ = outgoing;
  COMPILER_TRY(t.emitter_.Branch(kAl, false, 0, &done));
  COMPILER_TRY(t.emitter_.BindHere(direct, &bound));
  COMPILER_TRY(t.RecordCallSite(t.emitter_.position() + 4, live));
  COMPILER_TRY(t.CallTarget(callee.sole_code_word));
  return t.emitter_.BindHere(done, &bound);
}

// Dispatch through the receiver's method slots: its type record's for a virtual method, the
// slots the run-time lookup returns for an interface method. The arguments are in place.
Status CallFamily::VirtualCall(const Callee& callee, int live) {
  if (callee.interface_class != 0 && callee.arg_words < 4) {
    // The receiver's first interface table is tried right here (a class implementing one
    // interface always hits); any other case takes the run-time lookup, which walks them all.
    // r(arg_words) is free: the arguments fill r0 .. r(arg_words - 1).
    const int iface = callee.arg_words;
    COMPILER_TRY(t.emitter_.EnsureRoom(40));
    COMPILER_TRY(t.emitter_.Load(kTypeInt, ip, 0, MemOperand{r0, true, 0}));  // the type record
    COMPILER_TRY(t.emitter_.Load(kTypeInt, ip, 0, MemOperand{ip, true, 4}));  // its first table, or 0
    COMPILER_TRY(t.emitter_.LoadLiteral(iface, callee.interface_class, LiteralKind::kObject));
    COMPILER_TRY(t.emitter_.Emit(Word(kAl, WithFlags(kMov), 0, lr, RegisterOperand(ip))));
    COMPILER_TRY(t.emitter_.Emit(Transfer(kNe, kLdr, ip, lr, 0, true)));  // the table's interface
    COMPILER_TRY(t.emitter_.Emit(Word(kAl, kCmp, lr, 0, RegisterOperand(iface))));
    COMPILER_TRY(t.emitter_.Emit(Word(kNe, kMov, 0, ip, RegisterOperand(iface))));
    const auto outgoing = t.outgoing_references_;  // the lookup's map must not use them up
    COMPILER_TRY(t.RecordCallSite(t.emitter_.position() + 4, live));
    t.outgoing_references_ = outgoing;
    COMPILER_TRY(t.emitter_.CallRuntime(kNe, t.routines_.lookup_interface));
  } else if (callee.interface_class != 0) {
    COMPILER_TRY(t.emitter_.EnsureRoom(12));
    COMPILER_TRY(t.emitter_.LoadLiteral(ip, callee.interface_class, LiteralKind::kObject));
    const auto outgoing = t.outgoing_references_;  // the lookup's map must not use them up
    COMPILER_TRY(t.RecordCallSite(t.emitter_.position() + 4, live));
    t.outgoing_references_ = outgoing;
    COMPILER_TRY(t.emitter_.CallRuntime(kAl, t.routines_.lookup_interface));
  } else {
    COMPILER_TRY(t.emitter_.Load(kTypeInt, ip, 0, MemOperand{r0, true, 0}));
  }
  uint32_t offset = static_cast<uint32_t>(callee.slot_offset);
  if (offset > kTransferOffsetLimit) {
    COMPILER_TRY(t.emitter_.AddConstant(ip, ip, offset & ~kTransferOffsetLimit, lr));
    offset &= kTransferOffsetLimit;
  }
  COMPILER_TRY(t.emitter_.EnsureRoom(8));
  COMPILER_TRY(t.RecordCallSite(t.emitter_.position() + 8, live));
  COMPILER_TRY(t.emitter_.Emit(Word(kAl, kMov, 0, lr, RegisterOperand(pc))));
  return t.emitter_.Emit(Transfer(kAl, kLdr, ip, pc, offset, true));
}

Status Translator::ReturnValue(int op) {
  int type = op == kOp_return ? 0 : kFamilyType[op - kOp_ireturn];
  int words = type == 0 ? 0 : IsWide(type) ? 2 : 1;
  int base = stack_.depth() - words;
  RegisterMoves moves;
  int first = plan_.sync ? r5 : r0;
  for (int w = 0; w < words; ++w) moves.Add(first + w, base + w);
  COMPILER_TRY(MoveSlotsTo(moves, 0));
  stack_.TruncateTo(base);
  if (pc_ >= code_->size()) return Status::Ok();
  COMPILER_TRY(emitter_.Branch(kAl, false, &return_chain_));
  return emitter_.FlushPoolAfterJump();
}

}  // namespace mivo::compiler
