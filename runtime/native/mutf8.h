// Modified UTF-8 names from the host and the natives: counting, decoding, comparing, turning them
// into Strings and finding the interned String of a name without creating one.
//
// The lead byte alone decides a character's length (0x00-0x7F one byte, 0x80-0xDF two, 0xE0-0xFF
// three); continuation bytes are not validated. A 0 byte always ends the input, also where a
// continuation byte was expected: a character cut short by the end is dropped, and nothing after
// the terminating 0 is read.
#pragma once

#include <cstdint>

namespace mivo::native {

int32_t CountChars(const uint8_t* p);
// Decodes every character into out (room for CountChars(p)); answers the count.
int32_t DecodeInto(const uint8_t* p, uint16_t* out);
uint16_t DecodeChar(const uint8_t* p);
const uint8_t* Next(const uint8_t* p);

// A new String of the name (null p: null). May collect.
uint32_t ToString(const uint8_t* p);
// A new String[count] of the names. May collect.
uint32_t ToStringArray(int32_t count, const uint8_t* const* names);
// String from n bytes (n < 0: up to the first 0), with '/' read as '.' when slash_to_dot.
// May collect.
uint32_t NewStringUtf8(const uint8_t* bytes, int32_t n, bool slash_to_dot);
// The same, answering 0 instead of throwing when memory is exhausted. May collect.
uint32_t NewStringUtf8OrNull(const uint8_t* bytes, int32_t n, bool slash_to_dot);

bool RegionEquals(uint32_t string, const uint8_t* p, int32_t start, int32_t count, bool slash_to_dot);
// The interned String whose text is the selected characters of p (every character when length
// < 0), or 0. Never creates one.
uint32_t FindInterned(const uint8_t* p, int32_t start, int32_t length, bool slash_to_dot);

// The two intern tables (Object[] of bucket heads chained through the Strings' intern links):
// the image's Strings and the ones interned at run time. Set by the class library at start-up.
struct InternTables {
  uint32_t image_strings = 0;
  uint32_t intern_table = 0;
};
extern InternTables g_intern;

// UTF-16 unit i of a String.
uint16_t StringChar(uint32_t string, int32_t i);

}  // namespace mivo::native
