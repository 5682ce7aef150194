// Which callees are small enough to be translated in place of their calls, and their bodies
// with every field resolved from the callee's own class (InlineBody, translator.h).
//
// A body qualifies when it is a straight line of at most kMaxCodeBytes bytes of loads of its
// arguments (iload, aload), int constants, dup, getfield and putfield of one-word instance
// fields and int operations that neither divide nor call, ending in its only return (ireturn,
// areturn or return): getters, setters, increments of a field, a few operations on fields and
// arguments. No branch, call, allocation, store into a local or exception handler, and neither
// a synchronized, native nor constructor method. Whether a call may use it (the call is direct,
// no class overrides the callee) is the environment's decision.
//
// The field references are resolved while the callee's constant pool is there: a device
// compilation drops a class's pool once its methods are translated, so each class's bodies
// are taken when its translation begins (Prepare) and kept for the whole compilation.
#pragma once

#include <memory>
#include <unordered_map>

#include "compiler/translator/translator.h"
#include "loader/definer/class_definer.h"

namespace mivo::compiler {

class InlineBodies {
 public:
  static constexpr size_t kMaxCodeBytes = 16;

  explicit InlineBodies(loader::ClassDefiner* definer) : definer_(definer) {}

  // Takes the bodies of cls's methods that qualify, while its pool is there.
  void Prepare(loader::RuntimeClass* cls);
  // The body of method k of cls, or null when it does not qualify (or was never seen with its
  // pool).
  const InlineBody* Find(loader::RuntimeClass* cls, size_t k);

 private:
  const InlineBody* Analyse(loader::RuntimeClass* cls, size_t k);
  bool Build(loader::RuntimeClass* cls, const loader::MethodInfo& info, InlineBody* out);
  bool Field(loader::RuntimeClass* cls, uint16_t index, bool put, FieldAccess* out);

  loader::ClassDefiner* definer_;
  // By method record (they stay where they are for the whole compilation); null: no body.
  std::unordered_map<const loader::MethodInfo*, std::unique_ptr<InlineBody>> bodies_;
};

}  // namespace mivo::compiler
