/* A qemu plugin that counts the guest instructions a program executes: the compile bench's
 * deterministic measure (timings under qemu-arm vary by up to 2x between runs, instruction counts
 * do not). Prints "guest instructions N" and "guest blocks translated N" on stderr at exit (each
 * block qemu translates costs far more than running it: a program that runs much code once, as a
 * start does, pays mostly for translation); with the argument blocks=FILE it also writes every
 * executed translation block as "address instructions executions" for a profile.
 *
 * With the argument transitions=on it also counts what costs most under qemu-arm besides the
 * instructions themselves, and prints "guest transitions N traps M":
 * - transitions: moves from one translated block to the next that qemu cannot chain, so that it
 *   looks the next block up (about 10 ns each on the machines measured, some 20 to 30
 *   instructions' worth): every indirect branch (a return, a call through a register, a jump
 *   table) and every direct branch or fall-through to another 4 KB page than the block's start;
 * - traps: entries to the kernel-helper page (0xffff0000 up, the thread pointer and atomic
 *   helpers of ARM Linux before v6K), which qemu emulates by leaving its translated code (about
 *   180 ns each).
 * These need a callback at every block executed, so a counted run is several times slower.
 *
 * The plugin interface's entry points it uses are declared in qemu_plugin_arm.h. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "qemu_plugin_arm.h"

EXPORTED int qemu_plugin_version = 1;

struct block {
  uint64_t address, instructions, executions;
  struct block* next;
};

static uint64_t executed;
static uint64_t blocks_translated;
static int count_transitions;
static uint64_t transitions, traps;

/* A block as the transition count sees it: where it starts and whether it ends in an indirect
 * branch. */
struct exit_kind {
  uint32_t address;
  int indirect;
};
static const struct exit_kind* previous_block;

static void block_entered(unsigned int vcpu, void* data) {
  (void)vcpu;
  const struct exit_kind* block = data;
  if (block->address >= 0xffff0000u) traps++;
  if (previous_block != NULL &&
      (previous_block->indirect || ((previous_block->address ^ block->address) & ~0xfffu) != 0)) {
    transitions++;
  }
  previous_block = block;
}
static const char* blocks_file;
static struct block* blocks;

static void translated(plugin_id id, struct qemu_plugin_tb* tb) {
  (void)id;
  size_t n = qemu_plugin_tb_n_insns(tb);
  blocks_translated++;
  qemu_plugin_register_vcpu_tb_exec_inline(tb, INLINE_ADD_U64, &executed, n);
  if (count_transitions) {
    struct exit_kind* kind = calloc(1, sizeof *kind);
    if (kind == NULL) return;
    kind->address = (uint32_t)qemu_plugin_tb_vaddr(tb);
    kind->indirect = block_ends_indirectly(tb);
    qemu_plugin_register_vcpu_tb_exec_cb(tb, block_entered, 0, kind);
  }
  if (blocks_file == NULL) return;
  struct block* b = calloc(1, sizeof *b);
  if (b == NULL) return;
  b->address = qemu_plugin_tb_vaddr(tb);
  b->instructions = n;
  b->next = blocks;
  blocks = b;
  qemu_plugin_register_vcpu_tb_exec_inline(tb, INLINE_ADD_U64, &b->executions, 1);
}

static void finished(plugin_id id, void* unused) {
  (void)id;
  (void)unused;
  fprintf(stderr, "guest instructions %llu\n", (unsigned long long)executed);
  fprintf(stderr, "guest blocks translated %llu\n", (unsigned long long)blocks_translated);
  if (count_transitions) {
    fprintf(stderr, "guest transitions %llu traps %llu\n", (unsigned long long)transitions,
            (unsigned long long)traps);
  }
  if (blocks_file == NULL) return;
  FILE* out = fopen(blocks_file, "w");
  if (out == NULL) return;
  for (struct block* b = blocks; b != NULL; b = b->next) {
    if (b->executions != 0) {
      fprintf(out, "%llx %llu %llu\n", (unsigned long long)b->address, (unsigned long long)b->instructions,
              (unsigned long long)b->executions);
    }
  }
  fclose(out);
}

EXPORTED int qemu_plugin_install(plugin_id id, const struct qemu_info_t* info, int argc, char** argv) {
  (void)info;
  for (int i = 0; i < argc; ++i) {
    if (strncmp(argv[i], "blocks=", 7) == 0) blocks_file = argv[i] + 7;
    if (strcmp(argv[i], "transitions=on") == 0) count_transitions = 1;
  }
  qemu_plugin_register_vcpu_tb_trans_cb(id, translated);
  qemu_plugin_register_atexit_cb(id, finished, NULL);
  return 0;
}
