// Runs of 32-bit words for the pixel engine's fills and row copies: two RGB565 pixels a word, and
// on 32-bit ARM four or eight words a loop step through STM (and LDM), which is what lets a fill
// or a short row copy keep pace with the store bandwidth instead of paying a loop step per pixel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "graphics/color.h"

namespace mivo::graphics {

// count words of value from to (4-byte aligned).
inline void FillWords(uint32_t* to, int32_t count, uint32_t value) {
  if (count <= 0) return;
#if defined(__arm__) && !defined(__thumb__)
  int32_t blocks;
  asm volatile(
      "mov r4, %[v]\n\t"
      "mov r5, %[v]\n\t"
      "mov r6, %[v]\n\t"
      "mov r7, %[v]\n\t"
      "movs %[n], %[count], lsr #3\n\t"
      "beq 2f\n"
      "1:\n\t"
      "stmia %[to]!, {r4-r7}\n\t"
      "stmia %[to]!, {r4-r7}\n\t"
      "subs %[n], %[n], #1\n\t"
      "bne 1b\n"
      "2:\n\t"
      "tst %[count], #4\n\t"
      "stmne %[to]!, {r4-r7}\n\t"
      "tst %[count], #2\n\t"
      "stmne %[to]!, {r4-r5}\n\t"
      "tst %[count], #1\n\t"
      "strne r4, [%[to]], #4"
      : [to] "+r"(to), [n] "=&r"(blocks)
      : [v] "r"(value), [count] "r"(count)
      : "r4", "r5", "r6", "r7", "cc", "memory");
#else
  for (int32_t i = 0; i < count; ++i) to[i] = value;
#endif
}

// count words from `from` to `to` (both 4-byte aligned, not overlapping).
inline void CopyWords(uint32_t* to, const uint32_t* from, int32_t count) {
  if (count <= 0) return;
#if defined(__arm__) && !defined(__thumb__)
  int32_t blocks;
  asm volatile(
      "movs %[n], %[count], lsr #2\n\t"
      "beq 2f\n"
      "1:\n\t"
      "ldmia %[from]!, {r4-r7}\n\t"
      "stmia %[to]!, {r4-r7}\n\t"
      "subs %[n], %[n], #1\n\t"
      "bne 1b\n"
      "2:\n\t"
      "tst %[count], #2\n\t"
      "ldmne %[from]!, {r4-r5}\n\t"
      "stmne %[to]!, {r4-r5}\n\t"
      "tst %[count], #1\n\t"
      "ldrne r4, [%[from]], #4\n\t"
      "strne r4, [%[to]], #4"
      : [to] "+r"(to), [from] "+r"(from), [n] "=&r"(blocks)
      : [count] "r"(count)
      : "r4", "r5", "r6", "r7", "cc", "memory");
#else
  for (int32_t i = 0; i < count; ++i) to[i] = from[i];
#endif
}

// count words joining the upper half of each word of `from` with the lower half of the next (a
// row of pixels that sits half a word off): reads from[0] to from[count]. Little-endian.
inline void CopyWordsShifted(uint32_t* to, const uint32_t* from, int32_t count) {
  static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "pixel pairs are read little-endian");
  if (count <= 0) return;
#if defined(__arm__) && !defined(__thumb__)
  int32_t blocks;
  asm volatile(
      "ldr r4, [%[from]], #4\n\t"
      "movs %[n], %[count], lsr #2\n\t"
      "beq 2f\n"
      "1:\n\t"
      "ldmia %[from]!, {r5-r8}\n\t"
      "lsr r4, r4, #16\n\t"
      "orr r4, r4, r5, lsl #16\n\t"
      "lsr r5, r5, #16\n\t"
      "orr r5, r5, r6, lsl #16\n\t"
      "lsr r6, r6, #16\n\t"
      "orr r6, r6, r7, lsl #16\n\t"
      "lsr r7, r7, #16\n\t"
      "orr r7, r7, r8, lsl #16\n\t"
      "stmia %[to]!, {r4-r7}\n\t"
      "mov r4, r8\n\t"
      "subs %[n], %[n], #1\n\t"
      "bne 1b\n"
      "2:\n\t"
      "tst %[count], #2\n\t"
      "beq 3f\n\t"
      "ldmia %[from]!, {r5-r6}\n\t"
      "lsr r4, r4, #16\n\t"
      "orr r4, r4, r5, lsl #16\n\t"
      "lsr r5, r5, #16\n\t"
      "orr r5, r5, r6, lsl #16\n\t"
      "stmia %[to]!, {r4-r5}\n\t"
      "mov r4, r6\n"
      "3:\n\t"
      "tst %[count], #1\n\t"
      "beq 4f\n\t"
      "ldr r5, [%[from]], #4\n\t"
      "lsr r4, r4, #16\n\t"
      "orr r4, r4, r5, lsl #16\n\t"
      "str r4, [%[to]], #4\n"
      "4:"
      : [to] "+r"(to), [from] "+r"(from), [n] "=&r"(blocks)
      : [count] "r"(count)
      : "r4", "r5", "r6", "r7", "r8", "cc", "memory");
#else
  for (int32_t i = 0; i < count; ++i) to[i] = (from[i] >> 16) | (from[i + 1] << 16);
#endif
}

// rows rows of n pixels from `from` to `to`, the rows from_stride and to_stride pixels apart and
// not overlapping. Short rows (tiles, sprites) go by words at either relative alignment, chosen
// once for all rows when both strides are even; long ones are memcpy's. A source half a word off
// is read in whole aligned words, the ones holding its first and last pixels included: sources
// lie in blocks of whole aligned words, as pixel blocks do (their stride is a multiple of 4).
inline void CopyPixelRows(Pixel* to, ptrdiff_t to_stride, const Pixel* from, ptrdiff_t from_stride, int32_t n,
                          int32_t rows) {
  if (n <= 0) return;
  if (n > 64 || ((to_stride | from_stride) & 1) != 0) {
    for (; rows > 0; --rows, to += to_stride, from += from_stride) std::memcpy(to, from, static_cast<size_t>(n) * 2);
    return;
  }
  // Pixel `head` onwards of the destination rows is word-aligned; `words` words follow, then
  // the last pixel when one is left over.
  const int32_t head = (reinterpret_cast<uintptr_t>(to) & 2) != 0 ? 1 : 0;
  const int32_t words = (n - head) >> 1;
  const bool tail = ((n - head) & 1) != 0;
  const bool shifted = ((reinterpret_cast<uintptr_t>(to) ^ reinterpret_cast<uintptr_t>(from)) & 2) != 0;
  for (; rows > 0; --rows, to += to_stride, from += from_stride) {
    if (head != 0) to[0] = from[0];
    auto* out = reinterpret_cast<uint32_t*>(to + head);
    if (shifted) {
      // Each word stored joins the upper half of one source word with the lower half of the next,
      // starting with the word holding from[head - 1].
      CopyWordsShifted(out, reinterpret_cast<const uint32_t*>(from + head - 1), words);
    } else {
      CopyWords(out, reinterpret_cast<const uint32_t*>(from + head), words);
    }
    if (tail) to[n - 1] = from[n - 1];
  }
}

// One row of n pixels from `from` to `to`, which do not overlap.
inline void CopyPixels(Pixel* to, const Pixel* from, int32_t n) { CopyPixelRows(to, 0, from, 0, n, 1); }

}  // namespace mivo::graphics
