/* Floating point (twin of Mandelbrot.java): the same double operations in the same order. */
#include "bench.h"

static int run(int size) {
  int total = 0;
  for (int y = 0; y < size; y++) {
    double ci = 2.0 * y / size - 1.0;
    for (int x = 0; x < size; x++) {
      double cr = 2.0 * x / size - 1.5;
      double zr = 0.0;
      double zi = 0.0;
      int n = 0;
      while (n < 50 && zr * zr + zi * zi <= 4.0) {
        double t = zr * zr - zi * zi + cr;
        zi = 2.0 * zr * zi + ci;
        zr = t;
        n++;
      }
      total += n;
    }
  }
  return total;
}

int main(int argc, char** argv) { return bench_main(argc, argv, 390, run); }
