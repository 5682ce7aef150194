// Little-endian words in host byte buffers that stand for target memory (the target is
// little-endian; the host need not be).
#pragma once

#include <cstdint>

namespace mivo::compiler {

// Stores the low `size` bytes of value (1, 2 or 4), lowest first.
inline void PutLe(uint8_t* p, uint32_t value, uint32_t size) {
  for (uint32_t i = 0; i < size; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}
inline uint32_t GetLe32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// A word at 4-aligned host bytes: one load or store on a little-endian host (the byte loops
// above cost the target, armv5te, about twenty instructions a word), bytes one by one on a host
// of the other order.
inline void StoreAlignedWord(uint8_t* p, uint32_t value) {
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  __builtin_memcpy(__builtin_assume_aligned(p, 4), &value, 4);
#else
  PutLe(p, value, 4);
#endif
}
inline uint32_t LoadAlignedWord(const uint8_t* p) {
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  uint32_t value;
  __builtin_memcpy(&value, __builtin_assume_aligned(p, 4), 4);
  return value;
#else
  return GetLe32(p);
#endif
}

}  // namespace mivo::compiler
