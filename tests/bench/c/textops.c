/* The C loops of the per-operation table (twin of TextOps.java): the same operation repeated N
 * times, as a C program does it (a char buffer with its length, a chained hash table, a parse
 * loop). Arguments: the operation's name and N. Each operation is a function the compiler does
 * not inline, over operands it cannot see through, so every repetition does the work. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

// Runs the operation named by the first argument N times and prints the low bit of a running sum
// that takes in the results. Before choosing the operation, main fills a 64-bucket table from 30
// names, which get and put then search. The append operation fills a shared static buffer that
// finish copies out and empties, so the two must alternate. Too few arguments or an unknown
// operation name end the program with status 2.
typedef struct {
  const char* chars;
  int length;
} Str;

// Under GCC noipa also hides the body from analysis at the call site, so a repeated call with the
// same arguments cannot be merged or moved out of the loop.
#define NOINLINE __attribute__((noipa))

static NOINLINE int char_at(const Str* s, int i) {
  // As unsigned a negative index becomes a huge one, so one compare covers both ends of the range.
  if ((unsigned)i >= (unsigned)s->length) abort();
  return s->chars[i];
}

static NOINLINE uint32_t hash_of(const Str* s) {
  uint32_t h = 0;
  for (int i = 0; i < s->length; i++) h = 31 * h + (uint8_t)s->chars[i];
  return h;
}

static NOINLINE int equal(const Str* a, const Str* b) {
  // Identical pointers skip the char loop, so a full comparison needs two separate Str records.
  if (a == b) return 1;
  if (a->length != b->length) return 0;
  for (int i = 0; i < a->length; i++) {
    if (a->chars[i] != b->chars[i]) return 0;
  }
  return 1;
}

typedef struct Entry {
  uint32_t hash;
  const Str* key;
  const void* value;
  struct Entry* next;
} Entry;

static Entry* buckets[64];
// Storage for the table's entries, one per name; they are linked into chains in place and nothing
// is allocated for them.
static Entry entries[30];

static NOINLINE const void* get(const Str* key) {
  uint32_t h = hash_of(key);
  // The shift keeps the top 6 bits of the 32-bit product, an index from 0 to 63. put and the
  // filling loop in main must use the same formula, or keys would not be found.
  for (Entry* e = buckets[(h * 0x6AC593A3u) >> 26]; e != NULL; e = e->next) {
    if (e->hash == h && equal(e->key, key)) return e->value;
  }
  return NULL;
}

static NOINLINE int32_t parse_int(const Str* s) {
  int i = 0, negative = s->length > 0 && s->chars[0] == '-';
  if (negative) i = 1;
  // Rejects an empty string and a lone minus sign, which have no digits.
  if (i == s->length) abort();
  int32_t v = 0;
  for (; i < s->length; i++) {
    int d = s->chars[i] - '0';
    if ((unsigned)d > 9 || v < -214748364) abort();
    // The value is built up below zero, where the range reaches one further than above: -12345
    // passes through -1, -12, -123 and -1234. Only input without a minus is negated at the end.
    v = v * 10 - d;
  }
  return negative ? v : -v;
}

// Writes no terminator and returns the length; out needs room for 11 chars, the length of
// -2147483648.
static NOINLINE int to_string_length(int v, char* out) {
  char digits[12];
  int n = 0;
  uint32_t u = v < 0 ? 0u - (uint32_t)v : (uint32_t)v;
  do {
    digits[n++] = (char)('0' + u % 10);
    u /= 10;
  } while (u != 0);
  int k = 0;
  if (v < 0) out[k++] = '-';
  while (n > 0) out[k++] = digits[--n];
  return k;
}

static char buffer[64];
static int buffer_length;

static NOINLINE void append(char c) {
  if (buffer_length >= (int)sizeof buffer) abort();
  buffer[buffer_length++] = c;
}

// Hands the caller an allocated copy without a terminator, which the caller frees. Resetting the
// length lets the next round append from the start of the buffer.
static NOINLINE int finish(char** out) {
  *out = malloc((size_t)buffer_length);
  memcpy(*out, buffer, (size_t)buffer_length);
  int n = buffer_length;
  buffer_length = 0;
  return n;
}

static NOINLINE int index_of(const Str* s, int c) {
  for (int i = 0; i < s->length; i++) {
    if (s->chars[i] == c) return i;
  }
  return -1;
}

/* startsWith and regionMatches: n chars of a from index at against b's first n, in range. */
static NOINLINE int region_equal(const Str* a, int at, const Str* b, int from, int n) {
  // Subtracting n from the lengths avoids the sum at + n, which could overflow for a large offset.
  if (at < 0 || from < 0 || at > a->length - n || from > b->length - n) return 0;
  for (int i = 0; i < n; i++) {
    if (a->chars[at + i] != b->chars[from + i]) return 0;
  }
  return 1;
}

static NOINLINE void put(const Str* key, const void* value) {
  uint32_t h = hash_of(key);
  for (Entry* e = buckets[(h * 0x6AC593A3u) >> 26]; e != NULL; e = e->next) {
    if (e->hash == h && equal(e->key, key)) {
      e->value = value;
      return;
    }
  }
  abort();  /* the operation replaces an existing key's value */
}

/* A vector as C keeps one: its elements, count and capacity in a record the operations reach
 * through a pointer, as Vector's methods reach their fields through the receiver. */
typedef struct {
  const void** elements;
  int count;
  int capacity;
} Vec;

static NOINLINE void add_element(Vec* v, const void* element) {
  if (v->count >= v->capacity) abort();
  v->elements[v->count++] = element;
}

static NOINLINE int digit(int c) { return c >= '0' && c <= '9' ? c - '0' : -1; }

static NOINLINE const void* element_at(const Vec* v, int i) {
  if ((unsigned)i >= (unsigned)v->count) abort();
  return v->elements[i];
}

static const char* const NAMES[30] = {
    "apple", "bread", "cheese", "dates", "eggs", "flour", "grapes", "honey", "icing", "jam",
    "kale", "lemon", "mango", "nuts", "olives", "pears", "quince", "rice", "salt", "tea",
    "udon", "vanilla", "wheat", "yam", "zucchini", "basil", "cocoa", "dill", "endive", "fennel",
};

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const char* op = argv[1];
  int n = atoi(argv[2]);
  static char six_chars[] = "lemons", again_chars[] = "lemons", minus_chars[] = "-12345", key_chars[] = "vanilla";
  Str six = {six_chars, 6}, again = {again_chars, 6}, minus = {minus_chars, 6}, key = {key_chars, 7};
  // Static like the entries that point to these records as their keys.
  static Str names[30];
  for (int k = 0; k < 30; k++) {
    names[k].chars = NAMES[k];
    names[k].length = (int)strlen(NAMES[k]);
    Entry* e = &entries[k];
    e->hash = hash_of(&names[k]);
    e->key = &names[k];
    e->value = NAMES[k];
    // Each entry goes to the front of its chain; the names are distinct, so no search for an
    // existing key is needed.
    e->next = buckets[(e->hash * 0x6AC593A3u) >> 26];
    buckets[(e->hash * 0x6AC593A3u) >> 26] = e;
  }
  static const void* one_element[1], *added_elements[64];
  one_element[0] = &key;
  Vec one = {one_element, 1, 1}, added = {added_elements, 0, 64};
  uint32_t sum = 0;
  char* out;
  if (strcmp(op, "loop") == 0) {
    for (int i = 0; i < n; i++) sum += (uint32_t)i;
  } else if (strcmp(op, "charAt") == 0) {
    // The mask cycles the index through 0 to 3, within the 6 chars.
    for (int i = 0; i < n; i++) sum += (uint32_t)char_at(&six, i & 3);
  } else if (strcmp(op, "hashCode") == 0 || strcmp(op, "hashCodeLiteral") == 0) {
    for (int i = 0; i < n; i++) sum += hash_of(&six);
  } else if (strcmp(op, "equals") == 0) {
    for (int i = 0; i < n; i++) sum += (uint32_t)equal(&six, &again);
  } else if (strcmp(op, "get") == 0 || strcmp(op, "getInflated") == 0 || strcmp(op, "getHeld") == 0 ||
             strcmp(op, "getLiteral") == 0) {
    // key has its own record and chars, not those in the table, so each hit compares all 7 chars
    // instead of stopping at equal pointers.
    for (int i = 0; i < n; i++) sum += get(&key) != NULL;
  } else if (strcmp(op, "containsKey") == 0) {
    for (int i = 0; i < n; i++) sum += get(&key) != NULL;
  } else if (strcmp(op, "put") == 0) {
    for (int i = 0; i < n; i++) {
      // Finds the entry for vanilla and replaces its value; the table never gains an entry here.
      put(&key, &six);
      sum += (uint32_t)i;
    }
  } else if (strcmp(op, "indexOf") == 0) {
    // The s is the last char of lemons, so each call scans the whole string and returns 5.
    for (int i = 0; i < n; i++) sum += (uint32_t)index_of(&six, 's');
  } else if (strcmp(op, "startsWith") == 0) {
    static char prefix_chars[] = "lem";
    Str prefix = {prefix_chars, 3};
    for (int i = 0; i < n; i++) sum += (uint32_t)region_equal(&six, 0, &prefix, 0, 3);
  } else if (strcmp(op, "regionMatches") == 0) {
    for (int i = 0; i < n; i++) sum += (uint32_t)region_equal(&six, 1, &again, 1, 4);
  } else if (strcmp(op, "addElement") == 0) {
    for (int i = 0; i < n; i++) {
      // Emptying the vector at every 64th repetition keeps count within the capacity of 64, past
      // which add_element aborts.
      if ((i & 63) == 0) added.count = 0;
      add_element(&added, &key);
    }
    /* Read back, so that the stores count: the compiler drops stores into an array nothing reads. */
    sum += (uint32_t)added.count + (added.elements[0] == &key);
  } else if (strcmp(op, "parseInt") == 0) {
    for (int i = 0; i < n; i++) sum += (uint32_t)parse_int(&minus);
  } else if (strcmp(op, "toString") == 0) {
    char text[12];
    // Starting at -50000 brings in negative numbers and varying digit counts; with N at 100000 the
    // values run to 49999.
    for (int i = 0; i < n; i++) sum += (uint32_t)to_string_length(i - 50000, text);
  } else if (strcmp(op, "appendToString") == 0) {
    for (int i = 0; i < n; i++) {
      // Six appends a round stay well under the buffer's 64 chars, because finish empties it each
      // time.
      for (const char* c = "abcdef"; *c; c++) append(*c);
      sum += (uint32_t)finish(&out);
      free(out);
    }
  } else if (strcmp(op, "elementAt") == 0) {
    for (int i = 0; i < n; i++) sum += element_at(&one, 0) != NULL;
  } else if (strcmp(op, "digit") == 0) {
    for (int i = 0; i < n; i++) sum += (uint32_t)digit('0' + (i & 7));
  } else if (strcmp(op, "clock") == 0) {
    struct timespec ts;
    for (int i = 0; i < n; i++) {
      clock_gettime(CLOCK_MONOTONIC, &ts);
      sum += (uint32_t)ts.tv_nsec;
    }
  } else if (strcmp(op, "synchronized") == 0) {
    for (int i = 0; i < n; i++) sum += (uint32_t)i;  // no lock in C: the bare loop
  } else {
    return 2;
  }
  // Printing a bit that depends on the sum keeps the loops' results in use.
  printf("check=%u\n", sum & 1);
  return 0;
}
