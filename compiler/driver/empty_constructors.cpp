// Constructors whose whole work allocation already did: a call of one is left out.
#include "compiler/driver/inline_bodies.h"

namespace mivo::compiler {

namespace {

// `return` alone (java.lang.Object's), or `aload_0; invokespecial <init>; return`: the index of
// the constructor it calls (0 for the bare return), or -1 for any other code.
int32_t CalledConstructor(const std::vector<uint8_t>& code) {
  if (code.size() == 1 && code[0] == kOp_return) return 0;
  if (code.size() == 5 && code[0] == kOp_aload_0 && code[1] == kOp_invokespecial && code[4] == kOp_return) {
    return code[2] << 8 | code[3];
  }
  return -1;
}

}  // namespace

bool IsEmptyBody(const InlineBody* body) {
  return body != nullptr && body->steps.size() == 1 && body->steps[0].opcode == kOp_return;
}

// A new object's fields are zero already, so a constructor that stores nothing, calls nothing
// else and cannot throw adds nothing: its body is the empty one, translated as no code at all.
// The class initialisation belongs to `new`, which keeps it; a constructor that stores a field,
// calls anything but such a constructor or catches anything keeps its call.
const InlineBody* InlineBodies::EmptyConstructor(loader::RuntimeClass* cls, const loader::MethodInfo& info) {
  constexpr uint32_t kNever = kMethodSynchronized | kMethodNative | kMethodAbstract;
  const int32_t called = info.has_code && !(info.flags & kNever) && info.handlers.empty() ? CalledConstructor(info.code) : -1;
  if (called < 0 || (called > 0 && cls->body->pool.count() == 0)) return nullptr;
  // Entered first: a constructor calling itself (refused when it runs) ends here with no body.
  auto [at, fresh] = bodies_.try_emplace(&info);
  if (!fresh) return at->second.get();
  if (called > 0) {
    Callee init;
    if (!links_->LinkCallIn(cls, kOp_invokespecial, static_cast<uint16_t>(called), &init).ok() ||
        !init.failure.empty() || !init.constructor || init.slot_offset >= 0 || init.arg_words != 1 ||
        !IsEmptyBody(init.inline_body)) {
      return nullptr;
    }
  }
  auto body = std::make_unique<InlineBody>();
  body->code_bytes = static_cast<uint32_t>(info.code.size());
  body->steps.resize(1);
  body->steps[0].opcode = kOp_return;
  at->second = std::move(body);
  return at->second.get();
}

}  // namespace mivo::compiler
