// The class definer: takes the classes of a suite through their phases in one batch (define
// every class, then prepare, verify, translate and lay out every class made at run time),
// recording a failed class instead of stopping the batch. It owns the class table of the
// compilation with its linker, member lookup, pool resolver and layout, and answers the
// verifier's questions about the class hierarchy.
//
// Rule of every phase: one bad class does not stop the suite. A class that fails gets load
// state -1 and keeps its error; "ZUVU Warning: " + phase + " " + name + ": " + message goes to
// the console; classes that need it fail in turn when they reach it. Only out-of-memory
// statuses (OutOfMemoryError, CompilerOutOfMemoryError) leave a phase.
//
// Everything runs on the compiling thread under the compile lock.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "loader/definer/class_writer.h"
#include "loader/classfile/class_file_parser.h"
#include "loader/definer/class_hierarchy.h"
#include "loader/definer/class_table.h"
#include "loader/definer/linker.h"
#include "loader/layout/class_layout.h"
#include "loader/lookup/member_lookup.h"
#include "loader/lookup/pool_resolver.h"
#include "loader/symbols/symbol_table.h"

namespace mivo::loader {

class ClassDefiner;

// The application manager's progress listener: a percent in, "continue" out.
class ProgressListener {
 public:
  virtual ~ProgressListener() = default;
  virtual bool Report(int percent) = 0;
};

// Plugged in by the translator: compiles the methods of one class and stores their code
// addresses in cls->method_code. Its failures fail the class (phase "translate").
class ClassTranslator {
 public:
  virtual ~ClassTranslator() = default;
  virtual Status TranslateClass(ClassDefiner& definer, RuntimeClass* cls) = 0;
};

// One class file of an image class set: its dotted name and bytes.
struct ClassBytes {
  std::string name;
  std::vector<uint8_t> bytes;
};

// Bytes of an image class object: the shared part, then a MethodEntry per method and a field
// entry per field.
inline uint32_t ImageClassObjectSize(const RuntimeClass& cls) {
  return kImageClassMembersOffset + 16 * uint32_t(cls.method_count() + cls.field_count());
}

// Gives String constants (ldc, ConstantValue) their String objects: image Strings while the
// image is built, heap Strings on the device.
class StringConstants {
 public:
  virtual ~StringConstants() = default;
  // The text is UTF-16, as the String holds it.
  virtual Status StringConstant(std::u16string_view text, uint32_t* address) = 0;
};

// The caller that builds the image classes (the image builder; tests standing in for it):
// it decides where every class object goes and which String object a String constant is.
class ImageClassHost : public StringConstants {
 public:
  // The address of cls's class object (ImageClassObjectSize bytes). Asked once per class: each
  // class of the set right after it is parsed, each of the eight primitive classes, and each
  // array class the image needs when it is made (while the set parses, and later while the
  // image classes are verified and translated: such a class joins the class table at index
  // 16 + position with the image array flags). 0 refuses the class (a format error).
  virtual uint32_t PlaceClass(const RuntimeClass& cls) = 0;
};

struct DefinerConfig {
  SymbolTables* symbols;            // borrowed
  ClassWriter* writer;  // borrowed: the current writer of the compilation
  RuntimeEntries entries;
  std::function<void(const std::string&)> console;  // System.out.println; null: nowhere
};

class ClassDefiner : public ClassHierarchy {
 public:
  explicit ClassDefiner(const DefinerConfig& config);

  // --- the image classes (the image builder, and tests standing in for the run-time image).
  // Defines and lays out a class set whose first class is java.lang.Object; every class named
  // by the set must be in it. The host places every class object and gives String constants
  // their objects; it must outlive the definer. Every method's code word starts at 0: the
  // caller sets the stubs of native methods in method_code before the classes are translated
  // (ProcessImageClasses). While the image is built every image class and member is visible to
  // linking; which of them carry the visible bit in the image is the image writer's choice.
  // The host also becomes the definer's String constants (unless set_string_constants chose
  // others): a String ConstantValue's value word becomes the address of its String.
  Status DefineImageClasses(const std::vector<ClassBytes>& classes, ImageClassHost* host);
  // The stand-in for a run-time image, for tests of classes made at run time: class objects
  // placed from class_base (128 bytes apart; the primitive classes below it), a stand-in code
  // address for every method with code or native from code_base, 16 bytes apart, and String
  // constants at made-up addresses.
  Status DefineImageClasses(const std::vector<ClassBytes>& classes, uint32_t class_base, uint32_t code_base);
  // The classes of a run-time image that is already built, read back from its records (a
  // compilation on the device, which has no class files of the image). The caller has added
  // every image class to classes() in class-table order, complete: flags with the image's
  // visible bits, links, layout, members with their code words and storage, addresses and type
  // records; and has given the primitive classes their addresses. This settles what the definer
  // derives from the image classes (the signature codec, the well-known classes). The first
  // class must be java.lang.Object, and java.lang.String, [I, [B and [C must be there.
  Status AdoptImageClasses();
  // Verifies and translates every image class (the plug-ins set), then builds the type
  // records of the instantiable ones and of the array classes. Any failure names its class
  // and phase and stops the pass: the image cannot leave a class out.
  Status ProcessImageClasses();
  ImageClassHost* image_host() const { return image_host_; }
  // Where String constants get their objects; without one a String ConstantValue keeps its
  // pool index and an ldc of a String cannot be compiled.
  void set_string_constants(StringConstants* strings) { strings_ = strings; }
  StringConstants* string_constants() const { return strings_; }

  // --- plug-ins
  void set_verifier(ClassVerifier* verifier) { verifier_ = verifier; }
  void set_translator(ClassTranslator* translator) { translator_ = translator; }
  void set_writer(ClassWriter* writer);

  // --- progress of a batch
  void BeginProgress(ProgressListener* listener, int class_count, int define_step);
  bool Step(bool final_phase);
  void EndProgress();
  bool IsCancelled() const { return cancelled_; }

  // --- the batch
  // Defines one class of the suite from its class-file bytes. Returns the class (null when not
  // even a placeholder could be made); only out-of-memory statuses are returned as errors.
  Status DefineClass(std::string_view name, const uint8_t* data, size_t length, RuntimeClass** out);
  // Prepare, verify, translate and layout passes over the classes made at run time.
  Status ProcessAll();
  // Forgets every class made at run time and the run-time symbol names.
  void ResetAll();
  // Records a failure: the warning line for errors; the class (if any) gets load state -1 and
  // keeps the error.
  void Fail(const Status& error, RuntimeClass* cls, std::string_view phase, std::string_view name = {});
  // A line for the console (System.out on the device; the image builder's warnings).
  void Print(const std::string& line) const;

  // --- ClassHierarchy
  bool Exists(ClassId cls) const override { return classes_.Get(cls) != nullptr; }
  uint32_t Flags(ClassId cls) const override;
  int32_t LoadState(ClassId cls) const override;
  bool ExistsWithState(ClassId cls, int32_t* state) const override {
    const RuntimeClass* c = classes_.Get(cls);
    if (c == nullptr) return false;
    *state = c->load_state();
    return true;
  }
  ClassId SuperClass(ClassId cls) const override;
  ClassId Component(ClassId cls) const override;
  std::string Name(ClassId cls) const override;
  bool IsAssignableFrom(ClassId target, ClassId source) const override {
    return classes_.IsAssignableFrom(target, source);
  }
  ClassId ObjectClass() const override { return kFirstTableClassIndex; }
  ClassId ThrowableClass() const override { return well_known_.throwable; }
  ClassId StringClass() const override { return well_known_.string; }
  ClassId ClassClass() const { return well_known_.cls; }
  ClassId ArrayClassOf(ClassId cls) override;
  Status ResolveClassConstant(ClassId from, uint16_t index, ClassId* out) override;
  Status ResolveField(ClassId from, uint16_t index, bool is_static, MemberRef* out) override;
  Status ResolveMethod(ClassId from, uint16_t index, uint32_t kind, MemberRef* out) override;
  bool SamePackage(ClassId a, ClassId b) const override;
  void SetContext(ClassId cls, uint16_t method_name) override;
  Status VerifyError(int code) const override { return linker_.VerifyError(code); }
  Status ClassFormatError() const override { return linker_.ClassFormatError(); }

  // --- parts, for the translator and tests
  ClassTable& classes() { return classes_; }
  // The classes this definer gave a class object since its last ResetAll, in order, and how
  // many resets there were: an index of classes by address follows them without a rescan.
  const std::vector<ClassId>& placed_classes() const { return placed_; }
  uint32_t reset_count() const { return reset_count_; }
  ClassWriter* writer() const { return config_.writer; }
  Linker& linker() { return linker_; }
  MemberLookup& lookup() { return lookup_; }
  PoolResolver& resolver() { return resolver_; }
  ClassLayout& layout() { return layout_; }
  SignatureCodec& codec() { return codec_; }
  ParserServices parser_services();

 private:
  struct WellKnown {
    ClassId throwable = kNoClass;
    ClassId string = kNoClass;
    ClassId cls = kNoClass;  // java.lang.Class
  };

  Status Prepare(RuntimeClass* cls);
  Status PrepareLinks(RuntimeClass* cls);
  Status Verify(RuntimeClass* cls);
  Status Translate(RuntimeClass* cls);
  Status PrepareImageClass(RuntimeClass* cls);
  void SettleWellKnownClasses();
  Status PlaceImageClass(RuntimeClass* cls);
  Status StringFieldConstants(RuntimeClass* cls);
  Status ImageFailure(const Status& error, const RuntimeClass& cls, std::string_view phase) const;
  Status EnsureAddress(RuntimeClass* cls);
  // True when a hidden class of the image lives in that package (not the unnamed one): a suite's
  // class there would reach the system's own package-private members. A package of published
  // classes only (a vendor API's) takes a suite's classes the image lacks, as a phone loads the
  // stubs of a vendor API that a suite ships for phones without it.
  bool IsHiddenImagePackage(std::string_view package);
  Status WriteClassObject(const RuntimeClass& cls);
  Status Report(int percent);
  static bool IsOutOfMemory(const Status& status);

  DefinerConfig config_;
  ClassTable classes_;
  Linker linker_;
  SignatureCodec codec_;
  MemberLookup lookup_;
  PoolResolver resolver_;
  ClassLayout layout_;
  ClassVerifier* verifier_ = nullptr;
  ClassTranslator* translator_ = nullptr;
  ImageClassHost* image_host_ = nullptr;
  StringConstants* strings_ = nullptr;
  std::unique_ptr<ImageClassHost> stand_in_host_;
  WellKnown well_known_;
  std::vector<ClassId> placed_;
  uint32_t reset_count_ = 0;
  // The package IsHiddenImagePackage was last asked about, and its answer (the image does not
  // change under a definer).
  std::string image_package_asked_;
  bool image_package_hidden_ = false;
  // The name ArrayClassOf looks up, its buffer kept from one call to the next (the verifier asks
  // for array classes all the time).
  std::string array_name_;
  // The parser's buffers, kept from one class to the next.
  ParserScratch parser_scratch_;

  ProgressListener* listener_ = nullptr;
  int64_t total_weight_ = 0;
  int define_step_ = 0;
  int64_t amount_ = 0;
  bool cancelled_ = false;
};

}  // namespace mivo::loader
