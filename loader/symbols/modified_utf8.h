// Modified UTF-8, the byte form of Java names: U+0000 and U+0080-U+07FF take two bytes,
// U+0800-U+FFFF three (surrogates are encoded one unit at a time); nothing takes four.
#pragma once

#include <string>
#include <string_view>

namespace mivo::loader {

std::string ToModifiedUtf8(std::u16string_view units);
// The units of a well-formed modified UTF-8 text (as ToModifiedUtf8 writes it): a lead byte of
// 0xE0 and above takes three bytes, 0x80 to 0xDF two, the others one; a form cut short by the
// end of the text takes what is there.
std::u16string FromModifiedUtf8(std::string_view bytes);

}  // namespace mivo::loader
