/* Booleans made from bit tests (twin of BitTests.java): stored, then combined with && and ||. */
#include <stdint.h>

#include "bench.h"

static int run(int size) {
  int32_t s = 0x2545;
  int32_t count = 0;
  for (int32_t i = 0; i < size; i++) {
    int32_t x = s ^ i;
    int up = (x & 0x10) != 0;
    int fire = (x & 0x300) == 0;
    int both = (i & 4) != 0 && (x & 0x12345) != 0;
    int either = (s & 0x40) == 0 || (i & 0x5A5A5) == 0;
    if (up ^ fire) count++;
    if (both | either) {
      s = (int32_t)((uint32_t)s + (uint32_t)i);
    } else {
      s = (int32_t)((uint32_t)s << 1) ^ x;
    }
  }
  return s ^ count;
}

int main(int argc, char** argv) { return bench_main(argc, argv, 30000000, run); }
