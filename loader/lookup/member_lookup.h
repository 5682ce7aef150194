// Member lookup over both kinds of class (image classes and classes made at run time share the
// host-side member lists of RuntimeClass) and the access rules.
//
// Lookups compare 16-bit ids only: name ids of the method-name or field-name symbol table, and
// packed signature ids or field type ids.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "loader/definer/class_table.h"

namespace mivo::loader {

// A method or field of a class: the class and the position in its list.
struct MethodHandle {
  RuntimeClass* cls = nullptr;
  size_t i = 0;
  explicit operator bool() const { return cls != nullptr; }
  MethodInfo& info() const { return cls->body->methods[i]; }
  uint32_t code() const { return i < cls->method_code.size() ? cls->method_code[i] : 0; }
};

struct FieldHandle {
  RuntimeClass* cls = nullptr;
  size_t i = 0;
  explicit operator bool() const { return cls != nullptr; }
  FieldInfo& info() const { return cls->body->fields[i]; }
};

// Visible to application linking: the class was made at run time, or the member carries the
// visible bit. In line: asked for every field and method a class links to.
inline bool IsVisibleMember(const RuntimeClass& cls, uint32_t member_flags) {
  return cls.runtime_made() || (member_flags & kMethodVisible) != 0;
}

class MemberLookup {
 public:
  explicit MemberLookup(ClassTable* classes) : classes_(classes) {}

  // In line: every method lookup and every slot assignment scans a class's methods. A pointer
  // walk: the list's size is a division by the record's size, asked once, and the index only
  // for the method found.
  MethodHandle FindDeclaredMethod(RuntimeClass* cls, uint16_t name, uint16_t signature) const {
    if (cls->body == nullptr) return {};
    const std::vector<MethodInfo>& methods = cls->body->methods;
    const MethodInfo* const first = methods.data();
    const MethodInfo* const end = first + methods.size();
    for (const MethodInfo* m = first; m != end; ++m) {
      if (m->name == name && m->signature == signature) return {cls, static_cast<size_t>(m - first)};
    }
    return {};
  }
  // The first method, from cls up its superclass chain, whose slot is `slot`.
  MethodHandle FindBySlot(RuntimeClass* cls, uint16_t slot) const;
  // The class and its superclasses; only when that finds nothing, the interfaces of each class
  // of the chain, depth-first in array order.
  MethodHandle FindMethod(RuntimeClass* cls, uint16_t name, uint16_t signature) const;
  MethodHandle FindInInterfaces(RuntimeClass* cls, uint16_t name, uint16_t signature) const;

  // A name or type id of 0 finds nothing.
  FieldHandle FindDeclaredField(RuntimeClass* cls, uint16_t name, int16_t type) const;
  // For the class and then each superclass: its own fields, then its interfaces depth-first.
  FieldHandle FindField(RuntimeClass* cls, uint16_t name, int16_t type) const;

  // public; or the same class; or protected and from is a subclass; or not private and in the
  // same package. The first two, which decide nearly every link, in line.
  bool IsAccessible(const RuntimeClass& from, const RuntimeClass& member_class, uint32_t flags) const {
    if ((flags & kMethodPublic) || &from == &member_class) return true;
    return IsAccessibleOtherwise(from, member_class, flags);
  }
  // Arrays by their innermost elements; the package is the name up to its last '.'.
  bool SamePackage(const RuntimeClass& a, const RuntimeClass& b) const;

  RuntimeClass* SuperOf(const RuntimeClass* cls) const { return classes_->Get(cls->super_class); }
  ClassTable* classes() const { return classes_; }

 private:
  FieldHandle FindFieldInInterfaces(RuntimeClass* cls, uint16_t name, int16_t type) const;
  // IsAccessible for a member neither public nor of the same class.
  bool IsAccessibleOtherwise(const RuntimeClass& from, const RuntimeClass& member_class, uint32_t flags) const;

  ClassTable* classes_;
};

}  // namespace mivo::loader
