@ The trampolines of natives of the pending-exception kinds.
@
@ VmRuntime_callNativePending is called like VmRuntime_callNative: r12 is the native, r0-r3 pass
@ in place and the stack argument words are copied (four here, N through
@ VmRuntime_callNativePending_N: runtime/threads/native_entries.inc). It records the transition,
@ opens a pending frame { previous pending frame, pending throwable } on its own stack and makes
@ it the innermost one (mivo_pending_frame), calls the native with sp aligned to 8, closes the
@ frame and, when a service left a throwable in it, throws that throwable from the compiled
@ caller's call site (a tail jump to VmRuntime_athrow with the caller's registers, sp and return
@ address restored); otherwise it returns the native's r0:r1.
@
@ VmRuntime_callNativeOnNativeStack (and its _N entries) does the same with the native running on
@ the native stack (VmRuntime_enterNativeStack / VmRuntime_leaveNativeStack around the call):
@ the throw happens only once back on the thread's stack, so the pair never stays unbalanced.
@
@ The pending word holds a reference while the native runs on: its address is the first entry
@ of the native reference stack of the call, so the collector keeps the throwable and the
@ compactor rewrites the word.

        .syntax unified
        .arm
        .text

#include "runtime/threads/native_entries.inc"
#include "records/asm_offsets.h"

@ Frame after the entry's push and the pending frame, from r6: +0 previous pending frame,
@ +4 pending throwable, +8 the caller's r4-r7, +24 the return address, +28 the stack arguments.
        .macro PENDING_CALL base, on_native_stack
        .global \base
        .type \base, %function
\base:
        stmdb   sp!, {r4-r7, lr}
        mov     r7, #4
\base\()_body:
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
        beq     2f
        ldr     r5, [r6, #8]                @ the caller's r4-r7
        str     r5, [r4]
        ldr     r5, [r6, #12]
        str     r5, [r4, #4]
        ldr     r5, [r6, #16]
        str     r5, [r4, #8]
        ldr     r5, [r6, #20]
        str     r5, [r4, #12]
        str     r8, [r4, #16]
        str     r9, [r4, #20]
        str     r11, [r4, #REC_FP]
        add     r5, r6, #28                 @ the caller's sp at the call
        str     r5, [r4, #REC_SP]
        ldr     r5, [r6, #24]
        str     r5, [r4, #REC_LR]
        add     r5, r6, #4                  @ native reference: the pending word
        str     r5, [r4, #REC_BYTES]
        add     r5, r4, #REC_BYTES + 4
        ldr     r4, =Mivo_nativeCallStateAdr
        str     r5, [r4]
2:
        .if \on_native_stack
        mov     r4, r12
        bl      VmRuntime_enterNativeStack  @ keeps r0-r3
        mov     r12, r4
        add     r4, r6, #28
        mov     r6, sp                      @ where leave finds what enter kept
        .else
        add     r4, r6, #28
        .endif
        COPY_STACK_ARGUMENTS
        blx     r12
        mov     sp, r6
        .if \on_native_stack
        bl      VmRuntime_leaveNativeStack  @ keeps r0:r1; sp back on the pending frame
        mov     r6, sp
        .endif
        ldr     r4, =mivo_pending_frame     @ close the pending frame
        ldr     r5, [r6]
        str     r5, [r4]
        ldr     r4, =mivo_tf_current        @ close the record; its reference stack is empty
        ldr     r4, [r4]
        cmp     r4, #0
        beq     3f
        mov     r5, #0
        str     r5, [r4, #REC_FP]
        add     r5, r4, #REC_BYTES
        ldr     r4, =Mivo_nativeCallStateAdr
        str     r5, [r4]
3:      ldr     r12, [r6, #4]
        add     sp, sp, #8
        ldmia   sp!, {r4-r7, lr}
        cmp     r12, #0
        bxeq    lr
        mov     r0, r12
        b       VmRuntime_athrow
        .size \base, .-\base
        .ltorg
        NATIVE_WORDS_ENTRIES \base
        .endm

        PENDING_CALL VmRuntime_callNativePending, 0
        PENDING_CALL VmRuntime_callNativeOnNativeStack, 1

        .section .note.GNU-stack,"",%progbits
