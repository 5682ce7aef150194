#include "runtime/heap/memory_ops.h"

#include <cstring>

namespace mivo::runtime {
namespace {

// Every word access below is to an aligned address. Saying so matters: the target (ARMv5) has
// no unaligned word access, so a memcpy the compiler cannot prove aligned stays a call of memcpy
// for every word (zeroing a new char[142] cost 2.6 us that way).
inline uint32_t Load32(const uint8_t* p) {
  uint32_t w;
  std::memcpy(&w, __builtin_assume_aligned(p, 4), 4);
  return w;
}
inline void Store32(uint8_t* p, uint32_t w) { std::memcpy(__builtin_assume_aligned(p, 4), &w, 4); }
inline uintptr_t Misalignment(const void* p) { return reinterpret_cast<uintptr_t>(p) & 3; }

}  // namespace

void CopyMemory(const void* source, void* destination, uint32_t n) {
  const uint8_t* s = static_cast<const uint8_t*>(source);
  uint8_t* d = static_cast<uint8_t*>(destination);
  while (n > 0 && Misalignment(d) != 0) {
    *d++ = *s++;
    --n;
  }
  uintptr_t offset = Misalignment(s);
  if (offset == 0) {
    for (; n >= 32; n -= 32, s += 32, d += 32) {
      uint32_t block[8];
      for (int i = 0; i < 8; ++i) block[i] = Load32(s + 4 * i);
      for (int i = 0; i < 8; ++i) Store32(d + 4 * i, block[i]);
    }
    for (; n >= 4; n -= 4, s += 4, d += 4) Store32(d, Load32(s));
  } else if (n >= 8) {
    // Aligned source words, shifted together; the next word is read only while it lies wholly
    // inside the source range.
    const uint8_t* aligned = s - offset;
    const uint32_t low_shift = static_cast<uint32_t>(offset) * 8;
    const uint32_t high_shift = 32 - low_shift;
    uint32_t current = 0;  // only the bytes from s on: the ones below lie outside the range
    for (uintptr_t i = offset; i < 4; ++i) current |= static_cast<uint32_t>(aligned[i]) << (8 * i);
    while (aligned + 8 <= s + n) {
      uint32_t next = Load32(aligned + 4);
      Store32(d, (current >> low_shift) | (next << high_shift));
      current = next;
      aligned += 4;
      s += 4;
      d += 4;
      n -= 4;
    }
  }
  while (n > 0) {
    *d++ = *s++;
    --n;
  }
}

void CopyMemoryBackward(const void* source, void* destination, uint32_t n) {
  const uint8_t* s = static_cast<const uint8_t*>(source) + n;
  uint8_t* d = static_cast<uint8_t*>(destination) + n;
  while (n > 0 && Misalignment(d) != 0) {
    *--d = *--s;
    --n;
  }
  uintptr_t offset = Misalignment(s);
  if (offset == 0) {
    for (; n >= 32; n -= 32) {
      s -= 32;
      d -= 32;
      uint32_t block[8];
      for (int i = 0; i < 8; ++i) block[i] = Load32(s + 4 * i);
      for (int i = 0; i < 8; ++i) Store32(d + 4 * i, block[i]);
    }
    for (; n >= 4; n -= 4) {
      s -= 4;
      d -= 4;
      Store32(d, Load32(s));
    }
  } else {
    // `aligned` is the word holding the byte at s; the source range [s - n, s) must hold the
    // whole word below before it is read.
    const uint8_t* aligned = s - offset;
    const uint32_t low_shift = static_cast<uint32_t>(offset) * 8;
    const uint32_t high_shift = 32 - low_shift;
    if (n >= 8) {
      uint32_t current = 0;  // only the bytes below s: the ones from s on lie outside the range
      for (uintptr_t i = 0; i < offset; ++i) current |= static_cast<uint32_t>(aligned[i]) << (8 * i);
      while (n >= 4 && aligned - 4 >= s - n) {
        uint32_t below = Load32(aligned - 4);
        d -= 4;
        Store32(d, (below >> low_shift) | (current << high_shift));
        current = below;
        aligned -= 4;
        s -= 4;
        n -= 4;
      }
    }
  }
  while (n > 0) {
    *--d = *--s;
    --n;
  }
}

void ZeroMemory(void* destination, uint32_t n) {
  uint8_t* d = static_cast<uint8_t*>(destination);
  while (n > 0 && Misalignment(d) != 0) {
    *d++ = 0;
    --n;
  }
  // Every new object's bytes pass here (a compilation in the VM zeroes some 400 KB of code pages
  // and arrays): the eight stores written out, one loop step a block, not one a word.
  for (; n >= 32; n -= 32, d += 32) {
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i) Store32(d + 4 * i, 0);
  }
  for (; n >= 4; n -= 4, d += 4) Store32(d, 0);
  while (n > 0) {
    *d++ = 0;
    --n;
  }
}

bool BytesEqual(const void* a, const void* b, uint32_t n) {
  const uint8_t* x = static_cast<const uint8_t*>(a);
  const uint8_t* y = static_cast<const uint8_t*>(b);
  for (uint32_t i = 0; i < n; ++i) {
    if (x[i] != y[i]) return false;
  }
  return true;
}

}  // namespace mivo::runtime
