#include "loader/lookup/member_lookup.h"

#include <string_view>

namespace mivo::loader {

MethodHandle MemberLookup::FindBySlot(RuntimeClass* cls, uint16_t slot) const {
  for (; cls != nullptr; cls = SuperOf(cls)) {
    if (cls->body == nullptr) continue;
    // A pointer walk, as FindDeclaredMethod's.
    const MethodInfo* const first = cls->body->methods.data();
    const MethodInfo* const end = first + cls->body->methods.size();
    for (const MethodInfo* m = first; m != end; ++m) {
      if (uint16_t(m->slot) == slot) return {cls, static_cast<size_t>(m - first)};
    }
  }
  return {};
}

MethodHandle MemberLookup::FindMethod(RuntimeClass* cls, uint16_t name,
                                                            uint16_t signature) const {
  for (RuntimeClass* c = cls; c != nullptr; c = SuperOf(c)) {
    if (MethodHandle m = FindDeclaredMethod(c, name, signature)) return m;
  }
  for (RuntimeClass* c = cls; c != nullptr; c = SuperOf(c)) {
    for (ClassId i : c->interfaces) {
      if (MethodHandle m = FindInInterfaces(classes_->Get(i), name, signature)) return m;
    }
  }
  return {};
}

MethodHandle MemberLookup::FindInInterfaces(RuntimeClass* cls, uint16_t name, uint16_t signature) const {
  if (cls == nullptr) return {};
  if (MethodHandle m = FindDeclaredMethod(cls, name, signature)) return m;
  for (ClassId i : cls->interfaces) {
    if (MethodHandle m = FindInInterfaces(classes_->Get(i), name, signature)) return m;
  }
  return {};
}

FieldHandle MemberLookup::FindDeclaredField(RuntimeClass* cls, uint16_t name, int16_t type) const {
  if (cls->runtime_made() && (name == 0 || type == 0)) return {};
  for (size_t i = 0; i < cls->field_count(); ++i) {
    const FieldInfo& f = cls->body->fields[i];
    if (f.name == name && f.type == type) return {cls, i};
  }
  return {};
}

FieldHandle MemberLookup::FindFieldInInterfaces(RuntimeClass* cls, uint16_t name, int16_t type) const {
  for (ClassId id : cls->interfaces) {
    RuntimeClass* i = classes_->Get(id);
    if (i == nullptr) continue;
    if (FieldHandle f = FindDeclaredField(i, name, type)) return f;
    if (FieldHandle f = FindFieldInInterfaces(i, name, type)) return f;
  }
  return {};
}

FieldHandle MemberLookup::FindField(RuntimeClass* cls, uint16_t name, int16_t type) const {
  for (RuntimeClass* c = cls; c != nullptr; c = SuperOf(c)) {
    if (FieldHandle f = FindDeclaredField(c, name, type)) return f;
    if (FieldHandle f = FindFieldInInterfaces(c, name, type)) return f;
  }
  return {};
}

bool MemberLookup::IsAccessibleOtherwise(const RuntimeClass& from, const RuntimeClass& member_class,
                                         uint32_t flags) const {
  if ((flags & kMethodProtected) && classes_->IsAssignableFrom(member_class.index, from.index)) return true;
  return (flags & kMethodPrivate) == 0 && SamePackage(from, member_class);
}

bool MemberLookup::SamePackage(const RuntimeClass& a, const RuntimeClass& b) const {
  std::string_view x = classes_->Innermost(&a)->name, y = classes_->Innermost(&b)->name;
  size_t dx = x.rfind('.'), dy = y.rfind('.');
  if (dx != dy) return false;
  if (dx == std::string_view::npos) return true;
  // Compared in line: package names are short, and a library compare is a call per check.
  for (size_t k = 0; k < dx; k++) {
    if (x[k] != y[k]) return false;
  }
  return true;
}

}  // namespace mivo::loader
