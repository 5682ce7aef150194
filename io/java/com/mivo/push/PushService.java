package com.mivo.push;

import com.mivo.util.Log;
import java.io.IOException;

import javax.microedition.io.ConnectionNotFoundException;

import com.mivo.security.PermissionCheck;
import com.mivo.security.SecurityPolicy;

/**
 * The push registry's work: the checks of PushRegistry's operations, the installer's
 * registrations, and the watcher that starts a MIDlet when its connection or alarm fires.
 */
public final class PushService implements Runnable {
    /** The watcher's pause after each start, so that a burst of input starts a suite once. */
    static final long PAUSE_AFTER_LAUNCH = 5000;

    private static PushLauncher launcher;
    private static Thread watcher;

    private PushService() {
    }

    /** Installs the application manager's side; the watcher starts with the first launcher. */
    public static synchronized void setLauncher(PushLauncher l) {
        launcher = l;
        if (l != null && watcher == null) {
            PushStore.get();
            watcher = new Thread(new PushService());
            watcher.start();
        }
    }

    static synchronized PushLauncher launcher() {
        return launcher;
    }

    /**
     * Whether another suite than the running one registered the SMS port for push: its messages
     * are that suite's, and a server connection of the running one would take them. Without the
     * application manager's side no suite runs and no entry is served.
     */
    public static boolean smsPortHeldByAnother(int port) {
        if (launcher() == null) {
            return false;
        }
        String owner = PushStore.get().smsPortOwner(port);
        return owner != null && !owner.equals(suiteIdForMidlet(null));
    }

    /** The running installed suite's id when the class is one of its MIDlets, else null. */
    public static String suiteIdForMidlet(String midlet) {
        PushLauncher l = launcher();
        return l == null ? null : l.suiteIdForMidlet(midlet);
    }

    /** "0000" + n in lower-case hexadecimal, the last four characters. */
    public static String hexId(int n) {
        String s = "0000" + Integer.toHexString(n);
        return s.substring(s.length() - 4);
    }

    // ---------------------------------------------------------------- the API's operations

    public static void registerFromApi(String connection, String midlet, String filter)
        throws ClassNotFoundException, IOException {
        PermissionCheck.checkPermissionForResource(SecurityPolicy.PUSH_REGISTRY, connection == null ? "" : connection);
        String suiteId = midlet == null ? null : suiteIdForMidlet(midlet);
        if (suiteId == null) {
            throw new ClassNotFoundException(midlet);
        }
        registerConnection(connection, filter, midlet, suiteId, PermissionCheck.isSigned() ? 1 : 0, true);
    }

    /**
     * The common road of the API and the installer (fromApi false, committed later with
     * commitSuiteEntries): checks the filter, adds the entry and, from the API, checks the
     * connection's own permission and commits. A failure after the entry was added withdraws it.
     */
    public static void registerConnection(String connection, String filter, String midlet, String suiteId,
                                          int trusted, boolean fromApi) throws IOException {
        validateFilter(connection, filter);
        PushStore store = PushStore.get();
        store.register(connection, filter, midlet, suiteId, hexId(trusted), fromApi);
        if (!fromApi) {
            return;
        }
        try {
            PermissionCheck.checkPermissionForResource(SecurityPolicy.permissionNameForUrl(connection), connection);
            store.commit(suiteId, true, true);
        } catch (RuntimeException e) {
            store.commit(suiteId, false, true);
            throw e;
        }
    }

    /** IllegalArgumentException unless the connection and the filter may be registered together. */
    public static void validateFilter(String connection, String filter) {
        if (connection == null || connection.indexOf(':') < 0 || filter == null || filter.length() == 0) {
            throw new IllegalArgumentException("bad push filter");
        }
        boolean ok;
        if (connection.startsWith("cbs://")) {
            ok = filter.indexOf(',') < 0;
        } else if (connection.startsWith("sms://")) {
            ok = PushEntry.isSenderFilter(filter);
        } else {
            ok = PushEntry.isAddressFilter(filter);
        }
        if (!ok) {
            throw new IllegalArgumentException("bad push filter: " + filter);
        }
    }

    public static long registerAlarm(String midlet, long time) throws ClassNotFoundException, ConnectionNotFoundException {
        PermissionCheck.checkPermission(SecurityPolicy.PUSH_REGISTRY);
        String suiteId = midlet == null ? null : suiteIdForMidlet(midlet);
        if (suiteId == null) {
            throw new ClassNotFoundException(midlet);
        }
        return PushStore.get().registerAlarm(midlet, suiteId, time);
    }

    public static boolean unregisterConnection(String connection) {
        if (connection == null) {
            return false;
        }
        String suiteId = suiteIdForMidlet(null);
        if (suiteId == null) {
            throw new SecurityException();
        }
        return PushStore.get().unregister(connection, suiteId);
    }

    /** The connections of the running suite (only those whose input waits when available). */
    public static String[] listConnections(boolean available) {
        String suiteId = suiteIdForMidlet(null);
        if (suiteId == null) {
            return new String[0];
        }
        return PushStore.get().list(suiteId, available, false, 0);
    }

    /** Field n (1 filter, 2 MIDlet) of the running suite's entry of the connection, or null. */
    public static String getField(String connection, int n) {
        String suiteId = suiteIdForMidlet(null);
        return suiteId == null ? null : PushStore.get().getField(connection, n, suiteId);
    }

    // ---------------------------------------------------------------- the installer

    public static void commitSuiteEntries(String suiteId, boolean accept) {
        PushStore.get().commit(suiteId, accept, false);
    }

    /** The installer replaces the suite (its entries become old ones until the commit) or removes it. */
    public static void markSuiteEntries(String suiteId, boolean reinstall) {
        PushStore.get().markSuiteEntries(suiteId, reinstall);
    }

    /** The suite's MIDlets have ended: the connections kept for them are closed, listening goes on. */
    public static void suiteEnded(String suiteId) {
        PushStore.get().releaseSuite(suiteId);
    }

    /** The suite ids of every entry. */
    public static String[] listSuiteIds() {
        return PushStore.get().list(null, false, true, 3);
    }

    // ---------------------------------------------------------------- the watcher

    /** Waits for entries that fire and hands each to the application manager. */
    public void run() {
        PushStore store = PushStore.get();
        while (true) {
            PushEntry e = store.watch();
            PushLauncher l = launcher();
            boolean started = false;
            try {
                started = l != null && l.launch(e);
            } catch (RuntimeException x) {
                Log.line("push: launching " + e.getMIDlet() + " failed: " + x);
            }
            if (started) {
                store.markLaunched(e);
                try {
                    Thread.sleep(PAUSE_AFTER_LAUNCH);
                } catch (InterruptedException x) {
                    // Go on watching.
                }
            } else {
                store.release(e);
            }
        }
    }
}
