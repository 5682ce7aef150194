/* Shared driver of the C benchmark kernels: runs a kernel several times and prints one line per
 * repetition, "time_ms=T check=C", like the Java twins. Arguments: repetitions (default 5) and
 * size (default: the kernel's). Only the kernel is timed. */
#ifndef MIVO_BENCH_H
#define MIVO_BENCH_H

#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static double bench_now_ms(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

static int bench_main(int argc, char** argv, int default_size, int (*run)(int)) {
  int reps = argc > 1 ? atoi(argv[1]) : 5;
  int size = argc > 2 ? atoi(argv[2]) : default_size;
  for (int r = 0; r < reps; r++) {
    double t0 = bench_now_ms();
    int check = run(size);
    double t1 = bench_now_ms();
    printf("time_ms=%.1f check=%d\n", t1 - t0, check);
    fflush(stdout);
  }
  return 0;
}

#endif
