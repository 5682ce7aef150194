/* Logic and bit operations (twin of BitOps.java): >>> is an unsigned shift, >> a signed one. */
#include <stdint.h>

#include "bench.h"

static int run(int size) {
  uint32_t x = 0x1234567;
  uint32_t h = 0;
  uint32_t bits = 0;
  for (int i = 0; i < size; i++) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    uint32_t v = x - ((x >> 1) & 0x55555555u);
    v = (v & 0x33333333u) + ((v >> 2) & 0x33333333u);
    v = (((v + (v >> 4)) & 0x0F0F0F0Fu) * 0x01010101u) >> 24;
    bits += v;
    h = ((h << 5) | (h >> 27)) ^ (x & 0xFF00FF00u) ^ ~(uint32_t)((int32_t)h >> 3);
  }
  return (int32_t)(h ^ bits);
}

int main(int argc, char** argv) { return bench_main(argc, argv, 250000000, run); }
