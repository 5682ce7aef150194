package com.mivo.ams;

import javax.microedition.io.HttpConnection;

/**
 * The read timeout of one download's connection: a server that accepts and then stays silent
 * (no response head, or fewer than MIN_BYTES of its body) for SECONDS ends the download; one that
 * trickles a byte now and then is as stalled as a silent one. When the time runs out
 * the transfer is closed, as a cancellation would close it, so the blocked read fails and the
 * download turns that into its reason. A thread of its own waits on this object and ends as soon
 * as the download does (cancel). A status report's post is watched the same way (watch): its
 * server gets as long to answer as a download's.
 */
final class ReadTimeout implements Runnable {
    /** Silence that ends a download, in seconds. */
    static final int SECONDS = 30;
    /** Body bytes that end a silence (34 bytes a second, far below the slowest network). */
    static final int MIN_BYTES = 1024;

    private final Installer installer;  // null: a transfer of its own (watch)
    private final HttpConnection connection;
    private final Object stream;
    private long deadline;
    private boolean over;
    private boolean expired;
    private int bytesSinceDeadline;

    private ReadTimeout(Installer installer, HttpConnection connection, Object stream) {
        this.installer = installer;
        this.connection = connection;
        this.stream = stream;
        this.deadline = System.currentTimeMillis() + SECONDS * 1000L;
    }

    /** Starts watching the installer's current connection. */
    static ReadTimeout start(Installer installer) {
        return started(new ReadTimeout(installer, installer.connection, null));
    }

    /** Starts watching a connection and its stream (or null), both closed when the time runs out. */
    static ReadTimeout watch(HttpConnection connection, Object stream) {
        return started(new ReadTimeout(null, connection, stream));
    }

    private static ReadTimeout started(ReadTimeout t) {
        new Thread(t).start();
        return t;
    }

    /** Bytes arrived: once MIN_BYTES have, the silence starts again. */
    synchronized void progressed(int bytes) {
        bytesSinceDeadline += bytes;
        if (bytesSinceDeadline >= MIN_BYTES) {
            bytesSinceDeadline = 0;
            deadline = System.currentTimeMillis() + SECONDS * 1000L;
        }
    }

    /** The download is over; the watching thread ends. */
    synchronized void cancel() {
        over = true;
        notifyAll();
    }

    /** True once the silence closed the transfer. */
    synchronized boolean expired() {
        return expired;
    }

    public void run() {
        synchronized (this) {
            while (!over) {
                long left = deadline - System.currentTimeMillis();
                if (left <= 0) {
                    expired = true;
                    over = true;
                    break;
                }
                try {
                    wait(left);
                } catch (InterruptedException e) {
                    return;
                }
            }
            if (!expired) {
                return;
            }
        }
        if (installer == null) {
            InstallDownload.closeQuietly(stream, connection);
        } else if (installer.connection == connection) {
            // Only this download's transfer: a later one (a retry) has a watch of its own.
            InstallDownload.closeTransfer(installer);
        }
    }
}
