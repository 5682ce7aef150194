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

}  // namespace mivo::compiler
