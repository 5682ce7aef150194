// Small leaves translated in place of their calls: a getter, a setter, a few int operations on
// fields and arguments (InlineBody; the environment decides which callees qualify).
//
// The arguments stay on the operand stack where the call would have taken them, and the body
// works above them: a load of argument k pushes a copy of its slot (a copy costs nothing until
// used; a value in its home goes to a scratch register first, since a home belongs to one slot),
// and every other step is the caller's own translation of that instruction. At the return the
// result takes the first argument's slot. So the receiver's null check, field facts and register
// choice are the caller's, and an exception the body raises (a null receiver or field operand)
// is raised at the call, where the caller's handlers see it as thrown by the callee.
#include <algorithm>

#include "compiler/translator/instruction_support.h"
#include "compiler/translator/int_operations.h"
#include "compiler/translator/opcode_kinds.h"
#include "compiler/translator/translator.h"
#include "records/object.h"
#include "records/reschedule_word.h"

namespace mivo::compiler {

using arm::Condition;
using arm::kAl;

namespace {
// A synchronized body's entry tests and its call out of line, as bytecode bytes for the
// estimate of the caller's code.
constexpr uint32_t kLockedEntryBytecode = 16;

// Whether an int compare of the body (ifeq .. if_icmple) has only constant operands, as where
// the call passes a constant its body tests (Character.digit's radix 10 against 2 and 36);
// *taken: whether it branches. Such a compare needs no code, and the way it never takes none.
bool ConstantOutcome(const OperandStack& stack, int op, bool* taken) {
  if (op < kOp_ifeq || op > kOp_if_icmple) return false;
  const bool two = op >= kOp_if_icmpeq;
  const StackSlot& x = stack.Peek(two ? 1 : 0);
  if (x.kind != kConstant || (two && stack.Peek(0).kind != kConstant)) return false;
  const int32_t a = x.value, b = two ? stack.Peek(0).value : 0;
  switch ((op - kOp_ifeq) % 6) {  // the if<cond> and if_icmp<cond> rows each run EQ .. LE
    case 0: *taken = a == b; break;
    case 1: *taken = a != b; break;
    case 2: *taken = a < b; break;
    case 3: *taken = a >= b; break;
    case 4: *taken = a > b; break;
    default: *taken = a <= b; break;
  }
  return true;
}

}  // namespace

bool Translator::CanInline(const Callee& callee) {
  const InlineBody* body = callee.inline_body;
  if (body == nullptr || !inline_allowed_) return false;
  // Every slot the body uses must have a home (a spill inside the body may need it). The first
  // body with branches that lacks some in a try decides how many the frame adds: where the try
  // started with fewer (none, or fewer than the choices it started from), it ends at the call
  // and the method is translated again with them. Later ones wanting more stay calls.
  const int wanted = stack_.depth() + body->max_stack - method_->max_stack;
  if (body->branches && wanted > 0 && !deeper_body_met_) {
    deeper_body_met_ = true;
    if (wanted > inline_stack_) inline_stack_wanted_ = wanted;
  }
  return wanted <= inline_stack_;
}

Status Translator::InlineCall(const Callee& callee, bool check_receiver) {
  const int base = stack_.depth() - callee.arg_words;
  if (check_receiver) {
    int receiver = 0;
    COMPILER_TRY(Register(base, &receiver));
    COMPILER_TRY(emitter_.NullCheck(receiver));
    NoteChecked(base);
  }
  // The caller's next instruction is no operand of the body's: no result goes straight into its
  // store target or r0 (NextInstruction answers none meanwhile).
  inlining_ = true;
  const InlineBody& body = *callee.inline_body;
  if (body.branches) inlined_bytes_ += body.code_bytes;
  if (body.locked) inlined_bytes_ += kLockedEntryBytecode;
  ResultTest test;
  const bool tested = body.branches && !body.locked && ResultTestAfter(callee, base, &test);
  Status status = body.branches ? InlineBranchingSteps(callee, base, tested ? &test : nullptr) : InlineSteps(body, base);
  inlining_ = false;
  result_tested_ = tested && status.ok();
  return status;
}

// Whether the caller's next instruction tests the body's int result at once and may be taken
// along: ifeq or ifne forward, with nothing below the arguments (the target's layout then asks
// nothing of the stack), no other way into the test (no frame, fused group or handler boundary
// there) and no local held in a scratch register or array followed across it.
bool Translator::ResultTestAfter(const Callee& callee, int base, ResultTest* out) {
  if (callee.return_type != kSlotInt || base != 0 || !held_.empty() || filling_.tag != 0 || !scan_.code.complete) {
    return false;
  }
  const DecodedList& d = scan_.decoded;
  const size_t k = next_index_;
  if (k >= d.size() || d[k].pc != pc_ || (d[k].opcode != kOp_ifeq && d[k].opcode != kOp_ifne) || d[k].branch <= 0) {
    return false;
  }
  const bool frame = next_frame_ < frame_pcs_.size() && frame_pcs_[next_frame_] == pc_;
  if (frame || FusedLength(k) != 0 || k == arms_goto_ || next_range_event_ <= pc_) return false;
  out->opcode = d[k].opcode;
  out->target = static_cast<uint32_t>(static_cast<int32_t>(pc_) + d[k].branch);
  return true;
}

Status Translator::InlineSteps(const InlineBody& body, int base) {
  for (const InlineStep& step : body.steps) {
    temp_registers_ = 0;
    stack_.ReleasePopped();
    if (!LeavesKeptLoads(step.opcode, 0, true)) ForgetKeptLoads();
    switch (step.opcode) {
      case kOp_return: stack_.TruncateTo(base); return Status::Ok();
      case kOp_ireturn:
      case kOp_areturn: return InlineResult(base);
      default: COMPILER_TRY(InlineStraightStep(step, base)); break;
    }
  }
  return Status::Error("inline body without a return");
}

// A step of the straight kinds: an argument's copy pushed, a constant, dup, a field access, an
// int operation.
Status Translator::InlineStraightStep(const InlineStep& step, int base) {
  switch (step.opcode) {
    case kOp_iload:
    case kOp_aload: {
      Slot copy;
      COMPILER_TRY(InScratch(base + step.value, stack_.depth(), &copy));
      stack_.Push(copy);
      break;
    }
    case kOp_iconst_0: stack_.PushConstant(kSlotInt, static_cast<uint32_t>(step.value)); break;
    case kOp_dup: COMPILER_TRY(StackInstruction(kOp_dup)); break;
    case kOp_getfield:
    case kOp_putfield: COMPILER_TRY(FieldAccessOp(step.opcode, step.field)); break;
    default: COMPILER_TRY(IntInstruction(step.opcode)); break;
  }
  return Status::Ok();
}

// A body with branches. Its labels have no stack-map frame, so every way into one must find the
// same state, and the rules keep it so: no value below the body is left in a scratch register
// (those go home first; the body only reads its arguments, through copies, and stores into no
// local), the body's own stack is empty at every label (the environment takes no other body),
// each return puts the result into one register chosen here and jumps to the common end, and
// at a label the facts are those of the body's start, less those about fields where a way into
// it passed a call or a field store. A throw arm ends in its athrow and joins nothing.
//
// With the caller's test taken along (test), no result is made: a return of a constant goes
// straight to the caller's target or past the test, as the test would send it, and so does a
// branch to such a return (`return a < b && c < d;` is two compares and branches to the
// target); a return of another value is compared with 0 there. The last jump past the test
// falls in where nothing follows it.
//
// A synchronized body (InlineBody::locked) first tests its receiver's class, where the call is
// dispatched, and its lock (LockedEntry); a receiver of another class, a lock in any other state
// and each out-of-line step lead to the whole call, made after the copy with the arguments as
// they were at its entry (every one of them in its home, a local or a constant), which joins
// the copy's end with the result in the same register.
Status Translator::InlineBranchingSteps(const Callee& callee, int base, const ResultTest* test) {
  const InlineBody& body = *callee.inline_body;
  for (int i = 0; i < stack_.depth(); ++i) {
    if (stack_[i].kind == kInScratch) COMPILER_TRY(Spill(i));
  }
  ForgetStoredField();
  ForgetKeptLoads();
  const int arguments_end = stack_.depth();
  temp_registers_ = 0;
  stack_.ReleasePopped();
  int result = 0;
  if (test == nullptr) COMPILER_TRY(ChooseFree(0, &result));
  if (inline_label_level_ == inline_label_lists_.size()) inline_label_lists_.emplace_back();
  InlineLabelLists& lists = inline_label_lists_[inline_label_level_++];
  struct LeaveLevel {
    size_t& level;
    ~LeaveLevel() { --level; }
  } leave_level{inline_label_level_};
  const auto& entry_null_checked = lists.entry_null_checked = null_checked_;
  const auto& entry_bounds_checked = lists.entry_bounds_checked = bounds_checked_;
  const auto& entry_known_lengths = lists.entry_known_lengths = known_lengths_;
  std::vector<Slot> arguments;  // a synchronized body's: as its way out of line finds them
  uint32_t in_line_call = 0;    // that way's chain, open to a page flush until bound
  uint32_t* out_of_line = &in_line_call;  // or the chain of the call after the epilogue
  ColdThrow* cold_call = nullptr;
  uint32_t after_call = 0;      // the copy's way past the call
  // The labels' chains (the last one the end's), open to a page flush until bound. A throw
  // arm's chain lives with the arm, which goes after the method's epilogue unless control falls
  // into it (never while a local is held in a scratch register: that may be another by then).
  const size_t end = body.steps.size();
  std::vector<uint32_t>& homes = lists.homes;
  std::vector<uint32_t*>& label_homes = lists.label_homes;
  std::vector<ColdThrow*>& cold = lists.cold;
  std::vector<uint8_t>& killed_into = lists.killed_into;
  std::vector<uint8_t>& past_out_of_line = lists.past_out_of_line;
  homes.assign(end + 1, 0);
  label_homes.assign(end + 1, nullptr);
  cold.assign(end + 1, nullptr);
  killed_into.assign(end + 1, 0);
  past_out_of_line.assign(end + 1, 0);
  const size_t open_before = open_labels_.size();
  for (size_t k = 0; k <= end; ++k) {
    if (k < end && body.steps[k].opcode == kOp_athrow && held_.empty()) {
      cold[k] = NewColdThrow(&body.steps[k], arguments_end);
      label_homes[k] = &cold[k]->home;
    } else {
      label_homes[k] = &homes[k];
      open_labels_.push_back(&homes[k]);
    }
  }
  if (body.locked) {
    for (int i = base; i < arguments_end; ++i) arguments.push_back(stack_[i]);
    // The whole call goes after the epilogue, as a throw arm does, so that the copy's way past
    // it is no jump; a value held in a scratch register may be another one by then.
    if (held_.empty()) {
      cold_call = NewColdThrow(nullptr, arguments_end);
      cold_call->call = callee;
      cold_call->base = base;
      cold_call->result = result;
      out_of_line = &cold_call->home;
    } else {
      open_labels_.push_back(out_of_line);
    }
    open_labels_.push_back(&after_call);
  }
  struct CloseLabels {
    std::vector<uint32_t*>& labels;
    size_t size;
    ~CloseLabels() { labels.resize(size); }
  } close{open_labels_, open_before};
  if (body.locked) COMPILER_TRY(LockedEntry(callee, base, out_of_line));

  bool killed = false;    // since the last label: a call or a field store
  bool reachable = true;  // control reaches the current step
  int result_type = 0;
  std::vector<uint8_t>& jumped_into = lists.jumped_into;
  jumped_into.assign(end + 1, 0);
  // A way to the end (or past the caller's test) not yet emitted: it falls in when no label a
  // jump reaches comes before the end.
  bool end_waits = false;
  bool end_waits_killed = false;
  auto join = [&](size_t label) -> Status {
    const bool facts_lost = killed_into[label] || (reachable && killed);
    uint32_t bound = 0;
    COMPILER_TRY(BindLabel(label_homes[label], &bound));
    // Fallen into alone (no jump), the facts of the way in hold; only a test taken along relies
    // on that, which keeps the bodies making their result as they were.
    // A way that passed a call or a field store may have changed any field, not a local: the
    // entry's facts about locals still hold.
    // Fallen into past a call out of line with no jump to it, the label joins nothing: what
    // the way in loaded and checked holds (the call's way comes back past the body).
    if (past_out_of_line[label] && !jumped_into[label]) {
      reachable = true;
      return Status::Ok();
    }
    if (test == nullptr || jumped_into[label]) {
      null_checked_ = entry_null_checked;
      bounds_checked_ = entry_bounds_checked;
      known_lengths_ = entry_known_lengths;
      if (facts_lost) ForgetFieldFacts();
    }
    ForgetStoredField();
    ForgetKeptLoads();
    killed = facts_lost;
    reachable = true;
    return Status::Ok();
  };
  auto jump = [&](Condition cond, size_t label) -> Status {
    killed_into[label] |= killed ? 1 : 0;
    jumped_into[label] = 1;
    return emitter_.Branch(cond, false, label_homes[label]);
  };
  // Under the caller's test: kToTarget stands for the caller's target, the end for past the test.
  const size_t kToTarget = end + 1;
  auto go = [&](Condition cond, size_t label) -> Status {
    return label == kToTarget ? BranchToFrame(cond, test->target) : jump(cond, label);
  };
  // The last way of a stretch: to the end it waits (and may fall in), elsewhere it jumps.
  auto leave = [&](size_t label) -> Status {
    reachable = false;
    if (label != end) return go(kAl, label);
    end_waits = true;
    end_waits_killed = killed;
    return Status::Ok();
  };
  // Where a way to step `label` goes: under the test, a return of a constant there is where
  // the test sends that value.
  auto resolved = [&](size_t label) -> size_t {
    if (test == nullptr || label + 1 >= end || body.steps[label].opcode != kOp_iconst_0 ||
        body.steps[label + 1].opcode != kOp_ireturn) {
      return label;
    }
    return (body.steps[label].value != 0) == (test->opcode == kOp_ifne) ? kToTarget : end;
  };
  // A goto to step `label`: under the test, where a return of a constant there sends it.
  auto go_always = [&](size_t label) -> Status {
    if (test != nullptr) return leave(resolved(label));
    reachable = false;
    return jump(kAl, label);
  };
  // An arm left for after the epilogue: its constructor's call counts where it was, as in line.
  auto place_cold = [&](size_t k) {
    const Callee& init = cold[k]->step->callee;
    if ((init.flags & kMethodMakesCalls) && init.in_unit) ++unit_calls_with_calls_;
  };
  // A constant compare's goto waits: when every step up to its target makes no code (the way
  // it never takes), control falls into the target instead of branching to the next instruction.
  constexpr size_t kNoGoto = SIZE_MAX;
  size_t goto_waits = kNoGoto;
  size_t length_step = SIZE_MAX;  // the last arraylength, and its array's tag
  int64_t length_array_tag = 0;
  for (size_t k = 0; k < end; ++k) {
    const InlineStep& step = body.steps[k];
    if (goto_waits == k) {
      goto_waits = kNoGoto;
      reachable = true;
    } else if (goto_waits != kNoGoto && step.label && jumped_into[k] && cold[k] == nullptr) {
      COMPILER_TRY(jump(kAl, goto_waits));  // this label makes code first
      goto_waits = kNoGoto;
    }
    if (cold[k] != nullptr) {
      if (!reachable) {  // entered by branches alone, if at all
        if (jumped_into[k]) place_cold(k);
        continue;
      }
      cold[k]->step = nullptr;  // fallen into: in line after all
    }
    if (step.label) {
      if (!reachable && !jumped_into[k]) continue;  // every way here went elsewhere
      if (end_waits) {
        end_waits = false;
        const bool now = killed;
        killed = end_waits_killed;
        COMPILER_TRY(jump(kAl, end));
        killed = now;
      }
      COMPILER_TRY(join(k));
      stack_.TruncateTo(arguments_end);
    }
    if (!reachable) continue;
    temp_registers_ = 0;
    stack_.ReleasePopped();
    const int op = step.opcode;
    // The body's compares read their operands where they are, with no yield between; a plain
    // element store writes no field.
    const bool plain_store = op == kOp_aastore && (step.value & kReceiverArrayExact) && callee.receiver_arrays_exact;
    if (!plain_store && !LeavesKeptLoads(op, static_cast<int32_t>(step.target) - static_cast<int32_t>(k), true)) {
      ForgetKeptLoads();
    }
    bool taken = false;
    if (ConstantOutcome(stack_, op, &taken)) {
      stack_.Drop(BranchOperands(op));
      const size_t target = static_cast<size_t>(step.target);
      if (taken && target < end && resolved(target) == target) {
        goto_waits = target;
        reachable = false;
      } else if (taken) {
        COMPILER_TRY(go_always(target));  // a goto
      }
      continue;
    }
    if (IsConditionalBranch(op)) {
      const int operands = BranchOperands(op);
      // A kept load compared below the length the step before loaded: its array's tag.
      int64_t length_of = 0;
      const bool below_length = op == kOp_if_icmplt && length_step + 1 == k && stack_.Peek(0).kind == kInScratch &&
                                stack_.Peek(1).kind == kInScratch;
      const Slot index_slot = stack_.Peek(operands - 1);
      if (below_length) length_of = length_array_tag;
      Condition cond = kAl;
      COMPILER_TRY(Compare(op, operands, &cond));
      stack_.Drop(operands);
      const size_t to = resolved(static_cast<size_t>(step.target));
      const size_t after = resolved(k + 1);
      if (after == k + 1) {
        if (cold[k + 1] != nullptr && static_cast<size_t>(step.target) == k + 2) {
          // The throw arm that follows goes out of line: the branch leads to it, and the way
          // round it falls through.
          COMPILER_TRY(go(static_cast<Condition>(cond ^ 1u), k + 1));
          place_cold(k + 1);
          ++k;
          continue;
        }
        const size_t call = OutOfLineCallAhead(body, k + 1);
        if (call < end && static_cast<size_t>(step.target) == call + 1 && call + 1 < end) {
          // So does the call out of line that follows (and the arguments it would have made
          // for the method it calls: the whole call makes them again): the way round it falls
          // into the step after, which no jump joins, so what the test loaded and checked, and
          // the loads kept, still hold there.
          // An index below an array's length goes round the call: unsigned, which sends a
          // negative one to the call as well (the whole call does what the body would), and
          // leaves the store or load after it without its bounds check.
          Condition out = static_cast<Condition>(cond ^ 1u);
          StoredField index;
          if (length_of != 0 && KeptLoadIn(index_slot.value, &index)) {
            out = arm::kHs;
            bounded_index_ = {index.object_tag, index.offset, length_of};
          }
          stack_.TruncateTo(arguments_end);
          COMPILER_TRY(emitter_.Branch(out, false, out_of_line));
          past_out_of_line[call + 1] = 1;
          k = call;
          continue;
        }
        COMPILER_TRY(go(cond, to));
        continue;
      }
      // Both ways decided: the one not past the test is the branch, the other waits.
      k += 2;  // the return of a constant that follows is taken here
      if (to == after) {
        COMPILER_TRY(leave(to));
      } else if (to == end) {
        COMPILER_TRY(go(static_cast<Condition>(cond ^ 1u), after));
        COMPILER_TRY(leave(end));
      } else {
        COMPILER_TRY(go(cond, to));
        COMPILER_TRY(leave(after));
      }
      continue;
    }
    switch (op) {
      case kOp_goto:
        COMPILER_TRY(go_always(static_cast<size_t>(step.target)));
        break;
      case kOp_ireturn:
      case kOp_areturn: {
        if (test != nullptr) {  // where the test sends the value
          if (stack_.Peek(0).kind == kConstant) {
            const bool taken = (stack_.Peek(0).value != 0) == (test->opcode == kOp_ifne);
            stack_.Drop(1);
            COMPILER_TRY(leave(taken ? kToTarget : end));
            break;
          }
          Condition cond = kAl;
          COMPILER_TRY(Compare(test->opcode, 1, &cond));
          stack_.Drop(1);
          COMPILER_TRY(go(cond, kToTarget));
          COMPILER_TRY(leave(end));
          break;
        }
        Slot& value = stack_.Peek(0);
        result_type = value.type;
        if (value.kind != kInScratch || value.value != result) COMPILER_TRY(LoadInto(result, stack_.depth() - 1));
        [[fallthrough]];
      }
      case kOp_return:
        COMPILER_TRY(leave(end));
        break;
      case kOp_invokestatic:
        COMPILER_TRY(InvokeCallee(op, step.callee));
        killed = true;
        break;
      case kOp_caload:
        COMPILER_TRY(InlineRawCharLoad());
        break;
      case kOp_athrow:
        COMPILER_TRY(InlineThrow(step));
        reachable = false;
        break;
      case kOp_putfield:
        COMPILER_TRY(FieldAccessOp(op, step.field));
        killed = true;
        break;
      case kOp_aaload:
        if (test == nullptr && k + 1 < end && !body.steps[k + 1].label && body.steps[k + 1].opcode == kOp_areturn) {
          element_into_ = result;
        }
        COMPILER_TRY(ArrayOp(op));
        break;
      case kOp_aastore:
        if (plain_store) {
          // Exactly an Object[]: any reference fits, a plain store that calls nothing.
          COMPILER_TRY(ArrayOp(kOp_aastore));
          break;
        }
        COMPILER_TRY(ReferenceArrayStore(static_cast<uint32_t>(step.value & ~kReceiverArrayExact)));
        killed = true;
        break;
      case kOp_arraylength:
        length_step = k;
        length_array_tag = stack_.Peek(0).tag;
        COMPILER_TRY(ArrayLength());
        break;
      case kOp_iload:
        if (ReadInHome(body, k, base)) break;
        COMPILER_TRY(InlineStraightStep(step, base));
        break;
      case kOutOfLineStep:
        stack_.TruncateTo(arguments_end);
        COMPILER_TRY(emitter_.Branch(kAl, false, out_of_line));
        reachable = false;
        break;
      default:
        COMPILER_TRY(InlineStraightStep(step, base));
        break;
    }
  }
  // The way still waiting falls in, with what it passed.
  if (end_waits) {
    reachable = true;
    killed = end_waits_killed;
  }
  COMPILER_TRY(join(end));
  // Always reached (the entry's tests lead there); a page flush may have handed its chain over,
  // leaving its home without a chain, and it is bound all the same.
  if (body.locked) {
    uint32_t bound = 0;
    if (cold_call != nullptr) {
      COMPILER_TRY(BindLabel(&after_call, &bound));
      cold_call->back = bound;
    } else {
      COMPILER_TRY(emitter_.Branch(kAl, false, &after_call));
      COMPILER_TRY(BindLabel(out_of_line, &bound));
      COMPILER_TRY(OutOfLineCall(callee, arguments, base, result));
      COMPILER_TRY(BindLabel(&after_call, &bound));
    }
    // Past a call: what the entry knew of locals still holds, nothing of fields.
    null_checked_ = entry_null_checked;
    bounds_checked_ = entry_bounds_checked;
    known_lengths_ = entry_known_lengths;
    ForgetFieldFacts();
    ForgetStoredField();
    ForgetKeptLoads();
  }
  // The call's result where no return of the body typed it: a synchronized body's call out of
  // line leaves it, and a body whose every return a constant compare cut off (charAt of a
  // constant index below 0 always throws) leaves it as the call would, though no way gets here.
  // A tested body (never a synchronized one) leaves none: its compare branched instead.
  if (result_type == 0 && test == nullptr) result_type = callee.return_type;
  stack_.TruncateTo(base);
  if (result_type != 0) stack_.PushScratch(result, result_type);
  return Status::Ok();
}

// The call out of line at or after step `from` that only steps without effect precede (loads,
// constants, fields read, int operations: what a synchronized body computes as the arguments
// of the method it calls there), none a label; else the body's end. The whole call runs the
// body from its start, so those steps need no code on the way to it.
size_t Translator::OutOfLineCallAhead(const InlineBody& body, size_t from) {
  for (size_t k = from; k < body.steps.size() && !body.steps[k].label; ++k) {
    const int op = body.steps[k].opcode;
    if (op == kOutOfLineStep) return k;
    const bool no_effect = op == kOp_aload || op == kOp_iload || op == kOp_iconst_0 || op == kOp_dup ||
                           op == kOp_getfield || op == kOp_arraylength || op == kOp_aaload ||
                           IntOperationOf(op) != nullptr;
    if (!no_effect) break;
  }
  return body.steps.size();
}

// An int argument in a register home that only the instruction after it reads (a compare:
// if<cond>, or a constant and if_icmp<cond>; or an int operation with a constant) is read there:
// a compare writes no register, and an operation with a constant writes its first operand's
// register only where that is a scratch register (r0-r3), never a home. So the copy a load of
// it would make first is pushed as the home register itself.
bool Translator::ReadInHome(const InlineBody& body, size_t k, int base) {
  const int argument = base + body.steps[k].value;
  const Location home = plan_.Slot(argument);
  if (stack_[argument].kind != kInHome || !home.in_register() || home.reg <= arm::r3 || home.reg >= arm::ip) {
    return false;
  }
  size_t next = k + 1;
  const bool constant = next < body.steps.size() && body.steps[next].opcode == kOp_iconst_0 && !body.steps[next].label;
  if (constant) ++next;
  if (next >= body.steps.size() || body.steps[next].label) return false;
  const int op = body.steps[next].opcode;
  const bool reads = constant ? (op >= kOp_if_icmpeq && op <= kOp_if_icmple) || op == kOp_iadd || op == kOp_isub ||
                                    op == kOp_iand || op == kOp_ior || op == kOp_ixor
                              : op >= kOp_ifeq && op <= kOp_ifle;
  if (!reads) return false;
  Slot alias = stack_[argument];
  alias.kind = kInScratch;
  alias.value = home.reg;
  stack_.Push(alias);
  return true;
}

// The receiver's class where the call is dispatched, then its lock: free (0) or this thread's
// thin lock taken once (the running thread's word) lets the copy run; null never comes here
// (the call checked it). A free lock, the usual case, passes at its first compare, before the
// running thread is read:
//   LDR ip, [rx]; LDR ip, [ip, #class]; LDR lr, =class; CMP ip, lr; BNE out_of_line
//   (in a loop the class may be held in a register from the prologue on: no LDR lr)
//   LDR ip, [rx, #lock]; CMP ip, #0; BEQ free
//   LDR lr, [flag, #thread] (or the reschedule word's address first); CMP ip, lr; BNE out_of_line
//   free:
Status Translator::LockedEntry(const Callee& callee, int base, uint32_t* out_of_line) {
  // lr is a scratch register here, which it is not where it holds the reschedule word's address.
  if (lr_flag_) return RetryWithout(Retry::kLrTaken);
  int receiver = 0;
  COMPILER_TRY(Register(base, &receiver));
  if (receiver == arm::ip || receiver == arm::lr) return Status::Error("receiver in a register the tests use");
  COMPILER_TRY(emitter_.EnsureRoom(52));
  if (callee.inline_class != 0) {
    COMPILER_TRY(emitter_.Emit(arm::Transfer(kAl, arm::kLdr, receiver, arm::ip, offsetof(ObjectHeader, type_record), true)));
    COMPILER_TRY(emitter_.Emit(arm::Transfer(kAl, arm::kLdr, arm::ip, arm::ip, kTypeRecordClassOffset, true)));
    int tested = GuessedClassRegister(callee.inline_class);  // held for a loop's calls
    if (tested == arm::kNoRegister) {
      tested = arm::lr;
      COMPILER_TRY(emitter_.LoadLiteral(arm::lr, callee.inline_class, LiteralKind::kObject));
    }
    COMPILER_TRY(emitter_.Emit(arm::Word(kAl, arm::kCmp, arm::ip, 0, arm::RegisterOperand(tested))));
    COMPILER_TRY(emitter_.Branch(arm::kNe, false, out_of_line));
  }
  uint32_t free = 0;  // open to a page flush until bound, as the body's labels are
  open_labels_.push_back(&free);
  COMPILER_TRY(emitter_.Emit(arm::Transfer(kAl, arm::kLdr, receiver, arm::ip, offsetof(ObjectHeader, lock), true)));
  COMPILER_TRY(emitter_.Emit(arm::DataImmediate(kAl, arm::kCmp, arm::ip, 0, 0)));
  COMPILER_TRY(emitter_.Branch(arm::kEq, false, &free));
  const int flag = plan_.flag_register;
  if (flag >= 0) {
    COMPILER_TRY(emitter_.Emit(arm::Transfer(kAl, arm::kLdr, flag, arm::lr, kRunningThreadAfterRescheduleWord, true)));
  } else {
    COMPILER_TRY(emitter_.LoadLiteral(arm::lr, routines_.emitter.reschedule_word, LiteralKind::kDataAddress));
    COMPILER_TRY(emitter_.Emit(arm::Transfer(kAl, arm::kLdr, arm::lr, arm::lr, kRunningThreadAfterRescheduleWord, true)));
  }
  COMPILER_TRY(emitter_.Emit(arm::Word(kAl, arm::kCmp, arm::ip, 0, arm::RegisterOperand(arm::lr))));
  COMPILER_TRY(emitter_.Branch(arm::kNe, false, out_of_line));
  uint32_t bound = 0;
  COMPILER_TRY(BindLabel(&free, &bound));
  open_labels_.pop_back();
  return Status::Ok();
}

// The arguments are back as the entry found them (the copy only read them through copies, and
// every slot below them is in its home), so the call sees what it would have without the copy;
// the receiver is known non-null, and a dispatched callee goes through its slot.
Status Translator::OutOfLineCall(const Callee& callee, const std::vector<Slot>& arguments, int base, int result) {
  stack_.TruncateTo(base);
  for (const Slot& argument : arguments) stack_.Push(argument);
  stack_.ReleasePopped();
  temp_registers_ = 0;
  NoteChecked(base);
  Callee whole = callee;
  whole.inline_body = nullptr;
  whole.inline_class = 0;
  COMPILER_TRY(InvokeCallee(kOp_invokevirtual, whole));
  if (callee.return_type != 0) {
    const Slot& value = stack_.Peek(0);
    if (value.kind != kInScratch || value.value != result) COMPILER_TRY(LoadInto(result, stack_.depth() - 1));
  }
  return Status::Ok();
}

// A throw arm that may go after the epilogue, with the state at the body's start (its arguments
// on the stack, below them nothing in a scratch register): the stack to `depth`, the locals'
// reference flags and the handler entries open here.
Translator::ColdThrow* Translator::NewColdThrow(const InlineStep* step, int depth) {
  if (cold_throw_count_ == cold_throws_.size()) cold_throws_.emplace_back();
  ColdThrow& arm = cold_throws_[cold_throw_count_++];
  arm.home = 0;
  arm.step = step;
  arm.stack.clear();
  for (int i = 0; i < depth; ++i) arm.stack.push_back(stack_[i]);
  arm.local_refs = local_refs_;
  arm.handler_entries.clear();
  arm.call.reset();
  arm.base = arm.result = 0;
  arm.back = 0;
  for (size_t e = 0; e < open_range_.size(); ++e) {
    if (open_range_[e] >= 0) arm.handler_entries.push_back(static_cast<int>(e));
  }
  return &arm;
}

// After the epilogue: each throw arm some branch leads to, made in the state of its call, inside
// the ranges of the handlers that covered the call (the exception is the caller's, as in line);
// and each synchronized body's whole call, which then goes back past the body.
Status Translator::PlaceColdThrows() {
  for (size_t i = 0; i < cold_throw_count_; ++i) {
    ColdThrow& arm = cold_throws_[i];
    // A page flush hands a waiting chain over to the writer and leaves the home 0: the branches
    // it handed over still lead here, and their patch takes its value when the label is bound.
    const bool reached = arm.home != 0 || deferred_labels_.count(&arm.home) != 0;
    if ((arm.step == nullptr && !arm.call) || !reached) continue;
    uint32_t bound = 0;
    COMPILER_TRY(BindLabel(&arm.home, &bound));
    stack_.TruncateTo(0);
    for (const Slot& slot : arm.stack) stack_.Push(slot);
    stack_.ReleasePopped();
    temp_registers_ = 0;
    local_refs_ = arm.local_refs;
    locals_map_stale_ = true;
    const uint32_t here = emitter_.position();
    for (int e : arm.handler_entries) {
      open_range_[static_cast<size_t>(e)] = static_cast<int>(ranges_.size());
      ranges_.push_back({e, here, 0});
    }
    if (arm.call) {
      const std::vector<Slot> arguments(arm.stack.begin() + arm.base, arm.stack.end());
      COMPILER_TRY(OutOfLineCall(*arm.call, arguments, arm.base, arm.result));
    } else {
      COMPILER_TRY(InlineThrow(*arm.step));
    }
    for (int e : arm.handler_entries) {
      ranges_[static_cast<size_t>(open_range_[static_cast<size_t>(e)])].end = emitter_.position();
      open_range_[static_cast<size_t>(e)] = -1;
    }
    if (arm.call) COMPILER_TRY(emitter_.Branch(kAl, false, &arm.back));
  }
  stack_.TruncateTo(0);
  return Status::Ok();
}

// RawMemory.loadChar(base, offset) as what its routine does, without the call: ADD d, base,
// offset; LDRH d, [d] (a null base is address 0, the offset then absolute).
Status Translator::InlineRawCharLoad() {
  int base = 0, offset = 0, d = 0;
  COMPILER_TRY(Register(stack_.depth() - 2, &base));
  COMPILER_TRY(Register(stack_.depth() - 1, &offset));
  COMPILER_TRY(ChooseRegister(stack_.depth() - 2, &d));
  COMPILER_TRY(emitter_.Op(arm::kAdd, d, base, arm::RegisterOperand(offset)));
  COMPILER_TRY(emitter_.Load(kTypeChar, d, 0, MemOperand{d, true, 0}));
  stack_.Drop(2);
  stack_.PushScratch(d, kSlotInt);
  return Status::Ok();
}

// A throw arm: the exception made and its constructor called, as `new E; dup; invokespecial
// E.<init>()V` would, then thrown from here, so the caller's handlers and its stack trace see it
// where the call was.
Status Translator::InlineThrow(const InlineStep& step) {
  COMPILER_TRY(NewObject(step.thrown_class, step.thrown_init_check));
  COMPILER_TRY(StackInstruction(kOp_dup));
  COMPILER_TRY(InvokeCallee(kOp_invokespecial, step.callee));
  return CallRoutine(routines_.athrow, 1, 0);
}

// The one-word result on top takes the first argument's slot; the arguments are gone.
Status Translator::InlineResult(int base) {
  Slot result;  // a result in its home is in the top slot's, not the base's: loaded
  COMPILER_TRY(InScratch(stack_.depth() - 1, base, &result));
  stack_.TruncateTo(base);
  stack_.Push(result);
  return Status::Ok();
}

// Slot `from` as it may be copied to another stack position: a slot held in a home is loaded into
// a scratch register chosen for position `chosen_for` (homes belong to positions, not values).
Status Translator::InScratch(int from, int chosen_for, Slot* slot) {
  *slot = stack_[from];
  if (slot->kind != kInHome) return Status::Ok();
  int reg = 0;
  COMPILER_TRY(ChooseRegister(chosen_for, &reg));
  COMPILER_TRY(LoadInto(reg, from));
  slot->kind = kInScratch;
  slot->value = reg;
  return Status::Ok();
}

}  // namespace mivo::compiler
