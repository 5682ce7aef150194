/*
 * Builds the image inside one static arena by bump allocation: class objects, type records and
 * names first, then the tables the VM starts from. The constructor lays down the classes the VM
 * looks up, and a test adds its own on top. Every class goes into a list that name lookup and the
 * class table share, while methods are only noted. Install turns both into image data, fills the
 * start-up block and hands the range to the VM. Since the arena is static, a new FakeImage wipes
 * the one before it.
 */
#include "runtime/vm/tests/fake_image.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "loader/symbols/symbol_table.h"
#include "records/object.h"
#include "runtime/threads/records.h"
#include "runtime/vm/image.h"
#include "runtime/vm/vm.h"

namespace mivo::vm::testing {

using threads::Addr;
using threads::At;
using threads::Word;

namespace {

constexpr uint32_t kArenaBytes = 256 * 1024;
alignas(4096) uint8_t g_arena[kArenaBytes];
// Below word 0 of a type record: the size word, the display (-8 to -20) and the reference map,
// the fields' offsets as halves from -22 down, ended by -2 x their count.
constexpr uint32_t kMaxReferenceFields = 32;
// 24 + 2 * 32 = 88 bytes. A full map puts its 32 offsets at -22 to -84 and the end mark at -86,
// which still lies inside the prefix.
constexpr uint32_t kTypeRecordPrefix = 24 + 2 * kMaxReferenceFields;
constexpr uint32_t kInterfaceRoom = 64;
constexpr uint32_t kMaxMethods = 4;

// Both stay 0 until the constructor has made Class and String; objects created before that get
// their headers patched there.
uint32_t g_string_type_record = 0;
uint32_t g_class_type_record = 0;

}  // namespace

// Hands out zeroed memory, so callers write only the fields that differ from 0. Nothing is given
// back before the next FakeImage.
uint32_t FakeImage::Allocate(uint32_t bytes) {
  uint32_t a = start_ + next_;
  // Rounds up to 32-byte granules: 12 bytes advance next_ by 32, and 33 bytes by 64.
  next_ += (bytes + 31) & ~31u;
  if (next_ > kArenaBytes) __builtin_trap();
  std::memset(At<void>(a), 0, bytes);
  return a;
}

// The characters lie in a block of their own, outside any Java array. The String's value therefore
// stays null and its offset holds their absolute address.
uint32_t FakeImage::NewImageString(const char* text) {
  uint32_t n = static_cast<uint32_t>(std::strlen(text));
  uint32_t units = Allocate(2 * n + 2);
  // The cast through uint8_t stops sign extension: byte 0xE9 becomes 0x00E9, not 0xFFE9.
  for (uint32_t i = 0; i < n; ++i) At<uint16_t>(units)[i] = static_cast<uint8_t>(text[i]);
  uint32_t s = Allocate(sizeof(StringObject));
  StringObject* str = At<StringObject>(s);
  str->header = {g_string_type_record, kStatusImageBits, 0};
  str->offset = units;
  str->count = static_cast<int32_t>(n);
  str->interned = 1;
  str->image_mark = 1;
  return s;
}

// The superclass must be complete first: its slots, reference map and interface list are taken as
// they stand now, and later changes to them do not reach this class.
uint32_t FakeImage::AddClass(const char* name, uint32_t super_class, int32_t instance_size,
                             std::initializer_list<uint32_t> slots, uint32_t flags) {
  // Room for the method entries is reserved behind the class object, because Install writes them
  // there later.
  uint32_t cls = Allocate(sizeof(ClassObject) + kMaxMethods * sizeof(MethodEntry));
  // A subclass has at least its superclass's slots (SetThrowableSlot writes them all).
  uint32_t slot_count = kObjectSlotCount + static_cast<uint32_t>(slots.size());
  // Throwable gives three slots and so has 3 + 3 = 6; Error gives none, yet gets max(3, 6) = 6,
  // which leaves room for slot 5.
  if (super_class != 0) slot_count = std::max<uint32_t>(slot_count, At<ClassObject>(super_class)->slot_count);
  uint32_t block = Allocate(kTypeRecordPrefix + 8 + 4 * slot_count + kInterfaceRoom);
  uint32_t tr = block + kTypeRecordPrefix;
  ClassObject* c = At<ClassObject>(cls);
  c->header = {g_class_type_record, kStatusImageBits, 0};
  c->flags = kClassImageStateBits | flags;
  c->name = NewImageString(name);
  c->super_class = super_class;
  c->instance_size = instance_size;
  c->depth = 0;
  // Counts the superclasses: Object has depth 0, Throwable 1 and NullPointerException 4.
  for (uint32_t s = super_class; s != 0; s = At<ClassObject>(s)->super_class) ++c->depth;
  c->slot_count = static_cast<uint16_t>(slot_count);
  c->type_record = tr;
  c->class_index = static_cast<int16_t>(kFirstTableClassIndex + class_count_);
  Word(tr - 4) = static_cast<uint32_t>(instance_size);
  Word(tr) = cls;
  // Display: the chain at depths 1-4, the class itself at its own depth.
  for (uint32_t s = cls; s != 0; s = At<ClassObject>(s)->super_class) {
    // Object, at depth 0, has no display word, and neither has a class deeper than 4.
    uint32_t d = At<ClassObject>(s)->depth;
    if (d >= 1 && d <= 4) Word(tr + TypeRecordDisplayOffset(static_cast<int32_t>(d))) = s;
  }
  // Slots beyond Object's are given; the inherited ones stay 0 (never called here).
  uint32_t k = kObjectSlotCount;
  for (uint32_t code : slots) Word(tr + TypeRecordSlotOffset(static_cast<int32_t>(k++))) = code;
  if (super_class != 0 && At<ClassObject>(super_class)->type_record != 0) {
    uint32_t super_tr = At<ClassObject>(super_class)->type_record;
    CopyReferenceMap(super_tr, tr);
    // The list is shared, not copied. Implement puts new tables at the head, so a later addition
    // to either class leaves the other's list alone.
    Word(tr + kTypeRecordInterfacesOffset) = Word(super_tr + kTypeRecordInterfacesOffset);
    for (uint32_t j = kObjectSlotCount; j < At<ClassObject>(super_class)->slot_count; ++j) {
      // A 0 among the given slots means "inherit": the superclass's code is filled in. Object's
      // own three slots are not copied.
      if (Word(tr + TypeRecordSlotOffset(static_cast<int32_t>(j))) == 0) {
        Word(tr + TypeRecordSlotOffset(static_cast<int32_t>(j))) = Word(super_tr + TypeRecordSlotOffset(static_cast<int32_t>(j)));
      }
    }
  }
  classes_[class_count_++] = cls;
  return cls;
}

// Passes the component as superclass, then corrects what AddClass derived from it. The super_class
// field keeps the component.
uint32_t FakeImage::AddArrayClass(const char* name, uint32_t descriptor, uint32_t component) {
  uint32_t cls = AddClass(name, component, 16);
  ClassObject* c = At<ClassObject>(cls);
  c->flags = kImageArrayClassFlags;
  c->depth = 1;
  // For an array this word holds the element descriptor in place of the instance size;
  // shrinkArray's native tests it to recognise arrays.
  Word(c->type_record - 4) = descriptor;
  // AddClass filled the display from the component's chain; left there, int[][] would list int[]
  // as a superclass.
  for (int d = 1; d <= 4; ++d) Word(c->type_record + TypeRecordDisplayOffset(d)) = 0;
  return cls;
}

// Replaces the whole map. Call it before adding subclasses, which copy the map when they are made.
void FakeImage::SetReferenceFields(uint32_t cls, std::initializer_list<int16_t> offsets) {
  if (offsets.size() > kMaxReferenceFields) __builtin_trap();
  // The start is negative; as uint32_t it wraps, so the addition steps down from the record.
  // String's two offsets land at -22 and -24, and the mark -4 at -26.
  uint32_t cursor = At<ClassObject>(cls)->type_record + static_cast<uint32_t>(kTypeRecordRefMapStart);
  for (int16_t offset : offsets) {
    *At<int16_t>(cursor) = offset;
    cursor -= 2;
  }
  *At<int16_t>(cursor) = static_cast<int16_t>(-2 * static_cast<int>(offsets.size()));  // the marker finds the record by it
}

void FakeImage::CopyReferenceMap(uint32_t from_tr, uint32_t to_tr) {
  for (int32_t at = kTypeRecordRefMapStart;; at -= 2) {
    int16_t offset = *At<int16_t>(from_tr + static_cast<uint32_t>(at));
    *At<int16_t>(to_tr + static_cast<uint32_t>(at)) = offset;
    // Field offsets are positive and the mark is -2 x count, so the first value not above 0 ends
    // the map. A zeroed record reads as an empty map.
    if (offset <= 0) return;
  }
}

void FakeImage::Implement(uint32_t cls, uint32_t iface, std::initializer_list<uint32_t> slots) {
  uint32_t table = Allocate(8 + 4 * static_cast<uint32_t>(slots.size()));
  uint32_t tr = At<ClassObject>(cls)->type_record;
  Word(table) = iface;
  // Links the old head behind the new table before the head is replaced, so the interface added
  // last is found first.
  Word(table + 4) = Word(tr + kTypeRecordInterfacesOffset);
  uint32_t k = 0;
  for (uint32_t code : slots) Word(table + 8 + 4 * k++) = code;
  Word(tr + kTypeRecordInterfacesOffset) = table;
}

// Only notes the method; its entry and name symbol appear at the next Install.
void FakeImage::AddMethod(uint32_t cls, const char* name, uint32_t code, uint16_t length) {
  methods_.push_back({cls, name, code, length});
}

// Each type record holds its own copy of the slots, so every one is written. Throwable classes
// added afterwards inherit the code through AddClass.
void FakeImage::SetThrowableSlot(uint32_t k, uint32_t code) {
  for (int32_t i = 0; i < class_count_; ++i) {
    const ClassObject* c = At<ClassObject>(classes_[i]);
    if (c->flags & kClassThrowable) Word(c->type_record + TypeRecordSlotOffset(static_cast<int32_t>(k))) = code;
  }
}

// A linear search in order of creation: the first of two equal names wins. It also finds classes
// added after Install, which the class table lacks.
uint32_t FakeImage::Class(const char* name) const {
  for (int32_t i = 0; i < class_count_; ++i) {
    if (StringEquals(At<ClassObject>(classes_[i])->name, name)) return classes_[i];
  }
  return 0;
}

// The class must exist, since the 0 for an unknown name would be read as a class address.
uint32_t FakeImage::TypeRecord(const char* name) const { return At<ClassObject>(Class(name))->type_record; }

FakeImage::FakeImage() {
  start_ = Addr(g_arena);
  next_ = 256;  // the header and the start-up block
  std::memset(g_arena, 0, sizeof(g_arena));
  // java.lang.Class and java.lang.String first: every class object and name refers to them.
  g_class_type_record = 0;
  // These globals outlive a FakeImage; without the reset the first classes would carry values from
  // the previous image.
  g_string_type_record = 0;
  uint32_t object = AddClass("java.lang.Object", 0, 12);
  uint32_t class_class = AddClass("java.lang.Class", object, sizeof(ClassObject));
  uint32_t string = AddClass("java.lang.String", object, kStringInstanceSize);
  g_class_type_record = At<ClassObject>(class_class)->type_record;
  g_string_type_record = At<ClassObject>(string)->type_record;
  // The first three classes and their names were made while both type records were unknown, so
  // their headers are set now.
  for (int32_t i = 0; i < class_count_; ++i) {
    ClassObject* c = At<ClassObject>(classes_[i]);
    c->header.type_record = g_class_type_record;
    At<StringObject>(c->name)->header.type_record = g_string_type_record;
  }
  AddClass("java.lang.Runnable", object, 0, {}, kClassInterface);
  SetReferenceFields(string, {static_cast<int16_t>(offsetof(StringObject, value)),
                              static_cast<int16_t>(offsetof(StringObject, next_interned))});
  // The run-time's records as their Java classes declare them: a collection (every allocation
  // under MIVO_GC_STRESS=1) keeps and moves what they refer to.
#define REF(record, field) static_cast<int16_t>(offsetof(threads::record, field))
  SetReferenceFields(AddClass("java.lang.Thread", object, 24), {REF(ThreadObject, vm_thread), REF(ThreadObject, target)});
  SetReferenceFields(AddClass("com.mivo.vm.VmThread", object, sizeof(threads::VmThread)),
                     {REF(VmThread, stack), REF(VmThread, transition_frames), REF(VmThread, thread),
                      REF(VmThread, target), REF(VmThread, reserved56), REF(VmThread, join_monitor),
                      REF(VmThread, name), REF(VmThread, creator), REF(VmThread, timeout_next),
                      REF(VmThread, timeout_prev), REF(VmThread, ready_next), REF(VmThread, ready_prev),
                      REF(VmThread, spare_monitor), REF(VmThread, wait_next), REF(VmThread, entry_next),
                      REF(VmThread, entering), REF(VmThread, waiting_on), REF(VmThread, owned_monitors),
                      REF(VmThread, continuation_ref), REF(VmThread, reserved184), REF(VmThread, context),
                      REF(VmThread, async_call)});
  SetReferenceFields(AddClass("com.mivo.vm.Monitor", object, sizeof(threads::Monitor)),
                     {REF(Monitor, owner), REF(Monitor, wait_set), REF(Monitor, entry_queue), REF(Monitor, next_owned)});
#undef REF
  // The three zero slots are placeholders for slots 3 to 5, which SetThrowableSlot fills.
  uint32_t throwable = AddClass("java.lang.Throwable", object, 24, {0, 0, 0}, kClassThrowable);
  // Must precede the subclasses below, which copy this map.
  SetReferenceFields(throwable, {int16_t{kThrowableTraceOffset}, int16_t{kThrowableMessageOffset}});
  uint32_t error = AddClass("java.lang.Error", throwable, 24, {}, kClassThrowable);
  uint32_t exception = AddClass("java.lang.Exception", throwable, 24, {}, kClassThrowable);
  uint32_t runtime = AddClass("java.lang.RuntimeException", exception, 24, {}, kClassThrowable);
  AddClass("java.lang.OutOfMemoryError", error, 24, {}, kClassThrowable);
  for (const char* name : {"java.lang.NullPointerException", "java.lang.ClassCastException",
                           "java.lang.NegativeArraySizeException", "java.lang.ArrayStoreException",
                           "java.lang.ArrayIndexOutOfBoundsException", "java.lang.IllegalMonitorStateException"}) {
    AddClass(name, runtime, 24, {}, kClassThrowable);
  }
  // Primitives have no superclass, and their instance size is the width of one element.
  uint32_t byte_class = AddClass("byte", 0, 1, {}, kPrimitiveClassFlags);
  uint32_t char_class = AddClass("char", 0, 2, {}, kPrimitiveClassFlags);
  uint32_t int_class = AddClass("int", 0, 4, {}, kPrimitiveClassFlags);
  AddArrayClass("[B", kElementDescriptorByte, byte_class);
  AddArrayClass("[C", kElementDescriptorChar, char_class);
  uint32_t int_array = AddArrayClass("[I", kElementDescriptorInt, int_class);
  AddArrayClass("[J", kElementDescriptorLong, AddClass("long", 0, 8, {}, kPrimitiveClassFlags));
  AddArrayClass("[[I", kElementDescriptorObject, int_array);
  AddArrayClass("[Ljava.lang.Object;", kElementDescriptorObject, object);
  AddArrayClass("[Ljava.lang.String;", kElementDescriptorObject, string);
}

// May be called again after more classes are added: each call lays out a new static area and class
// table and points the start-up block at them.
void FakeImage::Install(uint32_t startup_class, uint32_t static_bytes, uint32_t reference_static_bytes) {
  static_area_ = Allocate(static_bytes);
  uint32_t table = Allocate(16 + 4 * static_cast<uint32_t>(class_count_) + 4);
  // The class table is itself an Object[] in image form, with its entries from +16.
  At<ArrayHeader>(table)->header = {At<ClassObject>(Class("[Ljava.lang.Object;"))->type_record, kStatusImageBits, 1};
  At<ArrayHeader>(table)->length = class_count_;
  for (int32_t i = 0; i < class_count_; ++i) Word(table + 16 + 4 * static_cast<uint32_t>(i)) = classes_[i];
  // The method-name symbols and the method entries that refer to them.
  std::vector<std::string> names;
  for (const Method& m : methods_) names.push_back(m.name);
  std::vector<uint8_t> area;
  // The symbols are built for their final address, so it is taken before the area exists. Nothing
  // may be allocated until the Allocate below claims that same address.
  uint32_t area_address = start_ + next_;
  if (!loader::BuildImageSymbolArea(loader::kMethodNameShape, names, area_address, &area).ok()) __builtin_trap();
  Allocate(static_cast<uint32_t>(area.size()));
  std::memcpy(At<void>(area_address), area.data(), area.size());
  loader::SymbolTable symbols(loader::kMethodNameShape, {At<uint8_t>(area_address), static_cast<uint32_t>(area.size()), area_address});
  for (const Method& m : methods_) {
    ClassObject* c = At<ClassObject>(m.cls);
    if (c->method_count == kMaxMethods) __builtin_trap();
    MethodEntry* e = At<MethodEntry>(m.cls + kImageClassMembersOffset) + c->method_count++;
    // The entry refers to the symbol inside the image, found by name in the area just copied.
    e->name = symbols.Lookup(loader::SymbolHash(m.name), m.name);
    e->code = m.code;
    e->code_length = m.length;
    e->slot = kNoVirtualSlot;
  }
  uint32_t symbol_areas = Allocate(12);
  Word(symbol_areas) = area_address;

  uint32_t p = start_ + kParamsOffset;
  Word(p + kParamSymbolAreas) = symbol_areas;
  Word(p + kParamStaticStart) = static_area_;
  Word(p + kParamStaticEnd) = static_area_ + static_bytes;
  Word(p + kParamImageStart) = start_;
  Word(p + kParamStartupClass) = startup_class;
  Word(p + kParamClassTable) = table;
  Word(p + kParamStackBudget) = 22000;
  Word(p + kParamStackMax) = 32768;
  Word(p + kParamReferenceStatics) = static_area_;
  // With no reference statics this word is left unwritten, and is 0 in a fresh image.
  if (reference_static_bytes != 0) Word(p + kParamReferenceStaticsEnd) = static_area_ + reference_static_bytes;
  Word(p + kParamRomLockCount) = 64;
  Word(p + kParamStackExtra) = 12500;
  Word(p + kParamThreadTableLength) = 64;
  Word(p + kParamTickMicros) = 10000;
  Word(start_ + kFreeListSizeOffset) = kFreeListSentinelSize;
  // Comes last because next_ is the image's end; classes added later lie beyond it.
  SetImage(start_, start_ + next_);
}

}  // namespace mivo::vm::testing
