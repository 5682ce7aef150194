// Names the image links against: the run-time routines compiled code reaches through the link
// table, the symbols of native methods, and the direct natives.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/translator/translator.h"

namespace mivo::image {

// The symbol every native stub jumps to (with the native's address in ip).
constexpr const char* kCallNativeSymbol = "VmRuntime_callNative";
// The external data word compiled code polls at yield points.
constexpr const char* kRescheduleFlagSymbol = "mivo_reschedule_flag";

// The routines of the link table in their fixed order. Entry k lies at link table + 8k.
const std::vector<std::string>& LinkTableRoutines();

// TranslatorRoutines for a link table at link_table (each routine: its entry's address) with
// the reschedule word at reschedule_word.
compiler::TranslatorRoutines RoutinesAt(uint32_t link_table, uint32_t reschedule_word);

// The link-table index of a routine, or -1.
int LinkTableIndex(std::string_view symbol);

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

// The long symbol of a native method: "Java_" + mangled class + "_" + mangled method + "__" +
// mangled argument descriptor. Names are modified UTF-8; the class in internal form (a/b/C).
std::string NativeSymbol(std::string_view internal_class, std::string_view method, std::string_view descriptor);

// Mangling of one name part: letters and digits stay, '/' -> '_', '_' -> "_1", ';' -> "_2",
// '[' -> "_3", every other unit -> "_0" + four lowercase hex digits.
std::string MangleName(std::string_view modified_utf8);

}  // namespace mivo::image
