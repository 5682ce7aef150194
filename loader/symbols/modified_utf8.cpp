#include "loader/symbols/modified_utf8.h"

namespace mivo::loader {

std::string ToModifiedUtf8(std::u16string_view units) {
  std::string out;
  out.reserve(units.size());
  for (char16_t u : units) {
    if (u >= 1 && u <= 0x7F) {
      out.push_back(char(u));
    } else if (u <= 0x7FF) {
      out.push_back(char(0xC0 | (u >> 6)));
      out.push_back(char(0x80 | (u & 0x3F)));
    } else {
      out.push_back(char(0xE0 | (u >> 12)));
      out.push_back(char(0x80 | ((u >> 6) & 0x3F)));
      out.push_back(char(0x80 | (u & 0x3F)));
    }
  }
  return out;
}

}  // namespace mivo::loader
