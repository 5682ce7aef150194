// The linker: resolves class names for the parser, the definer, the verifier and the compiler,
// makes array classes from descriptors, and words the linkage errors.
//
// Every error names the current context (" (used in C)" or " (used in C.m)"), which the phases
// record with SetContext while they work on a class.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "loader/definer/class_table.h"
#include "loader/signature/class_resolver.h"
#include "loader/signature/signature_codec.h"
#include "loader/symbols/symbol_table.h"

namespace mivo::loader {

// Entries of the run-time core that compiled calls into a failed class or a missing method
// reach (fault kind 7 NoClassDefFoundError, fault kind 5 java.lang.Error).
struct RuntimeEntries {
  uint32_t throw_no_class_def = 0;
  uint32_t throw_error = 0;
};

// The tables of one compilation. Borrowed; they must outlive the linker.
struct LinkerTables {
  ClassTable* classes;
  SymbolTable* method_names;
  SymbolTable* field_names;
  SignatureCodec* codec;  // initialised after the image classes exist
  RuntimeEntries entries;
};

class Linker : public ClassResolver {
 public:
  explicit Linker(const LinkerTables& tables) : t_(tables) {}

  // system: the lookup of the system itself (linked classes, hidden ones included; a failed
  // class is NoClassDefFoundError; nothing found is no error). Otherwise the application
  // lookup (visible classes; a failed class gives its own error; nothing found is
  // NoClassDefFoundError "class not found: "). create: a placeholder for an unknown name.
  Status FindClass(std::string_view name, bool system, bool create, RuntimeClass** out);
  // An array class from its descriptor ("[I", "[[Ljava.lang.String;"); *out null when its
  // element does not exist.
  Status ArrayClass(std::string_view descriptor, bool system, bool create, RuntimeClass** out);
  static bool IsLinked(const RuntimeClass& cls) { return (cls.flags & kClassLinked) != 0; }
  // While the image classes are defined, new array classes join the image and an unknown
  // class name is a format error: the image is closed.
  void set_image_mode(bool on) { image_mode_ = on; }
  bool image_mode() const { return image_mode_; }
  // Told of every array class made in image mode, before it is handed out (the definer places
  // its class object); its failure is the lookup's.
  void set_image_class_hook(std::function<Status(RuntimeClass*)> hook) { image_class_hook_ = std::move(hook); }

  // ClassResolver for the parser and the signature codec: the application lookup with
  // placeholders.
  Status FindClass(std::string_view name, int32_t* index) override;
  bool ClassName(int32_t index, std::string* name) const override;

  // The image methods a class of the unit overrides. The image's own overriders mark the method
  // kMethodDispatched while the image is built; the image's records outlive a compilation, so a
  // unit's are kept here instead, until the definer's ResetAll.
  void NoteUnitOverride(ClassId image_class, size_t method) { unit_overrides_.insert(OverrideKey(image_class, method)); }
  bool UnitOverrides(ClassId image_class, size_t method) const {
    return unit_overrides_.count(OverrideKey(image_class, method)) != 0;
  }
  void ClearUnitOverrides() { unit_overrides_.clear(); }

  void SetContext(std::string class_name, uint16_t method_name) {
    context_class_ = std::move(class_name);
    context_method_ = method_name;
  }
  void ClearContext() { SetContext({}, 0); }
  const std::string& context_class() const { return context_class_; }
  std::string ContextText() const;

  Status ClassFormatError() const;
  Status ClassNotFound(std::string_view name) const;
  Status IncompatibleClassChange(std::string_view name) const;
  static Status CircularSuperClass(std::string_view name);
  Status FieldNotFound(std::string_view class_name, uint16_t field_name) const;
  Status MethodNotFound(std::string_view class_name, uint16_t method_name, uint16_t signature) const;
  Status AbstractMethodCalled(std::string_view class_name, uint16_t method_name, uint16_t signature) const;
  Status VerifyError(int code) const;
  // ClassDefiner.failureStub: the entry a call into a failed class or an unresolvable method
  // is bound to: NoClassDefFoundError for a missing class (or no error), java.lang.Error else.
  uint32_t FailureStub(const Status& error) const {
    return error.ok() || error.kind() == ErrorKind::kNoClassDefFoundError ? t_.entries.throw_no_class_def
                                                                          : t_.entries.throw_error;
  }

  std::string MethodName(uint16_t id) const;
  // The id names "<init>" (compared by id: nothing is copied out of the table).
  bool IsConstructorName(uint16_t id) const;
  std::string FieldName(uint16_t id) const;
  std::string Descriptor(uint16_t signature) const;
  const LinkerTables& tables() const { return t_; }

 private:
  std::string Member(std::string_view class_name, const std::string& member) const;
  static uint64_t OverrideKey(ClassId cls, size_t method) { return (uint64_t(uint32_t(cls)) << 32) | uint32_t(method); }

  LinkerTables t_;
  std::string context_class_;
  uint16_t context_method_ = 0;
  bool image_mode_ = false;
  // The image part's id of "<init>" once looked up (0: not yet, or not an image name).
  mutable uint16_t image_init_name_ = 0;
  std::function<Status(RuntimeClass*)> image_class_hook_;
  std::unordered_set<uint64_t> unit_overrides_;
};

}  // namespace mivo::loader
