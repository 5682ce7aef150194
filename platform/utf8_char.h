// One character of UTF-8 text, as the window's typed text and the input scripts' words carry
// it, and the UTF-16 units the phone takes for it. One reader for both roads, so a character
// the window types is one a script can type too.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mivo::platform {

// The character whose UTF-8 form starts at b (a NUL ends the text) and its length in bytes; 0
// for a form cut short or malformed (a lead byte without its continuation bytes among them).
size_t DecodeUtf8(const unsigned char* b, uint32_t* c);

// The UTF-16 units of character c in units: 1 for one of the 16-bit ones, 2 for the halves of
// a surrogate pair (beyond U+FFFF, as a CHAR-based phone keeps it), 0 past U+10FFFF.
int Utf16Units(uint32_t c, char16_t units[2]);

}  // namespace mivo::platform
