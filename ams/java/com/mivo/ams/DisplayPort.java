package com.mivo.ams;

import javax.microedition.midlet.MIDlet;

/**
 * What the application manager asks of the user-interface library's Displays: one Display per
 * MIDlet context, moving the foreground between them, starting and ending a Display's event
 * loop, the rotation, and the manager's own screens (task list, questions, alerts, splash).
 *
 * The manager names a Display only as an Object, so it runs the same with or without a user
 * interface: the port installed by default has no Displays (every Display is null, every screen
 * is reported on the console or not shown), which is what a headless schedule of MIDlets that
 * draw nothing needs. The user-interface library's port replaces it (install).
 */
public class DisplayPort {
    private static DisplayPort port = new DisplayPort();

    public static DisplayPort get() {
        return port;
    }

    public static void install(DisplayPort p) {
        port = p;
    }

    /** The Display of a MIDlet (Display.getDisplay); null without a user interface. */
    public Object displayOf(MIDlet m) {
        return null;
    }

    /** A Display for an owner name (the task manager's, a dialogue's, a suite's). */
    public Object createDisplay(String owner) {
        return null;
    }

    /** Moves the foreground from one Display to another (either may be null). */
    public void switchForeground(Object from, Object to) {
    }

    /** Starts (true) or ends (false) a Display's event loop. */
    public void spawn(Object display, boolean start) {
    }

    /** Passes a rotation state 0..3 to a Display's peer. */
    public void requestScreenRotation(Object display, int state) {
    }

    /**
     * Shows an error alert that the user dismisses with its command, which ends the dialogue;
     * false when it cannot be shown (no user interface: the dialogue then ends at once).
     */
    public boolean showErrorAlert(Dialogue dialogue, String title, String text) {
        return false;
    }

    /**
     * Shows the splash of a code (TaskManager.showSplash) on the task manager's Display: its end
     * is told to the task manager, or, with a waiter, to the waiter. Answers the splash, null when
     * none can be shown.
     */
    public Object showSplash(TaskManager manager, int code, Object waiter) {
        return null;
    }

    /** The splash ended (timer, user, or dismissSplash). */
    public boolean isSplashDismissed(Object splash) {
        return true;
    }

    /** Ends a splash now, as its own time-out would; nothing when it has ended. */
    public void dismissSplash(Object splash) {
    }
}
