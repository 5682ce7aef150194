@ Test harness that calls an arithmetic entry the way compiled code does.
@
@ uint64_t mivo_test_call_compiled(uint32_t entry, const uint32_t args[4])
@   Loads r0-r3 from args, fills r4-r11 with known values, calls the entry with sp only
@   word-aligned (4 mod 8), then ORs into mivo_test_clobbered a bit for every one of r4-r11 that
@   changed and answers the entry's r0:r1. sp at the call goes to mivo_test_call_sp.
@
@ mivo_test_fault_entry: a fault entry that records (kind, call site, fp, its return address,
@   sp) in mivo_test_fault_record, counts the call, answers 0xDEADBEEF in r0 and r1 and returns
@   to whoever called the division (lr untouched by the division entry).

        .syntax unified
        .arm
        .text

        .set S4,  0x44440004
        .set S5,  0x55550005
        .set S6,  0x66660006
        .set S7,  0x77770007
        .set S8,  0x88880008
        .set S9,  0x99990009
        .set S10, 0xAAAA000A
        .set S11, 0xBBBB000B

        .global mivo_test_call_compiled
        .type mivo_test_call_compiled, %function
        .balign 4
mivo_test_call_compiled:
        push    {r4-r11, lr}            @ nine words: an 8-aligned sp becomes 4 mod 8
        mov     r12, r0
        ldm     r1, {r0-r3}
        ldr     r4, =S4
        ldr     r5, =S5
        ldr     r6, =S6
        ldr     r7, =S7
        ldr     r8, =S8
        ldr     r9, =S9
        ldr     r10, =S10
        ldr     r11, =S11
        ldr     lr, =mivo_test_call_sp  @ lr is free until the call
        str     sp, [lr]
        blx     r12
        mov     r12, #0
        ldr     r2, =S4
        cmp     r4, r2
        orrne   r12, r12, #0x10
        ldr     r2, =S5
        cmp     r5, r2
        orrne   r12, r12, #0x20
        ldr     r2, =S6
        cmp     r6, r2
        orrne   r12, r12, #0x40
        ldr     r2, =S7
        cmp     r7, r2
        orrne   r12, r12, #0x80
        ldr     r2, =S8
        cmp     r8, r2
        orrne   r12, r12, #0x100
        ldr     r2, =S9
        cmp     r9, r2
        orrne   r12, r12, #0x200
        ldr     r2, =S10
        cmp     r10, r2
        orrne   r12, r12, #0x400
        ldr     r2, =S11
        cmp     r11, r2
        orrne   r12, r12, #0x800
        ldr     r2, =mivo_test_clobbered
        ldr     r3, [r2]
        orr     r3, r3, r12
        str     r3, [r2]
        pop     {r4-r11, pc}
        .ltorg
        .size mivo_test_call_compiled, . - mivo_test_call_compiled

        .global mivo_test_fault_entry
        .type mivo_test_fault_entry, %function
        .balign 4
mivo_test_fault_entry:
        ldr     r12, =mivo_test_fault_record
        str     r0, [r12, #0]
        str     r1, [r12, #4]
        str     r2, [r12, #8]
        str     lr, [r12, #12]
        str     sp, [r12, #16]
        ldr     r3, [r12, #20]
        add     r3, r3, #1
        str     r3, [r12, #20]
        ldr     r0, =0xDEADBEEF
        mov     r1, r0
        bx      lr
        .ltorg
        .size mivo_test_fault_entry, . - mivo_test_fault_entry

        .section .note.GNU-stack, "", %progbits
