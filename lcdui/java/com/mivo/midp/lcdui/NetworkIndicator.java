package com.mivo.midp.lcdui;

/**
 * The network-activity indicator: what the host reports (event 1501) goes to the hook of the
 * Display in the foreground, which installs itself there and removes itself when it goes to the
 * background. Without a hook a report is dropped.
 */
public final class NetworkIndicator {
    /** Hears the host's reports while its Display is in the foreground. */
    public interface Hook {
        void networkActivity(int state, int detail);
    }

    private static Hook target;

    private NetworkIndicator() {
    }

    public static synchronized void setTarget(Hook hook) {
        target = hook;
    }

    /** Removes the hook if it is the one installed (a Display going to the background). */
    public static synchronized void clearTarget(Hook hook) {
        if (target == hook) {
            target = null;
        }
    }

    public static void forward(int state, int detail) {
        Hook h;
        synchronized (NetworkIndicator.class) {
            h = target;
        }
        if (h != null) {
            h.networkActivity(state, detail);
        }
    }
}
