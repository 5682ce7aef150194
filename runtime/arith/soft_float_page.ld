/* The float and double entries (entries_arm.S, section .text.mivo_soft_float) and the toolchain's
 * soft-float routines they branch to, together on one 4 KB page: qemu chains a direct branch
 * within a page to the next translated block, while a branch to another page looks the block up,
 * which cost one lookup more per operation. The section comes before .text so that its patterns
 * take the libgcc members before .text's catch-all does; the whole fits in 4 KB (3.8 KB).
 * Augments the default script (INSERT). */
SECTIONS
{
  .text.mivo_soft_float ALIGN(4096) :
  {
    KEEP(*(.text.mivo_soft_float))
    *libgcc.a:_arm_muldivdf3.o(.text)
    *libgcc.a:_arm_addsubdf3.o(.text)
    *libgcc.a:_arm_muldivsf3.o(.text)
    *libgcc.a:_arm_addsubsf3.o(.text)
  }
}
INSERT BEFORE .text;
