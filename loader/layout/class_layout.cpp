#include "loader/layout/class_layout.h"

#include <string>

#include "records/well_known_classes.h"

namespace mivo::loader {

namespace {

bool IsReferenceType(int16_t type) { return type < kTypeBoolean || type > kTypeLong; }

constexpr uint32_t RoundUp(uint32_t v, uint32_t to) { return (v + to - 1) & ~(to - 1); }

constexpr uint32_t kTypeRecordFixedBytes = 20 + 8;  // display, size word; class and chain words
constexpr uint32_t kMaxSlots = 0xFFFE;              // 0xFFFF means "no slot"
constexpr int32_t kMaxReferenceOffset = 0x7FFF;     // map entries are signed 16-bit

}  // namespace

Status ClassLayout::CheckSuperclass(RuntimeClass* cls, RuntimeClass* super) {
  bool accessible = (super->flags & kClassPublic) || lookup_->SamePackage(*cls, *super);
  if (!accessible || super->is_interface() || (super->flags & kClassFinal)) {
    return linker_->IncompatibleClassChange(super->name);
  }
  return Status::Ok();
}

Status ClassLayout::PrepareClass(RuntimeClass* cls) {
  linker_->SetContext(cls->name, 0);
  Status status = [&]() -> Status {
    ClassTable& classes = *lookup_->classes();
    cls->flags |= kClassPrepared;
    RuntimeClass* super = classes.Get(cls->super_class);
    if (cls->is_interface()) {
      if (super == nullptr || super->index != kFirstTableClassIndex) return linker_->ClassFormatError();
      cls->depth = 0;
      cls->size_or_state = 0;
      cls->slot_count = 0;
    } else if (super == nullptr) {
      cls->depth = 0;  // the root class
      cls->size_or_state = int32_t(kObjectFieldsOffset);
      cls->slot_count = 0;
    } else {
      LOADER_TRY(CheckSuperclass(cls, super));
      cls->size_or_state = super->size_or_state;
      cls->slot_count = super->slot_count;
      cls->depth = uint16_t(super->depth + 1);
    }
    if (super != nullptr) cls->flags |= super->flags & (kClassThrowable | kClassFinalizable);
    if (cls->name == well_known::kThrowable) cls->flags |= kClassThrowable;
    if (cls->name == well_known::kNativeCleanup) cls->flags |= kClassFinalizable;
    for (size_t k = cls->interfaces.size(); k-- > 0;) {
      RuntimeClass* i = classes.Get(cls->interfaces[k]);
      bool accessible = (i->flags & kClassPublic) || lookup_->SamePackage(*cls, *i);
      if (!accessible || !i->is_interface()) return linker_->IncompatibleClassChange(i->name);
      cls->flags |= i->flags & kClassFinalizable;
    }
    LOADER_TRY(LayoutFields(cls));
    return AssignSlots(cls);
  }();
  linker_->ClearContext();
  return status;
}

Status ClassLayout::LayoutFields(RuntimeClass* cls) {
  uint32_t size = uint32_t(cls->size_or_state);
  uint32_t primitive = 0, references = 0;
  cls->field_storage.assign(cls->field_count(), 0);
  std::vector<FieldInfo>& fields = cls->body->fields;
  for (size_t k = 0; k < fields.size(); ++k) {
    const FieldInfo& f = fields[k];
    if (f.flags & kFieldConstant) continue;
    bool reference = IsReferenceType(f.type);
    uint32_t bytes = reference ? 4 : PrimitiveSize(f.type);
    if (!(f.flags & kFieldStatic)) {
      cls->field_storage[k] = RoundUp(size, bytes);
      size = cls->field_storage[k] + bytes;
    } else if (!reference) {
      cls->field_storage[k] = RoundUp(primitive, bytes);
      primitive = cls->field_storage[k] + bytes;
    } else {
      cls->field_storage[k] = 4 * references++;
    }
  }
  // The first finalisable class of a chain ends with the word that links its instances on the
  // heap's finalizable list (runtime/heap: the last word of the topmost finalisable class).
  RuntimeClass* super = lookup_->SuperOf(cls);
  if ((cls->flags & kClassFinalizable) && !cls->is_interface() && !(super && (super->flags & kClassFinalizable))) {
    size = RoundUp(size, 4) + 4;
  }
  cls->size_or_state = int32_t(size);
  primitive = RoundUp(primitive, 4);
  LOADER_TRY(writer_->RegisterClass(cls->address));
  uint32_t primitive_base = 0, reference_base = 0;
  if (primitive != 0) LOADER_TRY(writer_->AllocateStaticBytes(cls->address, primitive, &primitive_base));
  if (references != 0) LOADER_TRY(writer_->AllocateStaticRefs(cls->address, references, &reference_base));
  for (size_t k = 0; k < fields.size(); ++k) {
    const FieldInfo& f = fields[k];
    if (!(f.flags & kFieldStatic) || (f.flags & kFieldConstant)) continue;
    cls->field_storage[k] += IsReferenceType(f.type) ? reference_base : primitive_base;
  }
  return Status::Ok();
}

MethodHandle ClassLayout::Overridden(RuntimeClass* cls, const MethodInfo& m) const {
  for (RuntimeClass* c = lookup_->SuperOf(cls); c != nullptr; c = lookup_->SuperOf(c)) {
    MethodHandle h = lookup_->FindDeclaredMethod(c, m.name, m.signature);
    if (!h) continue;
    uint32_t flags = h.info().flags;
    if ((flags & kMethodStatic) || !IsVisibleMember(*c, flags)) continue;
    if (lookup_->IsAccessible(*cls, *c, flags)) return h;
  }
  return {};
}

Status ClassLayout::AssignSlots(RuntimeClass* cls) {
  uint32_t s = cls->slot_count;
  std::vector<MethodInfo>& methods = cls->body->methods;
  std::vector<bool> done(methods.size(), false);
  if (!cls->is_interface() && cls->super_class == kNoClass) {
    // The root class: its first slots are fixed by name.
    for (const char* name : kRootSlotNames) {
      for (size_t k = 0; k < methods.size(); ++k) {
        if (!done[k] && !(methods[k].flags & kMethodStatic) && linker_->MethodName(methods[k].name) == name) {
          methods[k].slot = int16_t(s++);
          done[k] = true;
          break;
        }
      }
    }
  }
  bool class_final = (cls->flags & kClassFinal) != 0;
  for (size_t k = 0; k < methods.size(); ++k) {
    if (done[k]) continue;
    MethodInfo& m = methods[k];
    if (m.flags & kMethodConstructor) {
      m.slot = int16_t(kNoVirtualSlot);
      if (!(m.flags & kMethodPrivate)) cls->flags |= kClassInstantiable;
    } else if (m.flags & kMethodStatic) {
      m.slot = int16_t(m.slot - 1);
    } else if (cls->is_interface()) {
      m.slot = int16_t(s++);
      m.flags |= kMethodDispatched;
    } else {
      // A concrete method of an abstract class is dispatched only once a class overrides it:
      // every instance that reaches it otherwise runs that one method.
      if (m.flags & kMethodAbstract) m.flags |= kMethodDispatched;
      MethodHandle overridden = (m.flags & kMethodPrivate) ? MethodHandle{} : Overridden(cls, m);
      if (overridden) {
        if (overridden.info().flags & kMethodFinal) return linker_->IncompatibleClassChange(cls->name);
        m.slot = overridden.info().slot;
        // The classes compiled together mark what they override: a unit its own methods, the
        // image build the image's (an image method a suite may override is the compiler's
        // concern, which knows what applications can see). An image method a unit's class
        // overrides is noted for that compilation alone: the image's records serve the next.
        if (overridden.cls->runtime_made() || linker_->image_mode()) {
          overridden.info().flags |= kMethodDispatched;
        } else {
          linker_->NoteUnitOverride(overridden.cls->index, overridden.i);
        }
      } else if ((m.flags & (kMethodPrivate | kMethodFinal)) || class_final) {
        m.slot = int16_t(kNoVirtualSlot);
      } else {
        m.slot = int16_t(s++);
      }
    }
    if (s > kMaxSlots) return linker_->ClassFormatError();
  }
  cls->slot_count = uint16_t(s);
  return Status::Ok();
}

// --- type records

uint32_t ClassLayout::ElementDescriptor(const RuntimeClass& component) {
  if (!component.is_primitive()) return kElementDescriptorObject;
  uint32_t size = uint32_t(component.size_or_state);
  uint32_t log2 = size == 8 ? 3 : size == 4 ? 2 : size == 2 ? 1 : 0;
  return kElementDescriptorArray | log2;
}

Status ClassLayout::WriteClassWord(uint32_t position, ClassId id) {
  const RuntimeClass* cls = lookup_->classes()->Get(id);
  return writer_->WriteObjectWord(position, cls != nullptr ? cls->address : 0);
}

Status ClassLayout::WriteReferenceMap(const RuntimeClass* cls, uint32_t position, bool write, uint32_t* count) {
  *count = 0;
  ClassTable& classes = *lookup_->classes();
  for (const RuntimeClass* c = cls; c != nullptr && c->depth >= 1; c = classes.Get(c->super_class)) {
    for (size_t k = 0; k < c->field_count(); ++k) {
      const FieldInfo& f = c->body->fields[k];
      if ((f.flags & kFieldStatic) || !IsReferenceType(f.type)) continue;
      uint32_t offset = c->field_storage[k];
      if (offset > uint32_t(kMaxReferenceOffset)) return Status::Error("");
      if (write) writer_->WriteHalf(position - 2 * *count, uint16_t(offset));
      ++*count;
    }
  }
  if (write) writer_->WriteHalf(position - 2 * *count, uint16_t(-2 * int32_t(*count)));
  return Status::Ok();
}

int ClassLayout::FindInterface(const RuntimeClass* cls, ClassId interface, const RuntimeClass* origin) const {
  for (ClassId j : cls->interfaces) {
    if (j == interface) return cls == origin ? 1 : 2;
  }
  for (ClassId j : cls->interfaces) {
    const RuntimeClass* i = lookup_->classes()->Get(j);
    if (i == nullptr) continue;
    if (int answer = FindInterface(i, interface, origin)) return answer;
  }
  return 0;
}

Status ClassLayout::BuildInterfaceTables(bool write, RuntimeClass* cls, RuntimeClass* level, uint32_t* position,
                                         uint32_t* chain) {
  for (ClassId id : level->interfaces) {
    RuntimeClass* i = lookup_->classes()->Get(id);
    int answer = 0;
    for (RuntimeClass* c = cls; c != nullptr && answer == 0; c = lookup_->SuperOf(c)) {
      answer = FindInterface(c, id, level);
    }
    if (answer != 1) continue;  // its table comes where it is first declared
    if (write) {
      LOADER_TRY(writer_->WriteCodeAddressWord(*chain, *position, CodeAddressKind::kUnitCode));
      LOADER_TRY(WriteClassWord(*position + offsetof(InterfaceTable, interface_class), id));
      writer_->WriteWord(*position + offsetof(InterfaceTable, next), 0);
      LOADER_TRY(FillSlots(*position + offsetof(InterfaceTable, slots), i, cls));
      *chain = *position + offsetof(InterfaceTable, next);
    }
    *position += offsetof(InterfaceTable, slots) + 4 * i->slot_count;
    LOADER_TRY(BuildInterfaceTables(write, cls, i, position, chain));
  }
  return Status::Ok();
}

MethodHandle ClassLayout::SlotMethod(RuntimeClass* cls, uint16_t slot) const {
  MethodHandle m = lookup_->FindBySlot(cls, slot);
  if (!m) return m;
  const MethodInfo& info = m.info();
  RuntimeClass* start = cls;
  if (!IsVisibleMember(*m.cls, info.flags)) {
    while (start != nullptr && !start->image) start = lookup_->SuperOf(start);
  }
  bool open = (info.flags & (kMethodPublic | kMethodProtected)) != 0;
  for (RuntimeClass* c = start; c != nullptr && c != m.cls; c = lookup_->SuperOf(c)) {
    MethodHandle d = lookup_->FindDeclaredMethod(c, info.name, info.signature);
    if (!d || (d.info().flags & (kMethodPrivate | kMethodStatic))) continue;
    if (open || lookup_->SamePackage(*m.cls, *c)) return d;
  }
  return m;
}

MethodHandle ClassLayout::Implementation(RuntimeClass* implementor, const MethodInfo& m) const {
  for (RuntimeClass* c = implementor; c != nullptr; c = lookup_->SuperOf(c)) {
    MethodHandle d = lookup_->FindDeclaredMethod(c, m.name, m.signature);
    if (d && (d.info().flags & kMethodPublic) && !(d.info().flags & kMethodStatic)) return d;
  }
  return {};
}

Status ClassLayout::WriteSlot(uint32_t position, MethodHandle m) {
  if (!m || (m.info().flags & kMethodAbstract)) {
    return writer_->WriteCodeAddressWord(position, linker_->tables().entries.throw_error, CodeAddressKind::kAbsolute);
  }
  uint32_t code = m.code();
  CodeAddressKind kind = m.cls->image || code == 0 ? CodeAddressKind::kAbsolute : CodeAddressKind::kUnitCode;
  return writer_->WriteCodeAddressWord(position, code, kind);
}

Status ClassLayout::FillSlots(uint32_t position, RuntimeClass* cls, RuntimeClass* implementor) {
  for (uint16_t k = 0; k < cls->slot_count; ++k) {
    MethodHandle m;
    if (implementor == nullptr) {
      m = SlotMethod(cls, k);
    } else {
      // An interface's slots are its own methods.
      for (size_t j = 0; j < cls->method_count() && !m; ++j) {
        const MethodInfo& info = cls->body->methods[j];
        if (!(info.flags & kMethodStatic) && uint16_t(info.slot) == k) m = Implementation(implementor, info);
      }
    }
    LOADER_TRY(WriteSlot(position + 4 * k, m));
  }
  return Status::Ok();
}

Status ClassLayout::BuildTypeRecord(RuntimeClass* cls) {
  if (cls->type_record != 0) return Status::Ok();
  if (!cls->is_array() && (cls->flags & (kClassInstantiable | kClassInterface | kClassAbstract)) != kClassInstantiable) {
    return Status::Ok();
  }
  ClassTable& classes = *lookup_->classes();
  RuntimeClass* layout = cls->is_array() ? classes.Get(kFirstTableClassIndex) : cls;
  uint32_t references = 0;
  LOADER_TRY(WriteReferenceMap(layout, 0, false, &references));
  uint32_t map_bytes = RoundUp(2 * (references + 1), 4);
  uint32_t tables = 0, no_chain = 0;
  if (!cls->is_array()) {
    for (RuntimeClass* c = cls; c != nullptr; c = lookup_->SuperOf(c)) {
      LOADER_TRY(BuildInterfaceTables(false, cls, c, &tables, &no_chain));
    }
  }
  uint32_t slots_bytes = 4 * uint32_t(layout->slot_count);
  uint32_t size = map_bytes + kTypeRecordFixedBytes + slots_bytes + tables;
  uint32_t start = 0;
  LOADER_TRY(writer_->ReserveData(kKeepOwner, size, &start));
  if (start == 0) return Status::CompilerOutOfMemory("");
  uint32_t t = start + map_bytes + 20;
  if ((references + 1) % 2 != 0) writer_->WriteHalf(start, 0);  // padding below the map
  LOADER_TRY(WriteReferenceMap(layout, t + kTypeRecordRefMapStart, true, &references));
  for (int32_t d = 1; d <= kDisplayDepths; ++d) {
    ClassId at_depth = kNoClass;
    if (cls->is_array()) {
      if (d == 1) at_depth = cls->index;
    } else {
      for (RuntimeClass* c = cls; c != nullptr; c = lookup_->SuperOf(c)) {
        if (c->depth == d) at_depth = c->index;
      }
    }
    if (at_depth == kNoClass) {
      writer_->WriteWord(t + TypeRecordDisplayOffset(d), 0);
    } else {
      LOADER_TRY(WriteClassWord(t + TypeRecordDisplayOffset(d), at_depth));
    }
  }
  uint32_t size_word = cls->is_array() ? ElementDescriptor(*classes.Get(cls->component)) : uint32_t(cls->size_or_state);
  writer_->WriteWord(t + kTypeRecordSizeOffset, size_word);
  LOADER_TRY(WriteClassWord(t, cls->index));
  writer_->WriteWord(t + kTypeRecordInterfacesOffset, 0);
  LOADER_TRY(FillSlots(t + kTypeRecordFirstSlotOffset, layout, nullptr));
  uint32_t position = t + kTypeRecordFirstSlotOffset + slots_bytes;
  uint32_t chain = t + kTypeRecordInterfacesOffset;
  if (!cls->is_array()) {
    for (RuntimeClass* c = cls; c != nullptr; c = lookup_->SuperOf(c)) {
      LOADER_TRY(BuildInterfaceTables(true, cls, c, &position, &chain));
    }
  }
  cls->type_record = t;
  return Status::Ok();
}

}  // namespace mivo::loader
