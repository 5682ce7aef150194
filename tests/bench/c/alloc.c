/* Object allocation (twin of Alloc.java): malloc per node, free when the ring drops it (a node's
 * link is only read when the node is made, so the older nodes it names may be gone by then). */
#include <stdint.h>

#include "bench.h"

typedef struct Node {
  int32_t value;
  struct Node* next;
} Node;

static int run(int size) {
  Node* ring[64] = {0};
  Node* prev = NULL;
  uint32_t sum = 0;
  for (int i = 0; i < size; i++) {
    Node* n = malloc(sizeof(Node));
    n->value = i;
    n->next = prev;
    free(ring[i & 63]);
    ring[i & 63] = n;
    prev = (i & 7) == 0 ? NULL : n;
    sum += (uint32_t)(n->value ^ (n->next == NULL ? 1 : n->next->value));
  }
  for (int k = 0; k < 64; k++) free(ring[k]);
  return (int32_t)sum;
}

int main(int argc, char** argv) { return bench_main(argc, argv, 1600000, run); }
