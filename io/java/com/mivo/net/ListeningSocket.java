package com.mivo.net;

import java.io.IOException;

import com.mivo.vm.AsyncNative;

/**
 * A listening TCP socket of the push registry: waits for inbound connections on a port. The
 * handles are the socket layer's; an accepted connection is handed out as a handle too. Both
 * outlive the VM life that made them, until they are closed.
 */
public final class ListeningSocket {
    private ListeningSocket() {
    }

    /**
     * A socket listening on the port (1..65535); IOException when the port cannot be had. The
     * socket outlives the VM life: a later life asking for the same port gets it back.
     */
    public static int listen(int port) throws IOException {
        int s = NativeSocket.listenPort(port);
        if (s < 0) {
            throw new IOException("cannot listen on port " + port);
        }
        return s;
    }

    /** The connection accepted last on the listening socket and not closed yet (in this or an earlier VM life), or -1. */
    public static int keptConnection(int listening) {
        return NativeSocket.keptConnection(listening);
    }

    /** Marks that the MIDlet was started for the kept connection (true) or not. */
    public static void markLaunched(int listening, boolean launched) {
        NativeSocket.markLaunched(listening, launched);
    }

    public static boolean wasLaunched(int listening) {
        return NativeSocket.wasLaunched(listening) == 1;
    }

    /** Waits for the next connection: its handle, or -1 when the listening socket failed or was closed. */
    public static int accept(int listening) {
        int r = -1;
        while (AsyncNative.step()) {
            r = NativeSocket.accept(listening);
        }
        return r < 0 ? -1 : r;
    }

    /** The peer's IPv4 address of an accepted connection as "a.b.c.d", or null. */
    public static String peerAddress(int socket) {
        if (NativeSocket.port(socket, false) < 0) {
            return null;
        }
        int a = NativeSocket.address(socket, false);
        return ((a >>> 24) & 0xFF) + "." + ((a >>> 16) & 0xFF) + "." + ((a >>> 8) & 0xFF) + "." + (a & 0xFF);
    }

    /** Closes a listening or accepted socket, waking a thread that waits in accept. */
    public static void close(int socket) {
        if (socket >= 0) {
            NativeSocket.close(socket);
        }
    }
}
