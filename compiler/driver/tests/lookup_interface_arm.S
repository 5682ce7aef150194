@ The interface lookup's convention for the tests: receiver in r0, interface class in ip; the
@ receiver's InterfaceTable of that class comes back in ip (its slots from offset 8), every
@ other register as it was. The search itself is MivoTestLookupInterface (receiver, class).

        .syntax unified
        .arm
        .text
        .global mivo_test_lookup_interface
        .type mivo_test_lookup_interface, %function
        .balign 4
mivo_test_lookup_interface:
        push    {r0-r4, lr}
        mov     r1, ip
        bl      MivoTestLookupInterface
        mov     ip, r0
        pop     {r0-r4, pc}
        .size mivo_test_lookup_interface, . - mivo_test_lookup_interface

        .section .note.GNU-stack, "", %progbits
