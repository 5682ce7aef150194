@ VmRuntime_initializeClass (r0 = class), compiled convention: the entry of every static
@ initialiser branches here. The class lock is taken with the ordinary monitor entry (which may
@ block); the superclass and the initialiser run as compiled calls from this frame, whose handler
@ marks the class failed, releases its lock and throws. No C++ frame stays live while Java runs.
#include "records/asm_offsets.h"

        .syntax unified
        .arm
        .text

        .macro RT_CALL body
        ldr     r12, =\body
        bl      mivo_rt_call
        .endm

        .global VmRuntime_initializeClass
        .type VmRuntime_initializeClass, %function
VmRuntime_initializeClass:
        mov     ip, sp
        stmdb   sp!, {r4, r11, ip, lr}
        add     r11, sp, #16
        ldr     ip, =mivo_class_init_handlers + 1
        str     ip, [r11, #-8]
        @ The prologue check of a compiled method: this routine calls itself once for every
        @ superclass before any initialiser runs, so a long chain of classes must grow the
        @ stack (or fail with StackOverflowError) rather than run past its end.
        cmp     r10, sp
        blhi    VmRuntime_checkStack
        mov     r4, r0
        RT_CALL mivo_class_init_check
        cmp     r0, #0
        beq     .Ldone
        mov     r0, r4
        bl      VmRuntime_monitorEnter
        mov     r0, r4
        RT_CALL mivo_class_init_begin
        cmp     r0, #0
        beq     .Lexit
.Lrun_start:
        ldr     r0, [r4, #CLASS_SUPER_CLASS]
        cmp     r0, #0
        blne    VmRuntime_initializeClass
        ldr     r12, [r4, #CLASS_STATIC_INIT]
        cmp     r12, #0
        movne   r0, #0
        blxne   r12
.Lrun_end:
        mov     r0, r4
        RT_CALL mivo_class_init_done
.Lexit:
        mov     r0, r4
        bl      VmRuntime_monitorExit
.Ldone:
        mov     r0, r4
        sub     sp, r11, #16
        ldmia   sp!, {r4, r11, ip, pc}
.Lhandler:
        mov     r1, r0
        mov     r0, r4
        RT_CALL mivo_class_init_failed
        bl      VmRuntime_athrow
.Lend:
        .size VmRuntime_initializeClass, .-VmRuntime_initializeClass

        .section .rodata
        .align 2
mivo_class_init_handlers:
        .word .Lrun_start, .Lrun_end, .Lhandler, 0
        .word 0

@ The code map of this routine's call sites (its frame is walked like a compiled one): one inline
@ entry with an empty map (r4 holds the class, which never moves) covers every return address.
        .global mivo_class_init_code_map
mivo_class_init_code_map:
        .word VmRuntime_initializeClass, 0, .Lend - VmRuntime_initializeClass, 1, 1
        .word 0

        .section .note.GNU-stack,"",%progbits
