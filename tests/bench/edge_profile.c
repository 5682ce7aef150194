/* A qemu plugin that counts the moves between translated blocks: tests/bench/hot_layout.py's
 * profile, from which it places the compile path's hot functions on pages. At exit it writes to
 * the file given as out=FILE one line per pair of blocks that followed each other,
 * "from_address indirect to_address count" (hexadecimal addresses; indirect is 1 when the first
 * block ends in an indirect branch: a return, a call through a register, a jump table, which no
 * placement chains).
 *
 * The plugin interface's entry points it uses are declared in qemu_plugin_arm.h. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "qemu_plugin_arm.h"

EXPORTED int qemu_plugin_version = 1;

struct block {
  uint32_t address;
  int indirect;
};

/* Open addressing on (from, to); a full table drops further new pairs (counted, reported). */
#define SLOTS (1u << 22)
struct edge {
  uint32_t from, to;
  int indirect;
  uint64_t count;
};
static struct edge* edges;
static const struct block* previous_block;
static uint64_t dropped;
static const char* out_file = "edges.txt";

static void block_entered(unsigned int vcpu, void* data) {
  (void)vcpu;
  const struct block* block = data;
  const struct block* from = previous_block;
  previous_block = block;
  if (from == NULL) return;
  uint32_t slot = (from->address * 2654435761u ^ block->address * 40503u) & (SLOTS - 1);
  for (uint32_t probes = 0; probes < SLOTS; ++probes, slot = (slot + 1) & (SLOTS - 1)) {
    struct edge* e = &edges[slot];
    if (e->count == 0) {
      e->from = from->address;
      e->to = block->address;
      e->indirect = from->indirect;
    } else if (e->from != from->address || e->to != block->address) {
      continue;
    }
    e->count++;
    return;
  }
  dropped++;
}

static void translated(plugin_id id, struct qemu_plugin_tb* tb) {
  (void)id;
  struct block* block = calloc(1, sizeof *block);
  if (block == NULL) return;
  block->address = (uint32_t)qemu_plugin_tb_vaddr(tb);
  block->indirect = block_ends_indirectly(tb);
  qemu_plugin_register_vcpu_tb_exec_cb(tb, block_entered, 0, block);
}

static void finished(plugin_id id, void* unused) {
  (void)id;
  (void)unused;
  FILE* out = fopen(out_file, "w");
  if (out == NULL) {
    fprintf(stderr, "edge_profile: cannot write %s\n", out_file);
    return;
  }
  for (uint32_t i = 0; i < SLOTS; ++i) {
    const struct edge* e = &edges[i];
    if (e->count != 0) fprintf(out, "%x %d %x %llu\n", e->from, e->indirect, e->to, (unsigned long long)e->count);
  }
  fclose(out);
  if (dropped != 0) fprintf(stderr, "edge_profile: table full, %llu moves not counted\n", (unsigned long long)dropped);
}

EXPORTED int qemu_plugin_install(plugin_id id, const struct qemu_info_t* info, int argc, char** argv) {
  (void)info;
  for (int i = 0; i < argc; ++i) {
    if (strncmp(argv[i], "out=", 4) == 0) out_file = argv[i] + 4;
  }
  edges = calloc(SLOTS, sizeof *edges);
  if (edges == NULL) return 1;
  qemu_plugin_register_vcpu_tb_trans_cb(id, translated);
  qemu_plugin_register_atexit_cb(id, finished, NULL);
  return 0;
}
