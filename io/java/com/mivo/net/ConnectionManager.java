package com.mivo.net;

/**
 * The data connection the sockets stand on, counted by reference: every open socket holds one.
 * The platform's network is always up, so taking a reference never waits and never fails; the
 * HTTP proxy comes from configuration (the "com.sun.midp.io.http.proxy" properties). The sockets
 * of lost connections that the collector closed give their references back here.
 */
public final class ConnectionManager {
    private static int references;

    private ConnectionManager() {
    }

    /** Takes a reference on the data connection. */
    public static synchronized void connect() {
        references++;
    }

    /** Drops a reference; the last one releases the data connection. */
    public static synchronized void release() {
        takeCollected();
        references = references <= 1 ? 0 : references - 1;
    }

    /** The references held now. */
    public static synchronized int references() {
        takeCollected();
        return references;
    }

    private static void takeCollected() {
        int n = NativeSocket.takeCollectedReferences();
        references = references <= n ? 0 : references - n;
    }
}
