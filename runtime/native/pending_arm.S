@ The trampoline of natives of the pending-exception kind.
@
@ VmRuntime_callNativePending is called like VmRuntime_callNative: r0-r3 and four stack words
@ are the native's arguments, r12 is the native. It records the transition, opens a pending
@ frame { previous pending frame, pending throwable } on its own stack and makes it the
@ innermost one (mivo_pending_frame), calls the native with sp aligned to 8, closes the frame
@ and, when a service left a throwable in it, throws that throwable from the compiled caller's
@ call site (a tail jump to VmRuntime_athrow with the caller's registers, sp and return address
@ restored); otherwise it returns the native's r0:r1.
@
@ The pending word holds a reference while the native runs on: its address is the first entry
@ of the native reference stack of the call, so the collector keeps the throwable and the
@ compactor rewrites the word.

        .syntax unified
        .arm
        .text

        .equ REC_FP, 24
        .equ REC_SP, 28
        .equ REC_LR, 32
        .equ REC_BYTES, 36

        .global VmRuntime_callNativePending
        .type VmRuntime_callNativePending, %function
VmRuntime_callNativePending:
        stmdb   sp!, {r4-r6, lr}
        sub     sp, sp, #8                  @ the pending frame
        mov     r6, sp
        mov     r5, #0
        str     r5, [r6, #4]
        ldr     r4, =mivo_pending_frame
        ldr     r5, [r4]
        str     r5, [r6]
        str     r6, [r4]
        ldr     r4, =mivo_tf_current
        ldr     r4, [r4]
        cmp     r4, #0
        beq     1f
        ldr     r5, [r6, #8]                @ the caller's r4-r6
        str     r5, [r4]
        ldr     r5, [r6, #12]
        str     r5, [r4, #4]
        ldr     r5, [r6, #16]
        str     r5, [r4, #8]
        str     r7, [r4, #12]
        str     r8, [r4, #16]
        str     r9, [r4, #20]
        str     r11, [r4, #REC_FP]
        add     r5, r6, #24                 @ the caller's sp at the call
        str     r5, [r4, #REC_SP]
        ldr     r5, [r6, #20]
        str     r5, [r4, #REC_LR]
        add     r5, r6, #4                  @ native reference: the pending word
        str     r5, [r4, #REC_BYTES]
        add     r5, r4, #REC_BYTES + 4
        ldr     r4, =Mivo_nativeCallStateAdr
        str     r5, [r4]
1:      sub     sp, sp, #16
        bic     sp, sp, #7
        add     r4, r6, #24                 @ the four stack argument words
        ldmia   r4, {r4, r5}
        stmia   sp, {r4, r5}
        add     r4, r6, #32
        ldmia   r4, {r4, r5}
        str     r4, [sp, #8]
        str     r5, [sp, #12]
        blx     r12
        mov     sp, r6
        ldr     r4, =mivo_pending_frame     @ close the pending frame
        ldr     r5, [r6]
        str     r5, [r4]
        ldr     r4, =mivo_tf_current        @ close the record; its reference stack is empty
        ldr     r4, [r4]
        cmp     r4, #0
        beq     2f
        mov     r5, #0
        str     r5, [r4, #REC_FP]
        add     r5, r4, #REC_BYTES
        ldr     r4, =Mivo_nativeCallStateAdr
        str     r5, [r4]
2:      ldr     r12, [r6, #4]
        add     sp, sp, #8
        ldmia   sp!, {r4-r6, lr}
        cmp     r12, #0
        bxeq    lr
        mov     r0, r12
        b       VmRuntime_athrow
        .size VmRuntime_callNativePending, .-VmRuntime_callNativePending

        .section .note.GNU-stack,"",%progbits
