package com.mivo.midp.lcdui;

/**
 * What the application manager may do with displays beyond the MIDP API: create one, switch the
 * foreground, start its event loop. The lcdui package installs the one implementation when the
 * Display class initialises; get() initialises it first.
 */
public abstract class DisplayAccess {
    private static DisplayAccess instance;
    private static ForegroundRequests foregroundRequests;

    protected DisplayAccess() {
    }

    /** Installs the implementation; a second installation is refused. */
    public static synchronized void install(DisplayAccess access) {
        if (instance != null) {
            throw new IllegalStateException();
        }
        instance = access;
    }

    public static DisplayAccess get() {
        if (instance == null) {
            try {
                Class.forName("javax.microedition.lcdui.Display");
            } catch (ClassNotFoundException e) {
                throw new Error("no javax.microedition.lcdui.Display");
            }
        }
        return instance;
    }

    /** Installs who hears the Displays' foreground requests; null: nobody (they are dropped). */
    public static void setForegroundRequests(ForegroundRequests requests) {
        foregroundRequests = requests;
    }

    /** A Display asks for the foreground (true) or gives it up (false). */
    public static void requestForeground(Object display, boolean wantsForeground) {
        ForegroundRequests r = foregroundRequests;
        if (r != null) {
            r.foregroundRequested(display, wantsForeground);
        }
    }

    /** A new Display with its own native peer bridge; it becomes the shared Display. */
    public abstract Object createDisplay(String owner, int flags);

    /** Puts from (when not null) in the background, then to (when not null) in the foreground. */
    public abstract void switchForeground(Object from, Object to);

    /** Starts the display's event-loop thread (true), or disposes of the display (false). */
    public abstract void spawn(Object display, boolean start);

    /** The Display of the calling context (the shared one), or null before the first. */
    public abstract Object currentDisplay();

    /** The foreground display refreshes the whole screen (the host's wake timer fired). */
    public abstract void flushForeground();

    /**
     * Turns the screen to a rotation state 0..3 (ScreenRotation) and re-reads its size; a state
     * outside 0..3 throws RuntimeException.
     */
    public abstract void rotateScreen(int state);

    /** The display lays its current screen out again for the screen's new size. */
    public abstract void requestScreenRotation(Object display);

    /**
     * Shows a question on the display and holds it in front: until release, the MIDlet's own
     * setCurrent calls only choose the screen that follows it. Again with the question's next
     * screen (its choices), the hold goes on.
     */
    public abstract void hold(Object display, Object question);

    /** Ends the hold: the screen the MIDlet chose meanwhile is shown, else the one before the question. */
    public abstract void release(Object display);
}
