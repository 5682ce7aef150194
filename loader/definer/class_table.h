// The classes one compilation knows: the image classes (class index 16 + position), the eight
// primitive classes (their type codes) and the classes made at run time (-1, -2, ..., skipping
// -32), each as a RuntimeClass record on the host side. A class object of the target (84 bytes
// for a class made at run time) mirrors the record; the definer writes it through the image
// writer once the class is laid out.
//
// Invariants: a name maps to at most one class; indices are never reused until Reset; a
// RuntimeClass never moves (records are held by unique_ptr), so references to one stay valid
// while classes are added.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "loader/classfile/class_file.h"
#include "loader/definer/class_hierarchy.h"
#include "loader/status.h"
#include "loader/symbols/flat_map.h"

namespace mivo::loader {

constexpr int32_t kLoadStateFailed = -1;
constexpr int32_t kLoadStateFailedOutOfMemory = -2;
constexpr int32_t kArrayInstanceSize = 16;
// Flags of an array class made by the linker: array, made at run time, instantiable, linked,
// abstract, final (plus the element's public bit).
constexpr uint32_t kRuntimeArrayClassFlags = 0x2C80410;
// The dynamic index space ends where a 16-bit index would wrap.
constexpr int32_t kLastDynamicIndex = -32767;

struct RuntimeClass {
  ClassId index = kNoClass;
  std::string name;               // dotted, arrays as descriptors
  uint32_t flags = 0;             // ClassFlag bits
  int32_t size_or_state = 0;      // instance size; while negative the load state
  ClassId super_class = kNoClass; // kNoClass for java.lang.Object and before preparation
  ClassId component = kNoClass;   // array classes: the element class
  std::vector<ClassId> interfaces;
  uint16_t depth = 0;
  uint16_t slot_count = 0;        // interfaces: their method count
  uint32_t address = 0;           // target address of the class object
  uint32_t type_record = 0;       // target address of the TypeRecord, or 0
  bool image = false;             // a class of the run-time image (never loaded at run time)
  // Members: parsed from the class file (classes made at run time) or taken from the image
  // entries. For image classes only flags, names, signatures and slots are meaningful.
  std::unique_ptr<ParsedClass> body;
  std::vector<uint32_t> field_storage;  // per field: instance offset or static address
  // Per method: the code word (a code address; while a method is not compiled yet, 0 or the
  // chain of calls waiting for it). Sized once when the class is parsed and never resized
  // afterwards, so that calls compiled earlier may keep pointers to its words.
  std::vector<uint32_t> method_code;
  uint32_t default_ctor = 0;      // code address of the no-argument constructor, or 0
  uint32_t static_init = 0;       // static-initialiser entry (after its stub) or its error entry
  Status error;                   // the failure kept after load state -1 / -2
  // Resolved Class constants of the pool, by entry (0: not resolved yet); dropped with the pool.
  std::vector<ClassId> resolved_classes;

  int32_t load_state() const { return size_or_state; }
  bool placeholder() const { return size_or_state == kLoadStateNotLoaded; }
  bool failed() const { return size_or_state < 0 && size_or_state != kLoadStateNotLoaded; }
  bool is_array() const { return (flags & kClassArray) != 0; }
  bool is_interface() const { return (flags & kClassInterface) != 0; }
  bool is_primitive() const { return (flags & kClassPrimitive) != 0; }
  bool runtime_made() const { return (flags & kClassRuntimeMade) != 0; }
  size_t method_count() const { return body ? body->methods.size() : 0; }
  size_t field_count() const { return body ? body->fields.size() : 0; }
};

class ClassTable;

// Reads image classes on demand: a compilation on the device reads the running image's class
// records only for the classes it reaches, by name or by index.
class ImageClassReader {
 public:
  virtual ~ImageClassReader() = default;
  // The table position of the image class of that name (hidden ones too), or -1.
  virtual int32_t FindImageClass(std::string_view name) = 0;
  // Fills the record the table made for a position (index set, image true): name, address,
  // flags, links, layout and body, as an image class defined from class files has them. The
  // classes it links to are reached through table->Get, so they are read first; an error
  // says the image is malformed.
  virtual Status ReadImageClass(ClassTable* table, RuntimeClass* cls) = 0;
  // Whether a hidden image class (one a suite may not see) lives in that package (dotted, not
  // empty), found from the names and the flags alone: no class is read whole.
  virtual bool HidesInPackage(std::string_view package) = 0;
};

class ClassTable {
 public:
  ClassTable();

  // The first `count` image classes are read by `reader` when first reached (Get, Lookup,
  // image_at). A class the reader refuses becomes a failed record (load state -1, no members,
  // the reader's error kept), so nothing that reaches it finds a null class, and image_error()
  // answers the first such error. The reader must outlive the table.
  void AttachImageReader(ImageClassReader* reader, size_t count);
  const Status& image_error() const { return image_error_; }
  // Whether a hidden image class lives in that package (dotted, not empty): asked by the reader
  // when one is attached, without reading a class; else from the image records made.
  bool ImageHidesInPackage(std::string_view package);
  // Whether a link from the class being read to that index closes a cycle (the class linked to
  // is still being read).
  bool ReadingImageClass(ClassId index) const;
  // Image classes whose records exist, in the order they were made (reading one on demand may
  // add others before it).
  const std::vector<ClassId>& image_records() const { return image_records_; }

  // Image classes, in class-table order (the first is java.lang.Object, index 16).
  RuntimeClass* AddImageClass(std::string name);
  // Class.registerDynamic: the next negative index, load state -3, flags 0. Exhausting the
  // index space is java.lang.Error without message.
  Status RegisterDynamic(std::string name, RuntimeClass** out);
  // Drops every class made at run time (the index counter starts again at -1).
  void ResetDynamic();

  // Defined below: the verifier and the translator ask for classes by index all the time.
  RuntimeClass* Get(ClassId index);
  const RuntimeClass* Get(ClassId index) const;
  // Class.lookup: the image classes first (hidden ones only with include_hidden), then the
  // dynamic classes; primitive classes are never found by name.
  RuntimeClass* Lookup(std::string_view name, bool include_hidden);
  RuntimeClass* Primitive(int32_t type_code) { return Get(type_code); }

  // Class.isVisible; an array is as visible as its innermost element, or visible when that is
  // primitive or missing. In line: asked on every lookup by name.
  bool IsVisible(const RuntimeClass& cls) const {
    const RuntimeClass* c = &cls;
    while (c->is_array()) {
      const RuntimeClass* component = Get(c->component);
      if (component == nullptr || component->is_primitive()) return true;
      c = component;
    }
    return (c->flags & (kClassRuntimeMade | kClassVisible)) != 0 || c->index < 0;
  }
  // Class.isAssignableFrom(target, source).
  bool IsAssignableFrom(ClassId target, ClassId source) const;
  // Follows array components to the innermost element. In line: asked for every package check.
  const RuntimeClass* Innermost(const RuntimeClass* cls) const {
    while (cls != nullptr && cls->is_array()) {
      const RuntimeClass* component = Get(cls->component);
      if (component == nullptr) break;
      cls = component;
    }
    return cls;
  }

  // Classes made at run time in entry order (index -1 first); the vector may grow while a pass
  // walks it by position.
  size_t dynamic_count() const { return dynamic_.size(); }
  RuntimeClass* dynamic_at(size_t entry) { return dynamic_[entry].get(); }
  size_t image_count() const { return image_.size(); }
  RuntimeClass* image_at(size_t position) { return Get(ClassId(kFirstTableClassIndex + position)); }

 private:
  RuntimeClass* ReadOnDemand(size_t position) const;
  // An image record named name was made: a search of the image for it is no longer in vain.
  void ImageNameAdded(std::string_view name) const;

  std::vector<std::unique_ptr<RuntimeClass>> image_;
  std::vector<std::unique_ptr<RuntimeClass>> primitives_;  // by type code - 4
  std::vector<std::unique_ptr<RuntimeClass>> dynamic_;     // entry ~index (empty entries null)
  // A class made at run time by name, with what Lookup found out about the image: a name the
  // image part was searched for in vain (image_absent == image_epoch_) is looked up among the
  // dynamic names alone from then on. A search in vain stays so until an image record of that
  // name appears (AddImageClass, a read) or another reader is attached (a new epoch).
  struct DynamicName {
    ClassId index = kNoClass;
    uint32_t image_absent = 0;
  };
  // Keys view the names of the records themselves, which never move or change.
  FlatMap<std::string_view, ClassId> image_names_;
  mutable FlatMap<std::string_view, DynamicName> dynamic_names_;
  uint32_t image_epoch_ = 1;
  int32_t next_dynamic_ = -1;
  // Reading on demand; Get is const, and reading a class changes no class already read.
  ImageClassReader* reader_ = nullptr;
  mutable std::vector<uint8_t> reading_;  // per position read by the reader: 1 while being read
  mutable std::vector<ClassId> image_records_;
  mutable Status image_error_;
};

// Index of the dynamic-table entry of a negative class index.
constexpr size_t DynamicEntry(ClassId index) { return size_t(~index); }

inline const RuntimeClass* ClassTable::Get(ClassId index) const {
  if (index >= kFirstTableClassIndex) {
    size_t position = size_t(index - kFirstTableClassIndex);
    if (position >= image_.size()) return nullptr;
    const RuntimeClass* cls = image_[position].get();
    return cls != nullptr ? cls : ReadOnDemand(position);
  }
  if (index >= kTypeBoolean && index <= kTypeLong) return primitives_[size_t(index - kTypeBoolean)].get();
  if (index < 0 && index != kNoClass) {
    size_t entry = DynamicEntry(index);
    return entry < dynamic_.size() ? dynamic_[entry].get() : nullptr;
  }
  return nullptr;
}

inline RuntimeClass* ClassTable::Get(ClassId index) {
  return const_cast<RuntimeClass*>(static_cast<const ClassTable*>(this)->Get(index));
}

}  // namespace mivo::loader
