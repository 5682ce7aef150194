// Names the image links against: the symbols of native methods (the link table's routines and
// the direct natives are link_table.h's).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "image/link_table.h"

namespace mivo::image {

// The symbol every native stub jumps to (with the native's address in ip).
constexpr const char* kCallNativeSymbol = "VmRuntime_callNative";
// The external data word compiled code polls at yield points.
constexpr const char* kRescheduleFlagSymbol = "mivo_reschedule_flag";

// The long symbol of a native method: "Java_" + mangled class + "_" + mangled method + "__" +
// mangled argument descriptor. Names are modified UTF-8; the class in internal form (a/b/C).
std::string NativeSymbol(std::string_view internal_class, std::string_view method, std::string_view descriptor);

// Mangling of one name part: letters and digits stay, '/' -> '_', '_' -> "_1", ';' -> "_2",
// '[' -> "_3", every other unit -> "_0" + four lowercase hex digits.
std::string MangleName(std::string_view modified_utf8);

}  // namespace mivo::image
