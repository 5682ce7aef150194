package com.mivo.vm;

/** The green-thread scheduler; the class library calls only the services below. */
public final class ThreadScheduler {
    private ThreadScheduler() {
    }

    /** The current thread's application context word (null for the system's own threads). */
    public static native Object getThreadContext();

    /** Replaces the current thread's application context word; new threads inherit it. */
    public static native void setThreadContext(Object context);

    /** The number of threads of the thread table that are alive. */
    public static native int countAlive();
}
