#include "platform/utf8_char.h"

namespace mivo::platform {

size_t DecodeUtf8(const unsigned char* b, uint32_t* c) {
  int extra = b[0] < 0x80 ? 0 : (b[0] & 0xE0) == 0xC0 ? 1 : (b[0] & 0xF0) == 0xE0 ? 2 : (b[0] & 0xF8) == 0xF0 ? 3 : -1;
  if (extra < 0) return 0;
  uint32_t v = b[0] & (0x7Fu >> extra);
  for (int i = 1; i <= extra; ++i) {
    if ((b[i] & 0xC0) != 0x80) return 0;
    v = v << 6 | (b[i] & 0x3Fu);
  }
  *c = v;
  return size_t(extra) + 1;
}

int Utf16Units(uint32_t c, char16_t units[2]) {
  if (c <= 0xFFFF) {
    units[0] = char16_t(c);
    return 1;
  }
  if (c > 0x10FFFF) return 0;
  units[0] = char16_t(0xD800 + ((c - 0x10000) >> 10));
  units[1] = char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
  return 2;
}

}  // namespace mivo::platform
