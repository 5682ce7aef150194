@ Switching glue between compiled code, green threads and the run-time's C++.
@
@ Every run-time entry that compiled code calls goes through mivo_rt_call:
@   1. the ten-word saved-context block is pushed on the caller's stack (r4-r9, r10, r11, r12,
@      resume address) and becomes the current thread's saved context; r0-r3 are kept in the
@      thread's resume registers;
@   2. the transition record is filled (r4-r9, fp, sp at the call, return address), so that the
@      collector and the unwinder can walk the compiled frames from C++;
@   3. the C++ body runs on the native stack (the host thread's stack below its saved context),
@      never on a green stack, with sp aligned to 8;
@   4. after it returns the record is closed and the dispatcher resumes whichever thread is now
@      current: its continuation (if any) runs first on the native stack, then its saved context
@      is restored with r0-r3 taken from its resume registers.
@ So C++ decides blocking and switching, and the switch itself happens here after C++ returned.

        .syntax unified
        .arm
        .text

#include "records/asm_offsets.h"

@ r0-r3: arguments of the body; r12: the C++ body.
        .global mivo_rt_call
        .type mivo_rt_call, %function
mivo_rt_call:
        stmdb   sp!, {r4-r11, r12, lr}
        ldr     r4, =mivo_current_thread
        ldr     r4, [r4]
        str     sp, [r4, #VT_SAVED_CONTEXT]
        add     r5, r4, #VT_RESUME_REGS
        stmia   r5, {r0-r3}
        ldr     r5, =mivo_tf_current
        ldr     r5, [r5]
        ldmia   sp, {r6-r11}
        stmia   r5, {r6-r11}
        ldr     r6, [sp, #CTX_FP]
        add     r7, sp, #CTX_BYTES
        ldr     r8, [sp, #CTX_RESUME]
        add     r9, r5, #REC_FP
        stmia   r9, {r6-r8}
        add     r9, r5, #REC_BYTES
        ldr     r6, =Mivo_nativeCallStateAdr
        str     r9, [r6]
        @ Move to the native stack only from the thread's own green stack: code that already
        @ runs on the native stack (a native there, or its callbacks) keeps its frames.
        ldr     r6, =mivo_native_stack_top
        ldr     r6, [r6]
        cmp     r6, #0
        beq     2f
        ldr     r7, [r4, #VT_STACK]
        cmp     r7, #0
        beq     2f
        cmp     sp, r7
        bls     2f
        ldr     r7, [r4, #VT_STACK_TOP]
        cmp     sp, r7
        movls   sp, r6
2:      bic     sp, sp, #7
        mov     r11, #0
        blx     r12
        @ The record's r4-r9 are what the compactor kept up to date while the body ran: they go
        @ back into the caller's saved context (the block just below the recorded sp), which is
        @ what resumes it. Then the record is closed.
        ldr     r5, =mivo_tf_current
        ldr     r5, [r5]
        ldr     r6, [r5, #REC_SP]
        sub     r6, r6, #CTX_BYTES
        ldmia   r5, {r7-r12}
        stmia   r6, {r7-r12}
        mov     r6, #0
        str     r6, [r5, #REC_FP]
        @ fall through
        .global mivo_rt_dispatch
mivo_rt_dispatch:
        ldr     r4, =mivo_current_thread
        ldr     r4, [r4]
        ldr     r5, [r4, #VT_CONTINUATION]
        cmp     r5, #0
        beq     1f
        mov     r6, #0
        str     r6, [r4, #VT_CONTINUATION]
        mov     r0, r4
        bic     sp, sp, #7
        blx     r5
        b       mivo_rt_dispatch
1:      ldr     sp, [r4, #VT_SAVED_CONTEXT]
        add     r5, r4, #VT_RESUME_REGS
        ldmia   r5, {r0-r3}
        ldmia   sp!, {r4-r11, r12, pc}
        .size mivo_rt_call, .-mivo_rt_call

@ C-callable form: mivo_rt_call_c(a0, a1, a2, body) -> r0:r1. Used by host C++ (the slice) and by
@ thread bodies written in C. The caller's r11 is not a compiled frame pointer, so it is parked
@ here and 0 is recorded instead: frame walks stop at this call.
        .global mivo_rt_call_c
        .type mivo_rt_call_c, %function
mivo_rt_call_c:
        stmdb   sp!, {r11, lr}
        mov     r11, #0
        mov     r12, r3
        bl      mivo_rt_call
        ldmia   sp!, {r11, pc}
        .size mivo_rt_call_c, .-mivo_rt_call_c

#include "runtime/threads/rt_entry.inc"

        .macro FAULT_ENTRY name, kind
        .global \name
        .type \name, %function
\name:
        mov     r0, #\kind
        ldr     r12, =mivo_fault_throw
        b       mivo_rt_call
        .size \name, .-\name
        .endm

@ monitorenter and monitorexit of compiled code. A free lock word takes the current thread, and
@ the current thread's own thin lock is freed, right here. So is an inflated lock (a Monitor in
@ the lock word) that nobody owns, or that this thread owns, entered and left again; the thread's
@ own thin lock entered again is inflated here with the thread's spare Monitor when it has one
@ (monitor.h). The exit takes only the newest monitor the thread owns; its complete release is
@ made here when nobody waits to enter, the owner's priority was not raised through it and no
@ other thread wants the processor (the test of OthersWantProcessor, so a release that would yield
@ still yields, through C++); a Monitor nobody waits in then goes back to thin and becomes the
@ thread's spare unless it has one. Everything else (null, an image object's slot, a thin lock to
@ inflate without a spare, another thread's lock, the release that hands over, lowers a priority
@ or yields) goes to C++ through the glue. A lock word that is neither 0 nor odd holds a VmThread
@ or a Monitor: a word whose type is the running thread's is a thread. A Monitor's flags, waiting
@ count and count are read as one word, the count in the upper half. The loads and stores need no
@ atomic instruction: green threads switch only inside calls of the run-time, so no other thread
@ runs between them, and the host's timer only sets a flag. Like the glue, these keep r0-r3
@ (parked on the stack while in use). The lock word is the object's word at +8 (monitor.cpp
@ asserts it).
        .global VmRuntime_monitorEnter
        .type VmRuntime_monitorEnter, %function
VmRuntime_monitorEnter:
        cmp     r0, #0
        beq     9f
        ldr     r12, [r0, #8]
        cmp     r12, #0
        bne     1f
        ldr     r12, =mivo_current_thread
        ldr     r12, [r12]
        str     r12, [r0, #8]
        bx      lr
        @ Compiled code's entry once its own test found the word taken (instructions.cpp,
        @ InlineMonitor): carry clear says the object is null, else r12 holds its lock word, not 0.
        @ The newest monitor this thread owns entered again is its own case, returning through the
        @ pop; anything else takes the whole entry's way from the word on.
        .global VmRuntime_monitorEnterAfterTest
        .type VmRuntime_monitorEnterAfterTest, %function
VmRuntime_monitorEnterAfterTest:
        bcc     9f
        stmdb   sp!, {r1, r2, lr}
        ldr     r1, =mivo_current_thread
        ldr     r1, [r1]
        ldr     r2, [r1, #VT_OWNED_MONITORS]
        cmp     r2, r12
        ldreq   r2, [r12, #MONITOR_FLAGS]        @ the count in the upper half
        addeq   r2, r2, #0x10000
        streq   r2, [r12, #MONITOR_FLAGS]
        ldmiaeq sp!, {r1, r2, pc}
        ldmia   sp!, {r1, r2, lr}
1:      stmdb   sp!, {r1-r3}
        ldr     r1, =mivo_current_thread
        ldr     r1, [r1]
        @ The newest monitor this thread owns (as in the exit) entered again: one count more.
        ldr     r2, [r1, #VT_OWNED_MONITORS]
        cmp     r2, r12
        bne     3f
4:      ldr     r2, [r12, #MONITOR_FLAGS]        @ the count in the upper half
        add     r2, r2, #0x10000
        str     r2, [r12, #MONITOR_FLAGS]
        ldmia   sp!, {r1-r3}
        bx      lr
3:      tst     r12, #1
        bne     7f
        cmp     r12, r1
        beq     5f
        ldr     r2, [r12]
        ldr     r3, [r1]
        cmp     r2, r3
        beq     7f
        ldrb    r2, [r12, #MONITOR_FLAGS]
        tst     r2, #MONITOR_OWNED
        bne     2f
        orr     r2, r2, #MONITOR_OWNED
        strb    r2, [r12, #MONITOR_FLAGS]
        str     r1, [r12, #MONITOR_OWNER]
        mov     r2, #0
        strh    r2, [r12, #MONITOR_COUNT]
        ldr     r2, [r1, #VT_OWNED_MONITORS]
        str     r2, [r12, #MONITOR_NEXT_OWNED]
        str     r12, [r1, #VT_OWNED_MONITORS]
        ldmia   sp!, {r1-r3}
        bx      lr
2:      ldr     r2, [r12, #MONITOR_OWNER]
        cmp     r2, r1
        beq     4b                              @ an older one of this thread's
        b       7f
        @ The thread's own thin lock entered again: inflated with its spare, owned with count 1.
5:      ldr     r2, [r1, #VT_SPARE_MONITOR]
        cmp     r2, #0
        beq     7f
        mov     r3, #0
        str     r3, [r1, #VT_SPARE_MONITOR]
        mov     r3, #MONITOR_OWNED
        orr     r3, r3, #0x10000
        str     r3, [r2, #MONITOR_FLAGS]
        str     r1, [r2, #MONITOR_OWNER]
        ldr     r3, [r1, #VT_OWNED_MONITORS]
        str     r3, [r2, #MONITOR_NEXT_OWNED]
        str     r2, [r1, #VT_OWNED_MONITORS]
        str     r2, [r0, #8]
        ldmia   sp!, {r1-r3}
        bx      lr
7:      ldmia   sp!, {r1-r3}
9:      ldr     r12, =mivo_monitor_enter_body
        b       mivo_rt_call
        .size VmRuntime_monitorEnter, .-VmRuntime_monitorEnter

        .global VmRuntime_monitorExit
        .type VmRuntime_monitorExit, %function
VmRuntime_monitorExit:
        cmp     r0, #0
        beq     9f
        stmdb   sp!, {r1-r3}
        ldr     r1, [r0, #8]
        ldr     r12, =mivo_current_thread
        ldr     r12, [r12]
        @ The newest monitor this thread owns (the head of its list, neither 0 nor odd): so a
        @ Monitor, and this thread its owner; tested first, as compiled code frees its own thin
        @ lock inline. Any other word but this thread's thin lock goes to C++.
        ldr     r2, [r12, #VT_OWNED_MONITORS]
        cmp     r2, r1
        beq     1f
        cmp     r1, r12
        bne     7f
        mov     r1, #0
        str     r1, [r0, #8]
        ldmia   sp!, {r1-r3}
        bx      lr
1:      cmp     r1, #0
        beq     7f
        ldr     r2, [r1, #MONITOR_FLAGS]
        subs    r3, r2, #0x10000
        bcc     2f
        str     r3, [r1, #MONITOR_FLAGS]        @ entered again: one count less
        ldmia   sp!, {r1-r3}
        bx      lr
2:      tst     r2, #MONITOR_RAISED
        bne     7f
        ldr     r3, [r1, #MONITOR_ENTRY_QUEUE]
        cmp     r3, #0
        bne     7f
        @ OthersWantProcessor: a pending signal, another thread at the ready queue's head, or an
        @ equal or higher one right behind this thread.
        ldr     r3, =mivo_scheduler_state
        ldrb    r2, [r3, #SCHED_SIGNALS_PENDING]
        cmp     r2, #0
        bne     7f
        ldr     r3, [r3, #SCHED_QUEUE_HEAD]
        ldr     r3, [r3, #VT_READY_NEXT]
        cmp     r3, r12
        bne     7f
        ldr     r3, [r12, #VT_READY_NEXT]
        cmp     r3, #0
        beq     3f
        ldr     r3, [r3, #VT_PRIORITY]
        ldr     r2, [r12, #VT_PRIORITY]
        cmp     r3, r2
        bge     7f
3:      ldr     r3, [r1, #MONITOR_NEXT_OWNED]
        str     r3, [r12, #VT_OWNED_MONITORS]
        mov     r3, #0
        str     r3, [r1, #MONITOR_NEXT_OWNED]
        str     r3, [r1, #MONITOR_OWNER]
        ldrh    r2, [r1, #MONITOR_FLAGS]        @ the flags, waiting in the upper byte
        bics    r2, r2, #MONITOR_OWNED
        strb    r2, [r1, #MONITOR_FLAGS]
        bne     4f                              @ waited in: it stays inflated
        str     r3, [r0, #8]                    @ back to thin
        ldr     r2, [r12, #VT_SPARE_MONITOR]
        cmp     r2, #0
        streq   r1, [r12, #VT_SPARE_MONITOR]
4:      ldmia   sp!, {r1-r3}
        bx      lr
7:      ldmia   sp!, {r1-r3}
9:      ldr     r12, =mivo_monitor_exit_body
        b       mivo_rt_call
        .size VmRuntime_monitorExit, .-VmRuntime_monitorExit

@ Compiled code's exit once its own test found the word is not this thread's thin lock
@ (InlineMonitor): r12 holds the lock word unless the object is null. It takes only the newest
@ monitor this thread owns left with a count to spare (the common re-entry), returning through
@ the pop; anything else, null and the last release among it, goes through the whole exit.
        .global VmRuntime_monitorExitAfterTest
        .type VmRuntime_monitorExitAfterTest, %function
VmRuntime_monitorExitAfterTest:
        stmdb   sp!, {r1, r2, lr}
        ldr     r1, =mivo_current_thread
        ldr     r1, [r1]
        ldr     r2, [r1, #VT_OWNED_MONITORS]
        cmp     r0, #1                          @ carry clear: null, and r12 holds nothing
        cmphs   r12, #1                         @ carry clear: the word is 0, a lock nobody holds
        cmphs   r2, r12
        bne     1f
        ldr     r2, [r12, #MONITOR_FLAGS]       @ the count in the upper half
        subs    r2, r2, #0x10000
        strhs   r2, [r12, #MONITOR_FLAGS]
        ldmiahs sp!, {r1, r2, pc}
1:      ldmia   sp!, {r1, r2, lr}
        b       VmRuntime_monitorExit
        .size VmRuntime_monitorExitAfterTest, .-VmRuntime_monitorExitAfterTest
        .ltorg

        RT_ENTRY VmRuntime_athrow, mivo_athrow_body
        RT_ENTRY VmRuntime_rethrow, mivo_athrow_body
        RT_ENTRY VmRuntime_checkStack, mivo_check_stack_body
        RT_ENTRY VmRuntime_checkStackLarge, mivo_check_stack_large_body
        RT_ENTRY VmRuntime_multiANewArray, mivo_multi_anew_array_body
        RT_ENTRY VmRuntime_methodNotCompiled, mivo_method_not_compiled_body
        RT_ENTRY ThreadScheduler_yield, mivo_preempt_body
        FAULT_ENTRY VmRuntime_throwNullPointer, 0
        FAULT_ENTRY VmRuntime_throwArithmetic, 1
        FAULT_ENTRY VmRuntime_throwArrayIndex, 2
        FAULT_ENTRY VmRuntime_throwError, 5
        FAULT_ENTRY VmRuntime_throwClassCast, 6
        FAULT_ENTRY VmRuntime_throwNoClassDef, 7

@ The yield point of long loops: returns at once while no reschedule is requested.
        .global ThreadScheduler_checkReschedule
        .type ThreadScheduler_checkReschedule, %function
ThreadScheduler_checkReschedule:
        ldr     r12, =mivo_reschedule_flag
        ldr     r12, [r12]
        cmp     r12, #0
        bxeq    lr
        ldr     r12, =mivo_preempt_body
        b       mivo_rt_call
        .size ThreadScheduler_checkReschedule, .-ThreadScheduler_checkReschedule

@ First frame of every started thread: a compiled frame with a handler for every Throwable
@ around the call of the thread's body (mivo_thread_body, called with r0 = the VmThread).
@ The frame's caller fp is 0: the thread's frame chain ends here.
        .global ThreadScheduler_threadEntry
        .type ThreadScheduler_threadEntry, %function
ThreadScheduler_threadEntry:
        mov     r11, #0
        ldr     r12, =mivo_thread_entry_handlers + 1
        mov     lr, #0
        stmdb   sp!, {r11, r12, lr}
        add     r11, sp, #12
        sub     sp, sp, #4
        ldr     r0, =mivo_current_thread
        ldr     r0, [r0]
        ldr     r12, =mivo_thread_body
        ldr     r12, [r12]
.Lentry_call_start:
        blx     r12
.Lentry_call_end:
        mov     r0, #0
.Lentry_exit:
        ldr     r12, =mivo_thread_finish_body
        bl      mivo_rt_call
        b       .Lentry_exit
.Lentry_handler:
        add     sp, r11, #-16
        @ The VM reports an escaping throwable through its uncaught method (the type-record offset
        @ of that slot is in mivo_uncaught_print_slot); a throwable of the report is dropped.
        ldr     r12, =mivo_uncaught_print_slot
        ldr     r12, [r12]
        cmp     r12, #0
        beq     .Lentry_exit
        ldr     r1, [r0]
        ldr     r12, [r1, r12]
.Lprint_call_start:
        blx     r12
.Lprint_call_end:
        mov     r0, #0
        b       .Lentry_exit
.Lprint_handler:
        add     sp, r11, #-16
        mov     r0, #0
        b       .Lentry_exit
.Lentry_end:
        .size ThreadScheduler_threadEntry, .-ThreadScheduler_threadEntry

@ resumeAt(exception, fp, sp, handler, register values[6]): continues in a compiled frame.
@ r10 takes the current limit-register value.
        .global mivo_resume_at
        .type mivo_resume_at, %function
mivo_resume_at:
        ldr     r12, [sp]
        ldmia   r12, {r4-r9}
        ldr     r10, =mivo_limit_register
        ldr     r10, [r10]
        mov     r11, r1
        mov     sp, r2
        bx      r3
        .size mivo_resume_at, .-mivo_resume_at

@ Catch point of an entry stub called from host code: mivo_catch_return(point) makes the stub
@ return 0 (its failure code) with the registers it saved at entry.
        .global mivo_catch_return
        .type mivo_catch_return, %function
mivo_catch_return:
        mov     sp, r0
        mov     r0, #0
        mov     r1, #0
        ldmia   sp!, {r4-r11, pc}
        .size mivo_catch_return, .-mivo_catch_return

@ Entering stub: mivo_enter_vm(a0, a1, a2, body) calls the C++ body with a fresh transition
@ record linked to the current one and a catch point: a throwable that no compiled frame below
@ can catch ends here and the stub answers 0.
        .global mivo_enter_vm
        .type mivo_enter_vm, %function
mivo_enter_vm:
        stmdb   sp!, {r4-r11, lr}
        sub     sp, sp, #4
        mov     r4, r3
        mov     r5, r0
        mov     r6, r1
        mov     r7, r2
        add     r0, sp, #4
        bl      mivo_push_entry_link
        mov     r0, r5
        mov     r1, r6
        mov     r2, r7
        mov     r11, #0
        blx     r4
        mov     r5, r0
        mov     r6, r1
        bl      mivo_pop_entry_link
        mov     r0, r5
        mov     r1, r6
        add     sp, sp, #4
        ldmia   sp!, {r4-r11, pc}
        .size mivo_enter_vm, .-mivo_enter_vm

@ mivo_call_with_base_catch(a0, a1, a2, body): the body runs at the base transition level (it may
@ switch threads) with the catch point in the base link; answers 0 when a throwable was caught.
        .global mivo_call_with_base_catch
        .type mivo_call_with_base_catch, %function
mivo_call_with_base_catch:
        stmdb   sp!, {r4-r11, lr}
        sub     sp, sp, #4
        mov     r4, r3
        mov     r5, r0
        mov     r6, r1
        mov     r7, r2
        add     r0, sp, #4
        bl      mivo_set_base_catch
        mov     r0, r5
        mov     r1, r6
        mov     r2, r7
        mov     r11, #0
        blx     r4
        mov     r5, r0
        mov     r6, r1
        mov     r0, #0
        bl      mivo_set_base_catch
        mov     r0, r5
        mov     r1, r6
        add     sp, sp, #4
        ldmia   sp!, {r4-r11, pc}
        .size mivo_call_with_base_catch, .-mivo_call_with_base_catch

#include "runtime/threads/native_entries.inc"

@ Native call from compiled code: the transition is recorded (as enterNative does) and the
@ native runs with sp aligned to 8. r12 is the native; r0-r3 pass in place and the stack
@ argument words are copied (four here, N through VmRuntime_callNative_N: native_entries.inc).
@ Natives take 32-bit parameters only.
        .global VmRuntime_callNative
        .type VmRuntime_callNative, %function
VmRuntime_callNative:
        stmdb   sp!, {r4-r7, lr}
        mov     r7, #4
VmRuntime_callNative_body:
        cmp     r12, #0
        beq     .Lmissing_native
        ldr     r4, =mivo_tf_current
        ldr     r4, [r4]
        cmp     r4, #0
        beq     2f
        ldr     r5, [sp, #16]               @ the return address
        str     r5, [r4, #32]
        add     r5, sp, #20                 @ the caller's sp at the call
        str     r5, [r4, #28]
        str     r11, [r4, #24]
        ldr     r5, [sp]                    @ the caller's r4-r7
        str     r5, [r4]
        ldr     r5, [sp, #4]
        str     r5, [r4, #4]
        ldr     r5, [sp, #8]
        str     r5, [r4, #8]
        ldr     r5, [sp, #12]
        str     r5, [r4, #12]
        str     r8, [r4, #16]
        str     r9, [r4, #20]
        add     r5, r4, #36
        ldr     r4, =Mivo_nativeCallStateAdr
        str     r5, [r4]
2:      mov     r6, sp
        add     r4, sp, #20
        COPY_STACK_ARGUMENTS
        blx     r12
        mov     sp, r6
        ldr     r4, =mivo_tf_current
        ldr     r4, [r4]
        mov     r5, #0
        str     r5, [r4, #REC_FP]
        ldmia   sp!, {r4-r7, pc}
@ A native the build does not define links as 0 (only in images linked with weak externals):
@ java.lang.Error("native method not implemented") from the VM's body when it is linked, else
@ an Error without message.
.Lmissing_native:
        ldmia   sp!, {r4-r7, lr}
        ldr     r12, =mivo_missing_native_body
        cmp     r12, #0
        moveq   r0, #5
        ldreq   r12, =mivo_fault_throw
        b       mivo_rt_call
        .weak mivo_missing_native_body
        .size VmRuntime_callNative, .-VmRuntime_callNative
        .ltorg

        NATIVE_WORDS_ENTRIES VmRuntime_callNative

@ Native-stack switch around a native call that needs more stack than a green thread has:
@ enter moves sp to the native stack (the host thread's stack below its saved context) and r10
@ to the host's limit, keeping the old sp and r10 there; leave restores them. Only the outermost
@ pair switches, and only while a green thread runs (otherwise there is no native stack).
@ r0-r3 (the native's arguments) and r0:r1 (its result) pass through.
        .global VmRuntime_enterNativeStack
        .type VmRuntime_enterNativeStack, %function
VmRuntime_enterNativeStack:
        stmdb   sp!, {r0, r1}
        ldr     r0, =mivo_native_stack_depth
        ldr     r1, [r0]
        add     r1, r1, #1
        str     r1, [r0]
        cmp     r1, #1
        bne     1f
        ldr     r12, =mivo_native_stack_top
        ldr     r12, [r12]
        cmp     r12, #0
        beq     1f
        ldr     r0, =mivo_native_stack_switched
        mov     r1, #1
        str     r1, [r0]
        bic     r12, r12, #7
        add     r0, sp, #8
        str     r0, [r12, #-4]
        str     r10, [r12, #-8]
        ldmia   sp, {r0, r1}
        sub     sp, r12, #8
        ldr     r10, =mivo_host_limit_word
        ldr     r10, [r10]
        bx      lr
1:      ldmia   sp!, {r0, r1}
        bx      lr
        .size VmRuntime_enterNativeStack, .-VmRuntime_enterNativeStack

        .global VmRuntime_leaveNativeStack
        .type VmRuntime_leaveNativeStack, %function
VmRuntime_leaveNativeStack:
        stmdb   sp!, {r0, r1}
        ldr     r0, =mivo_native_stack_depth
        ldr     r1, [r0]
        sub     r1, r1, #1
        str     r1, [r0]
        cmp     r1, #0
        bne     1f
        ldr     r0, =mivo_native_stack_switched
        ldr     r1, [r0]
        cmp     r1, #0
        beq     1f
        mov     r1, #0
        str     r1, [r0]
        ldmia   sp!, {r0, r1}
        ldr     r10, [sp]
        ldr     sp, [sp, #4]
        bx      lr
1:      ldmia   sp!, {r0, r1}
        bx      lr
        .size VmRuntime_leaveNativeStack, .-VmRuntime_leaveNativeStack

        .data
        .align 2
        .global mivo_native_stack_depth
mivo_native_stack_depth:
        .word 0
mivo_native_stack_switched:
        .word 0
        .global mivo_uncaught_print_slot
mivo_uncaught_print_slot:
        .word 0

@ The reschedule word (the host's timer sets it, every compiled loop reads it) and the running
@ VmThread, side by side: compiled code reaches the running thread at the reschedule word's
@ address + 4 (records/reschedule_word.h) to take and give back thin locks inline.
        .global mivo_reschedule_flag
        .type mivo_reschedule_flag, %object
mivo_reschedule_flag:
        .word 0
        .global mivo_current_thread
        .type mivo_current_thread, %object
mivo_current_thread:
        .word 0
        .text

        .section .rodata
        .align 2
        .global mivo_thread_entry_handlers
mivo_thread_entry_handlers:
        .word .Lentry_call_start, .Lentry_call_end, .Lentry_handler, 0
        .word .Lprint_call_start, .Lprint_call_end, .Lprint_handler, 0
        .word 0

@ The code map of the thread entry's call sites (the collector walks its frame like a compiled
@ one): a single inline entry with an empty map covers every return address of the routine.
@ Six words, like every glue map.
        .global mivo_thread_entry_code_map
mivo_thread_entry_code_map:
        .word ThreadScheduler_threadEntry, 0, .Lentry_end - ThreadScheduler_threadEntry, 1, 1
        .word 0

        .section .note.GNU-stack,"",%progbits
