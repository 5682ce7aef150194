/* Interface calls through the elements of a small array (twin of Dispatch.java): receivers with
 * a table of function pointers, called through the table like a compiled interface call. */
#include <stdint.h>

#include "bench.h"

typedef struct Op Op;
typedef struct {
  int32_t (*apply)(const Op*, int32_t);
} OpTable;
struct Op {
  const OpTable* table;
  int32_t mul, add;
};

static int32_t step_apply(const Op* o, int32_t v) { return (int32_t)((uint32_t)v * (uint32_t)o->mul + (uint32_t)o->add); }
static const OpTable kStep = {step_apply};

static int run(int size) {
  Op steps[4] = {{&kStep, 3, 1}, {&kStep, 5, -7}, {&kStep, -9, 11}, {&kStep, 7, 0x1234}};
  /* Reached through pointers the compiler cannot see through, like Java's object arrays. */
  Op* volatile op_array[4] = {&steps[0], &steps[1], &steps[2], &steps[3]};
  int32_t x = 1;
  for (int32_t i = 0; i < size; i++) {
    Op* a = op_array[i & 1];
    Op* b = op_array[(i >> 3) & 3];
    x = a->table->apply(a, x) ^ b->table->apply(b, i);
  }
  return x;
}

int main(int argc, char** argv) { return bench_main(argc, argv, 5000000, run); }
