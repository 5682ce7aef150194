/* Virtual and interface method calls (twin of Calls.java): receivers with a table of function
 * pointers, called through the table like a compiled virtual call. */
#include <stdint.h>

#include "bench.h"

typedef struct Shape Shape;
typedef struct {
  int32_t (*area)(const Shape*);
} ShapeTable;
struct Shape {
  const ShapeTable* table;
  int32_t a, b;
};

static int32_t rect_area(const Shape* s) { return (int32_t)((uint32_t)s->a * (uint32_t)s->b); }
static int32_t square_area(const Shape* s) { return (int32_t)((uint32_t)s->a * (uint32_t)s->a); }
static int32_t triangle_area(const Shape* s) { return (int32_t)((uint32_t)s->a * (uint32_t)s->b) >> 1; }
static const ShapeTable kRect = {rect_area}, kSquare = {square_area}, kTriangle = {triangle_area};

typedef struct Op Op;
typedef struct {
  int32_t (*apply)(const Op*, int32_t);
} OpTable;
struct Op {
  const OpTable* table;
  int32_t k;
};

static int32_t add_apply(const Op* o, int32_t v) { return (int32_t)((uint32_t)v + (uint32_t)o->k); }
static int32_t xor_apply(const Op* o, int32_t v) { return v ^ o->k; }
static int32_t mul_apply(const Op* o, int32_t v) { return (int32_t)((uint32_t)v * (uint32_t)o->k); }
static const OpTable kAdd = {add_apply}, kXor = {xor_apply}, kMul = {mul_apply};

static int run(int size) {
  Shape shapes[8] = {{&kRect, 3, 4}, {&kSquare, 5, 0}, {&kTriangle, 6, 7}, {&kRect, 2, 9},
                     {&kTriangle, 3, 3}, {&kSquare, 2, 0}, {&kRect, 7, 1}, {&kSquare, 4, 0}};
  Op ops[8] = {{&kAdd, 3}, {&kXor, 0x55}, {&kMul, 7}, {&kAdd, -11},
               {&kMul, 3}, {&kXor, 0x1234}, {&kAdd, 1}, {&kMul, 5}};
  /* Reached through pointers the compiler cannot see through, like Java's object arrays. */
  Shape* volatile shape_array = shapes;
  Op* volatile op_array = ops;
  int32_t acc = 0;
  for (int i = 0; i < size; i++) {
    Shape* s = shape_array;
    Op* o = op_array;
    for (int j = 0; j < 8; j++) {
      acc = (int32_t)((uint32_t)o[j].table->apply(&o[j], acc) + (uint32_t)s[j].table->area(&s[j]));
    }
  }
  return acc;
}

int main(int argc, char** argv) { return bench_main(argc, argv, 3000000, run); }
