#include "compiler/driver/inline_bodies.h"

#include <algorithm>
#include <cstdint>

#include "compiler/driver/class_environment.h"
#include "compiler/translator/opcode_kinds.h"
#include "loader/bytecode/bytecode_decoder.h"
#include "loader/bytecode/bytecodes.h"

namespace mivo::compiler {

namespace {

bool IsInlinedIntOperation(int op) {
  switch (op) {
    case kOp_iadd: case kOp_isub: case kOp_imul: case kOp_iand: case kOp_ior: case kOp_ixor:
    case kOp_ishl: case kOp_ishr: case kOp_iushr: case kOp_ineg:
      return true;
    default:
      return false;
  }
}

// One-word fields whose values the inlined operations take: ints of every width and references.
bool IsInlinedFieldType(int type) {
  return type == mivo::kTypeBoolean || type == mivo::kTypeChar || type == mivo::kTypeByte ||
         type == mivo::kTypeShort || type == mivo::kTypeInt || type == kSlotReference;
}

// An instruction some body may hold (Build decides on the rest).
bool MayBeStep(int op) {
  if ((op >= kOp_iconst_m1 && op <= kOp_iconst_5) || (op >= kOp_iload_0 && op <= kOp_iload_3) ||
      (op >= kOp_aload_0 && op <= kOp_aload_3) || IsConditionalBranch(op) || IsInlinedIntOperation(op)) {
    return true;
  }
  switch (op) {
    case kOp_bipush: case kOp_sipush: case kOp_iload: case kOp_aload: case kOp_getfield: case kOp_putfield: case kOp_goto: case kOp_ireturn:
    case kOp_areturn: case kOp_return: case kOp_invokestatic: case kOp_new: case kOp_dup: case kOp_invokespecial:
    case kOp_athrow: case kOp_aaload: case kOp_aastore: case kOp_arraylength: case kOp_invokevirtual:
      return true;
    default:
      return false;
  }
}

// Most small methods hold an instruction no body takes: told by their opcodes alone, before
// anything is resolved or allocated for them.
bool OnlyStepOpcodes(const std::vector<uint8_t>& code) {
  loader::BytecodeDecoder decoder(code);
  loader::BytecodeInstruction in;
  while (!decoder.done()) {
    if (decoder.Next(&in) != loader::DecodeError::kNone || in.wide || !MayBeStep(in.opcode)) return false;
  }
  return true;
}

}  // namespace

void InlineBodies::Prepare(loader::RuntimeClass* cls) {
  if (cls == nullptr || cls->body == nullptr) return;
  for (size_t k = 0; k < cls->method_count(); ++k) Analyse(cls, k);
}

const InlineBody* InlineBodies::Find(loader::RuntimeClass* cls, size_t k) {
  if (cls->body == nullptr || k >= cls->method_count()) return nullptr;
  auto at = bodies_.find(&cls->body->methods[k]);
  if (at != bodies_.end()) return at->second.get();
  return Analyse(cls, k);
}

const InlineBody* InlineBodies::Analyse(loader::RuntimeClass* cls, size_t k) {
  const loader::MethodInfo& info = cls->body->methods[k];
  if (info.flags & kMethodConstructor) return EmptyConstructor(cls, info);
  constexpr uint32_t kNever = kMethodNative | kMethodAbstract | kMethodConstructor | kMethodStaticInitialiser;
  // A static synchronized method locks its class, which no copy tests.
  const bool class_lock = (info.flags & kMethodSynchronized) && (info.flags & kMethodStatic);
  // Only a small method with code and its class's pool still there is looked at (a method seen
  // without its pool is not remembered: it was taken, or not, when its class began).
  if (!info.has_code || (info.flags & kNever) || class_lock || !info.handlers.empty() ||
      info.code.size() > kMaxBranchingCodeBytes ||
      cls->body->pool.count() == 0 || !OnlyStepOpcodes(info.code)) {
    return nullptr;
  }
  // Entered before the body is built: a body's callee resolved meanwhile may lead back here.
  auto [at, fresh] = bodies_.try_emplace(&info);
  if (!fresh) return at->second.get();
  auto body = std::make_unique<InlineBody>();
  if (!Build(cls, info, body.get())) body.reset();
  at->second = std::move(body);
  return at->second.get();
}

namespace {

bool IsReturn(int op) { return op == kOp_ireturn || op == kOp_areturn || op == kOp_return; }

// The operand words a straight step takes and leaves (loads, constants, dup, field accesses, int
// operations), as the change of the stack's depth.
int StraightEffect(const InlineStep& step) {
  switch (step.opcode) {
    case kOp_iload: case kOp_aload: case kOp_iconst_0: case kOp_dup: return 1;
    case kOp_getfield: case kOp_ineg: return 0;
    case kOp_putfield: return -2;
    default: return -1;  // the binary int operations
  }
}

}  // namespace

bool InlineBodies::Build(loader::RuntimeClass* cls, const loader::MethodInfo& info, InlineBody* out) {
  out->max_stack = info.max_stack;
  out->code_bytes = static_cast<uint32_t>(info.code.size());
  const bool locked = (info.flags & kMethodSynchronized) != 0;
  out->locked = locked;
  out->branches = locked;
  // A synchronized body's copy stores nothing before it may still go out of line.
  size_t last_out_of_line = 0, first_store = SIZE_MAX;
  std::vector<loader::BytecodeInstruction> code;
  code.reserve(info.code.size());  // at most one instruction a byte: no growth
  loader::BytecodeDecoder decoder(info.code);
  while (!decoder.done()) {
    loader::BytecodeInstruction in;
    if (decoder.Next(&in) != loader::DecodeError::kNone || in.wide) return false;
    code.push_back(in);
  }
  auto op_at = [&](uint32_t pc) -> int {
    for (const auto& in : code) {
      if (in.pc == pc) return in.opcode;
    }
    return -1;
  };
  std::vector<uint32_t> step_pcs;
  std::vector<int> depths;  // the body's own stack before each step (-1: only branches reach it)
  int depth = 0;
  // By stack position: Object[]'s class where the value there is a field declared Object[].
  std::vector<uint32_t> object_arrays(info.max_stack + 1u, 0);
  bool returns = false;
  for (size_t k = 0; k < code.size(); ++k) {
    const loader::BytecodeInstruction& in = code[k];
    InlineStep step;
    step.opcode = in.opcode;
    const int op = in.opcode;
    int effect = 0;
    bool ends = false;
    if (op == kOp_iload || (op >= kOp_iload_0 && op <= kOp_iload_3)) {
      step.opcode = kOp_iload;
      step.value = static_cast<int32_t>(in.local);
    } else if (op == kOp_aload || (op >= kOp_aload_0 && op <= kOp_aload_3)) {
      step.opcode = kOp_aload;
      step.value = static_cast<int32_t>(in.local);
    } else if (op >= kOp_iconst_m1 && op <= kOp_iconst_5) {
      step.opcode = kOp_iconst_0;
      step.value = op - kOp_iconst_0;
    } else if (op == kOp_bipush || op == kOp_sipush) {
      step.opcode = kOp_iconst_0;
      step.value = in.value;
    } else if (op == kOp_getfield || op == kOp_putfield) {
      if (!Field(cls, in.index, op == kOp_putfield, &step.field)) return false;
      // The receiver's own field (`aload_0; getfield`: a body stores into no local).
      const bool of_receiver = !out->steps.empty() && out->steps.back().opcode == kOp_aload && out->steps.back().value == 0;
      if (op == kOp_getfield && depth > 0) object_arrays[depth - 1] = ObjectArrayField(cls, in.index, of_receiver);
    } else if (IsConditionalBranch(op) || op == kOp_goto) {
      const uint32_t target = static_cast<uint32_t>(static_cast<int32_t>(in.pc) + in.branch);
      if (in.branch <= 0) return false;  // forward only: no loop
      step.value = static_cast<int32_t>(target);
      out->branches = true;
      effect = -BranchOperands(op);
      if (op == kOp_goto) {
        // A goto to a return is that return (the value it carries is on the stack).
        const int landing = op_at(target);
        if (IsReturn(landing)) step.opcode = static_cast<uint8_t>(landing);
        ends = true;
      }
    } else if (IsReturn(op)) {
      ends = true;
    } else if (locked && (op == kOp_aaload || op == kOp_aastore || op == kOp_arraylength)) {
      effect = op == kOp_aaload ? -1 : op == kOp_aastore ? -3 : 0;
      if (op == kOp_aastore) first_store = std::min(first_store, out->steps.size());
      if (op == kOp_aastore && depth >= 3) step.value = static_cast<int32_t>(object_arrays[depth - 3]);
    } else if (locked && (op == kOp_invokespecial || op == kOp_invokevirtual || op == kOp_new)) {
      // Another method called (it may switch threads, which the copy must not) or a throw arm
      // (made as the method makes it, under its lock): the whole call, out of line.
      if (op == kOp_new && (k + 3 >= code.size() || code[k + 1].opcode != kOp_dup ||
                            code[k + 2].opcode != kOp_invokespecial || code[k + 3].opcode != kOp_athrow)) {
        return false;
      }
      if (op == kOp_new) k += 3;
      step.opcode = kOutOfLineStep;
      last_out_of_line = out->steps.size();
      ends = true;
    } else if (op == kOp_invokestatic && !locked) {
      // A static native (a routine of the run-time: RawMemory's loads).
      if (!links_->LinkCallIn(cls, op, in.index, &step.callee).ok() || !step.callee.failure.empty() ||
          !(step.callee.flags & kMethodNative) || step.callee.return_type == kSlotLong ||
          step.callee.return_type == kSlotDouble) {
        return false;
      }
      step.callee.inline_body = nullptr;
      // RawMemory.loadChar(base, offset): the unit at base + offset, loaded in place.
      if (links_->RawCharLoadIn(cls, in.index)) step.opcode = kOp_caload;
      out->branches = true;
      effect = (step.callee.return_type != 0 ? 1 : 0) - step.callee.arg_words;
    } else if (op == kOp_new) {
      if (!ThrowArm(cls, code, k, &step)) return false;
      out->branches = true;
      k += 3;
      ends = true;
    } else if (op != kOp_dup && !IsInlinedIntOperation(op)) {
      return false;
    }
    if (IsReturn(step.opcode)) {
      returns = true;
      // Straight bodies: the only return, at the end.
      if (!out->branches && k + 1 != code.size()) return false;
    }
    if (op == kOp_putfield) first_store = std::min(first_store, out->steps.size());
    const bool array_step = op == kOp_aaload || op == kOp_aastore || op == kOp_arraylength;
    if (effect == 0 && !ends && !IsConditionalBranch(op) && op != kOp_invokestatic && !array_step) {
      effect = StraightEffect(step);
    }
    step_pcs.push_back(in.pc);
    depths.push_back(depth);
    depth = std::max(depth, 0) + effect;
    if (depth < 0 || static_cast<size_t>(depth) >= object_arrays.size()) return false;
    // Every step that leaves a value leaves it on top, and only a getfield's may be a known array.
    const bool pops_only = IsConditionalBranch(op) || ends || op == kOp_putfield || op == kOp_aastore;
    if (!pops_only && op != kOp_getfield && depth > 0) object_arrays[depth - 1] = 0;
    out->steps.push_back(step);
    if (ends) depth = -1;  // what follows is reached by branches alone
  }
  if (!returns || depth != -1) return false;
  if (first_store != SIZE_MAX && first_store < last_out_of_line) return false;
  const size_t limit = out->branches ? kMaxBranchingCodeBytes : kMaxCodeBytes;
  if (info.code.size() > limit) return false;
  if (out->branches && !LinkBranches(step_pcs, depths, out)) return false;
  // A synchronized body whose every way goes out of line (one that calls before it returns)
  // would only add its tests to the call.
  return !locked || ReturnReachable(*out);
}

// Whether some return of a body with branches is reached from its start, a throw arm and an
// out-of-line step leading nowhere further.
bool InlineBodies::ReturnReachable(const InlineBody& body) {
  std::vector<uint8_t> reached(body.steps.size() + 1, 0);
  reached[0] = 1;
  for (size_t k = 0; k < body.steps.size(); ++k) {
    if (!reached[k]) continue;
    const int op = body.steps[k].opcode;
    if (IsReturn(op)) return true;
    if (IsConditionalBranch(op) || op == kOp_goto) reached[static_cast<size_t>(body.steps[k].target)] = 1;
    if (op != kOp_goto && op != kOp_athrow && op != kOutOfLineStep) reached[k + 1] = 1;
  }
  return false;
}

// Every branch lands on a step with the body's stack empty, as the translation's labels need.
bool InlineBodies::LinkBranches(const std::vector<uint32_t>& step_pcs, const std::vector<int>& depths,
                                InlineBody* body) {
  for (size_t k = 0; k < body->steps.size(); ++k) {
    InlineStep& step = body->steps[k];
    if (!IsConditionalBranch(step.opcode) && step.opcode != kOp_goto) continue;
    // The stack left by the branch's operands.
    if (depths[k] - BranchOperands(step.opcode) != 0) return false;
    auto at = std::find(step_pcs.begin(), step_pcs.end(), static_cast<uint32_t>(step.value));
    if (at == step_pcs.end()) return false;  // into a throw arm's middle
    const size_t target = static_cast<size_t>(at - step_pcs.begin());
    if (depths[target] > 0) return false;
    step.target = static_cast<int32_t>(target);
    step.value = 0;
    body->steps[target].label = true;
  }
  return true;
}

// `new E; dup; invokespecial E.<init>()V; athrow`: the exception made with its no-argument
// constructor and thrown.
bool InlineBodies::ThrowArm(loader::RuntimeClass* cls, const std::vector<loader::BytecodeInstruction>& code, size_t k,
                            InlineStep* out) {
  if (k + 3 >= code.size() || code[k + 1].opcode != kOp_dup || code[k + 2].opcode != kOp_invokespecial ||
      code[k + 3].opcode != kOp_athrow) {
    return false;
  }
  out->opcode = kOp_athrow;
  if (!links_->NewClassIn(cls, code[k].index, &out->thrown_class, &out->thrown_init_check).ok()) return false;
  Callee& init = out->callee;
  if (!links_->LinkCallIn(cls, kOp_invokespecial, code[k + 2].index, &init).ok() || !init.failure.empty() ||
      !init.constructor || init.arg_words != 1 || init.return_type != 0) {
    return false;
  }
  init.inline_body = nullptr;
  return true;
}

// An instance field of one word as the callee's own code reaches it (resolved from its class).
uint32_t InlineBodies::ObjectArrayField(loader::RuntimeClass* cls, uint16_t index, bool of_receiver) {
  loader::FieldHandle f;
  if (!definer_->resolver().ResolveField(cls, index, false, &f).ok()) return 0;
  const loader::FieldInfo& field = f.info();
  const int16_t type = field.type;
  if (type >= mivo::kTypeBoolean && type <= mivo::kTypeLong) return 0;
  const loader::RuntimeClass* declared = definer_->classes().Get(static_cast<loader::ClassId>(type));
  if (declared == nullptr || declared->name != "[Ljava.lang.Object;" || (declared->address & kReceiverArrayExact)) return 0;
  // A public field may be given anything by a suite, into any receiver.
  const bool exact = of_receiver && object_array_fields_ != nullptr && !(field.flags & kFieldPublic) &&
                     object_array_fields_->OnlyNewObjectArrays(definer_->classes(), field.name, type);
  return declared->address | (exact ? kReceiverArrayExact : 0);
}

bool InlineBodies::Field(loader::RuntimeClass* cls, uint16_t index, bool put, FieldAccess* out) {
  loader::FieldHandle f;
  if (!definer_->resolver().ResolveField(cls, index, false, &f).ok()) return false;
  const loader::FieldInfo& info = f.info();
  // A final field of another class is never stored from here (the call refuses it when it runs).
  if (put && (info.flags & kFieldFinal) && f.cls != cls) return false;
  const int type = info.type >= mivo::kTypeBoolean && info.type <= mivo::kTypeLong ? info.type : kSlotReference;
  if (!IsInlinedFieldType(type)) return false;
  out->type = type;
  out->offset = f.cls->field_storage[f.i];
  return true;
}


namespace {

// The operand words a step of a branching body takes and leaves (straight steps as above), or
// false for a step no body holds; *ends when control does not fall through it.
bool BranchingEffect(const InlineStep& step, int* taken, int* effect, bool* ends) {
  const int op = step.opcode;
  *ends = false;
  *taken = 0;
  if (IsConditionalBranch(op)) {
    *taken = BranchOperands(op);
    *effect = -*taken;
  } else if (op == kOp_goto || op == kOp_return) {
    *effect = 0;
    *ends = true;
  } else if (op == kOp_athrow) {
    // The exception made by its no-argument constructor.
    const Callee& init = step.callee;
    if (step.thrown_class == 0 || !init.constructor || init.arg_words != 1 || init.return_type != 0) return false;
    *effect = 0;
    *ends = true;
  } else if (op == kOp_ireturn || op == kOp_areturn) {
    *taken = 1;
    *effect = 0;
    *ends = true;
  } else if (op == kOp_aaload || op == kOp_aastore || op == kOp_arraylength) {
    *taken = op == kOp_aaload ? 2 : op == kOp_aastore ? 3 : 1;
    *effect = op == kOp_aaload ? -1 : op == kOp_aastore ? -3 : 0;
  } else if (op == kOutOfLineStep) {
    *effect = 0;
    *ends = true;
  } else if (op == kOp_invokestatic || op == kOp_caload) {
    const Callee& callee = step.callee;
    if (callee.arg_words < 0 || callee.return_type == kSlotLong || callee.return_type == kSlotDouble) return false;
    if (op == kOp_caload && (callee.arg_words != 2 || callee.return_type != kSlotInt)) return false;
    *taken = callee.arg_words;
    *effect = (callee.return_type != 0 ? 1 : 0) - callee.arg_words;
  } else {
    return false;
  }
  return true;
}

}  // namespace

bool WellFormedBody(const InlineBody& body, int arg_words) {
  const size_t end = body.steps.size();
  if (end == 0 || body.max_stack < 0 || (body.locked && !body.branches)) return false;
  int depth = 0;  // -1: only branches reach the step
  bool stored = false;  // a step before stores (a synchronized body goes out of line before any)
  for (size_t k = 0; k < end; ++k) {
    const InlineStep& step = body.steps[k];
    const int op = step.opcode;
    if (step.label) {
      if (!body.branches || depth > 0) return false;
      depth = 0;
    }
    depth = std::max(depth, 0);
    int taken = 0, effect = 0;
    bool ends = false;
    if (op == kOp_iload || op == kOp_aload) {
      if (step.value < 0 || step.value >= arg_words) return false;
      effect = 1;
    } else if (op == kOp_iconst_0) {
      effect = 1;
    } else if (op == kOp_dup || op == kOp_getfield || op == kOp_ineg || op == kOp_putfield || IsInlinedIntOperation(op)) {
      if ((op == kOp_getfield || op == kOp_putfield) && !IsInlinedFieldType(step.field.type)) return false;
      effect = StraightEffect(step);
      taken = op == kOp_putfield || (op != kOp_dup && op != kOp_getfield && op != kOp_ineg) ? 2 : 1;
    } else if (!body.branches && (op == kOp_ireturn || op == kOp_areturn || op == kOp_return)) {
      // A straight body's only return is its last step.
      if (k + 1 != end) return false;
      taken = op == kOp_return ? 0 : 1;
      ends = true;
    } else if (!body.branches || !BranchingEffect(step, &taken, &effect, &ends)) {
      return false;
    }
    // A synchronized body's own steps, and nothing of a plain one's beyond them.
    const bool locked_only = op == kOp_aaload || op == kOp_aastore || op == kOp_arraylength || op == kOutOfLineStep;
    const bool unlocked_only = op == kOp_invokestatic || op == kOp_caload || op == kOp_athrow;
    if ((locked_only && !body.locked) || (unlocked_only && body.locked)) return false;
    if (op == kOp_putfield || op == kOp_aastore) stored = true;
    if (op == kOutOfLineStep && stored) return false;
    // A throw arm holds the new exception twice (new, dup) for its constructor.
    const int peak = op == kOp_athrow ? 2 : std::max(effect, 0);
    if (depth < taken || depth + peak > body.max_stack) return false;
    if (IsConditionalBranch(op) || op == kOp_goto) {
      // Forward, onto a label, with the body's own stack empty there.
      if (step.target <= static_cast<int32_t>(k) || static_cast<size_t>(step.target) >= end ||
          !body.steps[static_cast<size_t>(step.target)].label || depth - taken != 0) {
        return false;
      }
    }
    depth = ends ? -1 : depth + effect;
  }
  return depth == -1;
}

}  // namespace mivo::compiler
