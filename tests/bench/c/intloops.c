/* Tight nested integer loops (twin of IntLoops.java); unsigned arithmetic wraps like Java's int. */
#include <stdint.h>

#include "bench.h"

static int run(int size) {
  uint32_t s = 0;
  for (int i = 0; i < size; i++) {
    for (int j = 0; j < 1000; j++) {
      s = s * 31 + (uint32_t)(i ^ j);
      s += ((uint32_t)j << 3) - (uint32_t)i;
      if ((s & 1) == 0) s ^= 0x5bd1e995u;
    }
  }
  return (int32_t)s;
}

int main(int argc, char** argv) { return bench_main(argc, argv, 500000, run); }
