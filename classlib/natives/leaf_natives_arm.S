@ Natives of the class library whose bodies are C++ but that compiled code calls as direct
@ natives (classlib/natives.def), without the native transition: leaves that neither allocate,
@ block, throw nor call back into Java, so that no collector, switch or unwinder ever needs to
@ cross them. The C++ body runs on the green thread's stack (compiled code keeps the stack margin
@ below sp: runtime/threads/stacks.h) with sp aligned to 8 for the C convention; it keeps r4-r11,
@ so the limit register and the frame pointer pass through. r0-r3 and ip are scratch, as for
@ every call of compiled code.

        .syntax unified
        .arm
        .text

@ System.currentTimeMillis() -> long (r0 low, r1 high): OPL_time_currentTimeMillis (host/clock.cpp).
        .global System_currentTimeMillis
        .type System_currentTimeMillis, %function
System_currentTimeMillis:
        push    {r4, lr}
        mov     r4, sp
        bic     sp, sp, #7
        bl      OPL_time_currentTimeMillis
        mov     sp, r4
        pop     {r4, pc}
        .size System_currentTimeMillis, .-System_currentTimeMillis

        .section .note.GNU-stack,"",%progbits
