// Test helper: a ClassHierarchy over class files in directories (the API stubs, the corpus,
// the generated fixtures), parsed when a class is first asked about. A class with no file
// counts as failed, as a placeholder that was never defined does after preparation.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "loader/classfile/class_file_parser.h"
#include "loader/signature/class_index_table.h"
#include "loader/verifier/verifier.h"

namespace mivo::loader::testing {

class ClassWorld : public ClassHierarchy, public ClassResolver {
 public:
  explicit ClassWorld(std::vector<std::string> dirs);

  // Parses (once) and verifies the named class with the world's one verifier.
  Status Verify(const std::string& name);
  // Verifies a copy of a class (a mutated one) under the index of its name.
  Status VerifyParsed(ParsedClass* cls);
  // The parsed class, loaded on demand; nullptr when it has no file or did not parse.
  ParsedClass* Parsed(const std::string& name);

  // ClassResolver, for the parser.
  Status FindClass(std::string_view name, int32_t* index) override;
  bool ClassName(int32_t index, std::string* name) const override;

  // ClassHierarchy.
  bool Exists(ClassId cls) const override;
  uint32_t Flags(ClassId cls) const override { return Load(cls).flags; }
  int32_t LoadState(ClassId cls) const override { return Load(cls).state; }
  ClassId SuperClass(ClassId cls) const override { return Load(cls).super_class; }
  ClassId Component(ClassId cls) const override { return Load(cls).component; }
  std::string Name(ClassId cls) const override;
  bool IsAssignableFrom(ClassId target, ClassId source) const override;
  ClassId ObjectClass() const override { return Named("java.lang.Object"); }
  ClassId ThrowableClass() const override { return Named("java.lang.Throwable"); }
  ClassId StringClass() const override { return Named("java.lang.String"); }
  ClassId ArrayClassOf(ClassId cls) override;
  Status ResolveClassConstant(ClassId from, uint16_t index, ClassId* out) override;
  Status ResolveField(ClassId from, uint16_t index, bool is_static, MemberRef* out) override;
  Status ResolveMethod(ClassId from, uint16_t index, uint32_t kind, MemberRef* out) override;
  bool SamePackage(ClassId a, ClassId b) const override;
  void SetContext(ClassId cls, uint16_t) override { context_ = Name(cls); }
  Status VerifyError(int code) const override {
    return Status::NoClassDefFound("verify error " + std::to_string(code) + " in " + context_);
  }
  Status ClassFormatError() const override { return Status::ClassFormatError(context_); }

  // When set, every Class constant resolution fails with it.
  Status resolve_failure;

  SymbolTable method_names{kMethodNameShape, {}};
  SymbolTable field_names{kFieldNameShape, {}};
  SymbolTable signatures{kSignatureShape, {}};

 private:
  struct Facts {
    int32_t state = -1;
    uint32_t flags = 0;
    ClassId super_class = kNoClass;
    ClassId component = kNoClass;
    std::vector<ClassId> interfaces;
    ParsedClass parsed;
    Status parse_status;
  };
  const Facts& Load(ClassId cls) const;
  ClassId Named(std::string_view name) const;
  bool Implements(ClassId cls, ClassId interface) const;
  Status Resolve(ClassId from, uint16_t index, bool field, MemberRef* out) const;

  std::vector<std::string> dirs_;
  mutable ClassIndexTable names_{BasicImageClassNames()};
  SignatureCodec codec_{&signatures, this};
  mutable std::map<ClassId, Facts> facts_;
  std::unique_ptr<Verifier> verifier_;
  std::string context_;
};

}  // namespace mivo::loader::testing
