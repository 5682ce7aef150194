// The boundary between the class definer and the bytecode verifier.
//
// The verifier sees classes only by their class index (ClassId): image classes 16 and up,
// classes made at run time -1, -2, ...; kNoClass stands for "no class" (an unresolvable name,
// the verifier's null type). It asks the hierarchy about classes and resolves the constants of
// the class it verifies through it; the definer calls the verifier once per class through
// ClassVerifier, after the class and its superclasses are prepared.
//
// Every call runs on the compiling thread under the compile lock. Nothing here keeps a pointer
// into the verifier; the ParsedClass handed to VerifyClass is borrowed for the call.
#pragma once

#include <cstdint>
#include <string>

#include "loader/classfile/class_file.h"
#include "loader/status.h"

namespace mivo::loader {

using ClassId = int32_t;
constexpr ClassId kNoClass = -32768;  // the reserved index of no class (signatures use it too)

// Kind bits of a method resolution (the invoke instruction).
constexpr uint32_t kInvokeInterface = 0x200;
constexpr uint32_t kInvokeSpecial = 0x20;
constexpr uint32_t kInvokeStatic = 0x8;
constexpr uint32_t kInvokeVirtual = 0;

// A resolved field or method: its declaring class and its flags (access flags in bits 0-15).
struct MemberRef {
  ClassId declaring_class = kNoClass;
  uint32_t flags = 0;
  uint16_t name = 0;       // method-name or field-name symbol id
  uint16_t signature = 0;  // packed signature id, or field type id
};

class ClassHierarchy {
 public:
  virtual ~ClassHierarchy() = default;

  // --- facts about a class (kNoClass and unknown indices: Exists false, everything else 0)
  virtual bool Exists(ClassId cls) const = 0;
  // Class flags (records/object.h ClassFlag): kClassInterface, kClassArray, kClassPrimitive...
  virtual uint32_t Flags(ClassId cls) const = 0;
  // Load state: -3 a placeholder not yet defined, -1 or -2 failed, otherwise >= 0 (image
  // classes and classes made at run time once defined).
  virtual int32_t LoadState(ClassId cls) const = 0;
  // Exists, and when it does *state = LoadState: one call where the verifier asks both.
  virtual bool ExistsWithState(ClassId cls, int32_t* state) const {
    if (!Exists(cls)) return false;
    *state = LoadState(cls);
    return true;
  }
  // The superclass (kNoClass for java.lang.Object and for a class not yet prepared); of an
  // array class: java.lang.Object.
  virtual ClassId SuperClass(ClassId cls) const = 0;
  // The component class of an array class (a primitive class for "[I"), else kNoClass.
  virtual ClassId Component(ClassId cls) const = 0;
  // Dotted name, or for arrays the descriptor ("[Ljava.lang.String;").
  virtual std::string Name(ClassId cls) const = 0;
  // Class.isAssignableFrom(target, source): a value of class source may be stored where
  // target is expected.
  virtual bool IsAssignableFrom(ClassId target, ClassId source) const = 0;
  // Well-known classes.
  virtual ClassId ObjectClass() const = 0;
  virtual ClassId ThrowableClass() const = 0;
  virtual ClassId StringClass() const = 0;
  // The one-dimensional array class of cls when it exists (never created); else kNoClass.
  virtual ClassId ArrayClassOf(ClassId cls) = 0;

  // --- resolution against the constant pool of `from` (a class made at run time).
  // A Class constant: *out = the class. A name no class of the batch or the image has is
  // "class not found"; linkage failures come back as their Status (the verifier takes them as
  // the null type, so that only the code using such a class fails, when it runs).
  virtual Status ResolveClassConstant(ClassId from, uint16_t index, ClassId* out) = 0;
  // A Fieldref constant (static: the instruction is getstatic or putstatic).
  virtual Status ResolveField(ClassId from, uint16_t index, bool is_static, MemberRef* out) = 0;
  // A Methodref or InterfaceMethodref (kind: kInvoke* bits). Failures are returned, never
  // turned into a substitute method here.
  virtual Status ResolveMethod(ClassId from, uint16_t index, uint32_t kind, MemberRef* out) = 0;
  // Package test of two classes (arrays by their innermost elements).
  virtual bool SamePackage(ClassId a, ClassId b) const = 0;

  // --- errors, named with the current linking context
  // Records what is being verified for the messages (cls kNoClass: none; method_name 0: none).
  virtual void SetContext(ClassId cls, uint16_t method_name) = 0;
  // NoClassDefFoundError "verify error " + code + " in " + the context class name.
  virtual Status VerifyError(int code) const = 0;
  // java.lang.Error "class format error in " + the context class name.
  virtual Status ClassFormatError() const = 0;
};

// Plugged into the definer by the verifier. VerifyClass checks every method of body that has
// code; it may set bits of a method's flags (the makes-calls bit) and nothing else.
class ClassVerifier {
 public:
  virtual ~ClassVerifier() = default;
  virtual Status VerifyClass(ClassHierarchy& hierarchy, ClassId cls, ParsedClass& body) = 0;
};

}  // namespace mivo::loader
