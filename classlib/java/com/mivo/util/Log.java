package com.mivo.util;

/**
 * The library's diagnostics: what a developer wants to see when something went wrong inside the
 * system (a listener that threw, a file that could not be read, a failure the user also sees in an
 * alert). Off by default, so the console shows the MIDlet's own output and the system's own texts
 * alone; the host's log switch (MIVO_LOG=1, see host/console.h) puts them on the console, beside
 * the simulated device's log. The switch is read once, when this class initialises.
 */
public final class Log {
    private static final boolean ON = switchedOn();
    /** Threads' escaping exceptions go to the log (a MIDlet suite runs), not to System.err. */
    private static boolean threadsLogged;

    private Log() {
    }

    /** Whether diagnostics reach the console (to skip building a costly text). */
    public static boolean on() {
        return ON;
    }

    /** One line of diagnostics. */
    public static void line(String text) {
        if (ON) {
            System.out.println(text);
        }
    }

    /** A failure's stack trace. */
    public static void trace(Throwable t) {
        if (ON) {
            t.printStackTrace();
        }
    }

    /**
     * An exception application code let escape where the system called it (a MIDlet's callback,
     * a thread's run): the code goes on, so its failure is told here alone, alike for every kind.
     * The heading is a constant, not built: the exception may be an OutOfMemoryError of a full heap.
     */
    public static void uncaught(String heading, Throwable t) {
        line(heading);
        trace(t);
    }

    /** While on, an exception that escapes a thread's run is told through uncaught. */
    public static void setThreadsLogged(boolean on) {
        threadsLogged = on;
    }

    public static boolean threadsLogged() {
        return threadsLogged;
    }

    private static native boolean switchedOn();
}
