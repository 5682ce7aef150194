/* Text parsing (twin of Text.java): the same comma-separated lines parsed character by character
 * into a field buffer, the numbers read by hand and the totals kept in a chained hash table of
 * the names (String.hashCode's hash, doubling from 16 buckets at three quarters full), then
 * looked up again by the 30 names. */
#include <stdint.h>
#include <string.h>

#include "bench.h"

/* Generates a fixed text of 200 lines once, each a name, a quantity and a price, and then parses
   it in every round. A round sums quantity and quantity times price per name in a fresh hash
   table, looks all the names up in it, folds the totals into a checksum and frees the table. The
   text and its length are shared state, written only while the text is made, so the rounds all
   read the same input. */
static const char* const NAMES[30] = {
    "apple", "bread", "cheese", "dates", "eggs", "flour", "grapes", "honey", "icing", "jam",
    "kale", "lemon", "mango", "nuts", "olives", "pears", "quince", "rice", "salt", "tea",
    "udon", "vanilla", "wheat", "yam", "zucchini", "basil", "cocoa", "dill", "endive", "fennel",
};
enum { LINES = 200 };

/* The longest line takes 21 bytes: a name of 8, two commas, -1000, a price of 5 digits and the
   newline. */
static char text[LINES * 32];
static int text_length;

static void put_text(const char* s) {
  while (*s) text[text_length++] = *s++;
}

static void put_int(int v) {
  char digits[12];
  int n = 0;
  uint32_t u = v < 0 ? 0u - (uint32_t)v : (uint32_t)v;
  do {
    digits[n++] = (char)('0' + u % 10);
    u /= 10;
  } while (u != 0);
  if (v < 0) text[text_length++] = '-';
  while (n > 0) text[text_length++] = digits[--n];
}

static void make_text(void) {
  uint32_t x = 12345;
  for (int line = 0; line < LINES; line++) {
    /* The low bits of a generator modulo a power of two repeat after short periods, so the draws
       below shift them out first. */
    x = x * 1103515245u + 12345u;
    put_text(NAMES[(x >> 16) % 30]);
    text[text_length++] = ',';
    x = x * 1103515245u + 12345u;
    /* The remainder is 0 to 2000, which gives quantities from -1000 to 1000. */
    put_int((int)((x >> 8) % 2001) - 1000);
    text[text_length++] = ',';
    x = x * 1103515245u + 12345u;
    put_int((int)((x >> 4) % 100000));
    text[text_length++] = '\n';
  }
}

typedef struct Entry {
  uint32_t hash;
  char* key;
  int length;
  int32_t cell[2];
  struct Entry* next;
} Entry;

typedef struct {
  Entry** buckets;
  /* The bucket count less one; the count stays a power of two, so hash & mask picks a bucket. */
  uint32_t mask;
  int count;
  int threshold;
} Table;

static uint32_t hash_of(const char* s, int n) {
  uint32_t h = 0;
  for (int i = 0; i < n; i++) h = 31 * h + (uint8_t)s[i];
  return h;
}

static Entry* find(const Table* t, const char* key, int n, uint32_t h) {
  for (Entry* e = t->buckets[h & t->mask]; e != NULL; e = e->next) {
    /* The hash and length tests settle most mismatches cheaply, and equal lengths keep memcmp
       inside both keys. */
    if (e->hash == h && e->length == n && memcmp(e->key, key, (size_t)n) == 0) return e;
  }
  return NULL;
}

static void grow(Table* t) {
  uint32_t size = 2 * (t->mask + 1);
  Entry** buckets = calloc(size, sizeof(Entry*));
  for (uint32_t i = 0; i <= t->mask; i++) {
    for (Entry* e = t->buckets[i]; e != NULL;) {
      /* The old link is read first because the next line overwrites it. Entries are relinked, not
         copied, so pointers to them stay valid. */
      Entry* next = e->next;
      e->next = buckets[e->hash & (size - 1)];
      buckets[e->hash & (size - 1)] = e;
      e = next;
    }
  }
  free(t->buckets);
  t->buckets = buckets;
  t->mask = size - 1;
  t->threshold = (int)(3 * size / 4);
}

static Entry* insert(Table* t, const char* key, int n, uint32_t h) {
  /* Growing comes before the bucket is picked, since it changes the mask. The 13th insert finds
     count 12 and moves to 32 buckets with threshold 24. The caller has already looked for the key;
     a duplicate is not noticed here. */
  if (t->count >= t->threshold) grow(t);
  Entry* e = malloc(sizeof(Entry));
  e->hash = h;
  /* The table owns a copy, because the caller's name buffer is overwritten by the next line of
     text. */
  e->key = malloc((size_t)n);
  memcpy(e->key, key, (size_t)n);
  e->length = n;
  e->cell[0] = e->cell[1] = 0;
  e->next = t->buckets[h & t->mask];
  t->buckets[h & t->mask] = e;
  t->count++;
  return e;
}

static void release(Table* t) {
  for (uint32_t i = 0; i <= t->mask; i++) {
    for (Entry* e = t->buckets[i]; e != NULL;) {
      Entry* next = e->next;
      free(e->key);
      free(e);
      e = next;
    }
  }
  free(t->buckets);
}

static int32_t parse_int(const char* s, int n) {
  int i = 0;
  int negative = n > 0 && s[0] == '-';
  if (negative) i = 1;
  int32_t v = 0;
  for (; i < n; i++) v = v * 10 + (s[i] - '0');
  return negative ? -v : v;
}

static int run(int size) {
  uint32_t check = 0;
  char field[64];
  char name[64];
  for (int r = 0; r < size; r++) {
    Table totals = {calloc(16, sizeof(Entry*)), 15, 0, 12};
    int field_length = 0, name_length = 0, column = 0;
    int32_t quantity = 0;
    for (int i = 0; i < text_length; i++) {
      char c = text[i];
      if (c != ',' && c != '\n') {
        field[field_length++] = c;
        continue;
      }
      if (column == 0) {
        memcpy(name, field, (size_t)field_length);
        name_length = field_length;
      } else if (column == 1) {
        quantity = parse_int(field, field_length);
      } else {
        int32_t price = parse_int(field, field_length);
        uint32_t h = hash_of(name, name_length);
        Entry* e = find(&totals, name, name_length, h);
        if (e == NULL) e = insert(&totals, name, name_length, h);
        e->cell[0] += quantity;
        /* One product can reach 99999000, so 22 of them can pass INT32_MAX; unsigned arithmetic
           makes the sum wrap. */
        e->cell[1] = (int32_t)((uint32_t)e->cell[1] + (uint32_t)quantity * (uint32_t)price);
      }
      field_length = 0;
      column = c == '\n' ? 0 : column + 1;
    }
    for (int k = 0; k < 30; k++) {
      int n = (int)strlen(NAMES[k]);
      Entry* e = find(&totals, NAMES[k], n, hash_of(NAMES[k], n));
      check = check * 31 + (e == NULL ? 0xFFFFFFFFu : (uint32_t)e->cell[0] * 7 + (uint32_t)e->cell[1]);
    }
    release(&totals);
  }
  return (int32_t)check;
}

int main(int argc, char** argv) {
  /* Must come before the timed rounds, which would otherwise parse an empty text. */
  make_text();
  return bench_main(argc, argv, 2000, run);
}
