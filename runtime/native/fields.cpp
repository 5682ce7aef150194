/*
 * Resolves field names and descriptors to field ids, and checks a native's field accesses before
 * they touch memory. Everything rests on Fields, which locates the entries inside a class object.
 * GetFieldId searches them by name and type code, while VerifyField goes the other way, from an id
 * back to its entry, so that the declared type can be compared with the one the native claims. The
 * image class table and the field-name table are shared state that must be set before lookups
 * succeed.
 */
#include "runtime/native/fields.h"

#include "loader/signature/type_code.h"
#include "loader/symbols/symbol_table.h"
#include "runtime/heap/type_checks.h"
#include "runtime/native/class_table.h"
#include "runtime/native/mutf8.h"
#include "runtime/threads/vm.h"

namespace mivo::native {

using threads::At;
using threads::Fatal;
using threads::Word;

const loader::SymbolTable* g_field_names = nullptr;

namespace {

// The field entries of a class: only image classes have them (a class made at run time keeps its
// loader fields in the same place).
const FieldEntry* Fields(uint32_t cls, int32_t* count) {
  const ClassObject* c = At<ClassObject>(cls);
  if (c->flags & kClassRuntimeMade) {
    *count = 0;
    return nullptr;
  }
  *count = c->field_count;
  // The entries start right behind the class's method entries, so their address depends on
  // method_count and differs from class to class.
  return At<FieldEntry>(cls + kImageClassMembersOffset + sizeof(MethodEntry) * c->method_count);
}

bool IsStatic(const FieldEntry& f) { return (f.flags & kFieldStatic) != 0; }
bool IsConstant(const FieldEntry& f) { return (f.flags & kFieldConstant) != 0; }
bool IsPrimitiveCode(int32_t type) { return type >= kTypeBoolean && type <= kTypeLong; }

// Walks up from the object's class because inherited fields keep their offsets in subclasses.
// Static and constant entries are skipped: their value is an address or a literal that could
// happen to equal the offset.
const FieldEntry* FindInstanceField(uint32_t cls, uint32_t offset) {
  for (; cls != 0; cls = At<ClassObject>(cls)->super_class) {
    int32_t n;
    const FieldEntry* f = Fields(cls, &n);
    for (int32_t i = 0; i < n; ++i) {
      if (!IsStatic(f[i]) && !IsConstant(f[i]) && f[i].value == offset) return &f[i];
    }
  }
  return nullptr;
}

// A static slot address does not tell its class, so this scans every class of the image table; the
// cost grows with the image.
const FieldEntry* FindStaticField(uint32_t address) {
  uint32_t table = g_class_tables.image;
  int32_t classes = table == 0 ? 0 : At<ArrayHeader>(table)->length;
  for (int32_t k = 0; k < classes; ++k) {
    uint32_t cls = Word(table + kArrayElementsOffset + 4 * static_cast<uint32_t>(k));
    if (cls == 0) continue;
    int32_t n;
    const FieldEntry* f = Fields(cls, &n);
    for (int32_t i = 0; i < n; ++i) {
      if (IsStatic(f[i]) && !IsConstant(f[i]) && f[i].value == address) return &f[i];
    }
  }
  return nullptr;
}

}  // namespace

int32_t DescriptorTypeCode(const uint8_t* descriptor) {
  if (descriptor == nullptr) return 0;
  int32_t code = loader::TypeCodeOfDescriptorChar(char(descriptor[0]));
  if (code != loader::kTypeReference) return code == loader::kTypeNone ? 0 : code;
  uint32_t cls = 0;
  if (descriptor[0] == '[') {
    cls = FindLinkedClass(descriptor);  // array classes are named by their descriptor
  } else if (descriptor[0] == 'L') {
    // For "Ljava/lang/String;" chars is 18, so the name is the 16 characters from position 1,
    // without 'L' and ';'. "L;" has 2 characters and is refused as an empty name.
    int32_t chars = CountChars(descriptor);
    const uint8_t* last = descriptor;
    while (*Next(last) != 0) last = Next(last);
    if (chars < 3 || *last != ';') return 0;
    cls = FindLinkedClass(descriptor, 1, chars - 2);
  }
  return cls == 0 ? 0 : At<ClassObject>(cls)->class_index;
}

uint32_t GetFieldId(uint32_t cls, const uint8_t* name, const uint8_t* descriptor, uint32_t flags) {
  if (g_field_names == nullptr || name == nullptr) return 0;
  uint16_t id = g_field_names->LookupCString(reinterpret_cast<const char*>(name));
  if (id == 0) return 0;
  int32_t type = DescriptorTypeCode(descriptor);
  if (type == 0) return 0;
  bool want_static = (flags & kGetStaticFieldId) != 0;
  // A static lookup ends after cls itself; an instance lookup goes on to the superclasses, so the
  // nearest declaration wins.
  for (uint32_t c = cls; c != 0; c = want_static ? 0 : At<ClassObject>(c)->super_class) {
    int32_t n;
    const FieldEntry* f = Fields(c, &n);
    for (int32_t i = 0; i < n; ++i) {
      // Entries hold the type in 16 bits, so a negative class index is narrowed before comparing:
      // -5 matches a stored 65531.
      if (f[i].name == id && f[i].type == static_cast<uint16_t>(type) && IsStatic(f[i]) == want_static &&
          !IsConstant(f[i])) {
        return f[i].value;
      }
    }
  }
  return 0;
}

// Superclasses are not searched. WatchNativeHandle passes the result on, and a 0 makes the
// registration fail.
uint32_t FirstDeclaredIntFieldId(uint32_t cls) {
  int32_t n;
  const FieldEntry* f = Fields(cls, &n);
  for (int32_t i = 0; i < n; ++i) {
    if (!IsStatic(f[i]) && !IsConstant(f[i]) && f[i].type == kTypeInt) return f[i].value;
  }
  return 0;
}

bool IsIntInstanceField(uint32_t cls, uint32_t field_id) {
  const FieldEntry* f = FindInstanceField(cls, field_id);
  return f != nullptr && f->type == kTypeInt;
}

uint32_t VerifyField(uint32_t object, uint32_t field_id, int32_t type_code, uint32_t value) {
  if (field_id == 0) Fatal("Attempt to access field with a NULL KNI jfieldID", object);
  // An id that names no field of the object (or no static slot) would let the native write
  // anywhere: stop as for any other failed check.
  const FieldEntry* f = object != 0 ? FindInstanceField(Word(Word(object)), field_id) : FindStaticField(field_id);
  if (f == nullptr) Fatal("Field id names no field of the object", object);
  // Sign extension undoes the 16-bit storage: 65531 becomes -5 again, which ClassForIndex looks up
  // in the run-time table.
  int32_t field_type = static_cast<int16_t>(f->type);
  // A reference access to a primitive field drops to the else branch, where code 2 cannot equal a
  // code from 4 to 11. A null value fits any reference field.
  if (type_code == kReferenceTypeCode && !IsPrimitiveCode(field_type)) {
    uint32_t field_class = ClassForIndex(field_type);
    if (value != 0 && field_class != 0 && !runtime::IsAssignableFrom(field_class, Word(Word(value)))) {
      Fatal("Field being set to Object of invalid type!", object);
    }
  } else if (type_code != field_type) {
    Fatal("Field referenced as invalid primitive", object);
  }
  // For a static field object is 0 and the id is already the slot's address, so one sum serves
  // both kinds.
  return object + field_id;
}

void VerifyFieldSetObj(uint32_t object, uint32_t field_id, int32_t type_code, uint32_t value) {
  Word(VerifyField(object, field_id, type_code, value)) = value;
}

}  // namespace mivo::native
