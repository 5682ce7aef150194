/* Long division and remainder by constants (twin of LongDivide.java). */
#include <stdint.h>

#include "bench.h"

/* Folds signed 64-bit quotients and remainders by constant divisors into one 32-bit checksum. */
static int run(int size) {
  int64_t s = 0;
  for (int32_t i = 0; i < size; i++) {
    /* For i below 200000 x is negative, so x % 10 lies between -9 and 0. */
    int64_t x = i * INT64_C(2654435761) - INT64_C(4000000000000000);
    while (x != 0) {
      s += x % 10;
      x /= 10;
    }
    int64_t t = i * INT64_C(86461);
    s ^= t / 86400 + t % 86400 / 3600 + t % 3600 / 60;
  }
  return (int32_t)(uint32_t)((uint64_t)s ^ ((uint64_t)s >> 32));
}

int main(int argc, char** argv) { return bench_main(argc, argv, 200000, run); }
