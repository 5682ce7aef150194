@ mivo_test_yield: the fixtures' yield entry. Calls MivoTestYield (which counts the call and
@   clears the reschedule word) and keeps r0-r3, as the scheduler's yield does; ip is lost.

        .syntax unified
        .arm
        .text
        .global mivo_test_yield
        .type mivo_test_yield, %function
        .balign 4
mivo_test_yield:
        mov     ip, sp
        bic     sp, sp, #7
        push    {r0-r3, ip, lr}
        bl      MivoTestYield
        pop     {r0-r3, ip, lr}
        mov     sp, ip
        bx      lr
        .size mivo_test_yield, . - mivo_test_yield

        .section .note.GNU-stack, "", %progbits
