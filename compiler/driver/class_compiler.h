// The translator as the class definer's plug-in: every method of a class is compiled by one
// Translator over a ClassEnvironment, and its code word (cls->method_code) receives the code.
//
//   - a method with bytecode: its compiled code, or the error entry when it cannot be compiled;
//   - a native method: the code its caller set (the image builder's stub); one left at 0 is
//     bound to the error entry, so calling it throws instead of jumping nowhere;
//   - an abstract method: 0 (its slots hold the error entry through the layout); calls compiled
//     straight to it, which no verified code makes, would still be bound to the error entry.
//
// After a class: the no-argument constructor's code and access bits go to the class record
// (class object word 40, flags 0x4000 / 0x8000), the static initialiser's entry was recorded
// by the environment, and a method's max_locals holds its code length (at most 0xFFFF), which
// the image's method entries carry.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "compiler/driver/class_environment.h"
#include "compiler/driver/library_leaves.h"
#include "compiler/translator/translator.h"
#include "compiler/writer/paged_image_writer.h"
#include "loader/definer/class_definer.h"

namespace mivo::compiler {

class ClassCompiler : public loader::ClassTranslator {
 public:
  // Borrows definer and writer. Over a paged writer (a stored image) the compiler is the
  // writer's page-flush hand-over until it is destroyed.
  ClassCompiler(loader::ClassDefiner* definer, ImageWriter* writer, const TranslatorRoutines& routines,
                int callee_saved = 6);
  ~ClassCompiler() override;
  ClassCompiler(const ClassCompiler&) = delete;
  ClassCompiler& operator=(const ClassCompiler&) = delete;

  loader::Status TranslateClass(loader::ClassDefiner& definer, loader::RuntimeClass* cls) override;

  // Methods bound to an error entry because they could not be compiled: "class.name" + descriptor.
  const std::vector<std::string>& failed_methods() const { return failed_; }
  // How often a method was translated again, by the ladder's step (the measuring tools' table).
  const RetranslationCounts& retranslations() const { return translator_.retranslations(); }
  // A compilation whose compiler its owner drops at the end: the counts are added to *tally then.
  void set_retranslation_tally(RetranslationCounts* tally) { tally_ = tally; }
  // The choices each method's code was translated with where the ladder took tries back, by
  // class name and method index: recorded by one compilation and started from by the next one
  // of the same classes (the image build's passes), whose methods then need no second try.
  // Borrowed; null: every method starts from the first try.
  using ChoicesByMethod = std::map<std::pair<std::string, size_t>, LadderChoices>;
  void set_ladder_choices(ChoicesByMethod* choices) { choices_ = choices; }

  // The image build, before the first class is translated (ClassEnvironment::ScanImageFields).
  void ScanImageFields() { env_.ScanImageFields(); }
  // A compilation outside the image: direct calls of the image's methods take the bodies these
  // offer (borrowed; null: none).
  void set_library_leaves(LibraryLeaves* leaves) { env_.set_library_leaves(leaves); }
  // The image build, once every class is translated: the bodies of the image methods a suite
  // sees (offered(cls, method) says which) and calls directly (static, final, or of a final
  // class) that qualify to stand in for their calls, with their code addresses. They stay
  // valid while this compiler lives.
  std::vector<LibraryLeaf> OfferedLeaves(
      const std::function<bool(const loader::RuntimeClass&, const loader::MethodInfo&)>& offered);

 private:
  Status CompileMethod(loader::RuntimeClass* cls, size_t k);
  // The method in source_ (method k of its class) from the choices recorded for it, recording
  // the ones its code was made with.
  Status CompileFromChoices(const std::string& class_name, size_t k);
  // Before the paged writer writes out the pages below limit: every call still waiting for a
  // method of the suite (or for a far-branch stub) that lies there is handed to the writer.
  Status SettleChains(uint32_t limit);

  loader::ClassDefiner* definer_;
  ImageWriter* writer_;
  TranslatorRoutines routines_;
  ClassEnvironment env_;
  Translator translator_;
  PagedImageWriter* paged_ = nullptr;
  std::vector<std::string> failed_;
  MethodSource source_;  // the method being compiled (CompileMethod)
  RetranslationCounts* tally_ = nullptr;
  ChoicesByMethod* choices_ = nullptr;
};

// The image builder's pass over the image classes once they are defined and every native
// method has its stub: verify and translate each of them, then build the type records.
// Any failure names its class and phase.
loader::Status TranslateImageClasses(loader::ClassDefiner* definer, loader::ClassVerifier* verifier,
                                     ClassCompiler* compiler);

}  // namespace mivo::compiler
