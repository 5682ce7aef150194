/* String building (twin of StringBuild.java): a growable char buffer with the same growth rule
 * as StringBuffer (16 at first, then max(needed, 2 x capacity + 2)), decimal conversion by hand. */
#include <stdint.h>
#include <string.h>

#include "bench.h"

/* Builds 16 comma-separated numbers and the word end in a fresh buffer of 16-bit chars each round,
   and folds the length and the middle char into a checksum. The append functions call reserve
   before they write; it may move the array, so they reach chars through the Buffer each time. */
typedef struct {
  uint16_t* chars;
  int length;
  int capacity;
} Buffer;

static void reserve(Buffer* b, int needed) {
  if (needed <= b->capacity) return;
  /* From 16 the capacity goes to 34, 70 and 142 as chars are added; a need beyond that step is
     taken exactly. */
  int capacity = 2 * b->capacity + 2;
  if (capacity < needed) capacity = needed;
  b->chars = realloc(b->chars, (size_t)capacity * sizeof(uint16_t));
  b->capacity = capacity;
}

static void append_char(Buffer* b, uint16_t c) {
  reserve(b, b->length + 1);
  b->chars[b->length++] = c;
}

static void append_int(Buffer* b, int v) {
  char digits[12];
  int n = 0;
  /* Negating as unsigned keeps INT_MIN defined: its magnitude 2147483648 fits in 32 bits. */
  uint32_t u = v < 0 ? 0u - (uint32_t)v : (uint32_t)v;
  do {
    digits[n++] = (char)('0' + u % 10);
    u /= 10;
  } while (u != 0);
  if (v < 0) digits[n++] = '-';
  reserve(b, b->length + n);
  while (n > 0) b->chars[b->length++] = (uint16_t)digits[--n];
}

static void append_text(Buffer* b, const char* text) {
  int n = (int)strlen(text);
  reserve(b, b->length + n);
  for (int k = 0; k < n; k++) b->chars[b->length++] = (uint16_t)text[k];
}

static int run(int size) {
  uint32_t check = 0;
  for (int i = 0; i < size; i++) {
    Buffer b = {malloc(16 * sizeof(uint16_t)), 0, 16};
    for (int j = 0; j < 16; j++) {
      append_int(&b, i + j * 1000);
      append_char(&b, ',');
    }
    append_text(&b, "end");
    check = check * 31 + (uint32_t)b.length + b.chars[b.length / 2];
    free(b.chars);
  }
  return (int32_t)check;
}

int main(int argc, char** argv) { return bench_main(argc, argv, 250000, run); }
