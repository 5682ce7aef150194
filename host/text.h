// Conversions between UTF-16, 8-bit text and modified UTF-8 that every native uses.
#pragma once

#include <cstdint>
#include <string>

namespace mivo::host {

// Writes min(n, size - 1) bytes (U+0000 and characters above 255 become '?') and a NUL. Answers
// n + 1, or -1 when the input was cut; size 0 writes nothing and answers n + 1.
int32_t Utf16ToLatin1(const uint16_t* chars, int32_t n, char* buffer, int32_t size);

// Widens bytes until a NUL or n bytes. Answers the characters written (counted only, with a null
// buffer), or -1 when room_bytes cannot hold them.
int32_t Latin1ToUtf16(const char* bytes, int32_t n, uint16_t* buffer, int32_t room_bytes);

// Modified UTF-8: U+0001-U+007F one byte, U+0000 and U+0080-U+07FF two, the rest three. A
// character is written only when its bytes and the NUL fit; else the output ends there with a
// NUL and the answer is -1. A null buffer answers the bytes needed including the NUL; otherwise
// the answer is the bytes written including the NUL.
int32_t Utf16ToUtf8(const uint16_t* chars, int32_t n, char* buffer, int32_t size);

// A new modified-UTF-8 copy of a UTF-16 string.
std::string Utf16ToUtf8String(const std::u16string& s);

// UTF-8 (up to a NUL) to UTF-16: four-byte forms become surrogate pairs, a malformed sequence
// becomes U+FFFD.
std::u16string Utf8ToUtf16String(const char* utf8);

}  // namespace mivo::host
