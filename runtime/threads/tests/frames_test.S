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

@ A compiled frame driven by a spec: { frame word (0: the caller's sp), function, argument,
@ native (r12 for VmRuntime_callNative), lock object (r4) }. r5-r9 hold markers. The one call
@ site is frame_call_site; frame_call_handler answers the exception when r5-r9 were restored,
@ else 1.
        .text
        .global frame_call
        .type frame_call, %function
frame_call:
        mov     ip, sp
        stmdb   sp!, {r4-r9, r11, ip, lr}
        add     r11, sp, #36
        ldr     r1, [r0]
        cmp     r1, #0
        strne   r1, [r11, #-8]
        ldr     r4, [r0, #16]
        mov     r5, #0x50
        mov     r6, #0x60
        mov     r7, #0x70
        mov     r8, #0x80
        mov     r9, #0x90
        ldr     r2, [r0, #4]
        ldr     r12, [r0, #12]
        mov     r1, r12
        ldr     r0, [r0, #8]
        .global frame_call_site
frame_call_site:
        blx     r2
        .global frame_call_site_end
frame_call_site_end:
        sub     sp, r11, #36
        ldmia   sp!, {r4-r9, r11, r12, pc}
        .global frame_call_handler
frame_call_handler:
        cmp     r5, #0x50
        cmpeq   r6, #0x60
        cmpeq   r7, #0x70
        cmpeq   r8, #0x80
        cmpeq   r9, #0x90
        movne   r0, #1
        sub     sp, r11, #36
        ldmia   sp!, {r4-r9, r11, r12, pc}
        .size frame_call, .-frame_call

@ frame_call_root(spec): frame_call with the frame chain ending at it (r11 = 0), from C: r10 takes
@ the limit register's value (compiled code owns it) and the C caller's r10 is kept.
        .global frame_call_root
        .type frame_call_root, %function
frame_call_root:
        stmdb   sp!, {r4, r10, r11, lr}
        mov     r11, #0
        ldr     r10, =mivo_limit_register
        ldr     r10, [r10]
        bl      frame_call
        ldmia   sp!, {r4, r10, r11, pc}
        .size frame_call_root, .-frame_call_root

@ recurse(depth, spec): compiled frames of 100 bytes with the prologue stack check; at depth 0
@ calls frame_call(spec) (0 spec: answers 0). Answers the depth reached.
        .global recurse
        .type recurse, %function
recurse:
        mov     ip, sp
        stmdb   sp!, {r4-r9, r11, ip, lr}
        add     r11, sp, #36
        sub     sp, sp, #64
        cmp     r10, sp
        blhi    VmRuntime_checkStack
        mov     r4, r0
        mov     r5, r1
        cmp     r4, #0
        beq     1f
        sub     r0, r4, #1
        bl      recurse
        add     r0, r0, #1
        b       2f
1:      movs    r0, r5
        blne    frame_call
        mov     r0, #0
2:      sub     sp, r11, #36
        ldmia   sp!, {r4-r9, r11, r12, pc}
        .size recurse, .-recurse

@ recurse_root(depth, spec): recurse from C with the frame chain ending there.
        .global recurse_root
        .type recurse_root, %function
recurse_root:
        stmdb   sp!, {r4, r10, r11, lr}
        mov     r11, #0
        ldr     r10, =mivo_limit_register
        ldr     r10, [r10]
        bl      recurse
        ldmia   sp!, {r4, r10, r11, pc}
        .size recurse_root, .-recurse_root
        .section .note.GNU-stack,"",%progbits
        .text
@ call_with_r4(value, body): r4 = value, then the body through the run-time glue; answers r4.
        .global call_with_r4
        .type call_with_r4, %function
call_with_r4:
        stmdb   sp!, {r4-r11, lr}
        sub     sp, sp, #4
        mov     r4, r0
        mov     r12, r1
        mov     r11, #0
        bl      mivo_rt_call
        mov     r0, r4
        add     sp, sp, #4
        ldmia   sp!, {r4-r11, pc}
        .size call_with_r4, .-call_with_r4

@ sleep_entry(micros): the sleep body as compiled code calls it.
        .global sleep_entry
        .type sleep_entry, %function
sleep_entry:
        mov     r1, #0
        ldr     r12, =mivo_sleep_body
        b       mivo_rt_call
        .size sleep_entry, .-sleep_entry
        .section .note.GNU-stack,"",%progbits
        .text
@ call_on_native_stack(fn, arg): fn(arg) between the native-stack switch pair; answers fn's r0.
        .global call_on_native_stack
        .type call_on_native_stack, %function
call_on_native_stack:
        stmdb   sp!, {r4, lr}
        mov     r4, r0
        mov     r0, r1
        bl      VmRuntime_enterNativeStack
        blx     r4
        bl      VmRuntime_leaveNativeStack
        ldmia   sp!, {r4, pc}
        .size call_on_native_stack, .-call_on_native_stack
        .section .note.GNU-stack,"",%progbits
