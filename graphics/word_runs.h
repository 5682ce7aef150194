// Runs of 32-bit words for the pixel engine's fills and row copies: two RGB565 pixels a word, and
// on 32-bit ARM eight words a loop step through STM (and LDM), which is what lets a fill or a
// short row copy keep pace with the store bandwidth instead of paying a loop step per pixel.
// Both run over whole words: callers align the 16-bit rows first and write the odd ends.
#pragma once

#include <cstdint>

namespace mivo::graphics {

// count words of value from to (4-byte aligned).
inline void FillWords(uint32_t* to, int32_t count, uint32_t value) {
#if defined(__arm__) && !defined(__thumb__)
  int32_t blocks = count >> 3;
  if (blocks > 0) {
    asm volatile(
        "mov r4, %[v]\n\t"
        "mov r5, %[v]\n\t"
        "mov r6, %[v]\n\t"
        "mov r7, %[v]\n"
        "1:\n\t"
        "stmia %[to]!, {r4-r7}\n\t"
        "stmia %[to]!, {r4-r7}\n\t"
        "subs %[n], %[n], #1\n\t"
        "bne 1b"
        : [to] "+r"(to), [n] "+r"(blocks)
        : [v] "r"(value)
        : "r4", "r5", "r6", "r7", "cc", "memory");
  }
  count &= 7;
#endif
  for (int32_t i = 0; i < count; ++i) to[i] = value;
}

// count words from `from` to `to` (both 4-byte aligned, not overlapping).
inline void CopyWords(uint32_t* to, const uint32_t* from, int32_t count) {
#if defined(__arm__) && !defined(__thumb__)
  int32_t blocks = count >> 2;
  if (blocks > 0) {
    asm volatile(
        "1:\n\t"
        "ldmia %[from]!, {r4-r7}\n\t"
        "stmia %[to]!, {r4-r7}\n\t"
        "subs %[n], %[n], #1\n\t"
        "bne 1b"
        : [to] "+r"(to), [from] "+r"(from), [n] "+r"(blocks)
        :
        : "r4", "r5", "r6", "r7", "cc", "memory");
  }
  count &= 3;
#endif
  for (int32_t i = 0; i < count; ++i) to[i] = from[i];
}

}  // namespace mivo::graphics
