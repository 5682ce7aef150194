#include "loader/definer/linker.h"

namespace mivo::loader {

Status Linker::FindClass(std::string_view name, bool system, bool create, RuntimeClass** out) {
  ClassTable& classes = *t_.classes;
  RuntimeClass* cls = classes.Lookup(name, system);
  if (cls != nullptr) {
    if (cls->failed()) {
      if (system) return Status::NoClassDefFound("");
      // A failed class always answers with an error, never with success and no class.
      return cls->error.ok() ? ClassNotFound(name) : cls->error;
    }
    if (system && !IsLinked(*cls)) cls = nullptr;
  }
  if (cls == nullptr && !name.empty() && name[0] == '[') {
    LOADER_TRY(ArrayClass(name, system, create, &cls));
  } else if (cls == nullptr && create) {
    if (image_mode_) return ClassNotFound(name);
    LOADER_TRY(classes.RegisterDynamic(std::string(name), &cls));
  }
  *out = cls;
  if (cls == nullptr && !system) return ClassNotFound(name);
  return Status::Ok();
}

Status Linker::ArrayClass(std::string_view name, bool system, bool create, RuntimeClass** out) {
  *out = nullptr;
  if (name.size() <= 1) return Status::Ok();
  RuntimeClass* element = nullptr;
  switch (name[1]) {
    case 'Z': element = t_.classes->Primitive(kTypeBoolean); break;
    case 'B': element = t_.classes->Primitive(kTypeByte); break;
    case 'S': element = t_.classes->Primitive(kTypeShort); break;
    case 'C': element = t_.classes->Primitive(kTypeChar); break;
    case 'I': element = t_.classes->Primitive(kTypeInt); break;
    case 'J': element = t_.classes->Primitive(kTypeLong); break;
    case 'F': element = t_.classes->Primitive(kTypeFloat); break;
    case 'D': element = t_.classes->Primitive(kTypeDouble); break;
    case 'L':
      if (name.size() < 4) return ClassFormatError();
      LOADER_TRY(FindClass(name.substr(2, name.size() - 3), system, create, &element));
      break;
    case '[': LOADER_TRY(FindClass(name.substr(1), system, create, &element)); break;
    default: return ClassFormatError();
  }
  if (element == nullptr) return Status::Ok();
  // A primitive descriptor may only be the whole rest of the name ("[I", never "[Ix").
  if (element->is_primitive() && name.size() != 2) return ClassFormatError();
  RuntimeClass* cls = nullptr;
  if (image_mode_) {
    cls = t_.classes->AddImageClass(std::string(name));
    cls->component = element->index;
    cls->depth = 1;
    cls->size_or_state = kArrayInstanceSize;
    cls->flags = kImageArrayClassFlags | kClassVisible | (element->flags & kClassPublic);
    if (image_class_hook_) LOADER_TRY(image_class_hook_(cls));
    *out = cls;
    return Status::Ok();
  }
  LOADER_TRY(t_.classes->RegisterDynamic(std::string(name), &cls));
  cls->component = element->index;
  cls->depth = 1;
  cls->size_or_state = element->placeholder() ? kLoadStateNotLoaded : kArrayInstanceSize;
  cls->flags = kRuntimeArrayClassFlags | (element->flags & kClassPublic);
  *out = cls;
  return Status::Ok();
}

Status Linker::FindClass(std::string_view name, int32_t* index) {
  RuntimeClass* cls = nullptr;
  LOADER_TRY(FindClass(name, false, true, &cls));
  *index = cls->index;
  return Status::Ok();
}

bool Linker::ClassName(int32_t index, std::string* name) const {
  const RuntimeClass* cls = t_.classes->Get(index);
  if (cls == nullptr) return false;
  *name = cls->name;
  return true;
}

std::string Linker::ContextText() const {
  if (context_class_.empty()) return {};
  std::string text = " (used in " + context_class_;
  if (context_method_ != 0) text += "." + MethodName(context_method_);
  return text + ")";
}

std::string Linker::MethodName(uint16_t id) const {
  std::string s;
  t_.method_names->GetBytes(id, &s);
  return s;
}

bool Linker::IsConstructorName(uint16_t id) const {
  uint16_t init = image_init_name_;
  if (init == 0) {
    // Without create the lookup cannot fail; a table without the name gives 0, which no id is.
    (void)t_.method_names->Intern("<init>", false, &init);
    // An id of the image part never changes; one of the run-time part may, after ClearDynamic.
    if (!(init & kRuntimeSymbolFlag)) image_init_name_ = init;
  }
  return id != 0 && id == init;
}

std::string Linker::FieldName(uint16_t id) const {
  std::string s;
  t_.field_names->GetBytes(id, &s);
  return s;
}

std::string Linker::Descriptor(uint16_t signature) const {
  std::string s;
  t_.codec->Decode(signature, &s);
  return s;
}

std::string Linker::Member(std::string_view class_name, const std::string& member) const {
  return std::string(class_name) + "." + member;
}

Status Linker::ClassFormatError() const { return Status::ClassFormatError(context_class_); }

Status Linker::ClassNotFound(std::string_view name) const {
  return Status::NoClassDefFound("class not found: " + std::string(name) + ContextText());
}

Status Linker::IncompatibleClassChange(std::string_view name) const {
  return Status::Error("incompatible class change in " + std::string(name) + ContextText());
}

Status Linker::CircularSuperClass(std::string_view name) {
  return Status::Error("circular super class: " + std::string(name));
}

Status Linker::FieldNotFound(std::string_view class_name, uint16_t field_name) const {
  return Status::Error("field not found: " + Member(class_name, FieldName(field_name)) + ContextText());
}

Status Linker::MethodNotFound(std::string_view class_name, uint16_t method_name, uint16_t signature) const {
  return Status::Error("method not found: " + Member(class_name, MethodName(method_name)) +
                       Descriptor(signature) + ContextText());
}

Status Linker::AbstractMethodCalled(std::string_view class_name, uint16_t method_name,
                                    uint16_t signature) const {
  return Status::Error("abstract method called: " + Member(class_name, MethodName(method_name)) +
                       Descriptor(signature) + ContextText());
}

Status Linker::VerifyError(int code) const {
  return Status::NoClassDefFound("verify error " + std::to_string(code) + " in " + context_class_);
}

}  // namespace mivo::loader
