/* What the bench's qemu plugins (guest_count.c, edge_profile.c) use of qemu's plugin interface
 * (version 1, qemu 7.2), declared here rather than taken from qemu's header, and the one test of
 * an ARM instruction they share. */
#ifndef MIVO_TESTS_BENCH_QEMU_PLUGIN_ARM_H_
#define MIVO_TESTS_BENCH_QEMU_PLUGIN_ARM_H_

#include <stddef.h>
#include <stdint.h>
#include <string.h>

typedef uint64_t plugin_id;
struct qemu_plugin_tb;
struct qemu_info_t;
struct qemu_plugin_insn;

#define EXPORTED __attribute__((visibility("default")))
#define INLINE_ADD_U64 0

extern void qemu_plugin_register_vcpu_tb_trans_cb(plugin_id, void (*)(plugin_id, struct qemu_plugin_tb*));
extern void qemu_plugin_register_vcpu_tb_exec_inline(struct qemu_plugin_tb*, int, void*, uint64_t);
extern void qemu_plugin_register_vcpu_tb_exec_cb(struct qemu_plugin_tb*, void (*)(unsigned int, void*), int, void*);
extern size_t qemu_plugin_tb_n_insns(const struct qemu_plugin_tb*);
extern uint64_t qemu_plugin_tb_vaddr(const struct qemu_plugin_tb*);
extern struct qemu_plugin_insn* qemu_plugin_tb_get_insn(const struct qemu_plugin_tb*, size_t);
extern const void* qemu_plugin_insn_data(const struct qemu_plugin_insn*);
extern size_t qemu_plugin_insn_size(const struct qemu_plugin_insn*);
extern void qemu_plugin_register_atexit_cb(plugin_id, void (*)(plugin_id, void*), void*);

/* Whether an A32 instruction writes the pc from a register or memory (bx, blx register, ldr pc,
 * ldm or pop with the pc, a data-processing instruction into the pc): a move qemu cannot chain
 * to the next translated block wherever the code lies. */
static inline int is_indirect_branch(uint32_t insn) {
  if ((insn & 0x0ffffff0u) == 0x012fff10u || (insn & 0x0ffffff0u) == 0x012fff30u) return 1;
  if ((insn & 0x0e108000u) == 0x08108000u) return 1;                /* ldm with the pc */
  if ((insn & 0x0c10f000u) == 0x0410f000u) return 1;                /* ldr pc, ... */
  if ((insn & 0x0c00f000u) == 0x0000f000u) {                        /* data processing into pc */
    uint32_t opcode = (insn >> 21) & 0xf;
    return !(opcode >= 8 && opcode <= 11);                          /* tst, teq, cmp, cmn write none */
  }
  return 0;
}

/* Whether a translated block ends in an indirect branch (its last instruction, A32). */
static inline int block_ends_indirectly(const struct qemu_plugin_tb* tb) {
  const struct qemu_plugin_insn* last = qemu_plugin_tb_get_insn(tb, qemu_plugin_tb_n_insns(tb) - 1);
  uint32_t insn = 0;
  if (qemu_plugin_insn_size(last) == 4) memcpy(&insn, qemu_plugin_insn_data(last), 4);
  return is_indirect_branch(insn);
}

#endif
