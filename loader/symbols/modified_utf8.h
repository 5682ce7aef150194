// Modified UTF-8, the byte form of Java names: U+0000 and U+0080-U+07FF take two bytes,
// U+0800-U+FFFF three (surrogates are encoded one unit at a time); nothing takes four.
#pragma once

#include <string>
#include <string_view>

namespace mivo::loader {

std::string ToModifiedUtf8(std::u16string_view units);

}  // namespace mivo::loader
