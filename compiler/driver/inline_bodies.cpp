#include "compiler/driver/inline_bodies.h"

#include "compiler/driver/class_environment.h"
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
  constexpr uint32_t kNever = kMethodSynchronized | kMethodNative | kMethodAbstract | kMethodConstructor |
                              kMethodStaticInitialiser;
  // Only a small method with code and its class's pool still there is looked at (a method seen
  // without its pool is not remembered: it was taken, or not, when its class began).
  if (!info.has_code || (info.flags & kNever) || !info.handlers.empty() || info.code.size() > kMaxCodeBytes ||
      cls->body->pool.count() == 0) {
    return nullptr;
  }
  auto body = std::make_unique<InlineBody>();
  if (!Build(cls, info, body.get())) body.reset();
  auto& kept = bodies_[&info];
  kept = std::move(body);
  return kept.get();
}

bool InlineBodies::Build(loader::RuntimeClass* cls, const loader::MethodInfo& info, InlineBody* out) {
  out->max_stack = info.max_stack;
  loader::BytecodeDecoder decoder(info.code);
  loader::BytecodeInstruction in;
  while (!decoder.done()) {
    if (decoder.Next(&in) != loader::DecodeError::kNone || in.wide) return false;
    InlineStep step;
    step.opcode = in.opcode;
    const int op = in.opcode;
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
    } else if (op == kOp_ireturn || op == kOp_areturn || op == kOp_return) {
      out->steps.push_back(step);
      return decoder.done();  // the only return, at the end
    } else if (op != kOp_dup && !IsInlinedIntOperation(op)) {
      return false;
    }
    out->steps.push_back(step);
  }
  return false;
}

// An instance field of one word as the callee's own code reaches it (resolved from its class).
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

}  // namespace mivo::compiler
