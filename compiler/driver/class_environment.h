// The class model as the translator sees it while the methods of one class are translated:
// calls, fields, loadable constants and class operands of that class's constant pool,
// resolved through the class definer's resolver, layout and linker.
//
// Two compilations share it. The image builder's translates the image classes: all of them are
// initialised by start-up (no initialisation checks), and a method is dispatched through its
// slot when an image class overrides it or a suite may (ApplicationsMayOverride). The device's
// translates the classes of one suite ("this unit", classes made at run time): a method of the
// unit is dispatched only when the layout marked it so, an image method only when a class of
// the image or the unit overrides it or the image's table of leaves has no body for it, and a
// class that is neither initialised nor initialised by start-up gets the check before its
// statics are used.
//
// Failures come back as the translator expects them: a method that cannot be linked is a call
// of its failure entry (the linker's NoClassDefFoundError or java.lang.Error entry) with the
// linker's message, and an unresolvable field or class is an Error for the translator (which
// asks FieldFailure why and binds that one instruction to throw), so only that code fails when
// it runs.
#pragma once

#include <cstdint>
#include <vector>

#include "compiler/driver/inline_bodies.h"
#include "compiler/driver/library_leaves.h"
#include "compiler/driver/object_array_fields.h"
#include "compiler/translator/translator.h"
#include "loader/definer/class_definer.h"
#include "loader/symbols/flat_map.h"

namespace mivo::compiler {

// The translator's slot type of a signature element (a type code or a class index).
int SlotTypeOfElement(int32_t element);

// Argument slot types (one per word: long and double add their high word's type; without
// this) and the result slot type (0 void) of a packed signature.
void MethodShape(loader::SignatureCodec& codec, uint16_t signature, std::vector<int>* args, int* result);

// The compiler status of a loader failure: out-of-memory kinds stop the compilation, every
// other failure is an Error carrying the message. Inline for the ok status every resolution
// of an operand answers.
Status FromLoaderFailure(const loader::Status& status);
inline Status FromLoader(const loader::Status& status) {
  return status.ok() ? Status::Ok() : FromLoaderFailure(status);
}

class ClassEnvironment : public TranslationEnvironment, private InlineLinks {
 public:
  // Borrows definer; the failure entries are the linker's.
  explicit ClassEnvironment(loader::ClassDefiner* definer);

  // The class whose methods are translated next.
  void Begin(loader::RuntimeClass* cls) {
    class_ = cls;
    inline_bodies_.Prepare(cls);
    deferred_ = cls != nullptr && definer_->writer() != nullptr && definer_->writer()->IsDeferred();
    call_at_.clear();
    calls_.clear();
    class_at_.clear();
    field_at_.clear();
    fields_.clear();
  }
  loader::RuntimeClass* current() const { return class_; }

  // Of this compilation: an image class while the image is built, else a class made at run time.
  bool InUnit(const loader::RuntimeClass& cls) const;
  // The code word of the static initialiser a static access to cls must call first, or null.
  uint32_t* InitCheckFor(loader::RuntimeClass* cls) const;

  // A compilation outside the image (a suite's): the class library's bodies for direct calls of
  // its methods (borrowed; null: every such call stays a call).
  void set_library_leaves(LibraryLeaves* leaves) { library_leaves_ = leaves; }
  // The image build, before any class is translated: which fields the image only ever gives
  // `new Object[n]` (ObjectArrayFields), while every class's code and pool are there.
  void ScanImageFields() { object_array_fields_.ScanImage(definer_->classes()); }
  // The body that may stand in for a direct call of method k of cls (InlineBodies::Find).
  const InlineBody* BodyOf(loader::RuntimeClass* cls, size_t k) { return inline_bodies_.Find(cls, k); }

  // MethodShape of a signature (args appended), kept by signature id: the codec's answer for an
  // id never changes, and every compiled method asks it.
  void Shape(uint16_t signature, std::vector<int>* args, int* result);

  // TranslationEnvironment.
  Status ResolveCall(int opcode, uint16_t index, Callee* out) override;
  Status LoadableConstant(uint16_t index, PoolConstant* out) override;
  Status ResolveField(int opcode, uint16_t index, FieldAccess* out) override;
  Status FieldFailure(int opcode, uint16_t index, LinkFailure* out) override;
  Status ClassOperand(int opcode, uint16_t operand, uint32_t* out) override;
  // A final class, an array of one or of a primitive type, or a class of a suite's unit that no
  // class of the unit extends.
  bool ExactClass(uint16_t index) override;
  uint32_t* NewInitCheck(uint16_t index) override;
  Status CatchClass(uint16_t index, uint32_t* out) override;
  void SetStaticInitialiserEntry(uint32_t owner, uint32_t entry) override;
  // The checking form of Class.newInstance(): java.lang.Class.newInstanceChecked(Class caller).
  Status NewInstanceChecked(Callee* out) override;
  // The static fields of the current class whose ConstantValue its initialiser stores first.
  Status StaticConstants(uint32_t owner, std::vector<StaticConstant>* out) override;
  Status MessageString(const std::string& text, uint32_t* out) override;
  std::string Descriptor(uint16_t signature) override;

 private:
  Status ResolvedClass(uint16_t index, loader::RuntimeClass** out) const;
  // java.lang.Class's method of that name and descriptor, or a null handle.
  loader::MethodHandle ClassMethod(const char* name, const char* descriptor) const;

  Status LinkCall(int opcode, uint16_t index, Callee* out);
  // InlineLinks: an inline body's call and exception class, linked from its own class.
  Status LinkCallIn(loader::RuntimeClass* cls, int opcode, uint16_t index, Callee* out) override;
  Status NewClassIn(loader::RuntimeClass* cls, uint16_t index, uint32_t* address, uint32_t** init_check) override;
  bool RawCharLoadIn(loader::RuntimeClass* cls, uint16_t index) override;
  // Whether a suite compiled later may override an image method of these flags in owner.
  static bool ApplicationsMayOverride(const loader::RuntimeClass& owner, uint32_t method_flags);
  // Fills the sole_ fields of an interface call when one class known here implements iface.
  void SoleImplementation(loader::RuntimeClass* iface, uint16_t name, uint16_t signature, Callee* out);
  const InlineBody* BodyOfCallee(loader::RuntimeClass* owner, size_t k, const Callee* call);
  // The image method k of owner, called from a unit, is overridden by no class of the image or
  // the unit, and has a leaf (the image's table says which no image class overrides).
  bool ClosedOverImageLeaf(const loader::RuntimeClass& owner, size_t k, const Callee& call);
  // Whether a class of the unit that extends owner may store into an Object[] field (its
  // instances then may hold what its code gives owner's protected fields).
  bool UnitMayNarrowArrays(const loader::RuntimeClass& owner);
  // Whether no instance can be of a class other than cls yet pass a test for cls.
  bool WithoutSubclasses(const loader::RuntimeClass& cls);
  Status LinkField(bool is_static, bool put, uint16_t index, FieldAccess* out, bool* final_elsewhere);
  // The shape of a signature, kept by signature id (the codec's answer for an id never
  // changes): its result's slot type, its argument words (this not counted), then their slot
  // types. Valid until the next shape is made.
  const int* ShapeOf(uint16_t signature);

  loader::ClassDefiner* definer_;
  ObjectArrayFields object_array_fields_;
  InlineBodies inline_bodies_;  // of every class translated so far and each callee seen
  std::vector<std::pair<loader::ClassId, bool>> unit_subclasses_;  // UnitMayNarrowArrays' answers
  std::vector<std::pair<loader::ClassId, bool>> leaf_classes_;     // WithoutSubclasses' answers, of the unit
  uint32_t leaf_classes_reset_ = 0;  // the definer's reset count they were found under
  LibraryLeaves* library_leaves_ = nullptr;
  loader::RuntimeClass* class_ = nullptr;
  // The calls of the current class that linked, by constant-pool index: the same method is
  // called from many places, and nothing a call's linking depends on changes while one class
  // is translated. A call that does not link is not kept: its text names the calling method.
  struct LinkedCall {
    int opcode = 0;
    Callee callee;
  };
  std::vector<uint16_t> call_at_;  // by pool index: 1 + the index in calls_, 0 none yet
  std::vector<LinkedCall> calls_;
  // The same for the Class constants and the fields of the current class that resolved. A
  // field's access is the same for a get and a put; a put of a final field of another class
  // fails, so the entry says whether the field is one.
  mutable std::vector<loader::RuntimeClass*> class_at_;  // by pool index, null none yet
  struct LinkedField {
    bool is_static = false;
    bool final_elsewhere = false;
    FieldAccess access;
  };
  std::vector<uint16_t> field_at_;  // by pool index: 1 + the index in fields_, 0 none yet
  std::vector<LinkedField> fields_;
  // By signature id (packed ids spread over 16 bits, so a table by id would be mostly empty):
  // where in shapes_ its shape (ShapeOf) lies.
  loader::FlatMap<uint32_t, uint32_t> shape_at_;
  std::vector<int> shapes_;
  // Code words that hold the failure entries, for calls that cannot be linked. Their values are
  // final code addresses, so the translator only reads them.
  uint32_t no_class_def_word_;
  uint32_t error_word_;
  uint16_t clinit_name_ = 0;  // method-name id of "<clinit>"
  bool deferred_ = false;     // the writer's IsDeferred, asked once per class
};

}  // namespace mivo::compiler
