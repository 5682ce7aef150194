package com.mivo.vm;

/** Maps code addresses back to methods. */
public final class MethodTable {
    private MethodTable() {
    }

    /** "ClassName.methodName" of the method whose code holds pc, or null. */
    public static native String qualifiedName(int pc);
}
