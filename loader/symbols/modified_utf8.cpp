/*
 * Converts between UTF-16 code units and modified UTF-8, one unit at a time, so each half of a
 * surrogate pair takes its own three bytes.
 */
#include "loader/symbols/modified_utf8.h"

#include <cstdint>

namespace mivo::loader {

std::string ToModifiedUtf8(std::u16string_view units) {
  std::string out;
  out.reserve(units.size());
  for (char16_t u : units) {
    // Zero is left to the two-byte form, C0 80, so the output never holds a zero byte.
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

std::u16string FromModifiedUtf8(std::string_view bytes) {
  // Each sequence takes at least one byte, so the input size bounds the units.
  std::u16string out(bytes.size(), u'\0');
  size_t n = 0;
  // Reads past the end give 0, so a cut-off last sequence still yields one unit.
  auto at = [&bytes](size_t k) { return k < bytes.size() ? uint32_t(uint8_t(bytes[k])) : 0u; };
  for (size_t k = 0; k < bytes.size();) {
    uint32_t c = at(k);
    if (c >= 0xE0) {
      out[n++] = char16_t((c & 0xF) << 12 | (at(k + 1) & 0x3F) << 6 | (at(k + 2) & 0x3F));
      k += 3;
    } else if (c >= 0x80) {
      out[n++] = char16_t((c & 0x1F) << 6 | (at(k + 1) & 0x3F));
      k += 2;
    } else {
      out[n++] = char16_t(c);
      k += 1;
    }
  }
  out.resize(n);
  return out;
}

}  // namespace mivo::loader
