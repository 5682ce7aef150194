package com.mivo.ams;

/**
 * What the command of this process came to, for the user at the terminal: one line saying what
 * was done (standard output), or the reason it failed (standard error), and the exit status a
 * failure ends the process with. Apart from the console, where the programs' own lines go.
 */
final class CommandOutcome {
    private static boolean failed;

    private CommandOutcome() {
    }

    /** The command did what it was asked: one line saying what. */
    static void done(String text) {
        tell(text, false);
    }

    /** The command failed: its reason (naming the file or address it concerns). */
    static void failed(String reason) {
        markFailed();
        tell(reason, true);
    }

    /** The command failed, its reason said elsewhere (or with no memory left to say it). */
    static synchronized void markFailed() {
        failed = true;
    }

    /** A failure the manager's screen shows and the session goes on from: said, not failing it. */
    static void reported(String reason) {
        tell(reason, true);
    }

    static synchronized boolean hasFailed() {
        return failed;
    }

    /**
     * The manager's screen cannot be seen by anybody (no window, no script, no duration ends
     * the run): a command whose purpose an alert ends fails at once instead of waiting for it.
     */
    static native boolean unattended();

    /**
     * No window shows the screens (an input script or a duration may still drive them): an
     * error dialogue there would wait for a key that only a script could press.
     */
    static native boolean headless();

    private static native void tell(String text, boolean failure);
}
