#include "loader/definer/class_definer.h"

#include "loader/classfile/class_file_parser.h"
#include "records/well_known_classes.h"

namespace mivo::loader {

namespace {

constexpr uint32_t kImageClassStride = 128;  // room for a class object with its entries
constexpr uint32_t kImageCodeStride = 16;

// The published API's packages, and the class library's own namespace: a suite's class in
// com.mivo.* would pass, to the library's look-ups by name, for one of the system's (a
// protocol, a converter), even in a package the image has no class in yet.
bool IsSystemPackage(std::string_view name) {
  return name.substr(0, 5) == "java." || name.substr(0, 6) == "javax." || name.substr(0, 9) == "com.mivo.";
}

// The package part of a dotted class name; empty for the unnamed package.
std::string_view PackageOf(std::string_view name) {
  size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : name.substr(0, dot);
}

}  // namespace

ClassDefiner::ClassDefiner(const DefinerConfig& config)
    : config_(config),
      linker_({&classes_, &config.symbols->method_names, &config.symbols->field_names, &codec_, config.entries}),
      codec_(&config.symbols->signatures, &linker_),
      lookup_(&classes_),
      resolver_(&linker_, &lookup_),
      layout_(&linker_, &lookup_, config.writer) {}

void ClassDefiner::set_writer(ClassWriter* writer) {
  config_.writer = writer;
  layout_.set_writer(writer);
}

ParserServices ClassDefiner::parser_services() {
  return {&config_.symbols->method_names, &config_.symbols->field_names, &codec_, &linker_, &parser_scratch_};
}

bool ClassDefiner::IsOutOfMemory(const Status& status) {
  return status.kind() == ErrorKind::kOutOfMemoryError || status.kind() == ErrorKind::kCompilerOutOfMemory;
}

void ClassDefiner::Print(const std::string& line) const {
  if (config_.console) config_.console(line);
}

// --- image classes

namespace {

// Stand-in placement for tests of classes made at run time: table classes from class_base,
// the primitive classes just below it, Strings in a run of their own further below.
class StandInImageHost : public ImageClassHost {
 public:
  explicit StandInImageHost(uint32_t class_base) : class_base_(class_base), next_string_(class_base / 2) {}
  uint32_t PlaceClass(const RuntimeClass& cls) override {
    int32_t from_first = cls.index - kFirstTableClassIndex;
    return class_base_ + uint32_t(from_first) * kImageClassStride;
  }
  Status StringConstant(std::u16string_view text, uint32_t* address) override {
    *address = next_string_;
    next_string_ += 32 + 2 * uint32_t(text.size());
    return Status::Ok();
  }

 private:
  uint32_t class_base_;
  uint32_t next_string_;
};

}  // namespace

Status ClassDefiner::PlaceImageClass(RuntimeClass* cls) {
  cls->address = image_host_->PlaceClass(*cls);
  if (cls->address == 0) return Status::Error("no place for the class object of " + cls->name);
  placed_.push_back(cls->index);
  return Status::Ok();
}

Status ClassDefiner::StringFieldConstants(RuntimeClass* cls) {
  if (strings_ == nullptr) return Status::Ok();
  for (FieldInfo& f : cls->body->fields) {
    // The parser admits a String ConstantValue only on a field of type String.
    if (!(f.flags & (kFieldConstant | kFieldInitialisedValue)) || f.type != codec_.string_index()) continue;
    uint32_t address = 0;
    LOADER_TRY(strings_->StringConstant(cls->body->pool.Utf8Units(f.value), &address));
    f.value = address;
  }
  return Status::Ok();
}

Status ClassDefiner::DefineImageClasses(const std::vector<ClassBytes>& set, uint32_t class_base, uint32_t code_base) {
  stand_in_host_ = std::make_unique<StandInImageHost>(class_base);
  LOADER_TRY(DefineImageClasses(set, stand_in_host_.get()));
  uint32_t code = code_base;
  for (size_t k = 0; k < set.size(); ++k) {
    RuntimeClass* cls = classes_.image_at(k);
    for (size_t m = 0; m < cls->method_count(); ++m) {
      const MethodInfo& info = cls->body->methods[m];
      cls->method_code[m] = info.has_code || (info.flags & kMethodNative) ? code : 0;
      code += kImageCodeStride;
    }
  }
  return Status::Ok();
}

Status ClassDefiner::DefineImageClasses(const std::vector<ClassBytes>& set, ImageClassHost* host) {
  image_host_ = host;
  if (strings_ == nullptr) strings_ = host;
  linker_.set_image_class_hook([this](RuntimeClass* cls) { return PlaceImageClass(cls); });
  linker_.set_image_mode(true);
  Status status = [&]() -> Status {
    std::vector<RuntimeClass*> defined;
    for (const ClassBytes& c : set) {
      RuntimeClass* cls = classes_.AddImageClass(c.name);
      cls->flags = kClassVisible;  // found by name while the set parses
      defined.push_back(cls);
    }
    LOADER_TRY(codec_.Init());
    for (int32_t code = kTypeBoolean; code <= kTypeLong; ++code) LOADER_TRY(PlaceImageClass(classes_.Primitive(code)));
    for (size_t k = 0; k < set.size(); ++k) {
      RuntimeClass* cls = defined[k];
      cls->body = std::make_unique<ParsedClass>();
      LOADER_TRY(ParseClassFile(set[k].bytes.data(), set[k].bytes.size(), cls->name, parser_services(), cls->body.get()));
      cls->flags = (cls->body->flags & kClassAccessMask) | kClassVisible;
      for (MethodInfo& m : cls->body->methods) m.flags |= kMethodVisible;
      for (FieldInfo& f : cls->body->fields) f.flags |= kFieldVisible;
      cls->method_code.assign(cls->method_count(), 0);
      LOADER_TRY(PlaceImageClass(cls));
    }
    // An array class named while the set parsed may have been made before its element class
    // was parsed, so it took a public bit the element did not have yet. Components come before
    // their arrays in the table, so one pass in table order settles nested arrays too.
    for (size_t k = 0; k < classes_.image_count(); ++k) {
      RuntimeClass* array = classes_.image_at(k);
      if (!array->is_array()) continue;
      const RuntimeClass* element = classes_.Get(array->component);
      array->flags = (array->flags & ~uint32_t(kClassPublic)) | (element->flags & kClassPublic);
    }
    for (RuntimeClass* cls : defined) LOADER_TRY(StringFieldConstants(cls));
    for (size_t k = 0; k < classes_.image_count(); ++k) LOADER_TRY(PrepareImageClass(classes_.image_at(k)));
    return Status::Ok();
  }();
  linker_.set_image_mode(false);
  SettleWellKnownClasses();
  return status;
}

void ClassDefiner::SettleWellKnownClasses() {
  if (RuntimeClass* t = classes_.Lookup(well_known::kThrowable, true)) well_known_.throwable = t->index;
  if (RuntimeClass* s = classes_.Lookup(well_known::kString, true)) well_known_.string = s->index;
  if (RuntimeClass* c = classes_.Lookup(well_known::kClass, true)) well_known_.cls = c->index;
}

Status ClassDefiner::AdoptImageClasses() {
  if (classes_.image_count() == 0 || classes_.image_at(0)->name != well_known::kObject) {
    return linker_.ClassNotFound(well_known::kObject);
  }
  for (const char* name : {well_known::kString, well_known::kIntArray, well_known::kByteArray, well_known::kCharArray}) {
    if (classes_.Lookup(name, true) == nullptr) return linker_.ClassNotFound(name);
  }
  // The codec's classes must be image classes: in image mode a lookup never makes a class.
  linker_.set_image_mode(true);
  Status status = codec_.Init();
  linker_.set_image_mode(false);
  SettleWellKnownClasses();
  return status;
}

Status ClassDefiner::ImageFailure(const Status& error, const RuntimeClass& cls, std::string_view phase) const {
  if (IsOutOfMemory(error)) return error;
  return Status::Error(std::string(phase) + " " + cls.name + ": " + error.message());
}

Status ClassDefiner::ProcessImageClasses() {
  linker_.set_image_mode(true);
  Status status = [&]() -> Status {
    // Array classes made on the way join the table behind the position a pass has reached;
    // they have no methods to verify or translate.
    for (size_t k = 0; k < classes_.image_count() && verifier_ != nullptr; ++k) {
      RuntimeClass* cls = classes_.image_at(k);
      if (cls->is_array()) continue;
      Status verified = verifier_->VerifyClass(*this, cls->index, *cls->body);
      linker_.ClearContext();
      if (!verified.ok()) return ImageFailure(verified, *cls, "verify");
    }
    for (size_t k = 0; k < classes_.image_count() && translator_ != nullptr; ++k) {
      RuntimeClass* cls = classes_.image_at(k);
      if (cls->is_array()) continue;
      Status translated = translator_->TranslateClass(*this, cls);
      linker_.ClearContext();
      if (!translated.ok()) return ImageFailure(translated, *cls, "translate");
    }
    for (size_t k = 0; k < classes_.image_count(); ++k) {
      RuntimeClass* cls = classes_.image_at(k);
      Status built = layout_.BuildTypeRecord(cls);
      if (!built.ok()) return ImageFailure(built, *cls, "layout");
    }
    return Status::Ok();
  }();
  linker_.set_image_mode(false);
  return status;
}

Status ClassDefiner::PrepareImageClass(RuntimeClass* cls) {
  if (cls->flags & kClassPrepared) return Status::Ok();
  if (cls->is_array()) {
    cls->flags |= kClassImageStateBits;
    return Status::Ok();
  }
  if (cls->body->has_super) {
    RuntimeClass* super = classes_.Lookup(cls->body->super_name, true);
    if (super == nullptr) return linker_.ClassNotFound(cls->body->super_name);
    LOADER_TRY(PrepareImageClass(super));
    cls->super_class = super->index;
  }
  for (const std::string& name : cls->body->interface_names) {
    RuntimeClass* i = classes_.Lookup(name, true);
    if (i == nullptr) return linker_.ClassNotFound(name);
    LOADER_TRY(PrepareImageClass(i));
    cls->interfaces.push_back(i->index);
  }
  LOADER_TRY(layout_.PrepareClass(cls));
  cls->flags |= kClassImageStateBits;
  return Status::Ok();
}

// --- progress

void ClassDefiner::BeginProgress(ProgressListener* listener, int class_count, int define_step) {
  listener_ = listener;
  total_weight_ = int64_t(class_count) * 100;
  define_step_ = define_step;
  amount_ = 0;
  cancelled_ = false;
}

bool ClassDefiner::Step(bool final_phase) {
  if (listener_ == nullptr) return true;
  amount_ += final_phase ? (100 - define_step_) / 4 : define_step_;
  bool go_on = listener_->Report(total_weight_ > 0 ? int(amount_ * 100 / total_weight_) : 100);
  if (!go_on) cancelled_ = true;
  return go_on;
}

void ClassDefiner::EndProgress() {
  if (listener_ != nullptr) listener_->Report(100);
  listener_ = nullptr;
}

// --- the batch

void ClassDefiner::Fail(const Status& error, RuntimeClass* cls, std::string_view phase, std::string_view name) {
  std::string class_name = cls != nullptr ? cls->name : std::string(name);
  if (error.is_error()) Print("ZUVU Warning: " + std::string(phase) + " " + class_name + ": " + error.message());
  if (cls != nullptr) {
    cls->size_or_state = kLoadStateFailed;
    cls->error = error;
  }
}

Status ClassDefiner::DefineClass(std::string_view name, const uint8_t* data, size_t length, RuntimeClass** out) {
  RuntimeClass* cls = nullptr;
  linker_.SetContext(std::string(name), 0);
  Status status = [&]() -> Status {
    LOADER_TRY(linker_.FindClass(name, false, true, &cls));
    if (IsSystemPackage(name) || IsHiddenImagePackage(PackageOf(name))) {
      return Status::Error("System packages not allowed for loaded class " + std::string(name));
    }
    if (cls->flags == 0) {
      cls->flags = kClassRuntimeMade;
      cls->body = std::make_unique<ParsedClass>();
      LOADER_TRY(ParseClassFile(data, length, name, parser_services(), cls->body.get()));
      cls->flags |= cls->body->flags & kClassAccessMask;
      cls->size_or_state = 0;
      cls->method_code.assign(cls->method_count(), 0);
      Step(false);
    }
    return Status::Ok();
  }();
  linker_.ClearContext();
  *out = cls;
  if (status.ok()) return status;
  if (IsOutOfMemory(status)) return status;
  Fail(status, cls, "define", name);
  return Status::Ok();
}

bool ClassDefiner::IsHiddenImagePackage(std::string_view package) {
  if (package.empty()) return false;
  // A suite's classes mostly share one package: the answer for the last one asked is kept.
  if (package != image_package_asked_) {
    image_package_asked_ = std::string(package);
    image_package_hidden_ = classes_.ImageHidesInPackage(package);
  }
  return image_package_hidden_;
}

Status ClassDefiner::EnsureAddress(RuntimeClass* cls) {
  if (cls->address != 0) return Status::Ok();
  LOADER_TRY(config_.writer->ReserveData(kKeepOwner, kLoaderClassObjectSize, &cls->address));
  if (cls->address == 0) return Status::CompilerOutOfMemory("");
  placed_.push_back(cls->index);
  return Status::Ok();
}

Status ClassDefiner::ProcessAll() {
  for (size_t e = 0; e < classes_.dynamic_count(); ++e) {
    RuntimeClass* cls = classes_.dynamic_at(e);
    if (cls == nullptr) continue;
    LOADER_TRY(EnsureAddress(cls));
    if (!(cls->flags & kClassRuntimeMade)) {
      // Named but never defined. A class refused in define already failed: it keeps its own
      // error rather than a misleading "missing class".
      if (!cls->failed()) {
        Fail(Status::Error("missing class"), cls, "prepare");
        // Code that uses it throws NoClassDefFoundError naming it.
        cls->error = linker_.ClassNotFound(cls->name);
      }
      cls->flags |= kClassRuntimeMade;
      continue;
    }
    LOADER_TRY(Prepare(cls));
    Step(true);
  }
  LOADER_TRY(config_.writer->FixDataAreas());
  for (size_t e = 0; e < classes_.dynamic_count(); ++e) {
    RuntimeClass* cls = classes_.dynamic_at(e);
    if (cls == nullptr) continue;
    LOADER_TRY(EnsureAddress(cls));
    LOADER_TRY(Verify(cls));
    Step(true);
  }
  for (size_t e = 0; e < classes_.dynamic_count(); ++e) {
    RuntimeClass* cls = classes_.dynamic_at(e);
    if (cls == nullptr) continue;
    LOADER_TRY(EnsureAddress(cls));
    LOADER_TRY(Translate(cls));
  }
  for (size_t e = 0; e < classes_.dynamic_count(); ++e) {
    RuntimeClass* cls = classes_.dynamic_at(e);
    if (cls == nullptr || cls->load_state() < 0) continue;
    Status status = layout_.BuildTypeRecord(cls);
    if (IsOutOfMemory(status)) return status;
    if (!status.ok()) {
      Fail(status, cls, "layout");
      continue;
    }
    Step(true);
    cls->flags |= kClassTypeRecordBuilt;
  }
  // A paged writer (a stored image) wrote out the pages that hold the reserved class objects
  // long ago. Nothing reads those words: the unit lays out its own copy of every class from
  // these records and every reference to a class resolves to that copy.
  if (config_.writer->IsDeferred()) return Status::Ok();
  for (size_t e = 0; e < classes_.dynamic_count(); ++e) {
    if (RuntimeClass* cls = classes_.dynamic_at(e)) LOADER_TRY(WriteClassObject(*cls));
  }
  return Status::Ok();
}

Status ClassDefiner::Prepare(RuntimeClass* cls) {
  if (cls->flags & kClassPrepared) return Status::Ok();
  if (cls->load_state() < 0 && !cls->is_array()) return Status::Ok();
  if (cls->is_array()) {
    const RuntimeClass* e = classes_.Innermost(cls);
    cls->flags |= kClassPrepared | (e->flags & kClassPublic);
    cls->size_or_state = e->load_state() < 0 ? e->load_state() : kArrayInstanceSize;
    // An array of a failed class fails with the element's error (the lookups hand it out).
    if (e->failed()) cls->error = e->error;
    return Status::Ok();
  }
  if (cls->flags & kClassPreparing) {
    cls->super_class = ObjectClass();
    cls->interfaces.clear();
    Fail(Linker::CircularSuperClass(cls->name), cls, "prepare");
    cls->flags &= ~(kClassPreparing | kClassPrepared);
    return Status::Ok();
  }
  cls->flags |= kClassPreparing;
  std::string saved_context = linker_.context_class();
  linker_.SetContext(cls->name, 0);
  Status status = PrepareLinks(cls);
  linker_.SetContext(saved_context, 0);
  if (status.ok()) return status;
  if (IsOutOfMemory(status)) return status;
  Fail(status, cls, "prepare");
  cls->flags &= ~(kClassPreparing | kClassPrepared);
  return Status::Ok();
}

Status ClassDefiner::PrepareLinks(RuntimeClass* cls) {
  ParsedClass& body = *cls->body;
  if (!body.has_super) return Status::Error("no superclass");
  if (!body.super_name.empty()) {
    RuntimeClass* super = nullptr;
    LOADER_TRY(linker_.FindClass(body.super_name, false, false, &super));
    cls->super_class = super->index;
    body.super_name.clear();
  }
  RuntimeClass* super = classes_.Get(cls->super_class);
  // The name is cleared once resolved, so a class file naming "" as its superclass (a name the
  // parser lets pass) arrives here with none: a class that is not found.
  if (super == nullptr) return linker_.ClassNotFound(body.super_name);
  LOADER_TRY(Prepare(super));
  linker_.SetContext(cls->name, 0);
  if (super->placeholder()) return linker_.ClassNotFound(super->name);
  if (super->failed()) return super->error;
  std::vector<ClassId> interfaces;
  for (const std::string& name : body.interface_names) {
    RuntimeClass* i = nullptr;
    LOADER_TRY(linker_.FindClass(name, false, false, &i));
    LOADER_TRY(Prepare(i));
    linker_.SetContext(cls->name, 0);
    if (i->failed()) return i->error;
    if (!i->placeholder()) interfaces.push_back(i->index);
  }
  body.interface_names.clear();
  cls->interfaces = std::move(interfaces);
  LOADER_TRY(StringFieldConstants(cls));
  return layout_.PrepareClass(cls);
}

Status ClassDefiner::Verify(RuntimeClass* cls) {
  if (cls->is_array() || (cls->flags & kClassVerified) || cls->load_state() < 0) return Status::Ok();
  cls->flags |= kClassVerified;
  RuntimeClass* super = classes_.Get(cls->super_class);
  if (super != nullptr) {
    LOADER_TRY(Verify(super));
    if (super->failed()) {
      Fail(super->error, cls, "verify");
      return Status::Ok();
    }
  }
  if (verifier_ == nullptr) return Status::Ok();
  Status status = verifier_->VerifyClass(*this, cls->index, *cls->body);
  linker_.ClearContext();
  if (IsOutOfMemory(status)) return status;
  if (!status.ok()) Fail(status, cls, "verify");
  return Status::Ok();
}

Status ClassDefiner::Translate(RuntimeClass* cls) {
  if ((cls->flags & kClassLinked) || cls->failed()) return Status::Ok();
  cls->flags |= kClassLinked;
  if (RuntimeClass* super = classes_.Get(cls->super_class)) LOADER_TRY(Translate(super));
  if (cls->is_array() || cls->load_state() < 0) return Status::Ok();
  for (ClassId i : cls->interfaces) LOADER_TRY(Translate(classes_.Get(i)));
  // The code words keep the chains of calls compiled before this class (see RuntimeClass).
  cls->method_code.resize(cls->method_count(), 0);
  if (translator_ != nullptr) {
    Status status = translator_->TranslateClass(*this, cls);
    if (status.kind() == ErrorKind::kCompilerOutOfMemory) return status;
    if (!status.ok()) {
      Fail(status, cls, "translate");
      if (status.kind() == ErrorKind::kOutOfMemoryError) cls->size_or_state = kLoadStateFailedOutOfMemory;
    }
  }
  Step(true);
  // The pool is not needed once the class is translated.
  cls->body->pool = ConstantPool();
  cls->resolved_classes.clear();
  return Status::Ok();
}

Status ClassDefiner::WriteClassObject(const RuntimeClass& cls) {
  ClassWriter& w = *config_.writer;
  auto address_of = [&](ClassId id) {
    const RuntimeClass* c = classes_.Get(id);
    return c != nullptr ? c->address : 0;
  };
  uint32_t a = cls.address;
  for (uint32_t offset = 0; offset < kLoaderClassObjectSize; offset += 4) w.WriteWord(a + offset, 0);
  w.WriteWord(a + offsetof(ClassObject, flags), cls.flags);
  ClassId super = cls.is_array() ? cls.component : cls.super_class;
  if (super != kNoClass) LOADER_TRY(w.WriteObjectWord(a + offsetof(ClassObject, super_class), address_of(super)));
  w.WriteWord(a + offsetof(ClassObject, instance_size), uint32_t(cls.size_or_state));
  w.WriteHalf(a + offsetof(ClassObject, depth), cls.depth);
  w.WriteHalf(a + offsetof(ClassObject, slot_count), cls.slot_count);
  if (cls.type_record != 0) {
    LOADER_TRY(w.WriteCodeAddressWord(a + offsetof(ClassObject, type_record), cls.type_record, CodeAddressKind::kUnitCode));
  }
  w.WriteHalf(a + offsetof(ClassObject, class_index), uint16_t(cls.index));
  const RuntimeEntries& entries = linker_.tables().entries;
  auto write_code = [&](uint32_t offset, uint32_t code) -> Status {
    if (code == 0) return Status::Ok();
    // The failure entries belong to the run-time image; anything else is this unit's code.
    bool image = code == entries.throw_error || code == entries.throw_no_class_def;
    return w.WriteCodeAddressWord(a + offset, code, image ? CodeAddressKind::kAbsolute : CodeAddressKind::kUnitCode);
  };
  LOADER_TRY(write_code(offsetof(ClassObject, default_ctor), cls.default_ctor));
  LOADER_TRY(write_code(offsetof(ClassObject, static_init), cls.static_init));
  return Status::Ok();
}

void ClassDefiner::ResetAll() {
  classes_.ResetDynamic();
  placed_.clear();
  linker_.ClearUnitOverrides();
  ++reset_count_;
  config_.symbols->method_names.ClearDynamic();
  config_.symbols->field_names.ClearDynamic();
  config_.symbols->signatures.ClearDynamic();
  linker_.ClearContext();
}

// --- ClassHierarchy

uint32_t ClassDefiner::Flags(ClassId id) const {
  const RuntimeClass* cls = classes_.Get(id);
  return cls != nullptr ? cls->flags : 0;
}

int32_t ClassDefiner::LoadState(ClassId id) const {
  const RuntimeClass* cls = classes_.Get(id);
  return cls != nullptr ? cls->load_state() : 0;
}

ClassId ClassDefiner::SuperClass(ClassId id) const {
  const RuntimeClass* cls = classes_.Get(id);
  if (cls == nullptr) return kNoClass;
  return cls->is_array() ? ObjectClass() : cls->super_class;
}

ClassId ClassDefiner::Component(ClassId id) const {
  const RuntimeClass* cls = classes_.Get(id);
  return cls != nullptr && cls->is_array() ? cls->component : kNoClass;
}

std::string ClassDefiner::Name(ClassId id) const {
  const RuntimeClass* cls = classes_.Get(id);
  return cls != nullptr ? cls->name : std::string();
}

ClassId ClassDefiner::ArrayClassOf(ClassId id) {
  const RuntimeClass* cls = classes_.Get(id);
  if (cls == nullptr) return kNoClass;
  RuntimeClass* array = nullptr;
  if (cls->is_primitive()) {
    // Their names are fixed: nothing to build (the verifier asks for them for every class).
    static constexpr std::string_view kPrimitiveArrays[] = {"[Z", "[C", "[F", "[D", "[B", "[S", "[I", "[J"};
    static_assert(kTypeBoolean == 4 && kTypeLong == 11);
    bool found = linker_.FindClass(kPrimitiveArrays[id - kTypeBoolean], false, false, &array).ok() && array != nullptr;
    return found ? array->index : kNoClass;
  }
  // Taken out of the member while in use, so that a lookup that came back here could not
  // change the name under it.
  std::string name = std::move(array_name_);
  name.assign(cls->is_array() ? "[" : "[L");
  name += cls->name;
  if (!cls->is_array()) name += ';';
  bool found = linker_.FindClass(name, false, false, &array).ok() && array != nullptr;
  array_name_ = std::move(name);
  return found ? array->index : kNoClass;
}

Status ClassDefiner::ResolveClassConstant(ClassId from, uint16_t index, ClassId* out) {
  *out = kNoClass;
  RuntimeClass* cls = nullptr;
  LOADER_TRY(resolver_.ResolveClass(classes_.Get(from), index, true, &cls));
  // Verification starts once every class of the batch is defined: a class only named by now is
  // absent, as one named in a signature is (the prepare pass failed it as missing). The
  // verifier takes it as the null type, and code that uses it fails only when it runs.
  if (cls->placeholder()) return linker_.ClassNotFound(cls->name);
  *out = cls->index;
  return Status::Ok();
}

Status ClassDefiner::ResolveField(ClassId from, uint16_t index, bool is_static, MemberRef* out) {
  FieldHandle f;
  LOADER_TRY(resolver_.ResolveField(classes_.Get(from), index, is_static, &f));
  *out = {f.cls->index, f.info().flags, f.info().name, uint16_t(f.info().type)};
  return Status::Ok();
}

Status ClassDefiner::ResolveMethod(ClassId from, uint16_t index, uint32_t kind, MemberRef* out) {
  ResolvedMethod m;
  LOADER_TRY(resolver_.ResolveMethod(classes_.Get(from), index, kind, &m));
  if (m.substitute()) return m.error;
  *out = {m.declaring_class, m.flags, m.name, m.signature};
  return Status::Ok();
}

bool ClassDefiner::SamePackage(ClassId a, ClassId b) const {
  const RuntimeClass* x = classes_.Get(a);
  const RuntimeClass* y = classes_.Get(b);
  return x != nullptr && y != nullptr && lookup_.SamePackage(*x, *y);
}

void ClassDefiner::SetContext(ClassId id, uint16_t method_name) {
  const RuntimeClass* cls = classes_.Get(id);
  linker_.SetContext(cls != nullptr ? cls->name : std::string(), method_name);
}

}  // namespace mivo::loader
