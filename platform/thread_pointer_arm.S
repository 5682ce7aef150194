@ The thread pointer for the target's C library. ARM Linux before v6K has no register for it,
@ so the C library reads it through the kernel's helper page (0xffff0fe0); qemu-arm emulates that
@ page by leaving its translated code, about 180 ns a read, and every malloc, free and
@ thread_local access reads it. Where the CPU has the read-only thread register (v6K and later,
@ which qemu-arm's default CPU is), one mrc gives the same value. This definition takes the
@ place of the C library's (every target executable links it before the C library is searched).
@
@ The contract of __aeabi_read_tp: the pointer in r0, every other register kept (callers in the
@ C library's assembly rely on that), so the choice is a jump through a word, not a test. Where
@ the kernel reports the register, thread_pointer.cpp does better at start-up: it rewrites the
@ allocator's calls into the register read (found by mivo_thread_pointer_finding_calls below) and
@ copies the register read over the first two words, which saves the call, the return and the jump
@ (under qemu-arm each a move between translated blocks that cannot be chained); the jump stays
@ for CPUs without the register and for systems that refuse to make code writable.
@
@ Both in a section of their own, named like a function's, so that a layout script can place
@ them beside their callers (malloc and free).

    .syntax unified
    .arm

@ Room for the calls found (the allocator has some twenty).
    .equ MIVO_THREAD_POINTER_SITES, 64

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

@ Where __aeabi_read_tp jumps while start-up runs the C library's allocator once over (one
@ thread): the register read, and the call that came here, a `bl __aeabi_read_tp` just before the
@ return address, noted once in mivo_thread_pointer_call_sites, whose calls start-up then
@ overwrites with the register read itself. So the C library's hot calls cost neither a call nor
@ a return after start-up; a call of another form (not ARM code, not that bl) is left alone, and
@ so are calls past the table's room. The code is only read meanwhile: under qemu-arm, code made
@ writable loses its translations, so the pages are made writable only to be rewritten, and only
@ those that hold a call. Flags and every register but r0 are kept, as above.
    .text
    .global mivo_thread_pointer_finding_calls
    .type mivo_thread_pointer_finding_calls, %function
mivo_thread_pointer_finding_calls:
    push {r1, r2, r3, r4, lr}
    mrs r3, cpsr
    tst lr, #3
    bne 1f
    ldr r1, [lr, #-4]
    @ The bl at lr - 4 to __aeabi_read_tp: offset (target - (lr - 4 + 8)) / 4 in the low 24 bits.
    ldr r2, 2f
    sub r2, r2, lr
    sub r2, r2, #4
    mov r2, r2, asr #2
    bic r2, r2, #0xff000000
    orr r2, r2, #0xeb000000
    cmp r1, r2
    bne 1f
    @ Noted already? The table: a count, then the call sites' addresses.
    sub r0, lr, #4
    ldr r1, 3f
    ldr r2, [r1]
5:  subs r2, r2, #1
    bmi 6f
    ldr r4, [r1, #4]!
    cmp r4, r0
    beq 1f
    b 5b
6:  ldr r1, 3f
    ldr r2, [r1]
    cmp r2, #MIVO_THREAD_POINTER_SITES
    bhs 1f
    add r2, r2, #1
    str r2, [r1]
    str r0, [r1, r2, lsl #2]
1:  msr cpsr_f, r3
    mrc p15, 0, r0, c13, c0, 3
    pop {r1, r2, r3, r4, pc}
2:  .word __aeabi_read_tp
3:  .word mivo_thread_pointer_call_sites
    .size mivo_thread_pointer_finding_calls, . - mivo_thread_pointer_finding_calls

@ Where __aeabi_read_tp jumps: the kernel's helper until start-up finds the register.
    .data
    .align 2
    .global mivo_thread_pointer_reader
    .type mivo_thread_pointer_reader, %object
mivo_thread_pointer_reader:
    .word 0xffff0fe0
    .size mivo_thread_pointer_reader, 4

@ The calls found: how many, then their addresses (room for MIVO_THREAD_POINTER_SITES).
    .global mivo_thread_pointer_call_sites
    .type mivo_thread_pointer_call_sites, %object
mivo_thread_pointer_call_sites:
    .word 0
    .space 4 * MIVO_THREAD_POINTER_SITES
    .size mivo_thread_pointer_call_sites, . - mivo_thread_pointer_call_sites

@ How many calls start-up rewrote.
    .global mivo_thread_pointer_calls_rewritten
    .type mivo_thread_pointer_calls_rewritten, %object
mivo_thread_pointer_calls_rewritten:
    .word 0
    .size mivo_thread_pointer_calls_rewritten, 4

    .section .note.GNU-stack, "", %progbits
