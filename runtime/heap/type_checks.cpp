#include "runtime/heap/type_checks.h"

namespace mivo::runtime {
namespace {

bool IsInterface(Address cls) { return (ClassFlags(cls) & kClassInterface) != 0; }
bool IsArrayClass(Address cls) { return (ClassFlags(cls) & kClassArray) != 0; }
bool IsPrimitive(Address cls) { return (ClassFlags(cls) & kClassPrimitive) != 0; }
bool IsObjectClass(Address cls) {
  return SuperClass(cls) == 0 && (ClassFlags(cls) & (kClassInterface | kClassArray | kClassPrimitive)) == 0;
}

// Does interface `target` appear among the interfaces of `cls` (directly or inherited)?
bool ImplementsInterface(Address cls, Address target) {
  for (Address c = cls; c != 0; c = IsArrayClass(c) ? 0 : SuperClass(c)) {
    Address type_record = ClassTypeRecord(c);
    if (type_record != 0) {
      for (Address table = LoadWord(type_record + kTypeRecordInterfacesOffset); table != 0;
           table = LoadWord(table + offsetof(InterfaceTable, next))) {
        if (LoadWord(table + offsetof(InterfaceTable, interface_class)) == target) return true;
      }
    }
    Address interfaces = ClassInterfaces(c);
    if (interfaces != 0) {
      int32_t n = ArrayLength(interfaces);
      for (int32_t i = 0; i < n; ++i) {
        Address direct = LoadWord(interfaces + kArrayElementsOffset + 4 * static_cast<uint32_t>(i));
        if (direct == target || ImplementsInterface(direct, target)) return true;
      }
    }
    if (IsInterface(c)) return false;  // an interface's superclass field names Object
  }
  return false;
}

}  // namespace

bool IsAssignableFrom(Address target, Address source) {
  if (target == source) return true;
  if (IsPrimitive(target) || IsPrimitive(source)) return false;
  if (IsObjectClass(target)) return true;
  if (IsArrayClass(target)) {
    if (!IsArrayClass(source)) return false;
    Address target_component = SuperClass(target);
    Address source_component = SuperClass(source);
    if (IsPrimitive(target_component) || IsPrimitive(source_component)) return target_component == source_component;
    return IsAssignableFrom(target_component, source_component);
  }
  if (IsInterface(target)) return !IsArrayClass(source) && ImplementsInterface(source, target);
  if (IsArrayClass(source) || IsInterface(source)) return false;
  for (Address c = SuperClass(source); c != 0; c = SuperClass(c)) {
    if (c == target) return true;
  }
  return false;
}

bool InstanceOf(Address object, Address cls) {
  if (object == 0) return false;
  Address type_record = TypeRecordOf(object);
  if (type_record == ClassTypeRecord(cls)) return true;
  uint32_t depth = ClassDepth(cls);
  if (depth > static_cast<uint32_t>(kDisplayDepths)) return IsAssignableFrom(cls, ClassOfTypeRecord(type_record));
  if (depth == 0 && IsObjectClass(cls)) return true;
  if (depth > 0 && LoadWord(type_record + TypeRecordDisplayOffset(static_cast<int32_t>(depth))) == cls) return true;
  if (!IsInterface(cls)) {
    return IsArrayTypeRecord(type_record) && IsAssignableFrom(cls, ClassOfTypeRecord(type_record));
  }
  for (Address table = LoadWord(type_record + kTypeRecordInterfacesOffset); table != 0;
       table = LoadWord(table + offsetof(InterfaceTable, next))) {
    if (LoadWord(table + offsetof(InterfaceTable, interface_class)) == cls) return true;
  }
  return false;
}

Address CheckCast(Address object, Address cls, RuntimeHooks& hooks) {
  if (object == 0 || InstanceOf(object, cls)) return object;
  hooks.ThrowNew(JavaThrowable::kClassCastException, nullptr);
  return 0;
}

void StoreArrayElement(Address array, int32_t index, Address value, RuntimeHooks& hooks) {
  if (array == 0) {
    hooks.ThrowNew(JavaThrowable::kNullPointerException, nullptr);
    return;
  }
  if (value != 0 && !InstanceOf(value, SuperClass(ClassOf(array)))) {
    hooks.ThrowNew(JavaThrowable::kArrayStoreException, nullptr);
    return;
  }
  if (index < 0 || index >= ArrayLength(array)) {
    hooks.ThrowNew(JavaThrowable::kArrayIndexOutOfBoundsException, nullptr);
    return;
  }
  StoreWord(array + kArrayElementsOffset + 4 * static_cast<uint32_t>(index), value);
}

bool CatchMatches(Address exception_type_record, Address catch_class) {
  if (catch_class == 0) return true;
  Address cls = ClassOfTypeRecord(exception_type_record);
  if (cls == catch_class) return true;
  uint32_t depth = ClassDepth(catch_class);
  if (depth == 0) return true;
  if (depth <= static_cast<uint32_t>(kDisplayDepths)) {
    return LoadWord(exception_type_record + TypeRecordDisplayOffset(static_cast<int32_t>(depth))) == catch_class;
  }
  Address c = cls;
  for (uint32_t d = ClassDepth(c); c != 0 && d > depth; --d) c = SuperClass(c);
  return c == catch_class;
}

Address LookupInterface(Address receiver, Address interface_class, RuntimeHooks& hooks) {
  for (Address table = LoadWord(TypeRecordOf(receiver) + kTypeRecordInterfacesOffset); table != 0;
       table = LoadWord(table + offsetof(InterfaceTable, next))) {
    if (LoadWord(table + offsetof(InterfaceTable, interface_class)) == interface_class) return table;
  }
  hooks.ThrowNew(JavaThrowable::kError, nullptr);
  return 0;
}

}  // namespace mivo::runtime
