package com.mivo.ams;

import com.mivo.midp.lcdui.ScreenRotation;
import com.mivo.midp.midlet.MIDletAccess;
import com.mivo.midp.midlet.MIDletManager;
import com.mivo.midp.midlet.MIDletTask;
import com.mivo.security.PermissionCheck;
import javax.microedition.io.ConnectionNotFoundException;
import javax.microedition.lcdui.AlertType;
import javax.microedition.midlet.MIDlet;

/**
 * What MIDlets and the suite's code ask of the application manager: a new MIDlet's binding to its
 * context, Display and task; the scheduled suite's attributes, storage and permissions; platform
 * requests (an address to install, a screen rotation, or one handed to the host); alerts and
 * installations through the task manager. Installed as the MIDlet package's manager when the
 * class initialises (with the run-time image, before any MIDlet is made).
 *
 * The installation a platform request waits for is the scheduler's (Scheduler.requestInstall):
 * the task manager's answer ends it and then notifies the asker's monitor, under which the asker
 * reads it.
 */
public final class MIDletServices implements MIDletManager {
    static {
        MIDletAccess.install(new MIDletServices());
    }


    private MIDletServices() {
    }

    // ---------------------------------------------------------------- the MIDlet class

    /**
     * The application manager's own MIDlets and every error dialogue get a context of their own;
     * a suite's MIDlet created on a suite thread shares its creator's.
     */
    public MIDletTask bind(MIDlet midlet) {
        MIDletMap map = MIDletMap.current();
        if (map == null || map == MIDletMap.amsMap() || midlet instanceof Dialogue) {
            map = new MIDletMap(true);
            MIDletMap.setCurrent(map);
        }
        if (map.midlet == null) {
            map.midlet = midlet;
        }
        Object display = DisplayPort.get().displayOf(midlet);
        // The context's Display is the one made for it just before this MIDlet: bound now, not
        // at the MIDlet's first Display.getDisplay, by which time another Display (the task
        // manager's, shown while a start was refused) may have become the current one.
        if (map.getDisplay() == null) {
            map.setDisplay(display);
        }
        return new MIDletProxy(midlet, display);
    }

    public String getAppProperty(String key) {
        MIDletSuite suite = Scheduler.getCurrentSuite();
        return suite == null ? null : suite.getProperty(key);
    }

    /**
     * 1 allowed, -1 the user would be asked, 0 denied. The manager's own suite is allowed
     * everything; outside a schedule everything is denied.
     */
    public int checkPermission(String permission) {
        return Scheduler.getCurrentSuite() == null ? 0 : PermissionCheck.probe(permission);
    }

    /** True when the MIDlet must exit before the request is served. */
    public boolean platformRequest(String url) throws ConnectionNotFoundException {
        if (Scheduler.isVmStopping() || url == null) {
            throw new ConnectionNotFoundException();
        }
        if (url.length() == 0) {
            return false;
        }
        int rotation = ScreenRotation.parse(url);
        if (rotation >= 0) {
            return ScreenRotation.post(rotation);
        }
        schemeOf(url);
        // A suite's address is installed here, also over http(s): the host's hand-off would
        // give it to the browser first.
        String lower = url.toLowerCase();
        boolean suite = lower.endsWith(".jar") || lower.endsWith(".jad");
        if (!suite && AmsEnvironment.request(10, 0, url) == 9) {
            return false;
        }
        if (suite) {
            Object answered = new Object();
            synchronized (answered) {
                requestInstall(url, null, answered, 1, null, null);
                // The task manager answers at once when it asks nothing (then the notification
                // came before this wait); its answer clears the pending address either way.
                try {
                    while (Scheduler.installStillPending()) {
                        answered.wait();
                    }
                } catch (InterruptedException e) {
                    // answered as refused
                }
            }
            return Scheduler.installAccepted();
        }
        throw new ConnectionNotFoundException();
    }

    /** The scheme of an address: the text before a ':' that precedes any '/', '?' or '#'. */
    static String schemeOf(String url) {
        for (int i = 0; i < url.length(); i++) {
            char c = url.charAt(i);
            if (c == ':') {
                if (i == 0) {
                    break;
                }
                return url.substring(0, i);
            }
            if (c == '/' || c == '?' || c == '#') {
                break;
            }
        }
        throw new IllegalArgumentException();
    }

    // ---------------------------------------------------------------- installations

    /** Starts an installation through the task manager. */
    public static void requestInstall(String jad, String jar, Object notify, int flag, String user, String password) {
        Scheduler.requestInstall(jad != null ? jad : jar, notify, flag, user, password);
    }

    public static void requestInstall(String jad, String jar) {
        requestInstall(jad, jar, null, 1, null, null);
    }

    public static void requestInstall(String jad, String jar, String user, String password) {
        requestInstall(jad, jar, null, 1, user, password);
    }

    // ---------------------------------------------------------------- the scheduled suite

    /**
     * The scheduled suite's storage prefix (base directory and storage name); null when no
     * suite is scheduled. Record stores are named with it.
     */
    public static String getSuiteStorageName() {
        MIDletSuite suite = Scheduler.getCurrentSuite();
        return suite == null ? null : suite.storagePrefix;
    }

    /** The storage name of a suite by vendor and name: the scheduled one first. */
    public static String findSuiteByNameAndVendor(String vendor, String name) {
        MIDletSuite suite = Scheduler.getCurrentSuite();
        if (suite != null && eq(vendor, suite.getProperty("MIDlet-Vendor"))
                && eq(name, suite.getProperty("MIDlet-Name"))) {
            return suite.storageName;
        }
        SelectorNode node = SelectorStream.findByNameAndVendor(vendor, name);
        return node == null ? null : node.storageName;
    }

    private static boolean eq(String a, String b) {
        return a == null ? b == null : a.equals(b);
    }

    public static boolean isSignedSuite() {
        MIDletSuite suite = Scheduler.getCurrentSuite();
        return suite != null && suite.isSigned();
    }

    public static boolean isTrustedSuite() {
        MIDletSuite suite = Scheduler.getCurrentSuite();
        return suite != null && suite.isSigned();
    }

    /** An alert of the manager's own (no time-out) through the task manager. */
    public static void showAlert(String text, AlertType type) {
        Scheduler.showManagerAlert(text, type);
    }
}
