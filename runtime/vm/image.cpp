/*
 * Reads a loaded image through raw addresses: the start-up parameters lead to the class table, and
 * classes are found by scanning it in order. Nothing is cached, so each lookup repeats the scan;
 * empty table slots are skipped and 0 means not found. The string helpers compare or copy UTF-16
 * units against plain C strings.
 */
#include "runtime/vm/image.h"

#include <cstring>

#include "records/object.h"
#include "runtime/threads/records.h"

namespace mivo::vm {

using threads::At;
using threads::Word;

uint32_t ImageView::Param(StartupParam word) const { return Word(params() + word); }

int32_t ImageView::ClassCount() const {
  uint32_t table = Param(kParamClassTable);
  return table == 0 ? 0 : At<ArrayHeader>(table)->length;
}

uint32_t ImageView::ClassAt(int32_t i) const {
  // Checks nothing: the table must exist and i be below ClassCount(). The answer can be 0 for an
  // empty slot.
  return Word(Param(kParamClassTable) + kArrayElementsOffset + 4 * static_cast<uint32_t>(i));
}

uint32_t ImageView::EntryClass() const {
  uint32_t entry = Param(kParamEntryAddress);
  if (entry == 0) return 0;
  for (int32_t i = 0, n = ClassCount(); i < n; ++i) {
    uint32_t cls = ClassAt(i);
    if (cls == 0) continue;
    // The method entries sit inside the class object at a fixed offset; the class owning the entry
    // address is the first one with a method whose code equals it.
    const MethodEntry* methods = At<MethodEntry>(cls + kImageClassMembersOffset);
    for (uint32_t k = 0, count = At<ClassObject>(cls)->method_count; k < count; ++k) {
      if (methods[k].code == entry) return cls;
    }
  }
  return 0;
}

uint32_t ImageView::FindClass(const char* dotted) const {
  // Start-up asks for a few dozen classes by name over a table of a thousand: the name's
  // length is measured once and compared before any unit.
  const size_t length = std::strlen(dotted);
  uint32_t table = Param(kParamClassTable);
  if (table == 0) return 0;
  const uint32_t* classes = At<uint32_t>(table + kArrayElementsOffset);
  for (int32_t i = 0, n = At<ArrayHeader>(table)->length; i < n; ++i) {
    uint32_t cls = classes[i];
    if (cls == 0) continue;
    uint32_t name = At<ClassObject>(cls)->name;
    if (name != 0 && static_cast<size_t>(At<StringObject>(name)->count) == length &&
        StringEquals(name, dotted)) {
      return cls;
    }
  }
  return 0;
}

uint32_t ImageView::FindTypeRecord(const char* dotted) const {
  uint32_t cls = FindClass(dotted);
  return cls == 0 ? 0 : At<ClassObject>(cls)->type_record;
}

namespace {

// Unit i of a String lives at value + offset + 2i, value counting as 0 when null.
const uint16_t* Units(const StringObject* s) {
  return At<uint16_t>(s->value + s->offset);
}

}  // namespace

bool StringEquals(uint32_t string, const char* ascii) {
  if (string == 0) return false;
  const StringObject* s = At<StringObject>(string);
  size_t n = std::strlen(ascii);
  if (static_cast<size_t>(s->count) != n) return false;
  const uint16_t* units = Units(s);
  for (size_t i = 0; i < n; ++i) {
    // The cast keeps a byte such as 0xE9 at 233; as a signed char it would be -23 and never match.
    if (units[i] != static_cast<uint8_t>(ascii[i])) return false;
  }
  return true;
}

void StringToLatin1(uint32_t string, char* out, uint32_t size) {
  if (size == 0) return;
  uint32_t n = 0;
  if (string != 0) {
    const StringObject* s = At<StringObject>(string);
    const uint16_t* units = Units(s);
    // n + 1 keeps a byte for the terminator: size 5 takes at most four characters, and a longer
    // string is cut.
    for (int32_t i = 0; i < s->count && n + 1 < size; ++i) {
      out[n++] = units[i] > 0xFF ? '?' : static_cast<char>(units[i]);
    }
  }
  out[n] = 0;
}

}  // namespace mivo::vm
