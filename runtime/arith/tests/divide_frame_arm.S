@ A compiled method that divides: mivo_test_divide_body(a, b) runs a / b (IntMath_div) inside a
@ compiled frame without handlers (caller fp 0 ends the segment), stores the quotient in
@ mivo_test_quotient and returns. Called as a C body by the test VM's entering stub.
@ mivo_test_divide_call_site is the address of the call instruction.

        .syntax unified
        .arm
        .text

        .global mivo_test_divide_body
        .global mivo_test_divide_call_site
        .type mivo_test_divide_body, %function
        .balign 4
mivo_test_divide_body:
        stmdb   sp!, {r4-r11, lr}       @ the C caller's registers
        mov     r11, #0
        mov     r12, sp
        stmdb   sp!, {r11, r12, lr}     @ caller fp, frame word (caller's sp: no handlers), return
        add     r11, sp, #12
        sub     sp, sp, #4              @ compiled code keeps sp only word-aligned
mivo_test_divide_call_site:
        bl      IntMath_div
        ldr     r2, =mivo_test_quotient
        str     r0, [r2]
        add     sp, sp, #16
        ldmia   sp!, {r4-r11, pc}
        .ltorg
        .size mivo_test_divide_body, . - mivo_test_divide_body

        .section .note.GNU-stack, "", %progbits
