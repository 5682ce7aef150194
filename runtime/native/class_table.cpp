#include "runtime/native/class_table.h"

#include "runtime/native/mutf8.h"
#include "runtime/threads/records.h"

namespace mivo::native {

using threads::At;
using threads::Word;

ClassTables g_class_tables;

namespace {

int32_t Length(uint32_t array) { return array == 0 ? 0 : At<ArrayHeader>(array)->length; }
uint32_t Entry(uint32_t array, int32_t i) { return Word(array + kArrayElementsOffset + 4 * static_cast<uint32_t>(i)); }
uint32_t DynamicTable() { return g_class_tables.dynamic == nullptr ? 0 : *g_class_tables.dynamic; }

// An image class is found by name only when it is always available: no availability bitmap is
// ever installed, so a class with a non-zero availability index stays hidden.
bool QualifiesByName(uint32_t cls, uint32_t name) {
  const ClassObject* c = At<ClassObject>(cls);
  return c->name == name && (c->flags & kClassPrimitive) == 0 && c->availability == 0;
}

uint32_t FindByInternedName(uint32_t name) {
  uint32_t image = g_class_tables.image;
  for (int32_t i = 0, n = Length(image); i < n; ++i) {
    uint32_t cls = Entry(image, i);
    if (cls != 0 && QualifiesByName(cls, name)) return cls;
  }
  uint32_t dynamic = DynamicTable();
  for (int32_t i = 0, n = Length(dynamic); i < n; ++i) {
    uint32_t cls = Entry(dynamic, i);
    if (cls != 0 && At<ClassObject>(cls)->name == name) return cls;
  }
  return 0;
}

}  // namespace

uint32_t FindLinkedClass(const uint8_t* name, int32_t start, int32_t length) {
  if (name == nullptr) return 0;
  uint32_t interned = FindInterned(name, start, length, true);
  if (interned == 0) return 0;
  uint32_t cls = FindByInternedName(interned);
  if (cls == 0) return 0;
  const ClassObject* c = At<ClassObject>(cls);
  // A failed load (negative state other than "not yet loaded") is simply not found here.
  if (c->instance_size < 0 && c->instance_size != kLoadStateNotLoaded) return 0;
  return (c->flags & kClassLinked) ? cls : 0;
}

uint32_t ClassForIndex(int32_t index) {
  if (index >= kFirstTableClassIndex) {
    int32_t i = index - kFirstTableClassIndex;
    return i < Length(g_class_tables.image) ? Entry(g_class_tables.image, i) : 0;
  }
  if (index < 0) {
    int32_t i = ~index;
    uint32_t dynamic = DynamicTable();
    return i < Length(dynamic) ? Entry(dynamic, i) : 0;
  }
  return 0;
}

}  // namespace mivo::native
