@ Compiled-code entries of the arithmetic routines (entries.h gives their word layout).
@
@ Compiled code keeps sp only word-aligned and passes longs and doubles as unaligned word pairs;
@ the C++ adapters (entries.cpp) take 32-bit words only, so a shim just saves lr, aligns sp to 8
@ for AAPCS and calls. r4 holds the caller's sp across the call; r4-r11 survive as AAPCS keeps
@ them. Operations of one or two instructions are written out here instead.

        .syntax unified
        .arm
        .text

@ Shim that calls the C++ adapter \impl with sp aligned to 8.
.macro ALIGNED_CALL name, impl
        .global \name
        .type \name, %function
        .balign 4
\name:
        push    {r4, lr}
        mov     r4, sp
        bic     sp, sp, #7
        bl      \impl
        mov     sp, r4
        pop     {r4, pc}
        .size \name, . - \name
.endm

@ Division entry: a zero divisor (\test sets Z) branches to the fault path with the caller's
@ registers untouched; otherwise the shim as above.
.macro DIVISION name, impl, test:vararg
        .global \name
        .type \name, %function
        .balign 4
\name:
        \test
        beq     mivo_arith_raise_divide_by_zero
        push    {r4, lr}
        mov     r4, sp
        bic     sp, sp, #7
        bl      \impl
        mov     sp, r4
        pop     {r4, pc}
        .size \name, . - \name
.endm

@ Run only after HS, and then leaves LO when the exponent fields of the doubles whose high words
@ are \high_a and \high_b lie 32 to 34 apart (33 among them). d = (high_a << 1) - (high_b << 1)
@ is the exponents' difference times 2^21 plus less than 2^21 either way from the fractions, so
@ |d| (one less for a negative d) minus 32 x 2^21 is below 2 x 2^21, unsigned, for every pair
@ 33 apart. Pairs 32 or 34 apart may go the slow way too, as may pairs more than about 1000
@ apart (d wraps); the slow way is exact for every pair. After LO nothing runs and LO stays.
.macro EXPONENTS_ABOUT_33_APART_IF_HS high_a, high_b
        movhs   r12, \high_a, lsl #1
        subhs   r12, r12, \high_b, lsl #1
        eorhs   r12, r12, r12, asr #31
        subhs   r12, r12, #0x04000000
        cmphs   r12, #0x00400000
.endm

@ Float and double add, subtract, multiply and divide of two finite operands: the toolchain's
@ soft-float routine. On finite operands IEEE 754 round-to-nearest fixes every bit of the
@ result (signed zeros and subnormals included), so it is Java's result; only the NaN bits are
@ open, and a NaN arises from finite operands only as 0 / 0. So infinities and NaNs among the
@ operands, and (\zero_test setting Z) a zero divisor, take our own routine \impl, which fixes
@ the NaN bits (soft_float.h). The exponent field is all ones exactly when the word shifted
@ left by one is above ~\unit (\unit: the lowest unit of that field there).
@ The toolchain's routines are register-only assembly (no stack alignment needed, r4-r11 kept),
@ so the fast path is a tail branch with compiled code's sp as it is. The tests before it are
@ conditional instructions, not branches: the fast path is one block of the emulator's.
@ \gate "apart33": the toolchain's double add and subtract round wrongly when the exponents are
@ exactly 33 apart (the reference vectors show it: a power of two minus a number 33 binary
@ orders smaller comes out one unit too large), so those pairs take our routine too; every
@ other pair of finite operands is exact there.
.macro FINITE_CALL name, fast, impl, unit, high_a, high_b, gate, zero_test:vararg
        .global \name
        .type \name, %function
        .balign 4
\name:
        mvn     r12, #\unit
        cmp     r12, \high_a, lsl #1     @ HS: the first operand is finite
        cmphs   r12, \high_b, lsl #1     @ HS: both are
.ifc \gate,apart33
        EXPONENTS_ABOUT_33_APART_IF_HS \high_a, \high_b
.endif
.ifnb \zero_test
        blo     1f
        \zero_test
        bne     \fast
.else
        bhs     \fast
.endif
1:      push    {r4, lr}
        mov     r4, sp
        bic     sp, sp, #7
        bl      \impl
        mov     sp, r4
        pop     {r4, pc}
        .size \name, . - \name
.endm

.macro FINITE_FLOAT name, fast, impl, zero_test:vararg
        FINITE_CALL \name, \fast, \impl, 0x01000000, r0, r1, all, \zero_test
.endm

.macro FINITE_DOUBLE name, fast, impl, zero_test:vararg
        FINITE_CALL \name, \fast, \impl, 0x00200000, r1, r3, all, \zero_test
.endm

.macro FINITE_DOUBLE_ADD name, fast, impl
        FINITE_CALL \name, \fast, \impl, 0x00200000, r1, r3, apart33
.endm

@ Not a call: lr still holds the return address into compiled code, and fp and sp are the
@ caller's, so the fault entry sees the division's call site as its own caller (fault.h).
        .global mivo_arith_raise_divide_by_zero
        .type mivo_arith_raise_divide_by_zero, %function
        .balign 4
mivo_arith_raise_divide_by_zero:
        mov     r0, #1                  @ kFaultArithmetic
        sub     r1, lr, #4              @ the call site
        mov     r2, r11                 @ the caller's frame pointer
        ldr     r12, =mivo_arith_fault_entry
        ldr     r12, [r12]
        bx      r12
        .ltorg
        .size mivo_arith_raise_divide_by_zero, . - mivo_arith_raise_divide_by_zero

@ The fault entry in place until one is installed: the run-time's ArithmeticException entry when
@ the executable has the exception core, else the end of the process with a message (aligning
@ sp itself, since it is entered with compiled code's sp).
        .weak VmRuntime_throwArithmetic
        .global mivo_arith_default_fault_entry
        .type mivo_arith_default_fault_entry, %function
        .balign 4
mivo_arith_default_fault_entry:
        ldr     r12, =VmRuntime_throwArithmetic
        cmp     r12, #0
        bxne    r12
        bic     sp, sp, #7
        b       mivo_arith_unwired_fault
        .ltorg
        .size mivo_arith_default_fault_entry, . - mivo_arith_default_fault_entry

        DIVISION IntMath_div, mivo_arith_idiv, cmp r1, #0
        DIVISION IntMath_rem, mivo_arith_irem, cmp r1, #0
        DIVISION LongMath_div, mivo_arith_ldiv, orrs r12, r2, r3
        DIVISION LongMath_rem, mivo_arith_lrem, orrs r12, r2, r3

        ALIGNED_CALL IntMath_udiv, mivo_arith_udiv
        ALIGNED_CALL IntMath_udiv64by32, mivo_arith_udiv64by32
        ALIGNED_CALL IntMath_mulWide, mivo_arith_mulwide
        ALIGNED_CALL IntMath_bitLength, mivo_arith_bitlength
        ALIGNED_CALL IntMath_divideSignificands, mivo_arith_dividesig
        ALIGNED_CALL IntMath_mulHighSignificands, mivo_arith_mulhighsig
        ALIGNED_CALL IntMath_sqrtSignificand, mivo_arith_sqrtsig

        ALIGNED_CALL LongMath_mul, mivo_arith_lmul
        ALIGNED_CALL LongMath_cmp, mivo_arith_lcmp
        ALIGNED_CALL LongMath_shl, mivo_arith_lshl
        ALIGNED_CALL LongMath_shr, mivo_arith_lshr
        ALIGNED_CALL LongMath_ushr, mivo_arith_lushr

@ With the toolchain's routines on one page (soft_float_page.ld).
        .section .text.mivo_soft_float, "ax", %progbits
        FINITE_FLOAT SoftFloat_fadd, __aeabi_fadd, mivo_arith_fadd
        FINITE_FLOAT SoftFloat_fsub, __aeabi_fsub, mivo_arith_fsub
        FINITE_FLOAT SoftFloat_fmul, __aeabi_fmul, mivo_arith_fmul
        FINITE_FLOAT SoftFloat_fdiv, __aeabi_fdiv, mivo_arith_fdiv, movs r12, r1, lsl #1
        FINITE_DOUBLE_ADD SoftFloat_dadd, __aeabi_dadd, mivo_arith_dadd
        FINITE_DOUBLE_ADD SoftFloat_dsub, __aeabi_dsub, mivo_arith_dsub
        FINITE_DOUBLE SoftFloat_dmul, __aeabi_dmul, mivo_arith_dmul
        FINITE_DOUBLE SoftFloat_ddiv, __aeabi_ddiv, mivo_arith_ddiv, orrs r12, r2, r3, lsl #1
        .text
        ALIGNED_CALL SoftFloat_frem, mivo_arith_frem
        ALIGNED_CALL SoftFloat_drem, mivo_arith_drem

        ALIGNED_CALL SoftFloat_i2f, mivo_arith_i2f
        ALIGNED_CALL SoftFloat_l2f, mivo_arith_l2f
        ALIGNED_CALL SoftFloat_i2d, mivo_arith_i2d
        ALIGNED_CALL SoftFloat_l2d, mivo_arith_l2d
        ALIGNED_CALL SoftFloat_f2d, mivo_arith_f2d
        ALIGNED_CALL SoftFloat_d2f, mivo_arith_d2f
        ALIGNED_CALL SoftFloat_f2i, mivo_arith_f2i
        ALIGNED_CALL SoftFloat_f2l, mivo_arith_f2l
        ALIGNED_CALL SoftFloat_d2i, mivo_arith_d2i
        ALIGNED_CALL SoftFloat_d2l, mivo_arith_d2l

@ Leaf operations written out: (lo, hi) in r0:r1, the second operand in r2:r3.
.macro LEAF name
        .global \name
        .type \name, %function
        .balign 4
\name:
.endm

        LEAF LongMath_add
        adds    r0, r0, r2
        adc     r1, r1, r3
        bx      lr
        .size LongMath_add, . - LongMath_add

        LEAF LongMath_sub
        subs    r0, r0, r2
        sbc     r1, r1, r3
        bx      lr
        .size LongMath_sub, . - LongMath_sub

        LEAF LongMath_and
        and     r0, r0, r2
        and     r1, r1, r3
        bx      lr
        .size LongMath_and, . - LongMath_and

        LEAF LongMath_or
        orr     r0, r0, r2
        orr     r1, r1, r3
        bx      lr
        .size LongMath_or, . - LongMath_or

        LEAF LongMath_xor
        eor     r0, r0, r2
        eor     r1, r1, r3
        bx      lr
        .size LongMath_xor, . - LongMath_xor

        LEAF LongMath_neg
        rsbs    r0, r0, #0
        rsc     r1, r1, #0
        bx      lr
        .size LongMath_neg, . - LongMath_neg

@ Negation only inverts the sign bit, also of a NaN.
        LEAF SoftFloat_fneg
        eor     r0, r0, #0x80000000
        bx      lr
        .size SoftFloat_fneg, . - SoftFloat_fneg

        LEAF SoftFloat_dneg
        eor     r1, r1, #0x80000000
        bx      lr
        .size SoftFloat_dneg, . - SoftFloat_dneg

@ Comparisons answer -1, 0 or 1, and \nan when either operand is a NaN (-1 for fcmpl and dcmpl,
@ 1 for fcmpg and dcmpg). Apart from NaNs and the two zeros, which are equal, IEEE order is the
@ order of sign and magnitude: operands of different signs order by sign, operands of one sign
@ by their magnitude as an unsigned integer, reversed for negative ones.
.macro FLOAT_COMPARE name, nan
        LEAF \name
        mov     r12, r0, lsl #1
        cmp     r12, #0xFF000000
        bhi     1f                      @ a NaN: its magnitude is above the infinity's
        mov     r12, r1, lsl #1
        cmp     r12, #0xFF000000
        bhi     1f
        orr     r12, r0, r1
        movs    r12, r12, lsl #1
        beq     2f                      @ both zero, whatever their signs
        teq     r0, r1
        bmi     3f
        cmp     r0, r1
        beq     2f
        movhi   r0, #1
        mvnls   r0, #0
        cmp     r1, #0
        rsblt   r0, r0, #0
        bx      lr
1:      mov     r0, #\nan
        bx      lr
2:      mov     r0, #0
        bx      lr
3:      mov     r0, r0, asr #31         @ different signs: the first operand's sign decides
        orr     r0, r0, #1
        bx      lr
        .size \name, . - \name
.endm

@ A double's exponent field is all ones when its high word shifted left by one carries out with
@ 0x00200000 added; it is a NaN when the fraction (the high word's low 20 bits and the low word)
@ is then not zero.
.macro DOUBLE_COMPARE name, nan
        LEAF \name
        mov     r12, r1, lsl #1
        cmn     r12, #0x00200000
        bcc     4f
        orrs    r12, r0, r1, lsl #12
        bne     1f
4:      mov     r12, r3, lsl #1
        cmn     r12, #0x00200000
        bcc     5f
        orrs    r12, r2, r3, lsl #12
        bne     1f
5:      orr     r12, r0, r2
        orr     r12, r12, r1, lsl #1
        orrs    r12, r12, r3, lsl #1
        beq     2f                      @ both zero, whatever their signs
        teq     r1, r3
        bmi     3f
        cmp     r1, r3
        cmpeq   r0, r2
        beq     2f
        movhi   r0, #1
        mvnls   r0, #0
        cmp     r1, #0
        rsblt   r0, r0, #0
        bx      lr
1:      mov     r0, #\nan
        bx      lr
2:      mov     r0, #0
        bx      lr
3:      mov     r0, r1, asr #31         @ different signs: the first operand's sign decides
        orr     r0, r0, #1
        bx      lr
        .size \name, . - \name
.endm

        FLOAT_COMPARE SoftFloat_fcmpl, -1
        FLOAT_COMPARE SoftFloat_fcmpg, 1
        DOUBLE_COMPARE SoftFloat_dcmpl, -1
        DOUBLE_COMPARE SoftFloat_dcmpg, 1

        .section .note.GNU-stack, "", %progbits
