#include "image/native_names.h"

#include <cstdio>

#include "image/image_format.h"

namespace mivo::image {
namespace {

void AppendEscape(std::string* out, uint32_t unit) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "_0%04x", unit & 0xFFFF);
  *out += buffer;
}

}  // namespace

std::string MangleName(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    uint8_t c = uint8_t(s[i]);
    uint32_t unit = c;
    size_t length = 1;
    // Modified UTF-8: two- and three-byte forms give one UTF-16 unit each.
    if ((c & 0xE0) == 0xC0 && i + 1 < s.size()) {
      unit = (c & 0x1Fu) << 6 | (uint8_t(s[i + 1]) & 0x3Fu);
      length = 2;
    } else if ((c & 0xF0) == 0xE0 && i + 2 < s.size()) {
      unit = (c & 0x0Fu) << 12 | (uint8_t(s[i + 1]) & 0x3Fu) << 6 | (uint8_t(s[i + 2]) & 0x3Fu);
      length = 3;
    }
    i += length;
    bool alnum = (unit >= 'a' && unit <= 'z') || (unit >= 'A' && unit <= 'Z') || (unit >= '0' && unit <= '9');
    if (alnum) {
      out += char(unit);
    } else if (unit == '/' || unit == '.') {
      out += '_';
    } else if (unit == '_') {
      out += "_1";
    } else if (unit == ';') {
      out += "_2";
    } else if (unit == '[') {
      out += "_3";
    } else {
      AppendEscape(&out, unit);
    }
  }
  return out;
}

std::string NativeSymbol(std::string_view internal_class, std::string_view method, std::string_view descriptor) {
  std::string_view arguments = descriptor;
  if (!arguments.empty() && arguments.front() == '(') arguments.remove_prefix(1);
  size_t close = arguments.find(')');
  if (close != std::string_view::npos) arguments = arguments.substr(0, close);
  return "Java_" + MangleName(internal_class) + "_" + MangleName(method) + "__" + MangleName(arguments);
}

}  // namespace mivo::image
