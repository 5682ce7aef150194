// The small text conversions of the PIM store's export: date texts in local time, the
// quoted-printable form of descriptions and notes, and Base64. Portable (host and target).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mivo::pim {

// "yyyymmddThhmmss" of a Java time (milliseconds since 1970 UTC) in the zone that is
// zone_offset_ms east of UTC: fifteen characters, no zone suffix.
std::string DateText(int64_t java_ms, int32_t zone_offset_ms);
// "yyyymmdd": the date text cut before the "T".
std::string DayText(int64_t java_ms, int32_t zone_offset_ms);

// Quoted-printable of UTF-8 bytes: 0x21..0x3C and 0x3E..0x7E copied, space and tab copied while
// fewer than 64 characters stand on the output line, every other byte "=XX"; a soft break
// "=\r\n" once a line holds 65 characters and more bytes follow.
std::string QuotedPrintable(const std::string& utf8);

// Standard Base64 with "=" padding and no line breaks.
std::string Base64Encode(const std::vector<uint8_t>& bytes);
// Padding "=" at the end, or missing characters for a length of 2 or 3 modulo 4, are accepted;
// a length of 1 modulo 4 (or 0) and any character outside the alphabet fail (false).
bool Base64Decode(const std::string& text, std::vector<uint8_t>* out);

// The UID text of an object id: lower-case hexadecimal without leading zeros ("1a2b").
std::string UidText(uint32_t object_id);
// The object id of a UID: the whole text read as unsigned hexadecimal; anything else (empty,
// other characters, more than 32 bits) gives 0, which names no item.
uint32_t UidToObjectId(const std::string& uid);

}  // namespace mivo::pim
