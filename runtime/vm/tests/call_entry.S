@ Calls a run-time entry the way compiled code does, with the registers taken from and put back
@ into test_entry_regs: {entry, r0, r1, r2, r3, ip}. Run through vm::CallCompiled (fp 0).
        .syntax unified
        .arm
        .text
        .global test_call_entry
        .type test_call_entry, %function
test_call_entry:
        stmdb   sp!, {r4, lr}
        ldr     r4, =test_entry_regs
        ldmia   r4, {r0, r1, r2, r3}
        ldr     r12, [r4, #20]
        ldr     lr, [r4]
        mov     r0, r1
        mov     r1, r2
        mov     r2, r3
        ldr     r3, [r4, #16]
        blx     lr
        ldr     r4, =test_entry_regs
        add     lr, r4, #4
        stmia   lr, {r0, r1, r2, r3, r12}
        ldmia   sp!, {r4, pc}
        .size test_call_entry, .-test_call_entry

@ A thread's run() written like compiled code: a run-time call straight from the thread entry's
@ frame, so a collection walks that frame through its code map.
        .global test_run_collecting
        .type test_run_collecting, %function
test_run_collecting:
        ldr     r12, =Java_com_mivo_vm_HeapAllocator_runCollector__
        b       mivo_rt_call
        .size test_run_collecting, .-test_run_collecting

@ test_call_native(native, a0, a1, a2) from a C thread body: calls a runtime native the way its
@ stub does (mivo_rt_call) like a compiled caller without frames (fp 0); answers its r0.
        .global test_call_native
        .type test_call_native, %function
test_call_native:
        stmdb   sp!, {r4-r11, lr}
        mov     r12, r0
        mov     r0, r1
        mov     r1, r2
        mov     r2, r3
        mov     r11, #0
        ldr     r4, =0x44440004
        ldr     r9, =0x99990009
        bl      mivo_rt_call
        ldr     r12, =0x44440004
        cmp     r4, r12
        ldreq   r12, =0x99990009
        cmpeq   r9, r12
        movne   r0, #0xEE
        ldmia   sp!, {r4-r11, pc}
        .size test_call_native, .-test_call_native

        .data
        .global test_entry_regs
test_entry_regs:
        .space 24
        .section .note.GNU-stack,"",%progbits
