#include "image/device/running_image.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "compiler/support/little_endian.h"
#include "image/image_format.h"
#include "image/link_table.h"
#include "loader/classfile/class_file.h"
#include "loader/symbols/flat_map.h"
#include "loader/symbols/modified_utf8.h"
#include "records/image_layout.h"
#include "records/object.h"
#include "records/well_known_classes.h"

namespace mivo::image::device {

using compiler::Status;
using compiler::GetLe32;
using compiler::TranslatorRoutines;
namespace unit = compiler::unit;
namespace stored = compiler::stored;

namespace {

using loader::ClassId;
using loader::RuntimeClass;

// Limits of what the records can express.
constexpr uint32_t kMaxTableClasses = 0x7FFF - kFirstTableClassIndex;  // indices are signed 16-bit
constexpr int32_t kMaxNameUnits = 0xFFFF;                              // a class name in the pool
constexpr uint32_t kPrimitiveCount = kTypeLong - kTypeBoolean + 1;
constexpr uint32_t kSymbolTableCount = 3;

// Bounded reads of image memory by target address. Every accessor answers false for a range
// that is not wholly inside the image.
class ImageReader {
 public:
  explicit ImageReader(const ImageMemory& image) : m_(image) {}

  bool Inside(uint32_t address, uint32_t bytes) const {
    if (m_.bytes == nullptr || address < m_.base) return false;
    uint64_t offset = uint64_t(address) - m_.base;
    return offset + bytes <= m_.size;
  }
  [[nodiscard]] bool Word(uint32_t address, uint32_t* out) const {
    if (!Inside(address, 4)) return false;
    *out = GetLe32(At(address));
    return true;
  }
  [[nodiscard]] bool Half(uint32_t address, uint16_t* out) const {
    if (!Inside(address, 2)) return false;
    const uint8_t* p = At(address);
    *out = uint16_t(p[0] | p[1] << 8);
    return true;
  }
  [[nodiscard]] bool Param(uint32_t offset, uint32_t* out) const {
    return Word(m_.base + kParamsOffset + offset, out);
  }
  // The elements of an array object: its length and where they start.
  [[nodiscard]] bool Array(uint32_t array, uint32_t element_size, uint32_t* length, uint32_t* elements) const {
    if (!Word(array + kArrayLengthOffset, length)) return false;
    *elements = array + kArrayElementsOffset;
    return *length <= m_.size / element_size && Inside(*elements, *length * element_size);
  }
  // Where the UTF-16 units of a String object lie and how many there are.
  [[nodiscard]] bool Units(uint32_t string, uint32_t* units, uint32_t* count) const {
    uint32_t value = 0, offset = 0;
    if (!Word(string + offsetof(StringObject, value), &value) ||
        !Word(string + offsetof(StringObject, offset), &offset) ||
        !Word(string + offsetof(StringObject, count), count) || int32_t(*count) < 0 ||
        int32_t(*count) > kMaxNameUnits) {
      return false;
    }
    // Image Strings point into the UTF-16 pool; others into their char[].
    *units = value == 0 ? offset : value + offset;
    return Inside(*units, 2 * *count);
  }
  // The text of a String object as the definer holds names: modified UTF-8. Names are nearly
  // always ASCII, whose units are their own modified UTF-8 bytes.
  [[nodiscard]] bool Text(uint32_t string, std::string* out) const {
    uint32_t units = 0, count = 0;
    if (!Units(string, &units, &count)) return false;
    const uint8_t* p = At(units);
    out->assign(count, '\0');
    for (uint32_t i = 0; i < count; ++i, p += 2) {
      if (p[1] != 0 || p[0] == 0 || p[0] >= 0x80) return WideText(units, count, out);
      (*out)[i] = char(p[0]);
    }
    return true;
  }
  // Whether a String object holds exactly that ASCII text, without copying it.
  [[nodiscard]] bool TextIs(uint32_t string, std::string_view ascii) const {
    uint32_t units = 0, count = 0;
    if (!Units(string, &units, &count) || count != ascii.size()) return false;
    const uint8_t* p = At(units);
    for (uint32_t i = 0; i < count; ++i, p += 2) {
      if (p[1] != 0 || p[0] != uint8_t(ascii[i])) return false;
    }
    return true;
  }
  const uint8_t* At(uint32_t address) const { return m_.bytes + (address - m_.base); }
  const ImageMemory& memory() const { return m_; }

 private:
  bool WideText(uint32_t units, uint32_t count, std::string* out) const {
    std::u16string text(count, u'\0');
    for (uint32_t i = 0; i < count; ++i) {
      const uint8_t* p = At(units + 2 * i);
      text[i] = char16_t(p[0] | p[1] << 8);
    }
    *out = loader::ToModifiedUtf8(text);
    return true;
  }

  ImageMemory m_;
};

Status Malformed(const std::string& what) { return Status::Error("malformed run-time image: " + what); }
loader::Status LoaderMalformed(const std::string& what) {
  return loader::Status::Error("malformed run-time image: " + what);
}

// The class table: its length and first element.
bool ReadClassTable(const ImageReader& r, uint32_t* count, uint32_t* elements) {
  uint32_t table = 0;
  return r.Param(kParamClassTable, &table) && r.Array(table, 4, count, elements) && *count >= 1 &&
         *count <= kMaxTableClasses;
}

// The name a class object keeps; a class that keeps none is named as Class.getName names it.
bool ClassName(const ImageReader& r, uint32_t cls, int32_t index, std::string* out) {
  uint32_t name = 0;
  if (!r.Word(cls + offsetof(ClassObject, name), &name)) return false;
  if (name == 0) {
    *out = "SystemClass" + std::to_string(index);
    return true;
  }
  return r.Text(name, out);
}

// The type records of the image classes of those names (ASCII, never "SystemClass" names) in
// one pass over the class table; 0 for a name no class has.
void TypeRecordsOf(const ImageReader& r, const std::string_view* wanted, uint32_t* out, size_t n) {
  uint32_t count = 0, elements = 0, cls = 0, name = 0, length = 0;
  std::fill(out, out + n, 0u);
  if (!ReadClassTable(r, &count, &elements)) return;
  for (uint32_t k = 0; k < count; ++k) {
    if (!r.Word(elements + 4 * k, &cls) || !r.Word(cls + offsetof(ClassObject, name), &name)) return;
    if (name == 0 || !r.Word(name + offsetof(StringObject, count), &length)) continue;
    for (size_t i = 0; i < n; ++i) {
      if (out[i] == 0 && length == wanted[i].size() && r.TextIs(name, wanted[i]) &&
          !r.Word(cls + offsetof(ClassObject, type_record), &out[i])) {
        out[i] = 0;
      }
    }
  }
}

uint32_t LinkEntry(uint32_t link_table, const char* routine) {
  return link_table + image::kLinkEntrySize * uint32_t(image::LinkTableIndex(routine));
}

// Builds the definer's image classes from the class objects.
class ClassReader {
 public:
  ClassReader(const ImageReader& r, loader::ClassDefiner* definer) : r_(r), definer_(definer) {}
  virtual ~ClassReader() = default;

  loader::Status Run() {
    loader::ClassTable& classes = definer_->classes();
    if (classes.image_count() != 0 || classes.dynamic_count() != 0) {
      return loader::Status::Error("the definer has classes already");
    }
    uint32_t count = 0, elements = 0;
    if (!ReadClassTable(r_, &count, &elements)) return LoaderMalformed("class table");
    LOADER_TRY(ReadPrimitives());
    // Every class first by name and address: supers, interfaces and components may come later
    // in the table.
    for (uint32_t k = 0; k < count; ++k) {
      int32_t index = int32_t(kFirstTableClassIndex + k);
      uint32_t a = 0;
      uint16_t stored_index = 0;
      std::string name;
      if (!r_.Word(elements + 4 * k, &a) || !r_.Inside(a, kImageClassMembersOffset) ||
          !r_.Half(a + offsetof(ClassObject, class_index), &stored_index) || int16_t(stored_index) != index ||
          !ClassName(r_, a, index, &name)) {
        return LoaderMalformed("class " + std::to_string(index));
      }
      if (by_address_.Contains(a) || classes.Lookup(name, true) != nullptr) {
        return LoaderMalformed("class given twice: " + name);
      }
      RuntimeClass* cls = classes.AddImageClass(name);
      cls->address = a;
      by_address_.Set(a, cls->index);
    }
    for (uint32_t k = 0; k < count; ++k) {
      RuntimeClass* cls = classes.image_at(k);
      if (!ReadClass(cls)) return LoaderMalformed("class " + cls->name);
    }
    // The definer walks superclasses, components and interfaces without a bound.
    std::vector<uint8_t> state(count, 0);
    for (uint32_t k = 0; k < count; ++k) {
      if (!Acyclic(classes.image_at(k), &state)) return LoaderMalformed("circular class " + classes.image_at(k)->name);
    }
    return definer_->AdoptImageClasses();
  }

 protected:
  loader::Status ReadPrimitives() {
    uint32_t list = 0;
    if (!r_.Param(kParamPrimitiveClasses, &list)) return LoaderMalformed("start-up words");
    for (int32_t code = kTypeBoolean; code <= kTypeLong; ++code) {
      uint32_t a = 0, flags = 0;
      uint16_t index = 0;
      if (!r_.Word(list + 4 * uint32_t(code - kTypeBoolean), &a) || !r_.Word(a + offsetof(ClassObject, flags), &flags) ||
          !r_.Half(a + offsetof(ClassObject, class_index), &index) || !(flags & kClassPrimitive) ||
          int16_t(index) != code) {
        return LoaderMalformed("primitive class " + std::to_string(code));
      }
      definer_->classes().Primitive(code)->address = a;
      by_address_.Set(a, code);
    }
    return loader::Status::Ok();
  }

  // Depth-first over the links of a table class; state: 1 on the path, 2 done.
  bool Acyclic(const RuntimeClass* cls, std::vector<uint8_t>* state) const {
    if (cls->index < kFirstTableClassIndex) return true;  // a primitive class links nowhere
    uint8_t& s = (*state)[size_t(cls->index - kFirstTableClassIndex)];
    if (s != 0) return s == 2;
    s = 1;
    const loader::ClassTable& classes = definer_->classes();
    std::vector<ClassId> links = cls->interfaces;
    links.push_back(cls->is_array() ? cls->component : cls->super_class);
    for (ClassId id : links) {
      if (id != loader::kNoClass && !Acyclic(classes.Get(id), state)) return false;
    }
    s = 2;
    return true;
  }

  bool ValidType(int16_t type) const {
    if (type >= kTypeBoolean && type <= kTypeLong) return true;
    return type >= kFirstTableClassIndex && size_t(type - kFirstTableClassIndex) < definer_->classes().image_count();
  }

  virtual bool IndexOf(uint32_t address, ClassId* out) const {
    const ClassId* found = by_address_.Find(address);
    if (found == nullptr) return false;
    *out = *found;
    return true;
  }

  bool ReadClass(RuntimeClass* cls) {
    uint32_t a = cls->address;
    uint32_t super = 0, interfaces = 0, size = 0;
    uint16_t depth = 0, slots = 0, methods = 0, fields = 0;
    if (!r_.Word(a + offsetof(ClassObject, flags), &cls->flags) ||
        !r_.Word(a + offsetof(ClassObject, super_class), &super) ||
        !r_.Word(a + offsetof(ClassObject, interfaces), &interfaces) ||
        !r_.Word(a + offsetof(ClassObject, instance_size), &size) ||
        !r_.Half(a + offsetof(ClassObject, depth), &depth) || !r_.Half(a + offsetof(ClassObject, slot_count), &slots) ||
        !r_.Word(a + offsetof(ClassObject, type_record), &cls->type_record) ||
        !r_.Word(a + offsetof(ClassObject, default_ctor), &cls->default_ctor) ||
        !r_.Word(a + offsetof(ClassObject, static_init), &cls->static_init) ||
        !r_.Half(a + offsetof(ClassObject, method_count), &methods) ||
        !r_.Half(a + offsetof(ClassObject, field_count), &fields)) {
      return false;
    }
    if ((cls->flags & (kClassPrimitive | kClassRuntimeMade)) || int32_t(size) < 0) return false;
    cls->size_or_state = int32_t(size);
    cls->depth = depth;
    cls->slot_count = slots;
    if (cls->is_array()) {
      // The superclass word of an array class is its component; the definer keeps array
      // classes as the linker makes them (no slots of their own: their type records take
      // java.lang.Object's).
      if (!IndexOf(super, &cls->component)) return false;
      cls->slot_count = 0;
      return true;
    }
    if (super != 0 && !IndexOf(super, &cls->super_class)) return false;
    if (super == 0 && cls->index != kFirstTableClassIndex) return false;
    // The image counts its interfaces at depth 1; the definer's layout gives them 0.
    if (cls->is_interface()) cls->depth = 0;
    if (interfaces != 0) {
      uint32_t length = 0, at = 0, i = 0;
      if (!r_.Array(interfaces, 4, &length, &at)) return false;
      for (uint32_t k = 0; k < length; ++k) {
        ClassId id = loader::kNoClass;
        if (!r_.Word(at + 4 * k, &i) || !IndexOf(i, &id)) return false;
        cls->interfaces.push_back(id);
      }
    }
    auto body = std::make_unique<loader::ParsedClass>();
    body->name = cls->name;
    body->flags = cls->flags & kClassAccessMask;
    body->has_super = super != 0;
    uint32_t e = a + kImageClassMembersOffset;
    if (!r_.Inside(e, 16 * (uint32_t(methods) + fields))) return false;
    uint16_t clinit = 0;
    (void)definer_->linker().tables().method_names->Intern("<clinit>", false, &clinit);
    cls->method_code.assign(methods, 0);
    body->methods.reserve(methods);
    body->fields.reserve(fields);
    for (uint32_t k = 0; k < methods; ++k, e += sizeof(MethodEntry)) {
      loader::MethodInfo m;
      uint16_t slot = 0;
      if (!r_.Word(e + offsetof(MethodEntry, flags), &m.flags) || !r_.Half(e + offsetof(MethodEntry, name), &m.name) ||
          !r_.Half(e + offsetof(MethodEntry, signature), &m.signature) ||
          !r_.Word(e + offsetof(MethodEntry, code), &cls->method_code[k]) ||
          !r_.Half(e + offsetof(MethodEntry, slot), &slot)) {
        return false;
      }
      m.slot = int16_t(slot);
      m.has_code = !(m.flags & (kMethodNative | kMethodAbstract));
      if (clinit != 0 && m.name == clinit) m.flags |= kMethodStaticInitialiser;
      body->methods.push_back(std::move(m));
    }
    cls->field_storage.assign(fields, 0);
    for (uint32_t k = 0; k < fields; ++k, e += sizeof(FieldEntry)) {
      loader::FieldInfo f;
      uint16_t type = 0;
      uint32_t value = 0, high = 0;
      if (!r_.Word(e + offsetof(FieldEntry, flags), &f.flags) || !r_.Half(e + offsetof(FieldEntry, name), &f.name) ||
          !r_.Half(e + offsetof(FieldEntry, type), &type) || !r_.Word(e + offsetof(FieldEntry, value), &value) ||
          !r_.Word(e + offsetof(FieldEntry, high), &high)) {
        return false;
      }
      f.type = int16_t(type);
      if (!ValidType(f.type)) return false;
      if (f.flags & kFieldConstant) {
        // A long or double keeps its high word where the definer does: in value.
        bool wide = f.type == kTypeLong || f.type == kTypeDouble;
        f.value = wide ? high : value;
        f.value_low = wide ? value : 0;
      } else {
        cls->field_storage[k] = value;
      }
      body->fields.push_back(f);
    }
    cls->body = std::move(body);
    return true;
  }

  const ImageReader r_;
  loader::ClassDefiner* definer_;
  // The same map type as the compiler's model of the definer keeps classes in: one copy of its code.
  loader::FlatMap<uint32_t, ClassId> by_address_;
};

// The modified UTF-8 bytes of one UTF-16 unit; answers how many (1 to 3).
int EncodeUnit(uint16_t u, uint8_t out[3]) {
  if (u != 0 && u < 0x80) {
    out[0] = uint8_t(u);
    return 1;
  }
  if (u < 0x800) {
    out[0] = uint8_t(0xC0 | u >> 6);
    out[1] = uint8_t(0x80 | (u & 0x3F));
    return 2;
  }
  out[0] = uint8_t(0xE0 | u >> 12);
  out[1] = uint8_t(0x80 | ((u >> 6) & 0x3F));
  out[2] = uint8_t(0x80 | (u & 0x3F));
  return 3;
}

// The hash of a class name over its UTF-16 units (FNV-1a), so that indexing the image's names
// reads their units as they are; a modified UTF-8 name is decoded unit by unit to hash it.
constexpr uint32_t kNameHashStart = 2166136261u;
inline uint32_t NameHashStep(uint32_t h, uint16_t unit) { return (h ^ unit) * 16777619u; }

uint32_t HashOfName(std::string_view name) {
  uint32_t h = kNameHashStart;
  for (size_t i = 0; i < name.size();) {
    uint8_t b = uint8_t(name[i]);
    uint16_t unit = b;
    if (b >= 0xE0 && i + 2 < name.size()) {
      unit = uint16_t((b & 0x0F) << 12 | (uint8_t(name[i + 1]) & 0x3F) << 6 | (uint8_t(name[i + 2]) & 0x3F));
      i += 3;
    } else if (b >= 0xC0 && i + 1 < name.size()) {
      unit = uint16_t((b & 0x1F) << 6 | (uint8_t(name[i + 1]) & 0x3F));
      i += 2;
    } else {
      i += 1;
    }
    h = NameHashStep(h, unit);
  }
  return h;
}

// The definer's image classes read on demand (ClassTable::AttachImageReader): only a hash
// index of the class names is made up front, from the class table's name Strings; a class's
// record, members and links are read the first time the compilation reaches it, checked as
// ClassReader checks them, its links (superclass, interfaces, component) read before it.
class LazyClassReader : public ClassReader, public loader::ImageClassReader {
 public:
  using ClassReader::ClassReader;

  loader::Status Attach() {
    loader::ClassTable& classes = definer_->classes();
    if (classes.image_count() != 0 || classes.dynamic_count() != 0) {
      return loader::Status::Error("the definer has classes already");
    }
    if (!ReadClassTable(r_, &count_, &elements_)) return LoaderMalformed("class table");
    LOADER_TRY(ReadPrimitives());
    LOADER_TRY(IndexNames());
    classes.AttachImageReader(this, count_);
    LOADER_TRY(definer_->AdoptImageClasses());
    // Adopting reads java.lang.Object and the well-known classes; a malformed one refuses the
    // image now, as the eager reading would.
    return classes.image_error();
  }

  int32_t FindImageClass(std::string_view name) override {
    uint32_t h = HashOfName(name);
    for (uint32_t slot = h & mask_;; slot = (slot + 1) & mask_) {
      int32_t k = slots_[slot];
      if (k < 0) return -1;
      if (hashes_[slot] == h && NameIs(uint32_t(k), name)) return k;
    }
  }

  // A walk of the names (most differ from the package in their first bytes), stopped at the
  // first class in the package without the visible flag.
  bool HidesInPackage(std::string_view package) override {
    for (uint32_t k = 0; k < count_; ++k) {
      if (!InPackage(k, package)) continue;
      uint32_t a = 0, flags = 0;
      // A record that cannot be read counts as hidden: the package stays closed to the suite.
      if (!r_.Word(elements_ + 4 * k, &a) || !r_.Word(a + offsetof(ClassObject, flags), &flags) ||
          (flags & kClassVisible) == 0) {
        return true;
      }
    }
    return false;
  }

  loader::Status ReadImageClass(loader::ClassTable* table, RuntimeClass* cls) override {
    uint32_t k = uint32_t(cls->index - kFirstTableClassIndex);
    uint32_t a = 0;
    uint16_t stored_index = 0;
    if (!r_.Word(elements_ + 4 * k, &a) || !r_.Inside(a, kImageClassMembersOffset) ||
        !r_.Half(a + offsetof(ClassObject, class_index), &stored_index) || int16_t(stored_index) != cls->index ||
        !ClassName(r_, a, cls->index, &cls->name)) {
      return LoaderMalformed("class " + std::to_string(cls->index));
    }
    cls->address = a;
    if (!ReadClass(cls)) return LoaderMalformed("class " + cls->name);
    // The definer walks superclasses, components and interfaces without a bound: a link back
    // to a class still being read closes a cycle.
    std::vector<ClassId> links = cls->interfaces;
    links.push_back(cls->is_array() ? cls->component : cls->super_class);
    for (ClassId id : links) {
      if (id == loader::kNoClass || id < kFirstTableClassIndex) continue;
      if (table->ReadingImageClass(id)) return LoaderMalformed("circular class " + cls->name);
      if (table->Get(id)->failed()) return LoaderMalformed("class " + cls->name + " links to a malformed class");
    }
    return loader::Status::Ok();
  }

 private:
  // A link's class by the index its class object keeps, checked against the tables.
  bool IndexOf(uint32_t address, ClassId* out) const override {
    uint16_t index = 0;
    if (!r_.Inside(address, kImageClassMembersOffset) || !r_.Half(address + offsetof(ClassObject, class_index), &index)) {
      return false;
    }
    int32_t i = int16_t(index);
    uint32_t listed = 0;
    if (i >= kTypeBoolean && i <= kTypeLong) {
      if (definer_->classes().Primitive(i)->address != address) return false;
    } else if (i < kFirstTableClassIndex || uint32_t(i - kFirstTableClassIndex) >= count_ ||
               !r_.Word(elements_ + 4 * uint32_t(i - kFirstTableClassIndex), &listed) || listed != address) {
      return false;
    }
    *out = i;
    return true;
  }

  // The name String of table class k: its units, or none (a class named by its index).
  bool NameUnits(uint32_t k, uint32_t* units, uint32_t* count, bool* unnamed) const {
    uint32_t a = 0, name = 0;
    if (!r_.Word(elements_ + 4 * k, &a) || !r_.Word(a + offsetof(ClassObject, name), &name)) return false;
    *unnamed = name == 0;
    return *unnamed || r_.Units(name, units, count);
  }

  bool NameIs(uint32_t k, std::string_view wanted) const {
    uint32_t units = 0, count = 0;
    bool unnamed = false;
    if (!NameUnits(k, &units, &count, &unnamed)) return false;
    if (unnamed) return wanted == "SystemClass" + std::to_string(kFirstTableClassIndex + k);
    if (count > wanted.size()) return false;
    const uint8_t* p = r_.At(units);
    size_t at = 0;
    for (uint32_t i = 0; i < count; ++i, p += 2) {
      uint8_t bytes[3];
      for (int b = 0, n = EncodeUnit(uint16_t(p[0] | p[1] << 8), bytes); b < n; ++b) {
        if (at >= wanted.size() || uint8_t(wanted[at++]) != bytes[b]) return false;
      }
    }
    return at == wanted.size();
  }

  // Whether class k's name is package, a dot and a simple name (no further dot).
  bool InPackage(uint32_t k, std::string_view package) const {
    uint32_t units = 0, count = 0;
    bool unnamed = false;
    if (!NameUnits(k, &units, &count, &unnamed) || unnamed || count <= package.size()) return false;
    const uint8_t* p = r_.At(units);
    size_t at = 0;
    uint32_t i = 0;
    for (; i < count && at < package.size(); ++i, p += 2) {
      uint8_t bytes[3];
      for (int b = 0, n = EncodeUnit(uint16_t(p[0] | p[1] << 8), bytes); b < n; ++b) {
        if (at >= package.size() || uint8_t(package[at++]) != bytes[b]) return false;
      }
    }
    if (at != package.size() || i >= count || (p[0] | p[1] << 8) != '.') return false;
    for (++i, p += 2; i < count; ++i, p += 2) {
      if ((p[0] | p[1] << 8) == '.') return false;
    }
    return true;
  }

  loader::Status IndexNames() {
    uint32_t size = 16;
    while (size < 2 * count_) size *= 2;
    mask_ = size - 1;
    slots_.assign(size, -1);
    hashes_.assign(size, 0);
    for (uint32_t k = 0; k < count_; ++k) {
      uint32_t units = 0, count = 0;
      bool unnamed = false;
      if (!NameUnits(k, &units, &count, &unnamed)) return LoaderMalformed("class " + std::to_string(kFirstTableClassIndex + k));
      uint32_t h = kNameHashStart;
      if (unnamed) {
        h = HashOfName("SystemClass" + std::to_string(kFirstTableClassIndex + k));
      } else {
        const uint8_t* p = r_.At(units);
        for (uint32_t i = 0; i < count; ++i, p += 2) h = NameHashStep(h, uint16_t(p[0] | p[1] << 8));
      }
      uint32_t slot = h & mask_;
      for (; slots_[slot] >= 0; slot = (slot + 1) & mask_) {
        if (hashes_[slot] != h) continue;
        std::string name;
        if (!ClassName(r_, ElementAt(k), int32_t(kFirstTableClassIndex + k), &name)) return LoaderMalformed("class table");
        if (NameIs(uint32_t(slots_[slot]), name)) return LoaderMalformed("class given twice: " + name);
      }
      slots_[slot] = int32_t(k);
      hashes_[slot] = h;
    }
    return loader::Status::Ok();
  }

  uint32_t ElementAt(uint32_t k) const {
    uint32_t a = 0;
    return r_.Word(elements_ + 4 * k, &a) ? a : 0;
  }

  uint32_t count_ = 0, elements_ = 0;
  uint32_t mask_ = 0;
  std::vector<int32_t> slots_;   // table positions, -1 empty
  std::vector<uint32_t> hashes_;  // the name hash of each slot's class
};

}  // namespace

Status ReadRunningImage(const ImageMemory& image, RunningImage* out) {
  ImageReader r(image);
  *out = RunningImage();
  if (!r.Inside(image.base, image::kFirstCodeOffset)) return Malformed("no header");
  uint32_t start = 0, root = 0, root_start = 0;
  if (!r.Param(kParamImageStart, &start) || start != image.base) return Malformed("image start");
  uint32_t leaf_table = 0;
  if (!r.Param(kParamImageRoot, &root) || !r.Word(root + offsetof(ImageRoot, image_start), &root_start) ||
      root_start != image.base || !r.Word(root + offsetof(ImageRoot, leaf_table), &leaf_table)) {
    return Malformed("image root");
  }
  uint32_t link_table = image.base + image::kFirstCodeOffset;
  uint32_t table_bytes = image::kLinkEntrySize * uint32_t(image::LinkTableSize());
  if (!r.Inside(link_table, table_bytes)) return Malformed("link table");
  RunningImage running;
  unit::RuntimeImageFacts& facts = running.facts;
  if (!r.Param(kParamStaticStart, &facts.static_area) || !r.Param(kParamRomLockCount, &facts.rom_lock_count) ||
      !r.Param(kParamIdentity, &running.identity.identity)) {
    return Malformed("start-up words");
  }
  uint32_t count = 0, elements = 0;
  if (!ReadClassTable(r, &count, &elements)) return Malformed("class table");
  const std::string_view names[] = {well_known::kString, well_known::kClass, well_known::kClassArray};
  uint32_t records[3] = {};
  TypeRecordsOf(r, names, records, 3);
  facts.string_type_record = records[0];
  facts.class_type_record = records[1];
  facts.class_array_type_record = records[2];
  if (facts.string_type_record == 0 || facts.class_type_record == 0 || facts.class_array_type_record == 0) {
    return Malformed("no type record of java.lang.String, java.lang.Class or its array");
  }
  running.identity.parameter_block = image.base + kParamsOffset;
  running.identity.static_area = facts.static_area;
  running.link_table = link_table;
  running.leaf_table = leaf_table;
  running.entries.throw_no_class_def = LinkEntry(link_table, "VmRuntime_throwNoClassDef");
  running.entries.throw_error = LinkEntry(link_table, "VmRuntime_throwError");
  *out = running;
  return Status::Ok();
}

std::unique_ptr<loader::SymbolTables> ImageSymbolTables(const ImageMemory& image) {
  ImageReader r(image);
  uint32_t list = 0;
  uint32_t areas[kSymbolTableCount] = {};
  if (!r.Param(kParamSymbolAreas, &list)) return nullptr;
  const loader::SymbolTableShape shapes[kSymbolTableCount] = {loader::kMethodNameShape, loader::kFieldNameShape,
                                                              loader::kSignatureShape};
  loader::ImageSymbolArea parts[kSymbolTableCount];
  for (uint32_t t = 0; t < kSymbolTableCount; ++t) {
    // The bucket words must be there; each run is bounded by the image's end when it is read.
    if (!r.Word(list + 4 * t, &areas[t]) || !r.Inside(areas[t], 4 + 4 * (shapes[t].bucket_mask + 1))) return nullptr;
    parts[t] = {r.At(areas[t]), image.size - (areas[t] - image.base), areas[t]};
  }
  return std::make_unique<loader::SymbolTables>(loader::SymbolTables{
      loader::SymbolTable(shapes[0], parts[0]), loader::SymbolTable(shapes[1], parts[1]),
      loader::SymbolTable(shapes[2], parts[2])});
}

loader::Status DefineRunningImageClasses(const ImageMemory& image, loader::ClassDefiner* definer) {
  ImageReader r(image);
  return ClassReader(r, definer).Run();
}

loader::Status AttachRunningImageClasses(const ImageMemory& image, loader::ClassDefiner* definer,
                                         std::unique_ptr<loader::ImageClassReader>* reader) {
  auto lazy = std::make_unique<LazyClassReader>(ImageReader(image), definer);
  LazyClassReader* attached = lazy.get();
  // The table keeps the reader from Attach on: it lives as long as the definer does.
  *reader = std::move(lazy);
  return attached->Attach();
}

std::vector<std::pair<uint32_t, uint32_t>> DirectRoutines(const ImageMemory& image, const TranslatorRoutines& routines) {
  std::vector<std::pair<uint32_t, uint32_t>> direct;
  for (uint32_t entry : routines.arith) {
    if (image.size < 8 || entry < image.base || entry - image.base > image.size - 8) continue;
    const uint8_t* at = image.bytes + (entry - image.base);
    if (compiler::GetLe32(at) != kLdrPcMinus4) continue;
    direct.emplace_back(entry, compiler::GetLe32(at + 4));
  }
  std::sort(direct.begin(), direct.end());
  direct.erase(std::unique(direct.begin(), direct.end()), direct.end());
  return direct;
}

compiler::stored::RuntimeImageIdentity ExecutableIdentity(const compiler::stored::RuntimeImageIdentity& image,
                                                          uint32_t reschedule_flag) {
  compiler::stored::RuntimeImageIdentity bound = image;
  uint32_t mixed = reschedule_flag * 0x9E3779B1u;  // every bit of the address moves the word
  bound.identity ^= (mixed >> 16) | (mixed << 16);
  return bound;
}

std::unique_ptr<compiler::LeafTable> RunningImageLeaves(const ImageMemory& memory, const RunningImage& image) {
  ImageReader r(memory);
  if (image.leaf_table == 0 || !r.Inside(image.leaf_table, sizeof(compiler::LeafTableHeader)) ||
      image.leaf_table % 4 != 0) {
    return std::make_unique<compiler::LeafTable>(nullptr, 0);
  }
  return std::make_unique<compiler::LeafTable>(r.At(image.leaf_table), memory.size - (image.leaf_table - memory.base));
}

TranslatorRoutines RunningImageRoutines(const RunningImage& image, uint32_t reschedule_flag) {
  return image::RoutinesAt(image.link_table, reschedule_flag);
}

std::unique_ptr<compiler::ClassCompiler> NewClassCompiler(const ImageCompilerParts& parts, compiler::ImageWriter* writer,
                                                          int callee_saved) {
  auto compiler = std::make_unique<compiler::ClassCompiler>(parts.definer.get(), writer, parts.routines, callee_saved);
  compiler->set_library_leaves(parts.leaves.get());
  return compiler;
}

loader::Status MakeImageCompilerParts(const ImageMemory& image, uint32_t reschedule_flag,
                                      std::function<void(const std::string&)> console, ImageCompilerParts* out) {
  Status read = ReadRunningImage(image, &out->image);
  if (!read.ok()) return loader::Status::Error(read.message());
  out->symbols = ImageSymbolTables(image);
  if (out->symbols == nullptr) return loader::Status::Error("malformed run-time image: no symbol tables");
  out->definer = std::make_unique<loader::ClassDefiner>(
      loader::DefinerConfig{out->symbols.get(), nullptr, out->image.entries, std::move(console)});
  LOADER_TRY(AttachRunningImageClasses(image, out->definer.get(), &out->class_reader));
  uint16_t init_name = 0;
  LOADER_TRY(out->symbols->method_names.Intern("<init>", true, &init_name));
  out->verifier = std::make_unique<loader::Verifier>(&out->definer->codec(), init_name);
  out->definer->set_verifier(out->verifier.get());
  out->image.identity = ExecutableIdentity(out->image.identity, reschedule_flag);
  out->routines = RunningImageRoutines(out->image, reschedule_flag);
  out->direct_routines = DirectRoutines(image, out->routines);
  out->leaves = RunningImageLeaves(image, out->image);
  return loader::Status::Ok();
}

}  // namespace mivo::image::device
