/*
 * Decodes modified UTF-8, builds Strings from it and looks up interned Strings by it. Terminated
 * input is walked with CharLength and Decode, so counting, copying, hashing and comparing agree on
 * where characters begin and end. Creation fills a char array first and then wraps a String around
 * it, with the array registered as a root in between. Lookup hashes the selected characters, picks
 * a bucket in each intern table and confirms a candidate with RegionEquals, without allocating.
 */
#include "runtime/native/mutf8.h"

#include "runtime/exceptions/throw.h"
#include "runtime/threads/vm.h"

namespace mivo::native {

using namespace mivo::threads;

InternTables g_intern;

namespace {

// Length of the character at p from its lead byte, shortened where a 0 byte ends the input
// early (0: the character is cut off by the end).
int32_t CharLength(const uint8_t* p) {
  int8_t b = static_cast<int8_t>(p[0]);
  // The comparison is signed: 0x80 to 0xDF are -128 to -33 and give 2, while 0xE0 is -32 and gives
  // 3.
  int32_t n = b >= 0 ? 1 : b < -32 ? 2 : 3;
  for (int32_t k = 1; k < n; ++k) {
    if (p[k] == 0) return 0;
  }
  return n;
}

// The bytes 0xC3 0xA9 give (3 << 6) | 41 = 233. The pair 0xC0 0x80 gives 0, which is how a zero
// character is written without ending the input.
uint16_t Decode(const uint8_t* p, int32_t n) {
  if (n == 1) return p[0];
  if (n == 2) return static_cast<uint16_t>(((p[0] & 0x1F) << 6) | (p[1] & 0x3F));
  return static_cast<uint16_t>(((p[0] & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
}

uint16_t Slash(uint16_t c, bool slash_to_dot) { return slash_to_dot && c == '/' ? '.' : c; }

// 0 when memory is exhausted.
uint32_t NewStringOverOrNull(uint32_t chars, int32_t count) {
  NativeRefs refs;
  // Allocating the String may move the array; the registered variable is updated, so chars is
  // still right when it is stored below.
  refs.Push(&chars);
  uint32_t s = g_heap.new_object(g_types.string, false);
  if (s == 0) return 0;
  StringObject* str = At<StringObject>(s);
  str->value = chars;
  str->offset = kArrayElementsOffset;
  str->count = count;
  return s;
}

}  // namespace

int32_t CountChars(const uint8_t* p) {
  int32_t count = 0;
  for (int32_t n; *p != 0 && (n = CharLength(p)) != 0; p += n) ++count;
  return count;
}

int32_t DecodeInto(const uint8_t* p, uint16_t* out) {
  int32_t count = 0;
  for (int32_t n; *p != 0 && (n = CharLength(p)) != 0; p += n) out[count++] = Decode(p, n);
  return count;
}

// Answers 0 both at the terminator and for a character that is cut off.
uint16_t DecodeChar(const uint8_t* p) {
  int32_t n = CharLength(p);
  return n == 0 ? 0 : Decode(p, n);
}

// A cut-off character is left byte by byte, so a walk still meets the terminator. Called on the
// terminator itself this steps past it, so callers test for 0 first.
const uint8_t* Next(const uint8_t* p) {
  int32_t n = CharLength(p);
  return p + (n == 0 ? 1 : n);
}

// The offset is in bytes and i is not checked; the caller must keep it below the String's count.
uint16_t StringChar(uint32_t string, int32_t i) {
  const StringObject* s = At<StringObject>(string);
  return *At<uint16_t>(s->value + s->offset + 2 * static_cast<uint32_t>(i));
}

uint32_t ToString(const uint8_t* p) {
  if (p == nullptr) return 0;
  return NewStringUtf8(p, -1, false);
}

uint32_t ToStringArray(int32_t count, const uint8_t* const* names) {
  NativeRefs refs;
  uint32_t array = NewArray(g_types.object_array, count);
  refs.Push(&array);
  for (int32_t i = 0; i < count; ++i) {
    uint32_t s = ToString(names[i]);
    // The element address is computed after ToString has returned, because that call may have
    // moved the array.
    Word(array + kArrayElementsOffset + 4 * static_cast<uint32_t>(i)) = s;
  }
  return array;
}

uint32_t NewStringUtf8(const uint8_t* bytes, int32_t n, bool slash_to_dot) {
  uint32_t s = NewStringUtf8OrNull(bytes, n, slash_to_dot);
  if (s == 0) exceptions::Throw(exceptions::g_core.out_of_memory);
  return s;
}

uint32_t NewStringUtf8OrNull(const uint8_t* bytes, int32_t n, bool slash_to_dot) {
  // With an explicit length the byte count is an upper bound: two bytes forming one character
  // leave one unit unused, and the String's count hides it.
  int32_t room = n < 0 ? CountChars(bytes) : n;
  uint32_t chars = g_heap.new_array(g_types.char_array, room, false);
  if (chars == 0) return 0;
  // This raw pointer holds only until the next allocation, so all characters are written before
  // the String is made.
  uint16_t* out = At<uint16_t>(chars + kArrayElementsOffset);
  int32_t count = 0;
  if (n < 0) {
    for (int32_t len; *bytes != 0 && (len = CharLength(bytes)) != 0; bytes += len) {
      out[count++] = Slash(Decode(bytes, len), slash_to_dot);
    }
  } else {
    // An explicit length: a sequence that does not fit in the remaining bytes is dropped.
    for (int32_t i = 0; i < n;) {
      // Here a 0 byte is an ordinary one-byte character and does not end the input.
      int8_t b = static_cast<int8_t>(bytes[i]);
      int32_t len = b >= 0 ? 1 : b < -32 ? 2 : 3;
      if (i + len > n) break;
      out[count++] = Slash(Decode(bytes + i, len), slash_to_dot);
      i += len;
    }
  }
  return NewStringOverOrNull(chars, count);
}

bool RegionEquals(uint32_t string, const uint8_t* p, int32_t start, int32_t count, bool slash_to_dot) {
  if (string == 0 || At<StringObject>(string)->count != count) return false;
  int32_t index = 0;
  for (int32_t n; *p != 0 && (n = CharLength(p)) != 0; p += n, ++index) {
    if (index < start || index >= start + count) continue;
    if (Slash(Decode(p, n), slash_to_dot) != StringChar(string, index - start)) return false;
  }
  // The input must reach the end of the region: with start 1 and count 3, a name of 3 characters
  // stops at index 3, below 4, and does not match.
  return index >= start + count;
}

namespace {

uint32_t FindIn(uint32_t table, int32_t hash, const uint8_t* p, int32_t start, int32_t n, bool slash_to_dot) {
  if (table == 0) return 0;
  int32_t length = At<ArrayHeader>(table)->length;
  if (length <= 0) return 0;
  // The mask needs a table length that is a power of two. It also keeps negative hashes in range:
  // -1 & 7 is bucket 7.
  uint32_t s = Word(table + kArrayElementsOffset + 4 * static_cast<uint32_t>(hash & (length - 1)));
  for (; s != 0; s = At<StringObject>(s)->next_interned) {
    if (At<StringObject>(s)->count == n && RegionEquals(s, p, start, n, slash_to_dot)) return s;
  }
  return 0;
}

}  // namespace

uint32_t FindInterned(const uint8_t* p, int32_t start, int32_t length, bool slash_to_dot) {
  if (length < 0) start = 0;
  uint32_t hash = 0;
  int32_t n = 0, index = 0;
  for (const uint8_t* q = p; *q != 0;) {
    int32_t len = CharLength(q);
    if (len == 0) break;
    if (length < 0 || (index >= start && index < start + length)) {
      // This is the hash of String.hashCode, taken after '/' became '.', so it must match the one
      // used to fill the tables: "ab" gives 31 * 97 + 98 = 3105. Unsigned arithmetic wraps as
      // Java's int does.
      hash = 31 * hash + Slash(Decode(q, len), slash_to_dot);
      ++n;
    }
    q += len;
    ++index;
  }
  int32_t h = static_cast<int32_t>(hash);
  uint32_t s = FindIn(g_intern.image_strings, h, p, start, n, slash_to_dot);
  return s != 0 ? s : FindIn(g_intern.intern_table, h, p, start, n, slash_to_dot);
}

}  // namespace mivo::native
