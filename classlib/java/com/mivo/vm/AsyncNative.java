package com.mivo.vm;

/**
 * The loop around every blocking native:
 *
 * <pre>
 * int r = 0;
 * while (AsyncNative.step()) {
 *     r = someNative(...);
 * }
 * </pre>
 *
 * The first step issues the call. A native that cannot finish at once registers a wait for the
 * calling thread and returns; the next step then suspends this thread (others keep running)
 * until the wait is completed and answers true, so the native runs again. A step after a call
 * that did not ask to wait answers false: the last result stands.
 */
public final class AsyncNative {
    private AsyncNative() {
    }

    public static native boolean step();
}
