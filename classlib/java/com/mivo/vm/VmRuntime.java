package com.mivo.vm;

import java.io.PrintStream;

/**
 * Services of the run-time core that the class library calls. Every method is a native bound by
 * name to the run-time core; runtime/natives.def says what each must do.
 */
public final class VmRuntime {
    private VmRuntime() {
    }

    /** The identity hash kept in the object's status word, assigned on first use. */
    public static native int identityHashCode(Object o);

    /** True when the current thread owns the object's lock (thin or inflated). */
    public static native boolean holdsLock(Object o);

    /** The object's monitor; with create, a thin lock is inflated first, otherwise null. */
    public static native Monitor inflateLock(Object o, boolean create);

    /** Hands the exit status to the host and ends the VM life at once. */
    public static native void requestExit(int status);

    /** The object in the property-provider word (null when none is installed). */
    public static native Object deviceState();

    /** Stores a new object in the property-provider word and answers the previous one. */
    public static native Object swapDeviceState(Object state);

    /** The VM static that holds System.out. */
    public static native void setStdout(PrintStream stream);

    /** The VM static that holds System.err. */
    public static native void setStderr(PrintStream stream);

    /** The n-th code address recorded when the throwable was thrown, 0 past the end. */
    public static native int stackTraceEntry(Throwable t, int n);

    /**
     * True when pc is in the run-time image's code: the system's own compiled code, never code a
     * suite brought (compiled on the device into memory or a stored image).
     */
    public static native boolean isImageCode(int pc);

    /** True when c is one of the run-time image's classes (the system's, hidden ones among them). */
    public static boolean isImageClass(Class c) {
        Object[] table = (Object[]) VmStartupParams.classParam();
        for (int i = 0; i < table.length; i++) {
            if (table[i] == c) {
                return true;
            }
        }
        return false;
    }

    /** Flags word of a class object (access flags and the class state bits). */
    public static native int classFlags(Class c);

    /** The component class of an array class (its superclass word). */
    public static native Class classComponent(Class arrayClass);

    /** The instance-size word of a class object; the element size of a primitive class. */
    public static native int classInstanceSize(Class c);

    /**
     * Calls the compiled code at address with arg as its one argument word (a static initialiser
     * with null, a main(String[]) with the argument vector, a constructor with its object). Bound
     * directly to the run-time entry of the same name, without a native transition.
     */
    public static native void callAddress(int address, Object arg);

    /** Initialises c as a first active use does: superclass first, its static initialiser once. */
    public static native void initializeClass(Class c);

    /** Installs the lock table of the run-time image's objects (one slot per image object). */
    public static native void setRomLockTable(Object[] table);

    /** Switches the trace of every thrown exception ("-Xexcept") on or off. */
    public static native void setExceptionTrace(boolean on);
}
