package com.mivo.ams;

import com.mivo.midp.lcdui.DisplayListener;

/**
 * The application manager's environment: platform notifications and requests (one native of
 * the host), the splash choices, and the singleton other parts use as a monitor barrier. The
 * singleton listens to both lists of DisplayListeners: a failure of application code waits at
 * the barrier and is dropped.
 */
public class AmsEnvironment implements DisplayListener {
    private static AmsEnvironment instance;

    protected AmsEnvironment() {
    }

    public static synchronized AmsEnvironment getInstance() {
        if (instance == null) {
            instance = new AmsEnvironment();
        }
        return instance;
    }

    /** Waits until no other thread holds the singleton's monitor; the argument is dropped. */
    public synchronized void syncBarrier(Object ignored) {
    }

    public void displayEvent(Object o) {
        syncBarrier(o);
    }

    /** A platform notification (code, value); the answer is not needed. */
    public static void notifyPlatform(int code, int value, Object arg) {
        request(code, value, arg);
    }

    /**
     * A platform notification or request. Only code 10 acts: a String beginning with "tel:",
     * "http:" or "https:" is handed to the host's main window (dial, browser) and the answer is
     * 9; everything else answers 0.
     */
    public static int request(int code, int value, Object arg) {
        if (code == 10 && arg instanceof String) {
            return platformRequest((String) arg);
        }
        return 0;
    }

    private static native int platformRequest(String url);

    /**
     * A splash exists for every code while no test runner is in use; a MIDlet run in the
     * developer mode (-midlet) shows none, so its screen is the first one.
     */
    static boolean hasSplash(int code) {
        return Main.getCommandState().tckRunner == null && !Main.isDeveloperRun();
    }

    /** The image of a splash code (the icon loader's), or null. */
    static javax.microedition.lcdui.Image splashImage(int code) {
        return IconLoader.getImage(splashImageName(code));
    }

    /** The icon name of a splash code. */
    static String splashImageName(int code) {
        switch (code) {
        case 1:
        case 8:
            return "_logo_8.png";
        case 2:
        case 16:
            return "_end_ams_8.png";
        case 4:
            return "_start_8.png";
        default:
            return "_ack_8.png";
        }
    }

    /** Display options of the splash canvas; B: the user may end the splash with the pointer. */
    static boolean splashFlagA(int code) {
        return code == 1 || code == 8;
    }

    static boolean splashFlagB(int code) {
        return code != 8;
    }
}
