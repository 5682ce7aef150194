@ The loops of String's compares, hashes, searches and decimal parse over its UTF-16 units
@ (RawMemory's sameUnits, hashUnits and indexOfUnit, String.decimalValue; direct natives): a
@ Java loop over a String's units checks the array for null and bounds at every unit, since its
@ bound is the String's count, not the array's length; here the loop is a load and a compare a
@ unit. A unit's address is base + offset
@ as for RawMemory.loadChar (a null base is address 0, the offset then absolute: an image
@ literal's units). The caller passes ranges inside a String's own units; like loadChar, these
@ only read and check nothing. Leaves with compiled code's convention: r0-r3 and ip are scratch,
@ the fifth argument is the caller's outgoing word at sp + 0.

        .syntax unified
        .arm
        .text

#include "records/asm_offsets.h"

@ sameUnits(a, aOffset, b, bOffset, n): 1 when the n units at a + aOffset equal the n at
@ b + bOffset, else 0; n <= 0 answers 1. Two units a word when both runs lie alike against a
@ word boundary (a String and its copy do: both start at element 0); armv5 has no unaligned ldr.
        .global RawMemory_sameUnits
        .type RawMemory_sameUnits, %function
RawMemory_sameUnits:
        ldr     ip, [sp]                    @ n
        add     r0, r0, r1
        add     r2, r2, r3
        cmp     ip, #0
        ble     8f
        cmp     r0, r2                      @ the same units: a String against itself or a copy
        beq     8f
        eor     r1, r0, r2
        tst     r1, #2
        bne     5f                          @ unlike alignment: a unit at a time
        tst     r0, #2
        beq     2f
        ldrh    r1, [r0], #2                @ one unit up to the word boundary
        ldrh    r3, [r2], #2
        cmp     r1, r3
        bne     9f
        subs    ip, ip, #1
        beq     8f
2:      subs    ip, ip, #2
        blt     4f
3:      ldr     r1, [r0], #4
        ldr     r3, [r2], #4
        cmp     r1, r3
        bne     9f
        subs    ip, ip, #2
        bge     3b
4:      cmn     ip, #1                      @ -1: one unit left, -2: none
        bne     8f
        ldrh    r1, [r0]
        ldrh    r3, [r2]
        cmp     r1, r3
        bne     9f
8:      mov     r0, #1
        bx      lr
5:      ldrh    r1, [r0], #2
        ldrh    r3, [r2], #2
        cmp     r1, r3
        bne     9f
        subs    ip, ip, #1
        bne     5b
        mov     r0, #1
        bx      lr
9:      mov     r0, #0
        bx      lr
        .size RawMemory_sameUnits, .-RawMemory_sameUnits

@ hashUnits(base, offset, n): the sum of unit[i] x 31^(n-1-i) over the n units, modulo 2^32
@ (String.hashCode); 0 when n <= 0. Two units a step.
        .global RawMemory_hashUnits
        .type RawMemory_hashUnits, %function
RawMemory_hashUnits:
        add     r1, r0, r1
        mov     r0, #0
        subs    r2, r2, #2
        blt     2f
1:      ldrh    r3, [r1], #2
        ldrh    ip, [r1], #2
        rsb     r0, r0, r0, lsl #5          @ 31 h
        add     r0, r0, r3
        rsb     r0, r0, r0, lsl #5
        add     r0, r0, ip
        subs    r2, r2, #2
        bge     1b
2:      cmn     r2, #1                      @ -1: one unit left; less: none
        bxne    lr
        ldrh    r3, [r1]
        rsb     r0, r0, r0, lsl #5
        add     r0, r0, r3
        bx      lr
        .size RawMemory_hashUnits, .-RawMemory_hashUnits

@ indexOfUnit(base, offset, n, ch): the index of the first of the n units that equals ch, or -1
@ (n <= 0, or no unit does: a ch outside 0 to 0xFFFF never matches).
        .global RawMemory_indexOfUnit
        .type RawMemory_indexOfUnit, %function
RawMemory_indexOfUnit:
        add     r1, r0, r1
        mov     r0, r1                      @ the first unit, for the index
        cmp     r2, #0
        ble     9f
        add     r2, r1, r2, lsl #1          @ past the last unit
1:      ldrh    ip, [r1], #2
        cmp     ip, r3
        beq     2f
        cmp     r1, r2
        blo     1b
9:      mvn     r0, #0
        bx      lr
2:      sub     r0, r1, r0
        mov     r0, r0, lsr #1
        sub     r0, r0, #1
        bx      lr
        .size RawMemory_indexOfUnit, .-RawMemory_indexOfUnit

@ String.decimalValue(s) -> long: Integer.parseInt(s)'s value (the long equal to it), or 2^32 (no
@ int) when s is null or empty, is a lone '-', holds a unit that is no digit '0' to '9' after an
@ optional leading '-', or its value lies outside the int range. The value is accumulated
@ negatively, so that MIN_VALUE fits; ten times a value is two shifted adds, a step past
@ MIN_VALUE sets the overflow flag, and the bound is -MAX_VALUE without the sign.
        .global String_decimalValue
        .type String_decimalValue, %function
String_decimalValue:
        cmp     r0, #0
        beq     9f
        push    {r4}
        ldr     r3, [r0, #STRING_COUNT]
        ldr     ip, [r0, #STRING_OFFSET]
        ldr     r0, [r0, #STRING_VALUE]
        cmp     r3, #0
        ble     8f
        add     r0, r0, ip                  @ unit 0 (a null value: the offset is its address)
        add     ip, r0, r3, lsl #1          @ past the last unit
        ldrh    r3, [r0]
        cmp     r3, #45                     @ '-'
        ldrne   r2, =-2147483647            @ the bound: -MAX_VALUE, or MIN_VALUE after a '-'
        moveq   r2, #0x80000000
        addeq   r0, r0, #2
        cmpeq   r0, ip                      @ a lone '-'
        beq     8f
        mov     r1, #0                      @ the value so far
        ldr     r4, =-214748364             @ MIN_VALUE / 10: below it, ten times overflows
1:      ldrh    r3, [r0], #2
        sub     r3, r3, #48                 @ '0'
        cmp     r3, #9                      @ unsigned: below '0' is huge
        bhi     8f
        cmp     r1, r4
        blt     8f
        add     r1, r1, r1, lsl #2
        mov     r1, r1, lsl #1              @ ten times
        subs    r1, r1, r3
        bvs     8f
        cmp     r1, r2
        blt     8f
        cmp     r0, ip
        blo     1b
        cmp     r2, #0x80000000             @ no '-': the value is the negated sum
        rsbne   r1, r1, #0
        mov     r0, r1
        mov     r1, r1, asr #31             @ the high word: the sign
        pop     {r4}
        bx      lr
8:      pop     {r4}
9:      mov     r0, #0
        mov     r1, #1
        bx      lr
        .ltorg
        .size String_decimalValue, .-String_decimalValue

        .section .note.GNU-stack,"",%progbits
