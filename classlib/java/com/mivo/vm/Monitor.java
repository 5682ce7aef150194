package com.mivo.vm;

/**
 * An inflated object lock. Instances are made by the run-time core when it inflates a lock; its
 * C++ side reads and writes these fields at fixed offsets, so their order and types are part of
 * the object layout: flags at 12, waiting at 13, count at 14, owner at 16, waitSet at 20,
 * entryQueue at 24, nextOwned at 28. The thread fields hold VmThread objects.
 */
public final class Monitor {
    byte flags;
    byte waiting;
    short count;
    Object owner;
    Object waitSet;
    Object entryQueue;
    Monitor nextOwned;

    /** For the run-time core and VmThread (the join monitor of a new thread). */
    Monitor() {
    }

    /** Wakes the first thread of the wait set; the caller must own m. */
    public static native void notify(Monitor m);

    /** Wakes every thread of the wait set; the caller must own m. */
    public static native void notifyAll(Monitor m);

    /**
     * Releases m, waits for a notify, the time-out (0 microseconds: none) or an interrupt, and
     * takes m back with its old count. Answers true when it returned at once because the thread
     * was already interrupted.
     */
    public static native boolean wait(Monitor m, long microseconds, boolean interruptible);
}
