package com.mivo.midp.midlet;

/**
 * The MIDlet class's way to the application manager, which sits above the user-interface
 * library: the manager installs its MIDletManager when its classes initialise (with the run-time
 * image, before any MIDlet is made), and the MIDlet package hands over its caller of the
 * protected life-cycle operations when MIDlet initialises. Both are set once.
 */
public final class MIDletAccess {
    private static MIDletManager manager;
    private static MIDletLifecycle lifecycle;

    private MIDletAccess() {
    }

    /** Installs the application manager; a second installation is refused. */
    public static synchronized void install(MIDletManager m) {
        if (manager != null || m == null) {
            throw new IllegalStateException();
        }
        manager = m;
    }

    /** The application manager; IllegalStateException in a system without one. */
    public static MIDletManager manager() {
        MIDletManager m = manager;
        if (m == null) {
            throw new IllegalStateException("no application manager");
        }
        return m;
    }

    /** The MIDlet package's caller (MIDlet's initialiser); the first one stays. */
    public static synchronized void setLifecycle(MIDletLifecycle calls) {
        if (lifecycle == null) {
            lifecycle = calls;
        }
    }

    /** The caller of startApp, pauseApp and destroyApp, or null before MIDlet initialised. */
    public static MIDletLifecycle lifecycle() {
        return lifecycle;
    }
}
