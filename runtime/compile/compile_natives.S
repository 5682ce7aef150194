@ compileNative and loadNative of com.mivo.compiler.CompileDriver: the body runs on the native
@ stack between VmRuntime_enterNativeStack and VmRuntime_leaveNativeStack; the finish step,
@ which may throw, runs after the switch back, so a throw never leaves the pair unbalanced.
        .syntax unified
        .arm
        .text

@ int compileNative(String jarPath, int mode, String imagePath, String extraName, byte[] extraBytes):
@ r0-r3 and the fifth argument at [sp].
        .global Java_com_mivo_compiler_CompileDriver_compileNative__Ljava_lang_String_2ILjava_lang_String_2Ljava_lang_String_2_3B
        .type Java_com_mivo_compiler_CompileDriver_compileNative__Ljava_lang_String_2ILjava_lang_String_2Ljava_lang_String_2_3B, %function
Java_com_mivo_compiler_CompileDriver_compileNative__Ljava_lang_String_2ILjava_lang_String_2Ljava_lang_String_2_3B:
        push    {r4, lr}
        ldr     r4, [sp, #8]
        bl      VmRuntime_enterNativeStack
        sub     sp, sp, #8
        str     r4, [sp]
        bl      mivo_compile_native_body
        add     sp, sp, #8
        bl      VmRuntime_leaveNativeStack
        bl      mivo_compile_native_finish
        pop     {r4, pc}
        .size Java_com_mivo_compiler_CompileDriver_compileNative__Ljava_lang_String_2ILjava_lang_String_2Ljava_lang_String_2_3B, .-Java_com_mivo_compiler_CompileDriver_compileNative__Ljava_lang_String_2ILjava_lang_String_2Ljava_lang_String_2_3B

@ int loadNative(String imagePath)
        .global Java_com_mivo_compiler_CompileDriver_loadNative__Ljava_lang_String_2
        .type Java_com_mivo_compiler_CompileDriver_loadNative__Ljava_lang_String_2, %function
Java_com_mivo_compiler_CompileDriver_loadNative__Ljava_lang_String_2:
        push    {r4, lr}
        bl      VmRuntime_enterNativeStack
        bl      mivo_load_native_body
        bl      VmRuntime_leaveNativeStack
        bl      mivo_compile_native_finish
        pop     {r4, pc}
        .size Java_com_mivo_compiler_CompileDriver_loadNative__Ljava_lang_String_2, .-Java_com_mivo_compiler_CompileDriver_loadNative__Ljava_lang_String_2

        .section .note.GNU-stack,"",%progbits
