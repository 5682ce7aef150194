@ uint64_t mivo_call_compiled(uint32_t entry, const uint32_t* words, uint32_t count)
@   Calls compiled code with its convention: argument words 0-3 in r0-r3, words 4 and up at
@   sp + 0, sp + 4 ... (sp only word-aligned), r10 the stack limit (0: checks never fail), r11 0
@   (the end of the compiled frames). words must hold at least four entries.

        .syntax unified
        .arm
        .text
        .global mivo_call_compiled
        .type mivo_call_compiled, %function
        .balign 4
mivo_call_compiled:
        push    {r4-r11, lr}
        mov     r4, r0
        mov     r5, sp
        subs    r6, r2, #4
        ble     2f
        sub     sp, sp, r6, lsl #2
        add     r7, r1, #16
        mov     r8, #0
1:      ldr     r9, [r7, r8, lsl #2]
        str     r9, [sp, r8, lsl #2]
        add     r8, r8, #1
        cmp     r8, r6
        blt     1b
2:      ldm     r1, {r0-r3}
        mov     r10, #0
        mov     r11, #0
        blx     r4
        mov     sp, r5
        pop     {r4-r11, pc}
        .size mivo_call_compiled, . - mivo_call_compiled

        .section .note.GNU-stack, "", %progbits
