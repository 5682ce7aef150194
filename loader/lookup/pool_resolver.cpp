#include "loader/lookup/pool_resolver.h"

#include <string>

namespace mivo::loader {

Status PoolResolver::NotAccessible(const RuntimeClass& member_class) const {
  return linker_->IncompatibleClassChange(member_class.name);
}

Status PoolResolver::ResolveClassOtherwise(RuntimeClass* from, uint32_t index, bool optional, RuntimeClass** out) {
  const ConstantPool& pool = from->body->pool;
  if (pool.tag(index) != kConstantClass) return linker_->ClassFormatError();
  if (from->resolved_classes.size() < pool.count()) from->resolved_classes.resize(pool.count());
  ClassId& cached = from->resolved_classes[index];
  RuntimeClass* cls = cached != 0 ? linker_->tables().classes->Get(cached) : nullptr;
  if (cls == nullptr) {
    LOADER_TRY(linker_->FindClass(pool.ClassName(index), false, true, &cls));
    if (cls->load_state() >= 0) {
      LOADER_TRY(CheckAccess(*from, *cls, (cls->flags & kClassAccessMask) & ~uint32_t(kMethodPrivate)));
      cached = cls->index;
    }
  }
  if (cls->placeholder() && !optional) return linker_->ClassNotFound(cls->name);
  if (cls->failed()) return cls->error;
  *out = cls;
  return Status::Ok();
}

Status PoolResolver::ArrayClassOf(RuntimeClass* from, uint32_t index, RuntimeClass** out) {
  const ConstantPool& pool = from->body->pool;
  if (pool.tag(index) != kConstantClass) return linker_->ClassFormatError();
  const std::string_view element = pool.ClassName(index);
  std::string name = element[0] == '[' ? "[" + std::string(element) : "[L" + std::string(element) + ";";
  RuntimeClass* array = nullptr;
  LOADER_TRY(linker_->FindClass(name, false, false, &array));
  // An element class the device lacks (only named, or failed as missing) is what the
  // instruction cannot make: NoClassDefFoundError naming it, not a fault of the array class.
  const RuntimeClass* innermost = linker_->tables().classes->Innermost(array);
  if (innermost->placeholder()) return linker_->ClassNotFound(innermost->name);
  if (innermost->failed()) return innermost->error.ok() ? linker_->ClassNotFound(innermost->name) : innermost->error;
  LOADER_TRY(CheckAccess(*from, *array, (array->flags & kClassAccessMask) & ~uint32_t(kMethodPrivate)));
  *out = array;
  return Status::Ok();
}

Status PoolResolver::PrimitiveArrayClass(int32_t type_code, RuntimeClass** out) {
  static const char* const kNames[] = {"[Z", "[C", "[F", "[D", "[B", "[S", "[I", "[J"};
  if (type_code < kTypeBoolean || type_code > kTypeLong) return linker_->ClassFormatError();
  return linker_->FindClass(kNames[type_code - kTypeBoolean], false, false, out);
}

Status PoolResolver::ResolveField(RuntimeClass* from, uint32_t index, bool is_static, FieldHandle* out) {
  const ConstantPool& pool = from->body->pool;
  if (pool.tag(index) != kConstantFieldref) return linker_->ClassFormatError();
  uint32_t ref = pool.word(index);
  uint32_t nat = ref & 0xFFFF;
  RuntimeClass* cls = nullptr;
  LOADER_TRY(ResolveClass(from, ref >> 16, false, &cls));
  uint16_t name = NatName(pool, nat);
  FieldHandle f = lookup_->FindField(cls, name, NatType(pool, nat));
  if (!f || !IsVisibleMember(*f.cls, f.info().flags)) return linker_->FieldNotFound(cls->name, name);
  if (((f.info().flags & kFieldStatic) != 0) != is_static) return linker_->IncompatibleClassChange(cls->name);
  LOADER_TRY(CheckAccess(*from, *f.cls, f.info().flags));
  *out = f;
  return Status::Ok();
}

inline Status PoolResolver::LinkMethod(RuntimeClass* from, uint32_t index, uint32_t kind, ResolvedMethod* out) {
  const ConstantPool& pool = from->body->pool;
  uint8_t tag = pool.tag(index);
  if (tag != kConstantMethodref && tag != kConstantInterfaceMethodref) return linker_->ClassFormatError();
  uint32_t ref = pool.word(index);
  uint32_t nat = ref & 0xFFFF;
  out->name = NatName(pool, nat);
  out->signature = uint16_t(NatType(pool, nat));
  RuntimeClass* cls = nullptr;
  LOADER_TRY(ResolveClass(from, ref >> 16, false, &cls));
  out->declaring_class = cls->index;
  if (cls->is_interface() != ((kind & kInvokeInterface) != 0)) return linker_->IncompatibleClassChange(cls->name);
  // Whether the name is "<init>" is asked only where the answer decides something: most calls
  // are neither special nor to an inherited method.
  RuntimeClass* start = cls;
  if ((kind & kInvokeSpecial) && cls != from && !linker_->IsConstructorName(out->name) &&
      linker_->tables().classes->IsAssignableFrom(cls->index, from->index) && !cls->is_interface()) {
    start = lookup_->SuperOf(from);  // super.m(): the search starts above the calling class
  }
  MethodHandle m = start ? lookup_->FindMethod(start, out->name, out->signature) : MethodHandle{};
  bool inherited_constructor = m && m.cls != cls && linker_->IsConstructorName(out->name);
  if (!m || !IsVisibleMember(*m.cls, m.info().flags) || inherited_constructor) {
    return linker_->MethodNotFound(cls->name, out->name, out->signature);
  }
  if (((m.info().flags & kMethodStatic) != 0) != ((kind & kInvokeStatic) != 0)) {
    return linker_->IncompatibleClassChange(cls->name);
  }
  if (!(kind & kInvokeInterface) && (m.info().flags & kMethodAbstract) && !(cls->flags & kClassAbstract) &&
      !cls->is_interface()) {
    return linker_->AbstractMethodCalled(cls->name, out->name, out->signature);
  }
  LOADER_TRY(CheckAccess(*from, *m.cls, m.info().flags));
  out->method = m;
  out->named_class = cls->index;
  out->declaring_class = m.cls->index;
  out->flags = m.info().flags;
  out->slot = uint16_t(m.info().slot);
  out->code = m.code();
  return Status::Ok();
}

Status PoolResolver::ResolveMethod(RuntimeClass* from, uint32_t index, uint32_t kind, ResolvedMethod* out) {
  *out = ResolvedMethod{};
  out->declaring_class = from->index;
  Status status = LinkMethod(from, index, kind, out);
  if (status.ok()) return status;
  if (status.kind() == ErrorKind::kOutOfMemoryError) return status;
  // Defer the failure to the call: a substitute whose code is the failure entry.
  out->method = {};
  out->flags = (kind & kInvokeStatic) | kMethodPublic;
  if (linker_->IsConstructorName(out->name)) out->flags |= kMethodConstructor;
  out->slot = kNoVirtualSlot;
  out->code = linker_->FailureStub(status);
  out->error = status;
  return Status::Ok();
}

}  // namespace mivo::loader
