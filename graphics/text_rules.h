// The text rules of the native editors (TextBox and TextField): which characters a constraint
// mode takes at a given place, and whether a whole text is valid for it. The Java side checks
// every text the application sets by the same rules (TextBuffer.isValid), so an editor never
// holds a text its Java twin would refuse.
#pragma once

#include <cstdint>
#include <string>

namespace mivo::graphics {

// MIDP TextField constraint modes and modifier flags.
enum TextConstraint : int32_t {
  kConstraintAny = 0,
  kConstraintEmail = 1,
  kConstraintNumeric = 2,
  kConstraintPhone = 3,
  kConstraintUrl = 4,
  kConstraintDecimal = 5,
  kConstraintModeMask = 0xFFFF,
  kConstraintPassword = 0x10000,
  kConstraintUneditable = 0x20000,
};

// The largest text a native editor holds.
constexpr int32_t kEditorMaxSize = 32577;

// True when text is valid for the constraint word's mode (the empty text always is).
bool TextIsValid(int32_t constraints, const std::u16string& text);

// True when inserting character (one unit, or the two of a surrogate pair, taken whole or not at
// all) at position keeps the text valid and within max_size units; an UNEDITABLE editor takes
// nothing.
bool EditorAccepts(int32_t constraints, int32_t max_size, const std::u16string& text, size_t position,
                   const std::u16string& character);

// The text as the editor shows it: one '*' per character under PASSWORD.
std::u16string ShownText(int32_t constraints, const std::u16string& text);

}  // namespace mivo::graphics
