@ Run-time entries of compiled code that belong to the object model and the glue that calls
@ compiled code from C++. The bodies are C++ (entries.cpp) entered through mivo_rt_call
@ (runtime/threads/switch.S): they run on the native stack, may allocate, throw or switch
@ threads, and answer through the resume registers. The natives of the run-time's own classes
@ (natives.cpp) are entered the same way: their stubs jump to mivo_rt_call (runtime/natives.def).

        .syntax unified
        .arm
        .text

#include "records/asm_offsets.h"
#include "runtime/threads/rt_entry.inc"

@ new, newarray and anewarray. Most allocations carve the object right here from the low end of
@ the free block that the heap's allocation window names (runtime/heap/heap.h): the rest of the
@ block becomes a FreeBlock in its place in the list and bytesUsed grows, exactly as the heap's
@ own first-fit split does, so the heap is well formed after every allocation. The heap closes
@ the window (it then names a block of size 0) while carving must not happen: GC stress, a
@ collection running, pinned or high mode. When the block is too small, the size large or
@ negative, or the class needs more (interface or abstract: Error; throwable: a stack trace;
@ finalisable: the finalization list), the heap's first-fit fast path in C++ (entries.cpp) is
@ called as a leaf on the caller's stack with sp aligned to 8: it neither collects nor throws,
@ so it needs no transition record; only when it answers 0 does the allocation take the full
@ entry through the glue, with the arguments as they came. r1-r3 and ip are scratch here, as
@ for every call of compiled code.

@ Takes `bytes` from the front of the free block `block` that the word at `link` names, ip being
@ the allocation window: counts them as used and leaves the rest (`rest` bytes, more than none) a
@ FreeBlock in the block's place, which the link then names. Answers the rest's address in ip;
@ `next` and `scratch` are clobbered (neither may be `link`).
        .macro TAKE_FROM_BLOCK link, block, bytes, rest, next, scratch
        ldr     \scratch, [ip, #WINDOW_BYTES_USED]
        add     \scratch, \scratch, \bytes
        str     \scratch, [ip, #WINDOW_BYTES_USED]
        ldr     \next, [\block, #FREE_BLOCK_NEXT]
        add     ip, \block, \bytes
        str     ip, [\link]
        add     \scratch, ip, #16
        str     \scratch, [ip]                @ its "type record": its own address + 16
        mov     \scratch, #0
        str     \scratch, [ip, #4]
        str     \next, [ip, #FREE_BLOCK_NEXT]
        str     \rest, [ip, #FREE_BLOCK_SIZE]
        .endm

@ Carves r2 bytes (a multiple of 32) with type record r3; answers the object in r0. With
@ array = 1, r0 is the length and goes to +12. r0 and r1 are kept for \fail when the block is
@ too small. (The heap never lets the window name the free list's sentinel.)
        .macro CARVE array, fail
        push    {r4-r7, lr}
        ldr     ip, =mivo_alloc_window
        ldr     r4, [ip, #WINDOW_LINK]      @ the link word
        ldr     r5, [r4]                    @ the block it names
        ldr     r6, [r5, #FREE_BLOCK_SIZE]
        subs    r6, r6, r2                  @ what stays free (a whole block goes to C++)
        popls   {r4-r7, lr}
        bls     \fail
        TAKE_FROM_BLOCK r4, r5, r2, r6, r7, lr
        mov     r4, #0                      @ zero the object, 32 bytes a step
        mov     r6, #0
        mov     r7, #0
        mov     lr, #0
        mov     r2, r5
1:      stmia   r2!, {r4, r6, r7, lr}
        stmia   r2!, {r4, r6, r7, lr}
        cmp     r2, ip
        blo     1b
        str     r3, [r5]
        .if \array
        str     r0, [r5, #ARRAY_LENGTH]
        .endif
        mov     r0, r5
        pop     {r4-r7, pc}
        .endm

@ The heap's fast path in C++, then the full entry.
        .macro ALLOC_LEAF fast, body
        push    {r0, r1, r4, lr}
        mov     r4, sp
        bic     sp, sp, #7
        bl      \fast
        mov     sp, r4
        cmp     r0, #0
        addne   sp, sp, #8
        popne   {r4, pc}
        pop     {r0, r1, r4, lr}
        ldr     r12, =\body
        b       mivo_rt_call
        .endm

@ Objects and arrays larger than this take the C++ path (keeps the size arithmetic in 32 bits).
#define CARVE_OBJECT_LIMIT 0x10000
#define CARVE_LENGTH_LIMIT 0x100000

@ HeapAllocator.growArray(array, new length) -> 1 when the array grew where it lies: its new
@ elements are carved from the block right after it when that is the block the allocation window
@ names (the rest of the block stays a FreeBlock in its place, as for new), or lie in its last
@ granule's slack. The bytes from the old end on are zeroed (the slack may hold old bytes).
@ A direct native: no allocation, no collection.
        .global HeapAllocator_growArray
        .type HeapAllocator_growArray, %function
HeapAllocator_growArray:
        cmp     r1, #CARVE_LENGTH_LIMIT     @ also a negative length
        bhs     8f
        ldr     r2, [r0, #ARRAY_LENGTH]               @ the length now
        cmp     r1, r2
        ble     8f
        push    {r4-r7, lr}
        ldr     r3, [r0]
        ldr     r3, [r3, #-4]               @ the element descriptor: log2 of the size in bits 0-1
        and     r3, r3, #3
        mov     r4, r2, lsl r3
        add     r4, r4, #ARRAY_ELEMENTS                 @ the bytes in use now
        add     r5, r4, #31
        bic     r5, r5, #31                 @ ... rounded: the array's end
        mov     r6, r1, lsl r3
        add     r6, r6, #(16 + 31)
        bic     r6, r6, #31
        subs    r6, r6, r5                  @ the bytes to add
        addeq   ip, r0, r5                  @ none: the slack of the last granule suffices
        beq     2f
        ldr     ip, =mivo_alloc_window
        ldr     r7, [ip, #WINDOW_LINK]
        ldr     lr, [r7]                    @ the block the window names
        add     r5, r0, r5
        cmp     lr, r5                      @ right after the array?
        popne   {r4-r7, lr}
        bne     8f
        ldr     r2, [lr, #FREE_BLOCK_SIZE]
        subs    r2, r2, r6                  @ what stays free (a whole block: not here)
        popls   {r4-r7, lr}
        bls     8f
        TAKE_FROM_BLOCK r7, lr, r6, r2, r3, r5
2:      add     r2, r0, r4                  @ zero from the old end to ip, the new end
        mov     r3, #0
3:      tst     r2, #3
        strbne  r3, [r2], #1
        bne     3b
4:      cmp     r2, ip
        strlo   r3, [r2], #4
        blo     4b
        str     r1, [r0, #ARRAY_LENGTH]
        mov     r0, #1
        pop     {r4-r7, pc}
8:      mov     r0, #0
        bx      lr
        .size HeapAllocator_growArray, .-HeapAllocator_growArray

@ allocObject(class) -> object
        .global VmRuntime_allocObject
        .type VmRuntime_allocObject, %function
VmRuntime_allocObject:
        ldr     r3, [r0, #CLASS_FLAGS]
        ldr     r2, [r0, #CLASS_INSTANCE_SIZE]
        tst     r3, #CLASS_NEW_FULL_ACCESS_FLAGS
        tsteq   r3, #CLASS_NEW_FULL_IMAGE_FLAGS
        bne     2f
        cmp     r2, #CARVE_OBJECT_LIMIT     @ also a negative load state
        bhs     2f
        add     r2, r2, #31
        bic     r2, r2, #31
        ldr     r3, [r0, #CLASS_TYPE_RECORD]
        CARVE   0, 2f
2:      ALLOC_LEAF mivo_alloc_object_fast, mivo_alloc_object_body
        .size VmRuntime_allocObject, .-VmRuntime_allocObject

@ allocArray(length, array class) -> array
        .global VmRuntime_allocArray
        .type VmRuntime_allocArray, %function
VmRuntime_allocArray:
        cmp     r0, #CARVE_LENGTH_LIMIT     @ also a negative length
        bhs     2f
        ldr     r3, [r1, #CLASS_TYPE_RECORD]
        ldr     r2, [r3, #-4]               @ the element descriptor: log2 of the size in bits 0-1
        and     r2, r2, #3
        mov     r2, r0, lsl r2
        add     r2, r2, #(16 + 31)
        bic     r2, r2, #31
        CARVE   1, 2f
2:      ALLOC_LEAF mivo_alloc_array_fast, mivo_alloc_array_body
        .size VmRuntime_allocArray, .-VmRuntime_allocArray

@ A String and its char[] carved in one step, the array right after the String: laid out as two
@ allocations in a row would lay them, one window step fewer. r2 = the units (0 <= r2 < 2^28);
@ r4-r8 and lr saved by the caller. Answers the String in r5 (value, offset 16 and count set,
@ every unit zero), its element 0 in r6 and the units in r8; r0 is kept. Branches to \fail
@ when the window's block is too small (or closed).
        .macro CARVE_STRING fail
        mov     r8, r2
        mov     r3, r2, lsl #1
        add     r3, r3, #(ARRAY_ELEMENTS + 31)
        bic     r3, r3, #31                 @ the array's bytes
        add     r2, r3, #STRING_CARVED_BYTES
        ldr     ip, =mivo_alloc_window
        ldr     r4, [ip, #WINDOW_LINK]
        ldr     r5, [r4]
        ldr     r6, [r5, #FREE_BLOCK_SIZE]
        subs    r6, r6, r2                  @ what stays free (a whole block: not here)
        bls     \fail
        TAKE_FROM_BLOCK r4, r5, r2, r6, r7, lr
        mov     r1, #0
        mov     r2, #0
        mov     r3, #0
        mov     r4, #0
        mov     r7, r5
1:      stmia   r7!, {r1-r4}
        stmia   r7!, {r1-r4}
        cmp     r7, ip
        blo     1b
        ldr     r1, =mivo_string_types
        ldr     r2, [r1]                    @ String's type record
        ldr     r3, [r1, #4]                @ char[]'s
        add     r6, r5, #STRING_CARVED_BYTES
        str     r2, [r5]
        str     r3, [r6]
        str     r8, [r6, #ARRAY_LENGTH]
        str     r6, [r5, #STRING_VALUE]
        mov     r2, #ARRAY_ELEMENTS
        str     r2, [r5, #STRING_OFFSET]
        str     r8, [r5, #STRING_COUNT]
        add     r6, r6, #ARRAY_ELEMENTS
        .endm

@ HeapAllocator.newStringCopy(units, n) -> a String over its own char[n] holding units' first n
@ elements, the two carved in one step; null when units is null, n lies outside 0..length, or
@ the window cannot take both (the caller then allocates the ordinary way). A direct native: no
@ collection, no throw. Both runs start at an element 0, so they copy a word (two units) a step.
        .global HeapAllocator_newStringCopy
        .type HeapAllocator_newStringCopy, %function
HeapAllocator_newStringCopy:
        cmp     r0, #0
        beq     9f
        ldr     r3, [r0, #ARRAY_LENGTH]
        cmp     r1, r3                      @ unsigned: a negative n is huge
        bhi     9f
        push    {r4-r8, lr}
        mov     r2, r1
        CARVE_STRING 8f
        add     r0, r0, #ARRAY_ELEMENTS
        subs    r1, r8, #2
        blt     3f
2:      ldr     r2, [r0], #4
        str     r2, [r6], #4
        subs    r1, r1, #2
        bge     2b
3:      tst     r8, #1                      @ an odd last unit
        ldrhne  r2, [r0]
        strhne  r2, [r6]
        mov     r0, r5
        pop     {r4-r8, pc}
8:      pop     {r4-r8, lr}
9:      mov     r0, #0
        bx      lr
        .size HeapAllocator_newStringCopy, .-HeapAllocator_newStringCopy

@ String.decimal(i) -> Integer.toString(i): the String and its array of exactly the digits'
@ units carved in one step, the digits written by putDecimal; null when the window cannot take
@ both (the caller then allocates the ordinary way). A direct native: no collection, no throw.
        .global String_decimal
        .type String_decimal, %function
String_decimal:
        push    {r4-r8, lr}
        movs    r3, r0
        rsbmi   r3, r3, #0                  @ |i| unsigned (MIN_VALUE too)
        movmi   r2, #2                      @ the sign and the first digit
        movpl   r2, #1
        adr     r1, .Ldecimal_bounds
1:      ldr     ip, [r1], #4
        cmp     r3, ip
        addhs   r2, r2, #1                  @ one digit more for each power of ten reached
        bhs     1b
        CARVE_STRING 8f
        sub     r1, r6, #ARRAY_ELEMENTS
        mov     r2, r8
        bl      StringBuffer_putDecimal     @ r0 is still i
        mov     r0, r5
        pop     {r4-r8, pc}
8:      mov     r0, #0
        pop     {r4-r8, pc}
.Ldecimal_bounds:
        .word   10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000
        .word   0xFFFFFFFF                  @ no |i| reaches it: the search ends
        .ltorg
        .size String_decimal, .-String_decimal

@ checkcast and instanceof (r0 = object, r1 = class): null, and an object of exactly the class,
@ are answered here; any other object goes to the full check in C++ through the glue. r1-r3 are
@ kept. Compiled code calls them only for a class that others may pass: against a final class
@ (String, an array of one) it compares the object's class itself (compiler/translator/type_tests.cpp).
        .global VmRuntime_checkCast
        .type VmRuntime_checkCast, %function
VmRuntime_checkCast:
        cmp     r0, #0
        bxeq    lr
        ldr     r12, [r1, #CLASS_TYPE_RECORD]
        str     r2, [sp, #-4]!
        ldr     r2, [r0]
        cmp     r2, r12
        ldr     r2, [sp], #4
        bxeq    lr
        ldr     r12, =mivo_check_cast_body
        b       mivo_rt_call
        .size VmRuntime_checkCast, .-VmRuntime_checkCast

        .global VmRuntime_instanceOf
        .type VmRuntime_instanceOf, %function
VmRuntime_instanceOf:
        cmp     r0, #0
        bxeq    lr                          @ null: false (r0 is 0)
        ldr     r12, [r1, #CLASS_TYPE_RECORD]
        str     r2, [sp, #-4]!
        ldr     r2, [r0]
        cmp     r2, r12
        ldr     r2, [sp], #4
        moveq   r0, #1
        bxeq    lr
        ldr     r12, =mivo_instance_of_body
        b       mivo_rt_call
        .size VmRuntime_instanceOf, .-VmRuntime_instanceOf
        .ltorg

        RT_ENTRY VmRuntime_storeArrayElement, mivo_store_array_element_body

@ Interface lookup: r0 = receiver, ip = interface class; answers the receiver's InterfaceTable in
@ ip (its slots start at +8, like a type record's) with r0-r3 untouched (they are the interface
@ call's arguments). Every interface call comes here, so the chain walk is done right here, with
@ two registers borrowed on the caller's stack (the receiver is already known non-null). Only a
@ miss, which throws, takes the run-time call: ip is parked in a static for the body, which
@ writes its answer into the scratch word of the saved context, from where the glue restores ip.
        .global VmRuntime_lookupInterface
        .type VmRuntime_lookupInterface, %function
VmRuntime_lookupInterface:
        stmdb   sp!, {r0, r1}
        ldr     r0, [r0]                @ the type record
        ldr     r0, [r0, #4]            @ its first InterfaceTable, or 0
1:      cmp     r0, #0
        beq     2f
        ldr     r1, [r0]
        cmp     r1, r12
        ldrne   r0, [r0, #4]            @ the next table
        bne     1b
        mov     r12, r0
        ldmia   sp!, {r0, r1}
        bx      lr
2:      ldr     r0, =mivo_lookup_interface_class
        str     r12, [r0]
        ldmia   sp!, {r0, r1}
        ldr     r12, =mivo_lookup_interface_body
        b       mivo_rt_call
        .size VmRuntime_lookupInterface, .-VmRuntime_lookupInterface

@ callAddress(code, argument): calls compiled code with r0 = argument, keeping the compiled
@ convention. A tail call: the callee returns straight to the compiled caller, whose call site
@ (and code-map entry) is the one the callee's frame records.
        .global VmRuntime_callAddress
        .type VmRuntime_callAddress, %function
VmRuntime_callAddress:
        mov     r12, r0
        mov     r0, r1
        bx      r12
        .size VmRuntime_callAddress, .-VmRuntime_callAddress

@ Direct natives (rows of kind direct in runtime/natives.def and classlib/natives.def): leaf
@ routines that compiled code calls through the link table with its own convention, without the
@ native transition: they neither allocate nor switch threads. A null class throws from the
@ compiled caller's call site (a branch, not a call: lr still holds its return address).

@ Object.getClass(): the Class at word 0 of the receiver's type record (the caller checked the
@ receiver for null).
        .global Object_getClass
        .type Object_getClass, %function
Object_getClass:
        ldr     r0, [r0]
        ldr     r0, [r0]
        bx      lr
        .size Object_getClass, .-Object_getClass

@ VmRuntime.classFlags, classComponent and classInstanceSize: one word of the class object.
        .macro CLASS_WORD name, offset
        .global \name
        .type \name, %function
\name:
        cmp     r0, #0
        beq     VmRuntime_throwNullPointer
        ldr     r0, [r0, #\offset]
        bx      lr
        .size \name, .-\name
        .endm

        CLASS_WORD VmRuntime_classFlags, CLASS_FLAGS
        CLASS_WORD VmRuntime_classComponent, CLASS_SUPER_CLASS
        CLASS_WORD VmRuntime_classInstanceSize, CLASS_INSTANCE_SIZE

@ RawMemory: an address is base + offset (a null base is address 0, the offset then absolute).
        .global RawMemory_loadChar
        .type RawMemory_loadChar, %function
RawMemory_loadChar:
        ldrh    r0, [r0, r1]
        bx      lr
        .size RawMemory_loadChar, .-RawMemory_loadChar

        .global RawMemory_loadInt
        .type RawMemory_loadInt, %function
RawMemory_loadInt:
        ldr     r0, [r0, r1]
        bx      lr
        .size RawMemory_loadInt, .-RawMemory_loadInt

@ StringBuffer.putDecimal(i, buf, end): i's decimal text into buf's units so that it ends before
@ end, one umull for each digit (a Java loop would divide and check the array at every digit).
@ append(int) and Integer.toString make room (decimalLength(i) <= end <= buf.length); a null buf
@ throws NullPointerException and a text that would not fit ArrayIndexOutOfBoundsException,
@ never a write outside the elements.
        .global StringBuffer_putDecimal
        .type StringBuffer_putDecimal, %function
StringBuffer_putDecimal:
        cmp     r1, #0
        beq     VmRuntime_throwNullPointer
        ldr     r3, [r1, #ARRAY_LENGTH]               @ the length
        cmp     r2, r3                      @ unsigned: a negative end is huge
        bhi     VmRuntime_throwArrayIndex
        push    {r4, r5}
        add     ip, r1, #ARRAY_ELEMENTS                 @ element 0
        add     r1, ip, r2, lsl #1          @ past the last unit
        movs    r3, r0
        rsbmi   r3, r3, #0                  @ |i| unsigned (MIN_VALUE too)
        ldr     r2, =0xCCCCCCCD             @ 2^35 / 10, rounded up: exact for every u
1:      cmp     r1, ip
        bls     9f
        umull   r4, r5, r3, r2
        mov     r5, r5, lsr #3              @ q = u / 10
        sub     r4, r3, r5, lsl #3
        sub     r4, r4, r5, lsl #1          @ u - 10 q
        add     r4, r4, #48                 @ '0'
        strh    r4, [r1, #-2]!
        movs    r3, r5
        bne     1b
        cmp     r0, #0
        bge     2f
        cmp     r1, ip
        bls     9f
        mov     r4, #45                     @ '-'
        strh    r4, [r1, #-2]
2:      pop     {r4, r5}
        bx      lr
9:      pop     {r4, r5}
        b       VmRuntime_throwArrayIndex
        .ltorg
        .size StringBuffer_putDecimal, .-StringBuffer_putDecimal

@ copy and copyBackward (src, srcOffset, dst, dstOffset; n in the caller's outgoing word at
@ sp + 0): memmove is right for every overlap, in either direction; n <= 0 copies nothing.
@ The bytes copied must lie inside the elements of each array base, whatever the caller checked:
@ a Java range test that overflowed must not become a write over the next object's header. A
@ null source is an absolute address (an image String's units) and is not checked; a null
@ destination throws NullPointerException, a range outside an array (or a base that is not an
@ array) ArrayIndexOutOfBoundsException.
        .macro ELEMENTS_CHECK base, offset
        ldr     r4, [\base]                    @ type record
        ldr     r4, [r4, #-4]                  @ element descriptor of an array class
        tst     r4, #0x80000000
        beq     9f
        and     r4, r4, #3
        ldr     lr, [\base, #ARRAY_LENGTH]               @ length
        mov     lr, lr, lsl r4                 @ bytes (no wrap: a length is below 2^28)
        add     lr, lr, #ARRAY_ELEMENTS                    @ end of the elements
        cmp     \offset, #ARRAY_ELEMENTS                   @ unsigned: a negative offset is huge
        blo     9f
        cmp     \offset, lr
        bhi     9f
        sub     lr, lr, \offset
        cmp     r12, lr
        bhi     9f
        .endm

        .global RawMemory_copy
        .type RawMemory_copy, %function
RawMemory_copy:
        ldr     r12, [sp]
        cmp     r12, #0
        bxle    lr
        cmp     r2, #0
        beq     VmRuntime_throwNullPointer
        push    {r4, lr}
        ELEMENTS_CHECK r2, r3
        cmp     r0, #0
        beq     1f
        ELEMENTS_CHECK r0, r1
1:      mov     r4, sp
        bic     sp, sp, #7
        add     r1, r0, r1
        add     r0, r2, r3
        mov     r2, r12
        bl      memmove
        mov     sp, r4
        pop     {r4, pc}
9:      pop     {r4, lr}
        b       VmRuntime_throwArrayIndex
        .size RawMemory_copy, .-RawMemory_copy

@ mivo_call_compiled(code, a0, a1) -> r0:r1, from C++ inside an entry stub (mivo_enter_vm): the
@ limit register takes the current limit and the frame pointer 0, so frame walks end here.
        .global mivo_call_compiled
        .type mivo_call_compiled, %function
mivo_call_compiled:
        stmdb   sp!, {r4-r11, lr}
        mov     r12, r0
        mov     r0, r1
        mov     r1, r2
        ldr     r10, =mivo_limit_register
        ldr     r10, [r10]
        mov     r11, #0
        blx     r12
        ldmia   sp!, {r4-r11, pc}
        .size mivo_call_compiled, .-mivo_call_compiled

@ The body of every started thread (mivo_thread_body): r0 = the VmThread; calls run() of its
@ Thread through the Runnable interface table, so that a subclass's run is the one that runs.
@ A tail call: run() returns straight into the thread entry.
        .global mivo_run_thread
        .type mivo_run_thread, %function
mivo_run_thread:
        ldr     r0, [r0, #48]
        ldr     r12, [r0]
        ldr     r12, [r12, #4]
        ldr     r1, =mivo_runnable_class
        ldr     r1, [r1]
1:      cmp     r12, #0
        beq     2f
        ldr     r2, [r12]
        cmp     r2, r1
        ldrne   r12, [r12, #4]
        bne     1b
        ldr     r12, [r12, #8]
        bx      r12
2:      bx      lr
        .size mivo_run_thread, .-mivo_run_thread

        .data
        .align 2
        .global mivo_lookup_interface_class
mivo_lookup_interface_class:
        .word 0
        .global mivo_runnable_class
mivo_runnable_class:
        .word 0
@ The type records of String and char[], for CARVE_STRING (set at the VM's start).
        .global mivo_string_types
mivo_string_types:
        .word 0, 0

        .section .note.GNU-stack,"",%progbits
