/* Sieve of Eratosthenes over 8192 flags, repeated (twin of Sieve.java). */
#include "bench.h"

/* Counts the primes up to 8192 afresh in each pass, 1028 a time, and returns the sum. */
static int run(int size) {
  static unsigned char flags[8193];
  int total = 0;
  for (int iter = 0; iter < size; iter++) {
    int count = 0;
    /* The static array still holds the last pass's cleared composites. */
    for (int i = 2; i <= 8192; i++) flags[i] = 1;
    for (int i = 2; i <= 8192; i++) {
      if (flags[i]) {
        for (int k = i + i; k <= 8192; k += i) flags[k] = 0;
        count++;
      }
    }
    total += count;
  }
  return total;
}

int main(int argc, char** argv) { return bench_main(argc, argv, 12000, run); }
