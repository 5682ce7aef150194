@ The thread pointer for the target's C library. ARM Linux before v6K has no register for it,
@ so the C library reads it through the kernel's helper page (0xffff0fe0); qemu-arm emulates that
@ page by leaving its translated code, about 180 ns a read, and every malloc, free and
@ thread_local access reads it. Where the CPU has the read-only thread register (v6K and later,
@ which qemu-arm's default CPU is), one mrc gives the same value. This definition takes the
@ place of the C library's (every target executable links it before the C library is searched).
@
@ The contract of __aeabi_read_tp: the pointer in r0, every other register kept (callers in the
@ C library's assembly rely on that), so the choice is a jump through a word, not a test. Where
@ the kernel reports the register, thread_pointer.cpp does better at start-up: it copies the
@ register read over the first two words, which saves the jump (under qemu-arm a move between
@ translated blocks that cannot be chained); the jump stays for CPUs without the register and
@ for systems that refuse to make code writable.
@
@ Both in a section of their own, named like a function's, so that a layout script can place
@ them beside their callers (malloc and free).

    .syntax unified
    .arm

    .section .text.__aeabi_read_tp, "ax", %progbits
    @ Eight-byte aligned: the two words overwritten lie on one page.
    .align 3
    .global __aeabi_read_tp
    .type __aeabi_read_tp, %function
__aeabi_read_tp:
    ldr r0, 1f
    ldr pc, [r0]
1:  .word mivo_thread_pointer_reader
    .size __aeabi_read_tp, . - __aeabi_read_tp

@ Also what is copied over __aeabi_read_tp: exactly two words.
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
