/* Booleans made from bit tests (twin of BitTests.java): stored, then combined with && and ||
 * and tested. */
#include <stdint.h>

#include "bench.h"

static int run(int size) {
  int32_t s = 0x2545;
  int32_t count = 0;
  for (int32_t i = 0; i < size; i++) {
    int odd = (i & 1) != 0;
    int hit = (s & 0x300) == 0 && (i & 0x44) != 0;
    int edge = (s & 0x40) == 0 || (i & 0x12345) == 0;
    if (odd ^ hit) count++;
    if (hit | edge) {
      s = (int32_t)((uint32_t)s + (uint32_t)i);
    } else {
      s = (int32_t)((uint32_t)s << 1) ^ i;
    }
  }
  return s ^ count;
}

int main(int argc, char** argv) { return bench_main(argc, argv, 30000000, run); }
