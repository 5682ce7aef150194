/*
 * Converts strings among UTF-16, Latin-1 and UTF-8, keeping no state between calls. Both UTF-8
 * writers size a character with Utf8Length and encode it with PutUtf8, taking each UTF-16 unit on
 * its own, so a surrogate pair comes out as two three-byte forms. Utf8ToUtf16String reads those
 * forms back as well as four-byte ones.
 */
#include "host/text.h"

namespace mivo::host {
namespace {

// U+0000 falls through to two bytes, C0 80, so a zero byte in the output can only be the
// terminator.
int32_t Utf8Length(uint16_t c) {
  if (c >= 1 && c <= 0x7F) return 1;
  return c <= 0x7FF ? 2 : 3;
}

void PutUtf8(uint16_t c, char* out) {
  switch (Utf8Length(c)) {
    case 1:
      out[0] = char(c);
      break;
    case 2:
      out[0] = char(0xC0 | (c >> 6));
      out[1] = char(0x80 | (c & 0x3F));
      break;
    default:
      out[0] = char(0xE0 | (c >> 12));
      out[1] = char(0x80 | ((c >> 6) & 0x3F));
      out[2] = char(0x80 | (c & 0x3F));
  }
}

}  // namespace

int32_t Utf16ToLatin1(const uint16_t* chars, int32_t n, char* buffer, int32_t size) {
  if (size <= 0) return n + 1;
  int32_t written = n < size - 1 ? n : size - 1;
  for (int32_t i = 0; i < written; ++i) {
    uint16_t c = chars[i];
    buffer[i] = c == 0 || c > 255 ? '?' : char(c);
  }
  buffer[written] = '\0';
  return written < n ? -1 : n + 1;
}

int32_t Latin1ToUtf16(const char* bytes, int32_t n, uint16_t* buffer, int32_t room_bytes) {
  int32_t count = 0;
  while (count < n && bytes[count] != '\0') ++count;
  if (buffer == nullptr) return count;
  // Compared in 64 bits because doubling a large count would overflow int32_t.
  if (int64_t(count) * 2 > room_bytes) return -1;
  for (int32_t i = 0; i < count; ++i) buffer[i] = uint8_t(bytes[i]);
  return count;
}

int32_t Utf16ToUtf8(const uint16_t* chars, int32_t n, char* buffer, int32_t size) {
  if (buffer == nullptr) {
    int32_t need = 1;
    for (int32_t i = 0; i < n; ++i) need += Utf8Length(chars[i]);
    return need;
  }
  if (size <= 0) return -1;
  int32_t used = 0;
  for (int32_t i = 0; i < n; ++i) {
    int32_t len = Utf8Length(chars[i]);
    // The extra 1 reserves the NUL: with size 4, a second two-byte character would need 2 + 2 + 1
    // = 5, so only the first is written.
    if (used + len + 1 > size) {
      buffer[used] = '\0';
      return -1;
    }
    PutUtf8(chars[i], buffer + used);
    used += len;
  }
  buffer[used] = '\0';
  return used + 1;
}

std::string Utf16ToUtf8String(const std::u16string& s) {
  std::string out;
  char bytes[3];
  for (char16_t c : s) {
    PutUtf8(uint16_t(c), bytes);
    out.append(bytes, size_t(Utf8Length(uint16_t(c))));
  }
  return out;
}

std::u16string Utf8ToUtf16String(const char* s) {
  std::u16string out;
  const auto* p = reinterpret_cast<const unsigned char*>(s);
  while (*p != 0) {
    uint32_t c = *p++;
    int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0) {
      out += u'\uFFFD';
      continue;
    }
    c &= 0x7Fu >> extra;
    bool ok = true;
    for (int i = 0; i < extra; ++i) {
      // A NUL fails this test too, so a cut sequence does not read past the end. The failing byte
      // stays unread and starts the next sequence.
      if ((*p & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      c = c << 6 | (*p++ & 0x3Fu);
    }
    if (!ok) {
      out += u'\uFFFD';
    } else if (c >= 0x10000) {
      // U+1F600 leaves 0xF600, which splits into D83D and DE00.
      c -= 0x10000;
      out += char16_t(0xD800 + (c >> 10));
      out += char16_t(0xDC00 + (c & 0x3FF));
    } else {
      out += char16_t(c);
    }
  }
  return out;
}

}  // namespace mivo::host
