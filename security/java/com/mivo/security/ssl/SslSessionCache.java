package com.mivo.security.ssl;

import java.util.Enumeration;
import java.util.Hashtable;
import java.util.Vector;

/**
 * The process-wide sessions for resumption, one per "host:port". A session older than LIFETIME
 * is invalid; expired and invalid entries are purged at most every PURGE_INTERVAL.
 */
public final class SslSessionCache {
    static final long LIFETIME = 1200000L;
    static final long PURGE_INTERVAL = 300000L;

    private static final SslSessionCache instance = new SslSessionCache();

    private final Hashtable sessions = new Hashtable(16);
    private long lastPurge = -1;

    private SslSessionCache() {
    }

    public static SslSessionCache getInstance() {
        return instance;
    }

    public synchronized void put(String address, SslSession session) {
        purge();
        if (address != null) {
            sessions.put(address, session);
        }
    }

    public synchronized SslSession get(String address) {
        purge();
        if (address == null) {
            return null;
        }
        SslSession s = (SslSession) sessions.get(address);
        if (s == null || !s.valid || !isFresh(s, System.currentTimeMillis())) {
            return null;
        }
        return s;
    }

    static boolean isFresh(SslSession s, long now) {
        if (now - s.creationTime > LIFETIME) {
            s.valid = false;
            return false;
        }
        return true;
    }

    private void purge() {
        long now = System.currentTimeMillis();
        if (lastPurge != -1 && now - lastPurge < PURGE_INTERVAL) {
            return;
        }
        lastPurge = now;
        // Keys first: the table is not changed under its own enumeration.
        Vector stale = new Vector();
        Enumeration keys = sessions.keys();
        while (keys.hasMoreElements()) {
            Object key = keys.nextElement();
            SslSession s = (SslSession) sessions.get(key);
            if (!s.valid || !isFresh(s, now)) {
                stale.addElement(key);
            }
        }
        for (int i = 0; i < stale.size(); i++) {
            sessions.remove(stale.elementAt(i));
        }
    }
}
