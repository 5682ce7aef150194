// Test helpers: a definer over the API stubs as the image classes, fixture class files, and a
// translator that gives methods code addresses and resolves every reference of a class.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "loader/definer/class_definer.h"
#include "loader/definer/tests/class_files.h"
#include "loader/definer/tests/test_writer.h"

namespace mivo::loader::testing {

constexpr uint32_t kThrowNoClassDef = 0x00010070;
constexpr uint32_t kThrowError = 0x00010050;
constexpr uint32_t kImageClassBase = 0x00800000;
constexpr uint32_t kImageCodeBase = 0x00100000;
constexpr uint32_t kUnitCodeBase = 0x40400000;

// The image stand-in: the API stubs, java.lang.Object first; for the definer's own tests also the
// class library's cleanup interface from their fixtures (a suite may not define a class of the
// library's own namespace).
inline const std::vector<ClassBytes>& StubImage() {
  static const std::vector<ClassBytes> image = [] {
    std::vector<ClassBytes> all = ClassesUnder(API_STUBS_DIR);
    std::stable_partition(all.begin(), all.end(), [](const ClassBytes& c) { return c.name == "java.lang.Object"; });
#ifdef DEFINER_IMAGE_HAS_CLEANUP
    all.push_back({"com.mivo.vm.NativeCleanup", ReadBytes(std::string(DEFINER_FIXTURE_DIR) + "/com/mivo/vm/NativeCleanup.class")});
#endif
    return all;
  }();
  return image;
}

inline std::string Fixture(const char* dir, const std::string& dotted) {
  std::string path = dotted;
  std::replace(path.begin(), path.end(), '.', '/');
  return std::string(dir) + "/" + path + ".class";
}

// Gives every method with code an address of this unit and resolves the class's references,
// keeping the results for the test. Method references are tried as static and as instance
// calls; the first that links is kept.
class RecordingTranslator : public ClassTranslator {
 public:
  Status TranslateClass(ClassDefiner& definer, RuntimeClass* cls) override {
    translated.push_back(cls->name);
    if (on_translate) on_translate(definer, cls);
    for (size_t k = 0; k < cls->method_count(); ++k) {
      const MethodInfo& m = cls->body->methods[k];
      if (m.has_code) cls->method_code[k] = next_code_ += 16;
    }
    if (!resolve) return Status::Ok();
    const ConstantPool& pool = cls->body->pool;
    for (uint32_t i = 1; i < pool.count(); ++i) {
      uint8_t tag = pool.tag(i);
      definer.linker().SetContext(cls->name, 0);
      if (tag == kConstantMethodref || tag == kConstantInterfaceMethodref) {
        uint32_t kind = tag == kConstantInterfaceMethodref ? kInvokeInterface : kInvokeVirtual;
        ResolvedMethod m;
        LOADER_TRY(definer.resolver().ResolveMethod(cls, i, kind, &m));
        if (m.substitute() && tag == kConstantMethodref) LOADER_TRY(definer.resolver().ResolveMethod(cls, i, kInvokeStatic, &m));
        methods[cls->name + "#" + std::to_string(i)] = m;
      } else if (tag == kConstantFieldref) {
        FieldHandle f;
        Status status = definer.resolver().ResolveField(cls, i, false, &f);
        if (!status.ok()) status = definer.resolver().ResolveField(cls, i, true, &f);
        fields[cls->name + "#" + std::to_string(i)] = status;
      }
    }
    definer.linker().ClearContext();
    return Status::Ok();
  }

  bool resolve = true;
  std::function<void(ClassDefiner&, RuntimeClass*)> on_translate;
  std::vector<std::string> translated;
  std::map<std::string, ResolvedMethod> methods;
  std::map<std::string, Status> fields;

 private:
  uint32_t next_code_ = kUnitCodeBase;
};

struct DefinerEnv {
  SymbolTables symbols{SymbolTable(kMethodNameShape, {}), SymbolTable(kFieldNameShape, {}),
                       SymbolTable(kSignatureShape, {})};
  TestWriter writer;
  std::vector<std::string> console;
  ClassDefiner definer{{&symbols, &writer, {kThrowNoClassDef, kThrowError},
                        [this](const std::string& line) { console.push_back(line); }}};
  RecordingTranslator translator;

  DefinerEnv() {
    Status status = definer.DefineImageClasses(StubImage(), kImageClassBase, kImageCodeBase);
    EXPECT_TRUE(status.ok()) << status.message();
    definer.set_translator(&translator);
  }

  // Defines each "dir:name" (dir "alt" or the fixtures) and runs the passes.
  void Batch(const std::vector<std::string>& entries) {
    for (const std::string& entry : entries) {
      bool alt = entry.rfind("alt:", 0) == 0;
      std::string name = alt ? entry.substr(4) : entry;
      std::vector<uint8_t> bytes = ReadBytes(Fixture(alt ? DEFINER_ALT_DIR : DEFINER_FIXTURE_DIR, name));
      ASSERT_FALSE(bytes.empty()) << name;
      Define(name, bytes);
    }
    Status status = definer.ProcessAll();
    ASSERT_TRUE(status.ok()) << status.message();
  }
  RuntimeClass* Define(const std::string& name, const std::vector<uint8_t>& bytes) {
    RuntimeClass* cls = nullptr;
    Status status = definer.DefineClass(name, bytes.data(), bytes.size(), &cls);
    EXPECT_TRUE(status.ok()) << status.message();
    return cls;
  }
  RuntimeClass* Class(const std::string& name) { return definer.classes().Lookup(name, true); }
  MethodHandle Method(const std::string& cls, const char* name) {
    RuntimeClass* c = Class(cls);
    for (size_t k = 0; c != nullptr && k < c->method_count(); ++k) {
      if (definer.linker().MethodName(c->body->methods[k].name) == name) return {c, k};
    }
    return {};
  }
  uint32_t FieldStorage(const std::string& cls, const char* name) {
    RuntimeClass* c = Class(cls);
    for (size_t k = 0; c != nullptr && k < c->field_count(); ++k) {
      if (definer.linker().FieldName(c->body->fields[k].name) == name) return c->field_storage[k];
    }
    ADD_FAILURE() << "no field " << cls << "." << name;
    return 0;
  }
  // The pool index of the first Fieldref or Methodref of cls naming member.
  uint32_t RefIndex(RuntimeClass* cls, const std::string& member) {
    const ConstantPool& pool = cls->body->pool;
    for (uint32_t i = 1; i < pool.count(); ++i) {
      uint8_t tag = pool.tag(i);
      if (tag != kConstantFieldref && tag != kConstantMethodref && tag != kConstantInterfaceMethodref) continue;
      uint16_t name = PoolResolver::NatName(pool, pool.word(i) & 0xFFFF);
      Linker& l = definer.linker();
      if ((tag == kConstantFieldref ? l.FieldName(name) : l.MethodName(name)) == member) return i;
    }
    ADD_FAILURE() << "no reference to " << member << " in " << cls->name;
    return 0;
  }
  // The code address in virtual slot k of a class's type record.
  uint32_t Slot(const RuntimeClass* cls, uint32_t k) const {
    return writer.Word(cls->type_record + TypeRecordSlotOffset(int32_t(k)));
  }
};

}  // namespace mivo::loader::testing
