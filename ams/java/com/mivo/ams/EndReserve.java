package com.mivo.ams;

/**
 * Heap kept back for the one allocation a MIDlet's end cannot do without: the worker thread
 * (its objects and its stack) that calls destroyApp. A MIDlet that keeps the heap full (it
 * allocates until OutOfMemoryError, keeps what it got and tries again) would otherwise leave no
 * room for it, and its end would wait for good. The reserve is let go only when that allocation
 * has failed, right before it is tried again, and taken back by the scheduler once there is room.
 */
final class EndReserve {
    /** A worker's stack (22000 bytes) and its Thread objects, with room to spare. */
    private static final int BYTES = 32 * 1024;

    private static byte[] reserve = new byte[BYTES];

    private EndReserve() {
    }

    /** Lets the reserve go for the next allocation; false when it is gone already. */
    static synchronized boolean release() {
        if (reserve == null) {
            return false;
        }
        reserve = null;
        return true;
    }

    /** Takes the reserve back when it was let go and the heap has the room again. */
    static synchronized void retake() {
        if (reserve != null) {
            return;
        }
        try {
            reserve = new byte[BYTES];
        } catch (OutOfMemoryError e) {
            // Taken at a later pass.
        }
    }
}
