// The link table of the run-time image: the run-time routines compiled code reaches through it,
// in their fixed order, and the translator's routine addresses for a table at a given address.
// Portable: the image builder lays the table out, and a compilation on the device finds the
// routines of the running image through the same order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/translator/translator.h"

namespace mivo::image {

// The routines of the link table in their fixed order. Entry k lies at link table + 8k.
const std::vector<std::string>& LinkTableRoutines();

// TranslatorRoutines for a link table at link_table (each routine: its entry's address) with
// the reschedule word at reschedule_word.
compiler::TranslatorRoutines RoutinesAt(uint32_t link_table, uint32_t reschedule_word);

// The link-table index of a routine, or -1.
int LinkTableIndex(std::string_view symbol);
// The number of entries (LinkTableRoutines().size(), without making the names).
size_t LinkTableSize();

// A native method compiled code calls directly, with the compiled convention (no transition
// record): its code address is its routine's link-table entry.
struct DirectNative {
  const char* class_name;   // internal form
  const char* method_name;
  const char* descriptor;
  const char* symbol;
};
// The direct natives, or null when (class, method, descriptor) is none of them.
const DirectNative* FindDirectNative(std::string_view internal_class, std::string_view method,
                                     std::string_view descriptor);

}  // namespace mivo::image
