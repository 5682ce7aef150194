#include "compiler/driver/class_environment.h"

#include <cstring>
#include <type_traits>

namespace mivo::compiler {

namespace {

constexpr int kInvokeVirtualOp = 0xB6;
constexpr int kInvokeSpecialOp = 0xB7;
constexpr int kInvokeStaticOp = 0xB8;
constexpr int kInvokeInterfaceOp = 0xB9;
constexpr int kGetStaticOp = 0xB2;
constexpr int kPutStaticOp = 0xB3;
constexpr int kPutFieldOp = 0xB5;
constexpr int kNewOp = 0xBB;
constexpr int kNewArrayOp = 0xBC;
constexpr int kANewArrayOp = 0xBD;

constexpr uint16_t kNoArgumentsVoid = 0xF00D;    // the packed signature ()V
constexpr uint16_t kNoArgumentsObject = 0xF0E0;  // ()Ljava.lang.Object;

uint32_t InvokeKind(int opcode) {
  switch (opcode) {
    case kInvokeSpecialOp: return loader::kInvokeSpecial;
    case kInvokeStaticOp: return loader::kInvokeStatic;
    case kInvokeInterfaceOp: return loader::kInvokeInterface;
    default: return loader::kInvokeVirtual;
  }
}

}  // namespace

int SlotTypeOfElement(int32_t element) {
  switch (element) {
    case mivo::kTypeFloat: return kSlotFloat;
    case mivo::kTypeDouble: return kSlotDouble;
    case mivo::kTypeLong: return kSlotLong;
    case mivo::kTypeBoolean: case mivo::kTypeByte: case mivo::kTypeChar: case mivo::kTypeShort:
    case mivo::kTypeInt:
      return kSlotInt;
    default: return kSlotReference;
  }
}

namespace {

// Walks a method signature: hands each argument's slot type to `argument` and answers the
// result's (0: void). The codec gives the result as the last element, so each element is
// handed on only once the next one shows it was not the last.
template <typename ArgumentFn>
int WalkSignature(loader::SignatureCodec& codec, uint16_t signature, ArgumentFn argument) {
  codec.Begin(signature);
  bool held = false;
  int32_t last = 0, e;
  while ((e = codec.Next()) != loader::kSignatureElementEnd && e != loader::kSignatureElementVoid) {
    if (held) argument(SlotTypeOfElement(last));
    last = e;
    held = true;
  }
  if (!held) return 0;
  if (e == loader::kSignatureElementEnd) return SlotTypeOfElement(last);
  argument(SlotTypeOfElement(last));
  return 0;
}

}  // namespace

void MethodShape(loader::SignatureCodec& codec, uint16_t signature, std::vector<int>* args, int* result) {
  *result = WalkSignature(codec, signature, [args](int type) {
    args->push_back(type);
    if (type == kSlotLong) args->push_back(kSlotLongHigh);
    if (type == kSlotDouble) args->push_back(kSlotDoubleHigh);
  });
}

Status FromLoaderFailure(const loader::Status& status) {
  switch (status.kind()) {
    case loader::ErrorKind::kNone: return Status::Ok();
    case loader::ErrorKind::kCompilerOutOfMemory: return Status::CompilerOutOfMemory(status.message());
    case loader::ErrorKind::kOutOfMemoryError: return Status::CompilerOutOfMemory("OutOfMemoryError");
    default: return Status::Error(status.message());
  }
}

ClassEnvironment::ClassEnvironment(loader::ClassDefiner* definer)
    : definer_(definer),
      inline_bodies_(definer, this),
      no_class_def_word_(definer->linker().tables().entries.throw_no_class_def),
      error_word_(definer->linker().tables().entries.throw_error) {
  if (!definer->linker().tables().method_names->Intern("<clinit>", true, &clinit_name_).ok()) clinit_name_ = 0;
  inline_bodies_.set_object_array_fields(&object_array_fields_);
}

bool ClassEnvironment::InUnit(const loader::RuntimeClass& cls) const {
  return definer_->linker().image_mode() ? cls.image && !cls.is_primitive() : cls.runtime_made();
}

uint32_t* ClassEnvironment::InitCheckFor(loader::RuntimeClass* cls) const {
  // A writer that stores code for a later run cannot rely on initialisation done in this one.
  uint32_t done = kClassInitByStartup;
  bool deferred = class_ != nullptr ? deferred_ : definer_->writer()->IsDeferred();
  if (!deferred) done |= kClassInitialized;
  loader::MemberLookup& lookup = definer_->lookup();
  for (loader::RuntimeClass* c = cls; c != nullptr; c = lookup.SuperOf(c)) {
    if (c->flags & done) return nullptr;
    loader::MethodHandle m = lookup.FindDeclaredMethod(c, clinit_name_, kNoArgumentsVoid);
    if (!m) continue;
    // Code of the class itself or of a subclass runs only once the class is initialised;
    // implementing an interface does not initialise it.
    if (class_ != nullptr && !c->is_interface() && definer_->classes().IsAssignableFrom(c->index, class_->index)) {
      return nullptr;
    }
    return &c->method_code[m.i];
  }
  return nullptr;
}

Status ClassEnvironment::ResolveCall(int opcode, uint16_t index, Callee* out) {
  if (class_ == nullptr) return LinkCall(opcode, index, out);
  if (call_at_.empty()) call_at_.assign(class_->body->pool.count(), 0);
  if (index >= call_at_.size()) return LinkCall(opcode, index, out);
  uint16_t& at = call_at_[index];
  if (at != 0 && calls_[at - 1u].opcode == opcode) {
    *out = calls_[at - 1u].callee;
    return Status::Ok();
  }
  COMPILER_TRY(LinkCall(opcode, index, out));
  if (at == 0 && out->failure.empty() && calls_.size() < UINT16_MAX) {
    calls_.push_back({opcode, *out});
    at = static_cast<uint16_t>(calls_.size());
  }
  return Status::Ok();
}

Status ClassEnvironment::LinkCall(int opcode, uint16_t index, Callee* out) {
  loader::ResolvedMethod m;
  COMPILER_TRY(FromLoader(definer_->resolver().ResolveMethod(class_, index, InvokeKind(opcode), &m)));
  bool is_static = (m.flags & kMethodStatic) != 0;
  const int* shape = ShapeOf(m.signature);
  out->return_type = shape[0];
  out->arg_words = shape[1] + (is_static ? 0 : 1);
  out->flags = m.flags;
  out->constructor = (m.flags & kMethodConstructor) != 0;
  if (m.substitute()) {
    // The call links to the failure entry and throws only when it runs.
    out->code_word = m.code == no_class_def_word_ ? &no_class_def_word_ : &error_word_;
    out->in_unit = false;
    out->failure = m.error.message();
    out->failure_no_class_def = m.code == no_class_def_word_;
    return Status::Ok();
  }
  loader::RuntimeClass* owner = m.method.cls;
  out->code_word = &owner->method_code[m.method.i];
  // Class.newInstance() becomes its checking form where the class library has one.
  if (opcode == kInvokeVirtualOp && owner->index == definer_->ClassClass() &&
      definer_->linker().MethodName(m.name) == "newInstance" && m.signature == kNoArgumentsObject &&
      ClassMethod("newInstanceChecked", "(Ljava.lang.Class;)Ljava.lang.Object;")) {
    out->class_new_instance = true;
  }
  out->in_unit = InUnit(*owner);
  if (opcode == kInvokeStaticOp) out->init_check = InitCheckFor(owner);
  bool may_dispatch = (opcode == kInvokeVirtualOp || opcode == kInvokeInterfaceOp) && m.slot != kNoVirtualSlot &&
                      !(m.flags & kMethodFinal) && !(owner->flags & kClassFinal);
  // The classes compiled together know their own overriders (the layout marks what they
  // override): a suite is closed over the image, the image build over its classes. Only a
  // method of the image that a suite may override later is dispatched for that reason.
  bool dispatched = !out->in_unit || (m.flags & kMethodDispatched) ||
                    (definer_->linker().image_mode() && ApplicationsMayOverride(*owner, m.flags));
  bool closed = false;  // direct for want of overriders, with any receiver of the unit's
  if (may_dispatch && dispatched && !out->in_unit && ClosedOverImageLeaf(*owner, m.method.i, *out)) {
    dispatched = false;
    closed = true;
  }
  if (may_dispatch && dispatched) {
    out->slot_offset = kTypeRecordFirstSlotOffset + 4 * int32_t(m.slot);
    if (owner->is_interface()) {
      out->interface_class = owner->address;
      SoleImplementation(owner, m.name, m.signature, out);
    } else {
      // A receiver of exactly the class the call names runs this method, whatever its subclasses
      // do (the named class declares it or inherits it): a small synchronized one stands in for
      // the call behind a test of that class. The declaring class would be the wrong one to test
      // where the call names a subclass (Stack's addElement): no receiver of the call has it.
      const loader::RuntimeClass* named = definer_->classes().Get(m.named_class);
      const InlineBody* body =
          named != nullptr && !(named->flags & kClassAbstract) ? BodyOfCallee(owner, m.method.i, out) : nullptr;
      if (body != nullptr && body->locked) {
        out->inline_body = body;
        out->inline_class = named->address;
        // The image's classes are all the image's code writes fields of.
        out->receiver_arrays_exact = named->image;
      }
    }
  } else if (!out->class_new_instance) {
    // The call reaches this one method: a small one may stand in for it.
    out->inline_body = BodyOfCallee(owner, m.method.i, out);
    out->receiver_arrays_exact = closed && out->inline_body != nullptr && !UnitMayNarrowArrays(*owner);
  }
  return Status::Ok();
}

bool ClassEnvironment::UnitMayNarrowArrays(const loader::RuntimeClass& owner) {
  for (const auto& known : unit_subclasses_) {
    if (known.first == owner.index) return known.second;
  }
  loader::ClassTable& classes = definer_->classes();
  const loader::RuntimeClass* object_array = classes.Lookup("[Ljava.lang.Object;", true);
  bool found = object_array == nullptr;
  for (size_t e = 0; e < classes.dynamic_count() && !found; ++e) {
    const loader::RuntimeClass* c = classes.dynamic_at(e);
    if (c == nullptr || c == &owner || c->is_array() || !classes.IsAssignableFrom(owner.index, c->index)) continue;
    // A subclass whose pool names no Object[] field stores into none (the -jar launcher's bridge
    // extends Vector). One translated already has no pool left to tell: it counts.
    const loader::ConstantPool* pool = c->body != nullptr ? &c->body->pool : nullptr;
    found = pool == nullptr || pool->count() == 0;
    for (uint32_t i = 1; pool != nullptr && i < pool->count() && !found; ++i) {
      found = pool->tag(i) == loader::kConstantFieldref &&
              uint16_t(pool->word(pool->word(i) & 0xFFFF)) == uint16_t(object_array->index);
    }
  }
  unit_subclasses_.emplace_back(owner.index, found);
  return found;
}

// A unit is closed: its receivers are of its own classes or the image's, so an image method that
// no class of either overrides is the one every receiver runs. The image's table of leaves says
// which of its leaves no image class overrides; the unit's layout noted what its classes do.
// Asked for leaves alone: the table knows no other method.
bool ClassEnvironment::ClosedOverImageLeaf(const loader::RuntimeClass& owner, size_t k, const Callee& call) {
  // The table's bodies of methods that may be dispatched are synchronized ones: the others are
  // not looked up.
  if (!(call.flags & kMethodSynchronized) || library_leaves_ == nullptr || !owner.image ||
      definer_->linker().image_mode()) {
    return false;
  }
  const uint32_t code = *call.code_word;
  return library_leaves_->Find(code, call.arg_words) != nullptr && library_leaves_->NoImageOverrider(code) &&
         !definer_->linker().UnitOverrides(owner.index, k);
}

// A method's body as a call of it may take it: of the unit, or of the image, from outside it, as
// the image wrote it.
const InlineBody* ClassEnvironment::BodyOfCallee(loader::RuntimeClass* owner, size_t k, const Callee* call) {
  if (call->in_unit) return inline_bodies_.Find(owner, k);
  if (library_leaves_ != nullptr && owner->image) return library_leaves_->Find(*call->code_word, call->arg_words);
  return nullptr;
}

Status ClassEnvironment::LinkCallIn(loader::RuntimeClass* cls, int opcode, uint16_t index, Callee* out) {
  loader::RuntimeClass* const current = class_;
  class_ = cls;  // LinkCall links from class_'s pool and keeps nothing by index
  Status status = LinkCall(opcode, index, out);
  class_ = current;
  return status;
}

Status ClassEnvironment::NewClassIn(loader::RuntimeClass* cls, uint16_t index, uint32_t* address,
                                    uint32_t** init_check) {
  loader::RuntimeClass* made = nullptr;
  COMPILER_TRY(FromLoader(definer_->resolver().ResolveClass(cls, index, false, &made)));
  if (InUnit(*made)) made->flags |= kClassInstantiable;  // as ClassOperand marks a new's class
  *address = made->address;
  *init_check = InitCheckFor(made);
  return Status::Ok();
}

bool ClassEnvironment::RawCharLoadIn(loader::RuntimeClass* cls, uint16_t index) {
  loader::ResolvedMethod m;
  if (!definer_->resolver().ResolveMethod(cls, index, InvokeKind(kInvokeStaticOp), &m).ok() || m.substitute()) {
    return false;
  }
  return m.method.cls->name == "com.mivo.vm.RawMemory" && definer_->linker().MethodName(m.name) == "loadChar";
}

// A suite sees the public and protected methods of the image's public classes (the image build
// narrows that further to the system packages), and only what it sees it can override.
bool ClassEnvironment::ApplicationsMayOverride(const loader::RuntimeClass& owner, uint32_t method_flags) {
  return owner.body != nullptr && (owner.body->flags & kClassPublic) && (method_flags & (kMethodPublic | kMethodProtected));
}

// The classes that may implement an interface are all known where the interface belongs to the
// compilation: the image's classes while the image is built, the unit's for an interface of the
// unit. An interface of the image seen from a unit may have implementors the unit cannot see
// (image classes not read yet), so it gets no guess.
void ClassEnvironment::SoleImplementation(loader::RuntimeClass* iface, uint16_t name, uint16_t signature,
                                          Callee* out) {
  loader::ClassTable& classes = definer_->classes();
  const bool image_mode = definer_->linker().image_mode();
  if (!image_mode && !iface->runtime_made()) return;
  const size_t count = image_mode ? classes.image_count() : classes.dynamic_count();
  loader::RuntimeClass* sole = nullptr;
  for (size_t k = 0; k < count; ++k) {
    loader::RuntimeClass* c = image_mode ? classes.image_at(k) : classes.dynamic_at(k);
    // Only a class that will get a type record has instances: interfaces, abstract classes,
    // classes without a constructor others may call and classes that failed have none.
    if (c == nullptr || c->is_array() || c->placeholder() || c->failed() ||
        (c->flags & (kClassInstantiable | kClassInterface | kClassAbstract)) != kClassInstantiable ||
        !classes.IsAssignableFrom(iface->index, c->index)) {
      continue;
    }
    if (sole != nullptr) return;
    sole = c;
  }
  if (sole == nullptr) return;
  loader::MethodHandle found = definer_->lookup().FindMethod(sole, name, signature);
  if (!found || found.cls->is_interface()) return;
  const uint32_t flags = found.info().flags;
  if (!(flags & kMethodPublic) || (flags & (kMethodStatic | kMethodAbstract))) return;
  out->sole_class = sole->address;
  out->sole_code_word = &found.cls->method_code[found.i];
}

const int* ClassEnvironment::ShapeOf(uint16_t signature) {
  if (const uint32_t* known = shape_at_.Find(signature)) return &shapes_[*known];
  const uint32_t at = static_cast<uint32_t>(shapes_.size());
  shape_at_.Insert(signature, at);
  shapes_.resize(shapes_.size() + 2);
  int result = 0;
  MethodShape(definer_->codec(), signature, &shapes_, &result);
  shapes_[at] = result;
  shapes_[at + 1] = static_cast<int>(shapes_.size() - at - 2);
  return &shapes_[at];
}

void ClassEnvironment::Shape(uint16_t signature, std::vector<int>* args, int* result) {
  const int* shape = ShapeOf(signature);
  *result = shape[0];
  for (int k = 0; k < shape[1]; ++k) args->push_back(shape[2 + k]);
}

Status ClassEnvironment::LoadableConstant(uint16_t index, PoolConstant* out) {
  const loader::ConstantPool& pool = class_->body->pool;
  switch (pool.tag(index)) {
    case loader::kConstantInteger: *out = {kSlotInt, pool.word(index), 0}; return Status::Ok();
    case loader::kConstantFloat: *out = {kSlotFloat, pool.word(index), 0}; return Status::Ok();
    case loader::kConstantLong: *out = {kSlotLong, pool.word(index + 1), pool.word(index)}; return Status::Ok();
    case loader::kConstantDouble: *out = {kSlotDouble, pool.word(index + 1), pool.word(index)}; return Status::Ok();
    case loader::kConstantString: {
      loader::StringConstants* strings = definer_->string_constants();
      if (strings == nullptr) return Status::Error("no String objects for constants");
      *out = {kSlotReference, 0, 0};
      return FromLoader(strings->StringConstant(pool.StringConstant(index), &out->low));
    }
    case loader::kConstantClass: {
      loader::RuntimeClass* cls = nullptr;
      COMPILER_TRY(ResolvedClass(index, &cls));
      *out = {kSlotReference, cls->address, 0};
      return Status::Ok();
    }
    default: return Status::Error("not a loadable constant");
  }
}

std::string ClassEnvironment::Descriptor(uint16_t signature) { return definer_->linker().Descriptor(signature); }

Status ClassEnvironment::MessageString(const std::string& text, uint32_t* out) {
  loader::StringConstants* strings = definer_->string_constants();
  if (strings == nullptr) return Status::Error("no String objects for messages");
  return FromLoader(strings->StringConstant(std::u16string(text.begin(), text.end()), out));
}

Status ClassEnvironment::ResolveField(int opcode, uint16_t index, FieldAccess* out) {
  bool is_static = opcode == kGetStaticOp || opcode == kPutStaticOp;
  bool put = opcode == kPutStaticOp || opcode == kPutFieldOp;
  bool final_elsewhere = false;
  if (class_ == nullptr) return LinkField(is_static, put, index, out, &final_elsewhere);
  if (field_at_.empty()) field_at_.assign(class_->body->pool.count(), 0);
  if (index >= field_at_.size()) return LinkField(is_static, put, index, out, &final_elsewhere);
  uint16_t& at = field_at_[index];
  if (at != 0) {
    const LinkedField& linked = fields_[at - 1u];
    if (linked.is_static == is_static && !(put && linked.final_elsewhere)) {
      // The whole record, padding included: the assignment leaves the tail padding out, and a
      // copy of that odd size is a library call on the target.
      static_assert(std::is_trivially_copyable_v<FieldAccess>);
      std::memcpy(out, &linked.access, sizeof(FieldAccess));
      return Status::Ok();
    }
    return LinkField(is_static, put, index, out, &final_elsewhere);
  }
  COMPILER_TRY(LinkField(is_static, put, index, out, &final_elsewhere));
  if (fields_.size() < UINT16_MAX) {
    fields_.push_back({is_static, final_elsewhere, *out});
    at = static_cast<uint16_t>(fields_.size());
  }
  return Status::Ok();
}

Status ClassEnvironment::LinkField(bool is_static, bool put, uint16_t index, FieldAccess* out, bool* final_elsewhere) {
  loader::FieldHandle f;
  COMPILER_TRY(FromLoader(definer_->resolver().ResolveField(class_, index, is_static, &f)));
  const loader::FieldInfo& info = f.info();
  *final_elsewhere = (info.flags & kFieldFinal) && f.cls != class_;
  if (put && *final_elsewhere) {
    return FromLoader(definer_->linker().IncompatibleClassChange(f.cls->name));
  }
  bool primitive = info.type >= mivo::kTypeBoolean && info.type <= mivo::kTypeLong;
  out->type = primitive ? info.type : kSlotReference;
  if (!is_static) {
    out->offset = f.cls->field_storage[f.i];
    return Status::Ok();
  }
  if (info.flags & kFieldConstant) {
    // Reading a constant does not initialise its class.
    if (!primitive && definer_->string_constants() == nullptr) return Status::Error("no String objects for constants");
    out->constant = true;
    bool wide = info.type == mivo::kTypeLong || info.type == mivo::kTypeDouble;
    out->value_low = wide ? info.value_low : info.value;
    out->value_high = wide ? info.value : 0;
    out->object_constant = !primitive && InUnit(*f.cls);
    return Status::Ok();
  }
  out->init_check = InitCheckFor(f.cls);
  out->address = f.cls->field_storage[f.i];
  return Status::Ok();
}

Status ClassEnvironment::FieldFailure(int opcode, uint16_t index, LinkFailure* out) {
  // The image's classes are built together: a field that does not link there is a fault of the
  // build, which fails the method with its warning (refused by --strict). A suite meets classes
  // the device lacks: only the access throws, when it runs.
  if (class_ == nullptr || definer_->linker().image_mode()) return Status::Error("no field failures");
  const loader::ConstantPool& pool = class_->body->pool;
  if (pool.tag(index) != loader::kConstantFieldref) return Status::Error("not a field");
  int type = loader::PoolResolver::NatType(pool, pool.word(index) & 0xFFFF);
  out->field_type = type >= mivo::kTypeBoolean && type <= mivo::kTypeLong ? type : kSlotReference;
  bool is_static = opcode == kGetStaticOp || opcode == kPutStaticOp;
  loader::FieldHandle f;
  loader::Status status = definer_->resolver().ResolveField(class_, index, is_static, &f);
  if (status.ok()) {
    // It resolves: the failure was a put to a final field of another class.
    status = definer_->linker().IncompatibleClassChange(f.cls->name);
  }
  Status converted = FromLoader(status);
  if (converted.fault() != Fault::kError) return converted;  // out of memory stops the compilation
  out->message = status.message();
  out->no_class_def = status.kind() == loader::ErrorKind::kNoClassDefFoundError;
  return Status::Ok();
}

Status ClassEnvironment::ResolvedClass(uint16_t index, loader::RuntimeClass** out) const {
  if (class_ == nullptr) return FromLoader(definer_->resolver().ResolveClass(class_, index, false, out));
  if (class_at_.empty()) class_at_.assign(class_->body->pool.count(), nullptr);
  if (index >= class_at_.size()) return FromLoader(definer_->resolver().ResolveClass(class_, index, false, out));
  loader::RuntimeClass*& known = class_at_[index];
  if (known == nullptr) {
    COMPILER_TRY(FromLoader(definer_->resolver().ResolveClass(class_, index, false, out)));
    known = *out;
    return Status::Ok();
  }
  *out = known;
  return Status::Ok();
}

Status ClassEnvironment::ClassOperand(int opcode, uint16_t operand, uint32_t* out) {
  loader::RuntimeClass* cls = nullptr;
  loader::PoolResolver& resolver = definer_->resolver();
  if (opcode == kNewArrayOp) {
    COMPILER_TRY(FromLoader(resolver.PrimitiveArrayClass(operand, &cls)));
  } else if (opcode == kANewArrayOp) {
    COMPILER_TRY(FromLoader(resolver.ArrayClassOf(class_, operand, &cls)));
  } else {
    COMPILER_TRY(ResolvedClass(operand, &cls));
  }
  // Compiled code makes instances of this class: it needs a type record.
  if (opcode == kNewOp && InUnit(*cls)) cls->flags |= kClassInstantiable;
  *out = cls->address;
  return Status::Ok();
}

bool ClassEnvironment::ExactClass(uint16_t index) {
  loader::RuntimeClass* cls = nullptr;
  return ResolvedClass(index, &cls).ok() && WithoutSubclasses(*cls);
}

// A final class has no subclass, and an array's class only the arrays of its component's
// subclasses. A suite's unit is closed (as for ClosedOverImageLeaf): a class of the unit that no
// class of the unit extends has none, while the image stays open to the suites compiled later.
bool ClassEnvironment::WithoutSubclasses(const loader::RuntimeClass& cls) {
  if (cls.is_interface()) return false;
  if (cls.is_array()) {
    const loader::RuntimeClass* component = definer_->classes().Get(cls.component);
    return component != nullptr && (component->is_primitive() || WithoutSubclasses(*component));
  }
  if (cls.flags & kClassFinal) return true;
  if (definer_->linker().image_mode() || !cls.runtime_made()) return false;
  if (leaf_classes_reset_ != definer_->reset_count()) {  // another pass's classes: its answers are not these
    leaf_classes_.clear();
    leaf_classes_reset_ = definer_->reset_count();
  }
  for (const auto& known : leaf_classes_) {
    if (known.first == cls.index) return known.second;
  }
  loader::ClassTable& classes = definer_->classes();
  bool leaf = true;
  for (size_t e = 0; e < classes.dynamic_count() && leaf; ++e) {
    const loader::RuntimeClass* c = classes.dynamic_at(e);
    // A class not defined yet cannot tell its superclass: it counts.
    leaf = c == nullptr || c == &cls || c->is_array() ||
           (!c->placeholder() && !classes.IsAssignableFrom(cls.index, c->index));
  }
  leaf_classes_.emplace_back(cls.index, leaf);
  return leaf;
}

uint32_t* ClassEnvironment::NewInitCheck(uint16_t index) {
  loader::RuntimeClass* cls = nullptr;
  if (!ResolvedClass(index, &cls).ok()) return nullptr;
  return InitCheckFor(cls);
}

Status ClassEnvironment::CatchClass(uint16_t index, uint32_t* out) {
  loader::RuntimeClass* cls = nullptr;
  Status resolved = ResolvedClass(index, &cls);
  // A suite's handler of a class missing or failed on this device (a vendor's exception): a throw
  // reaching it raises NoClassDefFoundError with this message, as the JVM resolves a catch class
  // only then. Without message Strings it catches nothing. In the image such a class is a fault
  // of the build, which fails the method.
  if (resolved.fault() == Fault::kError && !definer_->linker().image_mode()) {
    *out = 0;
    Status made = MessageString(resolved.message(), out);
    return made.fault() == Fault::kError ? Status::Ok() : made;
  }
  COMPILER_TRY(resolved);
  *out = cls->address;
  return Status::Ok();
}

void ClassEnvironment::SetStaticInitialiserEntry(uint32_t owner, uint32_t entry) {
  if (class_ != nullptr && class_->address == owner) class_->static_init = entry;
}

loader::MethodHandle ClassEnvironment::ClassMethod(const char* name, const char* descriptor) const {
  loader::RuntimeClass* cls = definer_->classes().Get(definer_->ClassClass());
  uint16_t name_id = 0, signature = 0;
  loader::Linker& linker = definer_->linker();
  if (cls == nullptr || !linker.tables().method_names->Intern(name, false, &name_id).ok() || name_id == 0 ||
      !definer_->codec().Encode(descriptor, &signature).ok()) {
    return {};
  }
  return definer_->lookup().FindDeclaredMethod(cls, name_id, signature);
}

Status ClassEnvironment::NewInstanceChecked(Callee* out) {
  loader::MethodHandle m = ClassMethod("newInstanceChecked", "(Ljava.lang.Class;)Ljava.lang.Object;");
  if (!m) return Status::Error("no java.lang.Class.newInstanceChecked");
  const loader::MethodInfo& info = m.info();
  Callee callee;
  callee.flags = info.flags;
  callee.arg_words = 2;
  callee.return_type = kSlotReference;
  callee.code_word = &m.cls->method_code[m.i];
  callee.in_unit = InUnit(*m.cls);
  *out = callee;
  // Compiled code of this class may make instances of any class, its own included.
  if (class_ != nullptr) class_->flags |= kClassInstantiable;
  return Status::Ok();
}

Status ClassEnvironment::StaticConstants(uint32_t owner, std::vector<StaticConstant>* out) {
  out->clear();
  if (class_ == nullptr || class_->address != owner) return Status::Ok();
  for (size_t k = 0; k < class_->field_count(); ++k) {
    const loader::FieldInfo& f = class_->body->fields[k];
    // Final constants have no storage: every read is the constant itself.
    if (!(f.flags & kFieldInitialisedValue)) continue;
    StaticConstant c;
    bool primitive = f.type >= mivo::kTypeBoolean && f.type <= mivo::kTypeLong;
    c.field.type = primitive ? f.type : kSlotReference;
    c.field.address = class_->field_storage[k];
    switch (f.type) {
      case mivo::kTypeLong: c.value = {kSlotLong, f.value_low, f.value}; break;
      case mivo::kTypeDouble: c.value = {kSlotDouble, f.value_low, f.value}; break;
      case mivo::kTypeFloat: c.value = {kSlotFloat, f.value, 0}; break;
      default:
        if (!primitive && definer_->string_constants() == nullptr) return Status::Error("no String objects for constants");
        c.value = {primitive ? kSlotInt : kSlotReference, f.value, 0};
    }
    out->push_back(c);
  }
  return Status::Ok();
}

}  // namespace mivo::compiler
