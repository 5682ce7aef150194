/* Logic-style code (twin of Logic.java): booleans from compares, tests of and/eor results, and
 * remainders by small constants. */
#include <stdint.h>

#include "bench.h"

static int run(int size) {
  int32_t s = 0;
  for (int32_t i = 0; i < size; i++) {
    int a = (i & 7) < 3;
    int b = i % 3 == 0;
    int c = (s & 1023) > 500;
    int d = i % 5 != 2;
    if ((a & b) | (c ^ d)) {
      s += i % 7;
    } else {
      s ^= i;
    }
    if ((s & i & 12) != 0) s++;
    if (((s ^ i) & 3) == 0) s -= 3;
  }
  return s;
}

int main(int argc, char** argv) { return bench_main(argc, argv, 4000000, run); }
