// Class layout: gives a class made at run time (and, for the image builder and tests, an image
// class) the run-time shape of the records in records/object.h: instance fields
// at byte offsets behind the header, statics in storage the image writer allocates, a virtual
// slot for every method that can be overridden, and for instantiable classes a TypeRecord
// with reference map, superclass display, virtual slots and interface tables.
//
// PrepareClass runs once per class after its superclass and interfaces are prepared;
// BuildTypeRecord runs after every class is translated, when every slot's code address is
// final. Both write only through the image writer given to the layout.
#pragma once

#include <cstdint>

#include "loader/definer/class_writer.h"
#include "loader/definer/linker.h"
#include "loader/lookup/member_lookup.h"
#include "loader/signature/type_code.h"

namespace mivo::loader {

// The slots of the root class, in order: an image builder's fixed choice that every class and
// the run-time core rely on.
constexpr const char* kRootSlotNames[kObjectSlotCount] = {"hashCode", "equals", "toString"};

class ClassLayout {
 public:
  // Borrows all three; writer may be replaced with set_writer between phases.
  ClassLayout(Linker* linker, MemberLookup* lookup, ClassWriter* writer)
      : linker_(linker), lookup_(lookup), writer_(writer) {}
  void set_writer(ClassWriter* writer) { writer_ = writer; }

  // Fields, statics and slots; sets the prepared flag first. Linkage errors name the class.
  Status PrepareClass(RuntimeClass* cls);
  // Writes the type record of an instantiable class or an array class; nothing for others.
  Status BuildTypeRecord(RuntimeClass* cls);

  // Bytes of the reference map (offsets and terminator); with write, writes it downwards from
  // position (the map's first value).
  Status WriteReferenceMap(const RuntimeClass* cls, uint32_t position, bool write, uint32_t* count);
  // 0 not implemented, 1 declared directly by origin, 2 implemented otherwise.
  int FindInterface(const RuntimeClass* cls, ClassId interface, const RuntimeClass* origin) const;
  // Adds the size of the interface tables level introduces for cls; with write, writes them at
  // *position and links each behind *chain (the address of the previous next-word).
  Status BuildInterfaceTables(bool write, RuntimeClass* cls, RuntimeClass* level, uint32_t* position,
                              uint32_t* chain);
  // One code address per slot of cls (an interface when implementor is given).
  Status FillSlots(uint32_t position, RuntimeClass* cls, RuntimeClass* implementor);

 private:
  Status CheckSuperclass(RuntimeClass* cls, RuntimeClass* super);
  Status LayoutFields(RuntimeClass* cls);
  Status AssignSlots(RuntimeClass* cls);
  MethodHandle Overridden(RuntimeClass* cls, const MethodInfo& m) const;
  MethodHandle SlotMethod(RuntimeClass* cls, uint16_t slot) const;
  MethodHandle Implementation(RuntimeClass* implementor, const MethodInfo& m) const;
  Status WriteSlot(uint32_t position, MethodHandle m);
  Status WriteClassWord(uint32_t position, ClassId cls);
  static uint32_t ElementDescriptor(const RuntimeClass& component);

  Linker* linker_;
  MemberLookup* lookup_;
  ClassWriter* writer_;
};

}  // namespace mivo::loader
