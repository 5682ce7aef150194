#include "compile_service/vm_unit_runtime.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "runtime/heap/heap.h"
#include "runtime/monitor/monitor.h"
#include "runtime/native/class_table.h"
#include "runtime/native/mutf8.h"
#include "records/object.h"
#include "runtime/native/services.h"
#include "runtime/threads/vm.h"
#include "runtime/vm/image.h"
#include "runtime/vm/vm.h"
#include "records/well_known_classes.h"

namespace mivo::compile {

using compiler::Status;
using threads::Addr;
using threads::At;
using threads::Word;

namespace {

constexpr uint32_t kFirstRootListLength = 16;

uint32_t Length(uint32_t array) { return array == 0 ? 0 : static_cast<uint32_t>(At<ArrayHeader>(array)->length); }
uint32_t Element(uint32_t array, uint32_t k) { return Word(array + kArrayElementsOffset + 4 * k); }
void SetElement(uint32_t array, uint32_t k, uint32_t value) { Word(array + kArrayElementsOffset + 4 * k) = value; }

// The active unit's code names, the ranges by start (one unit is active at a time).
compiler::stored::CodeNames g_code_names;

std::string SuiteCodeName(uint32_t pc) {
  const auto& ranges = g_code_names.ranges;
  auto after = std::upper_bound(ranges.begin(), ranges.end(), pc,
                                [](uint32_t p, const compiler::stored::CodeNames::Range& r) { return p < r.start; });
  if (after == ranges.begin() || pc >= std::prev(after)->end) return "";
  return std::string(g_code_names.Name(std::prev(after)->name));
}

// The image's static fields of a class that are not constants, in class-file order (the order
// the image keeps its field entries in), with their class-index types.
std::vector<const FieldEntry*> StaticFields(uint32_t cls) {
  std::vector<const FieldEntry*> out;
  if (cls == 0) return out;
  const ClassObject* c = At<ClassObject>(cls);
  const FieldEntry* f = At<FieldEntry>(cls + kImageClassMembersOffset + sizeof(MethodEntry) * c->method_count);
  for (uint32_t k = 0; k < c->field_count; ++k) {
    if ((f[k].flags & kFieldStatic) != 0 && (f[k].flags & kFieldConstant) == 0) out.push_back(&f[k]);
  }
  return out;
}

int16_t IndexOf(const vm::ImageView& image, const char* name) {
  uint32_t cls = image.FindClass(name);
  return cls == 0 ? 0 : At<ClassObject>(cls)->class_index;
}

// The n-th (from 0) static of the list whose type is `type`, 0 when there is none.
uint32_t NthStaticOfType(const std::vector<const FieldEntry*>& statics, int16_t type, int n) {
  if (type == 0) return 0;
  for (const FieldEntry* f : statics) {
    if (static_cast<int16_t>(f->type) == type && n-- == 0) return f->value;
  }
  return 0;
}

// The characters of a String (image or heap form).
std::u16string_view TextOf(uint32_t string) {
  const StringObject* s = At<StringObject>(string);
  return {At<char16_t>(s->value + s->offset), static_cast<size_t>(s->count)};
}

// String.hashCode.
uint32_t HashOf(std::u16string_view text) {
  uint32_t h = 0;
  for (char16_t c : text) h = 31 * h + c;
  return h;
}

bool ChainHolds(uint32_t head, std::u16string_view text) {
  for (uint32_t s = head; s != 0; s = At<StringObject>(s)->next_interned) {
    if (TextOf(s) == text) return true;
  }
  return false;
}

}  // namespace

void ForEachInterned(uint32_t table, const std::function<void(uint32_t)>& visit) {
  for (uint32_t k = 0, n = Length(table); k < n; ++k) {
    for (uint32_t s = Element(table, k); s != 0;) {
      uint32_t next = At<StringObject>(s)->next_interned;  // read first: the visit may relink s
      visit(s);
      s = next;
    }
  }
}

bool IsPinnedHeapString(uint32_t string) {
  uint32_t status = At<ObjectHeader>(string)->status;
  return (status & kStatusImageBits) != kStatusImageBits && (status & (kStatusPinMask | kStatusFixed)) != 0;
}

// --- RootList

uint32_t RootList::at(uint32_t k) const { return k < count_ ? Element(array_, k) : 0; }

bool RootList::Add(uint32_t object) {
  if (count_ == Length(array_)) {
    threads::NativeRefs refs;
    refs.Push(&object);
    uint32_t length = std::max(kFirstRootListLength, 2 * count_);
    uint32_t bigger = threads::g_heap.new_array(threads::g_types.object_array, static_cast<int32_t>(length), false);
    if (bigger == 0) return false;
    // The old list may have moved during the allocation: its root word followed it.
    for (uint32_t k = 0; k < count_; ++k) SetElement(bigger, k, Element(array_, k));
    array_ = bigger;
  }
  SetElement(array_, count_++, object);
  return true;
}

// --- The class library's statics
//
// The image keeps no names of the class library's private statics, so they are found by their
// place among the statics of their class, which follows the declaration order of the sources:
// Class declares `table`, `dynamicTable` and `madeArrays` (its first three Class[] statics) and
// `nextDynamicIndex` and `madeArrayCount` (its first two int statics); String declares
// `imageStrings` and then `internTable` (both String[]).

bool FindClassLibrarySlots(ClassLibrarySlots* out) {
  vm::ImageView image(vm::ImageStart());
  std::vector<const FieldEntry*> class_statics = StaticFields(image.FindClass(well_known::kClass));
  std::vector<const FieldEntry*> string_statics = StaticFields(image.FindClass(well_known::kString));
  out->dynamic_table = NthStaticOfType(class_statics, IndexOf(image, well_known::kClassArray), 1);
  out->next_dynamic_index = NthStaticOfType(class_statics, kTypeInt, 0);
  out->made_arrays = NthStaticOfType(class_statics, IndexOf(image, well_known::kClassArray), 2);
  out->made_array_count = NthStaticOfType(class_statics, kTypeInt, 1);
  out->intern_table = NthStaticOfType(string_statics, IndexOf(image, well_known::kStringArray), 1);
  out->string_array_type_record = image.FindTypeRecord(well_known::kStringArray);
  out->object_class = image.FindClass(well_known::kObject);
  return out->dynamic_table != 0 && out->next_dynamic_index != 0 && out->made_arrays != 0 &&
         out->made_array_count != 0 && out->intern_table != 0 && out->string_array_type_record != 0 &&
         out->object_class != 0;
}

// --- Code cache memory

// qemu write-protects every 4 KB page it has translated code from, and a store into such a page
// throws that page's translations away: they are made again the next time the code runs, in
// fresh room of qemu's code buffer, which grows the process's resident memory for as long as
// the stores go on. So a code block shares no page with anything the program or the collector
// writes: its bytes start on a page boundary and run over whole pages to one, which leaves the
// array's header (marked by every collection) and its neighbours on other pages.
constexpr uint32_t kCodePageBytes = 4096;

bool CodeCacheMemory::NewPinnedBytes(uint32_t size, uint32_t* array, uint32_t* data) {
  if (size > 0x7FFFFFFF - 2 * kCodePageBytes) return false;
  uint32_t pages = (size + kCodePageBytes - 1) & ~(kCodePageBytes - 1);
  // One page more than the code's pages: room to move the start up to the next page boundary.
  uint32_t a = threads::g_heap.new_array(threads::g_types.byte_array, static_cast<int32_t>(pages + kCodePageBytes), true);
  if (a == 0) return false;
  // What lies outside [start - 32, start + pages) goes back to the heap: the header moves up to
  // the last 32-byte granule before the boundary (a is 32-aligned, so a + 16 never is a page
  // boundary and that granule lies inside the array), and the array ends on its last page's end.
  uint32_t start = (a + kArrayElementsOffset + kCodePageBytes - 1) & ~(kCodePageBytes - 1);
  runtime::HeapAllocator& heap = *native::g_heap_allocator;
  a = heap.dropArrayFront(a, start - kObjectAlignment - a);
  heap.shrinkArray(a, static_cast<int32_t>(start + pages - (a + kArrayElementsOffset)));
  if (!roots_->Add(a)) return false;
  *array = a;
  *data = start;
  return true;
}

uint8_t* CodeCacheMemory::Bytes(uint32_t data, uint32_t) { return At<uint8_t>(data); }

// --- Unit runtime

VmUnitRuntime::~VmUnitRuntime() {
  for (const Map& m : maps_) vm::UnregisterCodeMap(At<uint32_t>(m.address));
}

void VmUnitRuntime::InstallCodeNames(const compiler::stored::CodeNames& names) {
  g_code_names = names;
  // Pieces are placed first-fit and each page lands wherever the code cache put it: sorted here
  // for the lookup.
  std::sort(g_code_names.ranges.begin(), g_code_names.ranges.end(),
            [](const auto& a, const auto& b) { return a.start < b.start; });
  vm::SetCodeNamer(g_code_names.ranges.empty() ? nullptr : &SuiteCodeName);
}

bool VmUnitRuntime::NewPinnedArray(uint32_t type_record, uint32_t length, RootList* list, uint32_t* array) {
  if (length > 0x7FFFFFFF) return false;
  uint32_t a = threads::g_heap.new_array(type_record, static_cast<int32_t>(length), true);
  if (a == 0 || !list->Add(a)) return false;
  *array = a;
  return true;
}

bool VmUnitRuntime::NewPinnedBytes(uint32_t size, uint32_t* array, uint32_t* data) {
  if (!NewPinnedArray(threads::g_types.byte_array, size, &lists_->pass, array)) return false;
  *data = *array + kArrayElementsOffset;
  return true;
}

uint8_t* VmUnitRuntime::Bytes(uint32_t data, uint32_t) { return At<uint8_t>(data); }

bool VmUnitRuntime::NewPinnedReferences(uint32_t count, uint32_t* array, uint32_t* data) {
  if (!NewPinnedArray(threads::g_types.object_array, count, &lists_->pass, array)) return false;
  *data = *array + kArrayElementsOffset;
  return true;
}

// qemu retranslates the code of a 4 KB page after every store into that page, and the code
// cache's pages are pinned arrays beside the unit's other pinned arrays: a static written in a
// loop cost a retranslation per iteration (about 0.1 ms). So each data area sits inside a
// guard of one such page on either side, and no page that holds its words holds anything else.
constexpr uint32_t kAreaGuard = 4096;

bool VmUnitRuntime::NewDataArea(uint32_t size, bool references, uint32_t* array, uint32_t* data) {
  uint32_t padded = size + 2 * kAreaGuard;
  if (padded < size) return false;
  bool made = references ? NewPinnedArray(threads::g_types.object_array, padded / 4, &lists_->pass, array)
                         : NewPinnedArray(threads::g_types.byte_array, padded, &lists_->pass, array);
  if (!made) return false;
  *data = *array + kArrayElementsOffset + kAreaGuard;
  return true;
}

void VmUnitRuntime::FlushInstructionCache(uint32_t address, uint32_t size) {
  char* begin = At<char>(address);
  __builtin___clear_cache(begin, begin + size);
}

Status VmUnitRuntime::ResizeLockTable(uint32_t slots) {
  if (slots < image_lock_count_) return Status::Error("lock table smaller than the image's");
  uint32_t current = monitor::g_monitors.rom_lock_table;
  if (Length(current) == slots) return Status::Ok();
  uint32_t table = threads::g_heap.new_array(threads::g_types.object_array, static_cast<int32_t>(slots), false);
  if (table == 0) return Status::CompilerOutOfMemory("heap");
  // Read the old table only now: the allocation may have moved it. The slots of the image's
  // objects keep their monitors; those of the replaced unit go with it.
  uint32_t old = monitor::g_monitors.rom_lock_table;
  for (uint32_t k = 0, n = std::min(Length(old), slots); k < n; ++k) SetElement(table, k, Element(old, k));
  monitor::g_monitors.rom_lock_table = table;
  return Status::Ok();
}

uint32_t FindInternedText(uint32_t table, std::u16string_view text, bool pinned_heap_only) {
  uint32_t buckets = Length(table);
  if (buckets == 0) return 0;
  for (uint32_t s = Element(table, HashOf(text) & (buckets - 1)); s != 0; s = At<StringObject>(s)->next_interned) {
    if ((!pinned_heap_only || IsPinnedHeapString(s)) && TextOf(s) == text) return s;
  }
  return 0;
}

uint32_t VmUnitRuntime::InternedAtRunTime(const std::u16string& text) {
  // Only heap Strings: a replaced unit's Strings go with its data areas.
  return FindInternedText(native::g_intern.intern_table, text, true);
}

uint32_t VmUnitRuntime::InternBuckets() const { return Length(native::g_intern.intern_table); }

Status VmUnitRuntime::InstallInternTable(const std::vector<uint32_t>& strings) {
  uint32_t table = 0;
  // Pinned: the run-time core keeps the table's address (native::g_intern).
  if (!NewPinnedArray(slots_.string_array_type_record, static_cast<uint32_t>(strings.size()), &lists_->pass, &table)) {
    return Status::CompilerOutOfMemory("heap");
  }
  for (uint32_t k = 0; k < strings.size(); ++k) SetElement(table, k, strings[k]);
  // Strings interned at run time stay canonical: a unit never brings its own of their text (one
  // compiled in memory refers to them, a stored one is redirected to them at load). Only heap
  // Strings are relinked: the unit's are never written.
  uint32_t buckets = static_cast<uint32_t>(strings.size());
  if (buckets != 0 && (buckets & (buckets - 1)) == 0) {
    ForEachInterned(native::g_intern.intern_table, [&](uint32_t s) {
      // A replaced unit's Strings go with its data areas.
      if (!IsPinnedHeapString(s)) return;
      std::u16string_view text = TextOf(s);
      uint32_t bucket = HashOf(text) & (buckets - 1);
      if (ChainHolds(Element(table, bucket), text)) return;
      At<StringObject>(s)->next_interned = Element(table, bucket);
      SetElement(table, bucket, s);
    });
  }
  Word(slots_.intern_table) = table;
  native::g_intern.intern_table = table;
  return Status::Ok();
}

Status VmUnitRuntime::RegisterCodeMap(uint32_t context, uint32_t map) {
  // A unit's maps lie in its code blocks and never cross a block's end.
  for (const compiler::CodeCacheTable::Block& b : cache_->blocks()) {
    if (b.array == 0 || map < b.data || map >= b.data + b.size) continue;
    if (vm::RegisterCodeMap(At<uint32_t>(map), (b.data + b.size - map) / 4) != runtime::MapStatus::kOk) {
      return Status::Error("malformed reference map");
    }
    maps_.push_back({context, map});
    return Status::Ok();
  }
  return Status::Error("reference map outside the code cache");
}

Status VmUnitRuntime::InstallDynamicClasses(uint32_t class_array, int32_t next_index) {
  Word(slots_.dynamic_table) = class_array;
  Word(slots_.next_dynamic_index) = static_cast<uint32_t>(next_index);
  native::g_class_tables.dynamic = At<uint32_t>(slots_.dynamic_table);
  ForgetArraysOfReplacedClasses(class_array);
  return Status::Ok();
}

// An array class Class.forName made is a pinned heap object that outlives units, kept in
// Class.madeArrays (and by whatever Java code holds it). One whose element class was the replaced
// unit's links into that unit's data areas, which go back to the heap with it: every collection
// after followed the link into memory reused since, marked a word there and read a type record
// out of it (a crash, or a heap quietly damaged). Such an array class leaves the list now (forName
// makes one of the new unit's class, as the class library did when it met one later) and its
// link out of the heap is aimed at java.lang.Object, so a reference Java code kept stays safe to
// follow.
void VmUnitRuntime::ForgetArraysOfReplacedClasses(uint32_t class_array) {
  uint32_t list = Word(slots_.made_arrays);
  uint32_t count = std::min(Word(slots_.made_array_count), Length(list));
  std::vector<uint32_t> made(count);
  for (uint32_t k = 0; k < count; ++k) made[k] = Element(list, k);
  std::vector<uint32_t> sorted = made;
  std::sort(sorted.begin(), sorted.end());
  auto is_made = [&](uint32_t c) { return std::binary_search(sorted.begin(), sorted.end(), c); };
  // The first class of an array's component chain that forName did not make: an image class, or
  // one of a unit's classes (its element class, or an array class its code used).
  auto first_not_made = [&](uint32_t c) {
    uint32_t component = At<ClassObject>(c)->super_class;
    while (component != 0 && is_made(component)) component = At<ClassObject>(component)->super_class;
    return component;
  };
  auto gone = [&](uint32_t c) {
    if (c == 0 || At<ClassObject>(c)->class_index >= 0) return false;  // an image class stays
    uint32_t position = ~static_cast<uint32_t>(static_cast<int32_t>(At<ClassObject>(c)->class_index));
    return position >= Length(class_array) || Element(class_array, position) != c;
  };
  // Every chain is judged before any link is aimed elsewhere: the arrays of a gone class share
  // the innermost one's link.
  std::vector<bool> stays(count);
  for (uint32_t k = 0; k < count; ++k) stays[k] = !gone(first_not_made(made[k]));
  uint32_t kept = 0;
  for (uint32_t k = 0; k < count; ++k) {
    if (stays[k]) {
      SetElement(list, kept++, made[k]);
      continue;
    }
    ClassObject* array = At<ClassObject>(made[k]);
    if (!is_made(array->super_class)) array->super_class = slots_.object_class;
  }
  for (uint32_t k = kept; k < count; ++k) SetElement(list, k, 0);
  Word(slots_.made_array_count) = kept;
}

Status VmUnitRuntime::InstallLoadingContext(uint32_t context, const std::vector<uint32_t>& keep_alive) {
  RootList& spare = lists_->spare;
  spare.Clear();
  for (uint32_t array : keep_alive) {
    if (!spare.Add(array)) {
      spare.Clear();
      return Status::CompilerOutOfMemory("heap");
    }
  }
  lists_->context.Swap(spare);
  spare.Clear();
  // The maps of every other context describe code that is given back now.
  auto stale = std::partition(maps_.begin(), maps_.end(), [&](const Map& m) { return m.context == context; });
  for (auto it = stale; it != maps_.end(); ++it) vm::UnregisterCodeMap(At<uint32_t>(it->address));
  maps_.erase(stale, maps_.end());
  return Status::Ok();
}

uint32_t VmUnitRuntime::NewPinnedString(std::u16string_view text) {
  uint32_t chars = 0;
  if (!NewPinnedArray(threads::g_types.char_array, static_cast<uint32_t>(text.size()), &lists_->call, &chars)) return 0;
  std::memcpy(At<void>(chars + kArrayElementsOffset), text.data(), 2 * text.size());
  uint32_t s = threads::g_heap.new_object(threads::g_types.string, true);
  if (s == 0 || !lists_->call.Add(s)) return 0;
  StringObject* string = At<StringObject>(s);
  string->value = chars;
  string->offset = kArrayElementsOffset;
  string->count = static_cast<int32_t>(text.size());
  return s;
}

}  // namespace mivo::compile
