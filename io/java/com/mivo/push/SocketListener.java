package com.mivo.push;

import com.mivo.net.ListeningSocket;

/**
 * The listener thread of one server-socket push entry: accepts connections on the entry's
 * listening socket and keeps the first one the entry's filter lets through as the entry's input.
 *
 * Lifetime: PushStore starts one when a socket entry begins listening (the file read at the
 * first use of the store, or the commit that accepts the entry). While the entry's input waits
 * (until it is handed back) the thread waits on the store's monitor; it holds that monitor only
 * between accepts, never while blocked in accept. An update that hands the socket to a new
 * entry leaves the thread running for the new entry (it follows the successor). It ends when
 * its entry is deleted (the store closes the socket, which ends a blocked accept) or when accept
 * fails (the socket is closed and the entry is closed again), and at the latest with the VM
 * life; the listening socket and a kept connection outlive the life for the next one.
 */
final class SocketListener extends Thread {
    private final PushStore store;
    private final PushEntry entry;

    SocketListener(PushStore store, PushEntry entry) {
        this.store = store;
        this.entry = entry;
    }

    public void run() {
        PushEntry e = entry;
        while (true) {
            int listening;
            synchronized (store) {
                e = e.current();
                while (e.state == PushEntry.STATE_INPUT_WAITING) {
                    waitQuietly();
                    e = e.current();
                }
                if (e.kind == PushEntry.KIND_DELETED || e.listening < 0) {
                    return;
                }
                listening = e.listening;
            }
            int s = ListeningSocket.accept(listening);
            synchronized (store) {
                e = e.current();
                if (s < 0) {
                    if (e.listening == listening) {
                        ListeningSocket.close(listening);
                        e.listening = -1;
                        e.state = PushEntry.STATE_CLOSED;
                    }
                    return;
                }
                String peer = ListeningSocket.peerAddress(s);
                if (e.kind == PushEntry.KIND_DELETED || peer == null || !PushEntry.addressMatches(e.fields[1], peer)) {
                    ListeningSocket.close(s);
                    continue;
                }
                e.accepted = s;
                e.state = PushEntry.STATE_INPUT_WAITING;
                store.notifyAll();
            }
        }
    }

    private void waitQuietly() {
        try {
            store.wait();
        } catch (InterruptedException x) {
            // Look again.
        }
    }
}
