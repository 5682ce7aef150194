// Checks of names and descriptors in a class file (on UTF-16 units, as decoded; a text of ASCII
// characters alone, which is its own UTF-16 unit by unit, may be checked as it is read).
#pragma once

#include <string_view>

namespace mivo::loader {

enum class NameMode {
  kClass = 7,    // a class name (dotted or slashed) or an array descriptor
  kField = 9,    // an identifier and a field descriptor
  kMethod = 10,  // an identifier (or <init> returning void) and a method descriptor
};

constexpr size_t kMaxArrayDimensions = 255;

// True when name and descriptor (descriptor unused for kClass) pass the checks of mode.
bool CheckNameAndType(std::u16string_view name, std::u16string_view descriptor, NameMode mode);
bool IsFieldDescriptor(std::u16string_view d);
// The same checks for texts of ASCII characters only (bytes 1 to 0x7F): the results of
// CheckNameAndType on their units.
bool CheckAsciiNameAndType(std::string_view name, std::string_view descriptor, NameMode mode);

}  // namespace mivo::loader
