// Which callees are small enough to be translated in place of their calls, and their bodies
// with every field, class and callee resolved from the callee's own class (InlineBody,
// translator.h).
//
// A straight body qualifies when it is a line of at most kMaxCodeBytes bytes of loads of its
// arguments (iload, aload), int constants, dup, getfield and putfield of one-word instance
// fields and int operations that neither divide nor call, ending in its only return (ireturn,
// areturn or return): getters, setters, increments of a field, a few operations on fields and
// arguments. A body with branches may take up to kMaxBranchingCodeBytes: the same steps joined
// by forward branches (compares of fields joined by && or ||, a bounds test), returns anywhere,
// calls of static natives (RawMemory.loadChar as the load itself), and throw arms `new E; dup; invokespecial E.<init>()V; athrow`; its
// operand stack is empty wherever a branch lands (a `goto` to a return is taken as that
// return, so `c ? a : b` and javac's booleans qualify). Neither kind has a backward branch, a
// store into a local or an exception handler, nor is it a native or static synchronized
// method, or a constructor but for the empty body (EmptyConstructor). A synchronized instance method's body (InlineBody::locked) has branches;
// besides those steps it may read and store reference array elements and array lengths, and each
// call of another method or throw arm in it becomes an out-of-line step (the whole method
// called), none after a store; it calls no native in line. Whether a call may use a body (the
// call is direct, no class overrides the callee; or, for a synchronized one, behind a test of
// the receiver's class) is the environment's decision.
//
// The references are resolved while the callee's constant pool is there: a device compilation
// drops a class's pool once its methods are translated, so each class's bodies are taken when
// its translation begins (Prepare) and kept for the whole compilation.
#pragma once

#include <memory>
#include <unordered_map>

#include "compiler/driver/object_array_fields.h"
#include "compiler/translator/translator.h"
#include "loader/bytecode/bytecode_decoder.h"
#include "loader/definer/class_definer.h"

namespace mivo::compiler {

// How a body's calls and classes are resolved from the callee's class (the environment's
// linking, asked for another class than the one being translated).
class InlineLinks {
 public:
  virtual ~InlineLinks() = default;
  virtual Status LinkCallIn(loader::RuntimeClass* cls, int opcode, uint16_t index, Callee* out) = 0;
  // The class of a `new` in cls's code and the static initialiser making it calls first (or null).
  virtual Status NewClassIn(loader::RuntimeClass* cls, uint16_t index, uint32_t* address, uint32_t** init_check) = 0;
  // The invokestatic at index of cls's pool calls RawMemory.loadChar (a load of a unit).
  virtual bool RawCharLoadIn(loader::RuntimeClass* cls, uint16_t index) = 0;
};

class InlineBodies {
 public:
  static constexpr size_t kMaxCodeBytes = 16;
  static constexpr size_t kMaxBranchingCodeBytes = 72;

  InlineBodies(loader::ClassDefiner* definer, InlineLinks* links) : definer_(definer), links_(links) {}

  // Takes the bodies of cls's methods that qualify, while its pool is there.
  void Prepare(loader::RuntimeClass* cls);
  // The body of method k of cls, or null when it does not qualify (or was never seen with its
  // pool).
  const InlineBody* Find(loader::RuntimeClass* cls, size_t k);
  // The image build's fields that only ever hold exactly Object[] (borrowed; null: none known).
  void set_object_array_fields(const ObjectArrayFields* fields) { object_array_fields_ = fields; }

 private:
  const InlineBody* Analyse(loader::RuntimeClass* cls, size_t k);
  // A constructor that only returns, or only calls such a one with its receiver (an empty body),
  // else null (empty_constructors.cpp).
  const InlineBody* EmptyConstructor(loader::RuntimeClass* cls, const loader::MethodInfo& info);
  bool Build(loader::RuntimeClass* cls, const loader::MethodInfo& info, InlineBody* out);
  bool Field(loader::RuntimeClass* cls, uint16_t index, bool put, FieldAccess* out);
  // Object[]'s class when the field is declared Object[] (and resolves), else 0; with
  // kReceiverArrayExact where it is the receiver's (of_receiver) and not public, and the image
  // only ever gives it `new Object[n]`.
  uint32_t ObjectArrayField(loader::RuntimeClass* cls, uint16_t index, bool of_receiver);
  // A throw arm starting at decoded instruction k: *out the athrow step taking its four.
  bool ThrowArm(loader::RuntimeClass* cls, const std::vector<loader::BytecodeInstruction>& code, size_t k,
                InlineStep* out);
  // The branches' targets as steps, the labels marked, and the stack checked empty at each.
  static bool LinkBranches(const std::vector<uint32_t>& step_pcs, const std::vector<int>& depths, InlineBody* body);
  static bool ReturnReachable(const InlineBody& body);

  loader::ClassDefiner* definer_;
  InlineLinks* links_;
  const ObjectArrayFields* object_array_fields_ = nullptr;
  // By method record (they stay where they are for the whole compilation); null: no body.
  std::unordered_map<const loader::MethodInfo*, std::unique_ptr<InlineBody>> bodies_;
};

// The empty body: a constructor's that allocation did all the work of (its call translates as
// no code).
bool IsEmptyBody(const InlineBody* body);

// Whether a body has the shape Build gives every body it makes: the step kinds of its kind,
// argument loads below arg_words, one-word fields, forward branches onto labels, the operand
// stack within max_stack, never below the body's start and empty wherever a branch lands, and
// an end that control never runs past. The translator relies on it for a body it did not see
// made (the class library's, read from the run-time image).
bool WellFormedBody(const InlineBody& body, int arg_words);

}  // namespace mivo::compiler
