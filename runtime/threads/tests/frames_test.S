@ Thread bodies and compiled-convention frames for the scheduler, stack and unwinder tests.
        .syntax unified
        .arm
        .text

@ pingpong_body(r0 = seed, r1 = rounds): fills r4-r11 with seed-derived values, yields `rounds`
@ times through the run-time's yield entry and checks after each switch that r4-r11 are intact.
@ Answers 0 when they always were, else the round that failed.
        .global pingpong_body
        .type pingpong_body, %function
pingpong_body:
        stmdb   sp!, {r4-r11, lr}
        sub     sp, sp, #12
        str     r1, [sp]
        str     r0, [sp, #4]
        add     r4, r0, #4
        add     r5, r0, #5
        add     r6, r0, #6
        add     r7, r0, #7
        add     r8, r0, #8
        add     r9, r0, #9
        add     r10, r0, #10
        add     r11, r0, #11
1:      ldr     r12, =mivo_yield_body
        bl      mivo_rt_call
        ldr     r0, [sp, #4]
        add     r1, r0, #4
        cmp     r4, r1
        bne     2f
        add     r1, r0, #5
        cmp     r5, r1
        bne     2f
        add     r1, r0, #6
        cmp     r6, r1
        bne     2f
        add     r1, r0, #7
        cmp     r7, r1
        bne     2f
        add     r1, r0, #8
        cmp     r8, r1
        bne     2f
        add     r1, r0, #9
        cmp     r9, r1
        bne     2f
        add     r1, r0, #10
        cmp     r10, r1
        bne     2f
        add     r1, r0, #11
        cmp     r11, r1
        bne     2f
        ldr     r1, [sp]
        subs    r1, r1, #1
        str     r1, [sp]
        bne     1b
        mov     r0, #0
        b       3f
2:      ldr     r0, [sp]
3:      add     sp, sp, #12
        ldmia   sp!, {r4-r11, pc}
        .size pingpong_body, .-pingpong_body

        .section .note.GNU-stack,"",%progbits
