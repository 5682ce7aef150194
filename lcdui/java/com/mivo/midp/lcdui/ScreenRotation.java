package com.mivo.midp.lcdui;

/**
 * The screen's orientation as the application manager sees it: one of four states (0, 1, 2, 3 for
 * 0, 90, 180 and 270 degrees), taken from the host when the class initialises, changed by the
 * manager when the host reports a rotation and applied to the screen through the display classes
 * (which re-read the screen's size).
 */
public final class ScreenRotation {
    /** The prefix of a rotation request given to MIDlet.platformRequest. */
    public static final String REQUEST_PREFIX = "ScreenRotate:";

    private static int state = hostState();

    private ScreenRotation() {
    }

    /**
     * The state of a rotation request: "ScreenRotate:" then 0, 90, 180 or 270 (white space
     * around the number allowed); -1 for null, another prefix or another angle.
     */
    public static int parse(String request) {
        if (request == null || !request.startsWith(REQUEST_PREFIX)) {
            return -1;
        }
        String degrees = request.substring(request.indexOf(':') + 1).trim();
        if (degrees.equals("0")) {
            return 0;
        }
        if (degrees.equals("90")) {
            return 1;
        }
        if (degrees.equals("180")) {
            return 2;
        }
        if (degrees.equals("270")) {
            return 3;
        }
        return -1;
    }

    public static int getState() {
        return state;
    }

    /** Makes s the current state without applying it; s outside 0..3 is refused. */
    public static void setState(int s) {
        if (s < 0 || s > 3) {
            throw new RuntimeException("Illegal rotation state!!");
        }
        state = s;
    }

    /** Turns the screen to the current state; the display classes re-read its size. */
    public static void apply() {
        DisplayAccess.get().rotateScreen(state);
    }

    /** Posts the host's rotation event for state s (0..3); false for any other state. */
    public static boolean post(int s) {
        return postOrientationEvent(s) != 0;
    }

    /** The host display's orientation as a state 0..3 (the last known for an odd angle). */
    private static native int hostState();

    /** The host posts the rotation event of state s: 1, or 0 (nothing posted) outside 0..3. */
    private static native int postOrientationEvent(int s);
}
