/* A qemu plugin that counts the guest instructions a program executes: the compile bench's
 * deterministic measure (timings under qemu-arm vary by up to 2x between runs, instruction counts
 * do not). Prints "guest instructions N" on stderr at exit; with the argument blocks=FILE it also
 * writes every executed translation block as "address instructions executions" for a profile.
 *
 * Declares the few entry points it uses of qemu's plugin interface (version 1, qemu 7.2). */
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef uint64_t plugin_id;
struct qemu_plugin_tb;
struct qemu_info_t;

#define EXPORTED __attribute__((visibility("default")))
#define INLINE_ADD_U64 0

EXPORTED int qemu_plugin_version = 1;

extern void qemu_plugin_register_vcpu_tb_trans_cb(plugin_id, void (*)(plugin_id, struct qemu_plugin_tb*));
extern void qemu_plugin_register_vcpu_tb_exec_inline(struct qemu_plugin_tb*, int, void*, uint64_t);
extern size_t qemu_plugin_tb_n_insns(const struct qemu_plugin_tb*);
extern uint64_t qemu_plugin_tb_vaddr(const struct qemu_plugin_tb*);
extern void qemu_plugin_register_atexit_cb(plugin_id, void (*)(plugin_id, void*), void*);

struct block {
  uint64_t address, instructions, executions;
  struct block* next;
};

static uint64_t executed;
static const char* blocks_file;
static struct block* blocks;

static void translated(plugin_id id, struct qemu_plugin_tb* tb) {
  (void)id;
  size_t n = qemu_plugin_tb_n_insns(tb);
  qemu_plugin_register_vcpu_tb_exec_inline(tb, INLINE_ADD_U64, &executed, n);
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
  }
  qemu_plugin_register_vcpu_tb_trans_cb(id, translated);
  qemu_plugin_register_atexit_cb(id, finished, NULL);
  return 0;
}
