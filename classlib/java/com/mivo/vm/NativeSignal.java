package com.mivo.vm;

/**
 * The run-time core's single-waiter signal event, for Java threads that wait for native input:
 * the host signals it from the VM thread between slices (words or upcalls arrived), and one Java
 * thread waits on it. A signal given while nobody waits makes the next wait return at once.
 */
public final class NativeSignal {
    private NativeSignal() {
    }

    /** A new pinned event (its address is handed to the host). */
    public static native Object create();

    /**
     * Waits until the event is signalled or timeoutMicros passed (0: without limit); true when
     * signalled. A second thread waiting on the same event at the same time gets java.lang.Error.
     */
    public static native boolean await(Object event, long timeoutMicros);

    /** Signals the event; its waiter wakes at the scheduler's next tick. */
    public static native void signal(Object event);
}
