package com.mivo.vm;

/** The run-time core's thread record; the class library calls only the services below. */
public final class VmThread {
    private VmThread() {
    }

    /** Tests and clears the current thread's interrupted flag. */
    public static native boolean interrupted();
}
