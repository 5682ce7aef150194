/*
 * Holds the link table's order as three row arrays and derives names, indexes and addresses from
 * them. LinkTableRoutines and LinkTableIndex go through the arrays in the same sequence, so a
 * name's place in the list is its index. RoutinesAt steps through the first two in that sequence
 * to give the translator its addresses. Moving or inserting a row shifts every entry behind it, so
 * a table and the code that uses it must come from the same rows.
 */
#include "image/link_table.h"

#include <iterator>

#include "image/image_format.h"

namespace mivo::image {
namespace {

// The link table: the named routines (link_routines.def), then the arithmetic routines
// (compiler/translator/arith_routines.def), then the direct natives' routines.
constexpr const char* kNamedRoutines[] = {
#define LINK_ROUTINE(symbol, field) #symbol,
#include "image/link_routines.def"
#undef LINK_ROUTINE
};

// RoutinesAt fills arith[] by position, so the order of these rows is the order of the
// translator's arithmetic indexes.
constexpr const char* kArithRoutines[] = {
#define ARITH_ROUTINE(name, symbol) #symbol,
#include "compiler/translator/arith_routines.def"
#undef ARITH_ROUTINE
};

// Each row is a table entry as well: its index is its position here plus the sizes of the two
// arrays before. A row added at the end leaves the existing indexes alone.
constexpr DirectNative kDirectNatives[] = {
    {"com/mivo/vm/VmRuntime", "callAddress", "(ILjava/lang/Object;)V", "VmRuntime_callAddress"},
    {"java/lang/Object", "getClass", "()Ljava/lang/Class;", "Object_getClass"},
    {"com/mivo/vm/VmRuntime", "classFlags", "(Ljava/lang/Class;)I", "VmRuntime_classFlags"},
    {"com/mivo/vm/VmRuntime", "classComponent", "(Ljava/lang/Class;)Ljava/lang/Class;", "VmRuntime_classComponent"},
    {"com/mivo/vm/VmRuntime", "classInstanceSize", "(Ljava/lang/Class;)I", "VmRuntime_classInstanceSize"},
    {"com/mivo/vm/RawMemory", "loadChar", "(Ljava/lang/Object;I)C", "RawMemory_loadChar"},
    {"com/mivo/vm/RawMemory", "loadInt", "(Ljava/lang/Object;I)I", "RawMemory_loadInt"},
    // copyBackward shares copy's routine (memmove serves both directions) and its link entry.
    {"com/mivo/vm/RawMemory", "copy", "(Ljava/lang/Object;ILjava/lang/Object;II)V", "RawMemory_copy"},
    {"com/mivo/vm/HeapAllocator", "growArray", "(Ljava/lang/Object;I)Z", "HeapAllocator_growArray"},
    {"java/lang/StringBuffer", "putDecimal", "(I[CI)V", "StringBuffer_putDecimal"},
    {"com/mivo/vm/RawMemory", "sameUnits", "(Ljava/lang/Object;ILjava/lang/Object;II)Z", "RawMemory_sameUnits"},
    {"com/mivo/vm/RawMemory", "hashUnits", "(Ljava/lang/Object;II)I", "RawMemory_hashUnits"},
    {"com/mivo/vm/RawMemory", "indexOfUnit", "(Ljava/lang/Object;III)I", "RawMemory_indexOfUnit"},
    {"java/lang/String", "decimalValue", "(Ljava/lang/String;)J", "String_decimalValue"},
    {"java/lang/String", "decimal", "(I)Ljava/lang/String;", "String_decimal"},
    {"com/mivo/vm/HeapAllocator", "newStringCopy", "([CI)Ljava/lang/String;", "HeapAllocator_newStringCopy"},
    {"java/lang/System", "currentTimeMillis", "()J", "System_currentTimeMillis"},
};

}  // namespace

const std::vector<std::string>& LinkTableRoutines() {
  // Built on the first call and kept, so the returned reference stays valid afterwards.
  static const std::vector<std::string> routines = [] {
    std::vector<std::string> all(std::begin(kNamedRoutines), std::end(kNamedRoutines));
    all.insert(all.end(), std::begin(kArithRoutines), std::end(kArithRoutines));
    for (const DirectNative& d : kDirectNatives) all.push_back(d.symbol);
    return all;
  }();
  return routines;
}

// Over the rows themselves: a compilation on the device looks routines up once per process, and
// needs no copy of every name for that.
int LinkTableIndex(std::string_view symbol) {
  // Runs on through all three loops without a reset: Object_getClass, second of the direct
  // natives, gets the sizes of the first two arrays plus 1.
  int k = 0;
  for (const char* name : kNamedRoutines) {
    if (symbol == name) return k;
    ++k;
  }
  for (const char* name : kArithRoutines) {
    if (symbol == name) return k;
    ++k;
  }
  for (const DirectNative& d : kDirectNatives) {
    if (symbol == d.symbol) return k;
    ++k;
  }
  return -1;
}

size_t LinkTableSize() { return std::size(kNamedRoutines) + std::size(kArithRoutines) + std::size(kDirectNatives); }

compiler::TranslatorRoutines RoutinesAt(uint32_t link_table, uint32_t reschedule_word) {
  // The entries in table order, from the same rows as LinkTableRoutines().
  compiler::TranslatorRoutines r;
  // With the table at 0x01000100, the first field gets 0x01000100 and the second 0x01000108.
  uint32_t entry = link_table;
#define LINK_ROUTINE(symbol, field) \
  r.field = entry;                  \
  entry += kLinkEntrySize;
#include "image/link_routines.def"
#undef LINK_ROUTINE
  // Continues from the entry after the last named routine and stops before the direct natives,
  // which have no field set here.
  for (int k = 0; k < compiler::kArithRoutineCount; ++k, entry += kLinkEntrySize) r.arith[k] = entry;
  r.emitter.reschedule_word = reschedule_word;
  return r;
}

const DirectNative* FindDirectNative(std::string_view internal_class, std::string_view method,
                                     std::string_view descriptor) {
  // All three strings must match, so an overload with another descriptor is not found. The result
  // points into the static rows and needs no freeing.
  for (const DirectNative& d : kDirectNatives) {
    if (internal_class == d.class_name && method == d.method_name && descriptor == d.descriptor) return &d;
  }
  return nullptr;
}

}  // namespace mivo::image
