// Names the image links against: the symbols of native methods and the trampolines their stubs
// jump to, and the natives tables' binding (scripts/natives.py writes it; the link table's
// routines are link_table.h's).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "image/link_table.h"
#include "loader/status.h"

namespace mivo::image {

// The trampoline of plain natives (with the native's address in ip).
constexpr const char* kCallNativeSymbol = "VmRuntime_callNative";
// The external data word compiled code polls at yield points.
constexpr const char* kRescheduleFlagSymbol = "mivo_reschedule_flag";

// The long symbol of a native method: "Java_" + mangled class + "_" + mangled method + "__" +
// mangled argument descriptor. Names are modified UTF-8; the class in internal form (a/b/C).
std::string NativeSymbol(std::string_view internal_class, std::string_view method, std::string_view descriptor);

// Mangling of one name part: letters and digits stay, '/' -> '_', '_' -> "_1", ';' -> "_2",
// '[' -> "_3", every other unit -> "_0" + four lowercase hex digits.
std::string MangleName(std::string_view modified_utf8);

// How a native is called (the kinds of the natives tables).
enum class NativeKind {
  kPlain,        // VmRuntime_callNative: the native transition
  kPending,      // VmRuntime_callNativePending: failures thrown after the native returned
  kNativeStack,  // VmRuntime_callNativeOnNativeStack: pending, on the native stack
  kRuntime,      // mivo_rt_call: like a run-time call (may block or switch threads)
  kDirect,       // compiled code calls a link-table routine
};

// One row of a natives table as the binding file gives it.
struct NativeBinding {
  NativeKind kind = NativeKind::kPlain;
  bool is_static = true;
  std::string class_name;  // internal form
  std::string method;
  std::string descriptor;
  std::string symbol;      // the C++ function, or a direct native's routine
};

// Appends the rows of a binding file ("kind static|instance class name descriptor symbol",
// tab-separated; '#' lines are comments). A malformed line is an error naming it.
loader::Status ReadNativeBindings(const std::string& path, std::vector<NativeBinding>* out);

// The argument words of a method descriptor (a long or double counts two), receiver excluded.
uint32_t ArgumentWords(std::string_view descriptor);

// The trampoline a stub of that kind jumps to for a native of that many argument words
// (receiver included): the kind's entry, which copies four stack words, or beyond eight
// argument words its entry "_N" that copies N. Empty for direct natives.
std::string NativeEntrySymbol(NativeKind kind, uint32_t argument_words);

}  // namespace mivo::image
