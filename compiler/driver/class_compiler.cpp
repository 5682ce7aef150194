#include "compiler/driver/class_compiler.h"

#include <algorithm>

namespace mivo::compiler {

namespace {

constexpr uint16_t kNoArgumentsVoid = 0xF00D;  // the packed signature ()V
constexpr uint32_t kAccessBits = kMethodPublic | kMethodPrivate;
constexpr int kConstructorAccessShift = 14;  // public 0x4000, private 0x8000 in the class flags
static_assert((kMethodPublic << kConstructorAccessShift) == kClassCtorPublic &&
              (kMethodPrivate << kConstructorAccessShift) == kClassCtorPrivate);

bool IsCompiledOrStub(uint32_t word) { return word != 0 && (word & 1) == 0; }

}  // namespace

ClassCompiler::ClassCompiler(loader::ClassDefiner* definer, ImageWriter* writer, const TranslatorRoutines& routines,
                             int callee_saved)
    : definer_(definer), writer_(writer), routines_(routines), env_(definer),
      translator_(writer, routines, &env_, callee_saved) {
  paged_ = dynamic_cast<PagedImageWriter*>(writer);
  if (paged_ != nullptr) paged_->SetPageFlushHook([this](uint32_t limit) { return SettleChains(limit); });
}

ClassCompiler::~ClassCompiler() {
  if (paged_ != nullptr) paged_->SetPageFlushHook(nullptr);
  if (tally_ != nullptr) {
    for (size_t k = 0; k < tally_->size(); ++k) (*tally_)[k] += translator_.retranslations()[k];
  }
}

Status ClassCompiler::SettleChains(uint32_t limit) {
  loader::ClassTable& classes = definer_->classes();
  for (size_t e = 0; e < classes.dynamic_count(); ++e) {
    loader::RuntimeClass* cls = classes.dynamic_at(e);
    if (cls == nullptr) continue;
    for (uint32_t& word : cls->method_code) COMPILER_TRY(translator_.SettleCodeWord(&word, limit));
  }
  return translator_.SettleOwnChains(limit);
}

loader::Status ClassCompiler::TranslateClass(loader::ClassDefiner&, loader::RuntimeClass* cls) {
  env_.Begin(cls);
  Status status = Status::Ok();
  for (size_t k = 0; k < cls->method_count() && status.ok(); ++k) status = CompileMethod(cls, k);
  definer_->linker().ClearContext();
  env_.Begin(nullptr);
  return ForLoader(status);
}

Status ClassCompiler::CompileFromChoices(const std::string& class_name, size_t k) {
  auto key = std::make_pair(class_name, k);
  auto known = choices_->find(key);
  if (known != choices_->end()) translator_.StartFrom(known->second);
  COMPILER_TRY(translator_.CompileMethod(source_));
  if (translator_.last_choices() == LadderChoices()) {
    if (known != choices_->end()) choices_->erase(known);
  } else if (known != choices_->end()) {
    known->second = translator_.last_choices();
  } else {
    choices_->emplace(std::move(key), translator_.last_choices());
  }
  return Status::Ok();
}

Status ClassCompiler::CompileMethod(loader::RuntimeClass* cls, size_t k) {
  loader::MethodInfo& info = cls->body->methods[k];
  uint32_t* word = &cls->method_code[k];
  // One record serves every method: a fresh one but for the storage of its vector and name.
  MethodSource& m = source_;
  {
    std::vector<int> arg_types = std::move(m.arg_types);
    std::string name = std::move(m.name);
    m = MethodSource();
    arg_types.clear();
    name.clear();
    m.arg_types = std::move(arg_types);
    m.name = std::move(name);
  }
  m.flags = info.flags;
  m.owner = cls->address;
  m.code_word = word;
  if (!info.has_code) {
    // Natives keep their stubs; abstract methods keep 0. Either kind with calls still waiting
    // for code (or a native without a stub) is bound to the error entry.
    bool native = (info.flags & kMethodNative) != 0;
    if (native ? IsCompiledOrStub(*word) : *word == 0) return Status::Ok();
    return translator_.CompileMethod(m);
  }
  if (!(info.flags & kMethodStatic)) m.arg_types.push_back(kSlotReference);
  env_.Shape(info.signature, &m.arg_types, &m.return_type);
  m.max_stack = info.max_stack;
  m.max_locals = info.max_locals;
  m.code = &info.code;
  m.handlers = &info.handlers;
  m.stack_map = &info.stack_map;
  m.name.append(cls->name).append(1, '.').append(definer_->linker().MethodName(info.name));
  m.signature = info.signature;
  definer_->linker().SetContext(cls->name, info.name);
  if (choices_ == nullptr) {
    COMPILER_TRY(translator_.CompileMethod(m));
  } else {
    COMPILER_TRY(CompileFromChoices(cls->name, k));
  }
  if (translator_.failure().empty()) {
    for (const Translator::CodePiece& piece : translator_.pieces()) writer_->NameCode(piece.start, piece.end, m.name);
  } else {
    // Calling it throws java.lang.Error with the same text (when a String could be made for it).
    failed_.push_back(m.name + env_.Descriptor(info.signature) + ": " + translator_.failure());
    definer_->Print("ZUVU Warning: translate " + cls->name + ": method not compiled, bound to its error entry: " +
                    failed_.back());
  }
  info.max_locals = uint16_t(std::min<uint32_t>(translator_.code_length(), 0xFFFF));
  if ((info.flags & kMethodConstructor) && info.signature == kNoArgumentsVoid) {
    cls->default_ctor = *word;
    cls->flags |= (info.flags & kAccessBits) << kConstructorAccessShift;
  }
  return Status::Ok();
}

std::vector<LibraryLeaf> ClassCompiler::OfferedLeaves(
    const std::function<bool(const loader::RuntimeClass&, const loader::MethodInfo&)>& offered) {
  std::vector<LibraryLeaf> leaves;
  loader::ClassTable& classes = definer_->classes();
  for (size_t c = 0; c < classes.image_count(); ++c) {
    loader::RuntimeClass* cls = classes.image_at(c);
    if (cls == nullptr || cls->body == nullptr || cls->is_array()) continue;
    const bool final_class = (cls->body->flags & kClassFinal) != 0;
    for (size_t k = 0; k < cls->method_count(); ++k) {
      const loader::MethodInfo& info = cls->body->methods[k];
      // A suite's call of any other method of the image is dispatched, or is never made (a
      // constructor's is always direct: a subclass's own constructor calls it); a dispatched one
      // takes a synchronized body behind a test of the receiver's class.
      const bool direct = (info.flags & (kMethodStatic | kMethodFinal | kMethodConstructor)) || final_class;
      if ((info.flags & kMethodPrivate) || !offered(*cls, info)) continue;
      if (!direct && (!(info.flags & kMethodSynchronized) || (cls->flags & kClassAbstract))) continue;
      const InlineBody* body = env_.BodyOf(cls, k);
      if (body == nullptr) continue;
      std::vector<int> args;
      int result = 0;
      env_.Shape(info.signature, &args, &result);
      // The image's layout marked every method an image class overrides.
      leaves.push_back({cls->method_code[k], static_cast<int>(args.size()) + ((info.flags & kMethodStatic) ? 0 : 1), body,
                        !direct && !(info.flags & kMethodDispatched)});
    }
  }
  return leaves;
}

loader::Status TranslateImageClasses(loader::ClassDefiner* definer, loader::ClassVerifier* verifier,
                                     ClassCompiler* compiler) {
  definer->set_verifier(verifier);
  definer->set_translator(compiler);
  compiler->ScanImageFields();
  return definer->ProcessImageClasses();
}

}  // namespace mivo::compiler
