@ The thread pointer for the target's C library. ARM Linux before v6K has no register for it,
@ so the C library reads it through the kernel's helper page (0xffff0fe0); qemu-arm emulates that
@ page by leaving its translated code, about 180 ns a read, and every malloc, free and
@ thread_local access reads it. Where the CPU has the read-only thread register (v6K and later,
@ which qemu-arm's default CPU is), one mrc gives the same value. This definition takes the
@ place of the C library's (every target executable links it before the C library is searched);
@ thread_pointer.cpp picks the register at start-up when the kernel says the CPU has it.
@
@ The contract of __aeabi_read_tp: the pointer in r0, every other register kept (callers in the
@ C library's assembly rely on that), so the choice is a jump through a word, not a test.

    .syntax unified
    .arm

    .text
    .align 2
    .global __aeabi_read_tp
    .type __aeabi_read_tp, %function
__aeabi_read_tp:
    ldr r0, 1f
    ldr pc, [r0]
1:  .word mivo_thread_pointer_reader
    .size __aeabi_read_tp, . - __aeabi_read_tp

    .global mivo_thread_pointer_from_register
    .type mivo_thread_pointer_from_register, %function
mivo_thread_pointer_from_register:
    mrc p15, 0, r0, c13, c0, 3
    bx lr
    .size mivo_thread_pointer_from_register, . - mivo_thread_pointer_from_register

@ Where __aeabi_read_tp jumps: the kernel's helper until start-up finds the register.
    .data
    .align 2
    .global mivo_thread_pointer_reader
    .type mivo_thread_pointer_reader, %object
mivo_thread_pointer_reader:
    .word 0xffff0fe0
    .size mivo_thread_pointer_reader, 4

    .section .note.GNU-stack, "", %progbits
