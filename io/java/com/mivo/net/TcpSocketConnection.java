package com.mivo.net;

import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;

import javax.microedition.io.ConnectionNotFoundException;
import javax.microedition.io.SocketConnection;

import com.mivo.vm.AsyncNative;
import com.mivo.vm.NativeCleanup;

/**
 * The "socket" scheme: a TCP client socket with one input and one output stream. The socket
 * closes once the connection and every stream it handed out are closed, or when the collector
 * finds the connection lost (the socket layer's release routine reads the handle field).
 */
public class TcpSocketConnection extends NetworkConnectionBase implements SocketConnection, NativeCleanup {
    static final int NO_STREAM = 0;
    static final int STREAM_OPEN = 1;
    static final int STREAM_CLOSED = 2;

    /** Input buffer of the streams ("com.sun.cldc.io.j2me.socket.buffersize"; 0 unbuffered). */
    static final int BUFFER_SIZE = bufferSizeProperty();

    int handle = -1;      // the native socket; -1 once closed (the first int field: NativeCleanup)
    boolean open;
    int inputState;
    int outputState;
    private int connecting = -1;   // the native socket while its connect is under way
    private boolean abandoned;     // given up by abandon: no connect, or none to completion
    /** Refuse an address of this machine or its link (HttpClientConnection.refuseLocalPeers). */
    boolean localRefused;
    /** The address connected to, once open. */
    int peerAddress;

    private static int bufferSizeProperty() {
        String s = System.getProperty("com.sun.cldc.io.j2me.socket.buffersize");
        if (s == null) {
            return 0;
        }
        try {
            int n = Integer.parseInt(s);
            return n > 0 ? n : 0;
        } catch (NumberFormatException e) {
            return 0;
        }
    }

    public void open(String name, int mode, boolean timeouts) throws IOException {
        throw new RuntimeException("Should not be called");
    }

    public javax.microedition.io.Connection openConnection(String name, int mode, boolean timeouts) throws IOException {
        if (!name.startsWith("//")) {
            throw new IllegalArgumentException("Protocol must start with \"//\" " + name);
        }
        String text = name.substring(2);
        int colon = text.indexOf(':');
        if (colon < 0) {
            throw new IllegalArgumentException("No ':' in protocol name " + text);
        }
        String host = colon == 0 ? null : text.substring(0, colon);
        if (host != null && host.charAt(0) == '/') {
            throw new IllegalArgumentException("Extra '/' in name " + host);
        }
        String portText = text.substring(colon + 1);
        int port = 0;
        if (portText.length() > 0) {
            try {
                port = Integer.parseInt(portText);
            } catch (NumberFormatException e) {
                port = -1;
            }
            if (port < 0 || port > 65535) {
                throw new IllegalArgumentException("Bad port number " + portText);
            }
        }
        startNetwork();
        int address = dottedQuad(host);
        if (address == 0 && !isDottedQuad(host)) {
            address = lookup(host);
            if (address == -1) {
                throw new ConnectionNotFoundException(host);
            }
        }
        // Checked on the address resolved, the one connected to: a name that answers another
        // address at each look-up gains nothing.
        if (localRefused && isLocalAddress(address)) {
            throw new ConnectionNotFoundException("an address of this machine refused: " + host);
        }
        connect(address, port);
        peerAddress = address;
        open = true;
        return this;
    }

    /** The host's IPv4 address, or -1; other threads run while the resolver works. */
    static int lookup(String host) {
        int address = -1;
        while (AsyncNative.step()) {
            address = NativeSocket.lookup(host);
        }
        return address;
    }

    private void connect(int address, int port) throws IOException {
        int socket = NativeSocket.open();
        NetResult.raiseForResult(socket);
        ConnectionManager.connect();
        boolean given;
        synchronized (this) {
            given = abandoned;
        }
        int r = 0;
        boolean shut = false;
        while (!given && AsyncNative.step()) {
            r = NativeSocket.connect(socket, address, port);
            // Known to abandon only once the connect is issued: a shutdown before it would be
            // forgotten by the connect. One abandoned meanwhile is shut here instead.
            synchronized (this) {
                connecting = socket;
                if (abandoned && !shut) {
                    shut = true;
                    NativeSocket.shutdown(socket, 3);
                }
            }
        }
        synchronized (this) {
            connecting = -1;
            given = abandoned;
            if (r >= 0 && !given) {
                handle = socket;
            }
        }
        if (r < 0 || given) {
            // Only this thread closes the socket: another's close could hand its number to a
            // new socket while the connect still asks about it.
            NativeSocket.close(socket);
            ConnectionManager.release();
            if (given) {
                throw new IOException("Connection closed");
            }
            NetResult.raiseForResult(r);
        }
        NativeSocket.watch(this, socket);
    }

    /**
     * Gives the connection up from another thread, before or during its open: a connect under
     * way ends at once with an IOException instead of waiting out the system's connect time-out
     * (minutes, for an address that never answers), one not yet begun is never made, and a
     * connected socket is shut down both ways, so that reads and writes waiting on it end. The
     * socket is closed by its owner (the failed connect, or close).
     */
    public synchronized void abandon() {
        abandoned = true;
        int socket = handle != -1 ? handle : connecting;
        if (socket != -1) {
            // A connect under way fails at its shutdown (the kernel drops it); its wait ends too.
            NativeSocket.shutdown(socket, 3);
        }
    }

    /**
     * An IPv4 address of this machine or its link: loopback (127/8), "this host" (0/8, which
     * connects to this machine) and link-local (169.254/16), where local services listen that
     * no remote server should reach through the device.
     */
    static boolean isLocalAddress(int address) {
        int first = address >>> 24;
        return first == 127 || first == 0 || (address >>> 16) == 0xA9FE;
    }

    /** A host of four dotted numbers, each of the first three at most 255, at most 15 characters. */
    static boolean isDottedQuad(String host) {
        if (host == null || host.length() > 15) {
            return false;
        }
        int dots = 0;
        int start = 0;
        for (int i = 0; i <= host.length(); i++) {
            if (i == host.length() || host.charAt(i) == '.') {
                if (i < host.length()) {
                    dots++;
                }
                String part = host.substring(start, i);
                if (part.length() == 0 || !isNumber(part) || (dots <= 3 && i < host.length() && Integer.parseInt(part) > 255)) {
                    return false;
                }
                start = i + 1;
            }
        }
        return dots == 3;
    }

    private static boolean isNumber(String s) {
        if (s.length() > 10) {
            return false;
        }
        for (int i = 0; i < s.length(); i++) {
            if (s.charAt(i) < '0' || s.charAt(i) > '9') {
                return false;
            }
        }
        return true;
    }

    /** The address of a dotted quad (the last number masked to 8 bits), 0 for anything else. */
    static int dottedQuad(String host) {
        if (!isDottedQuad(host)) {
            return 0;
        }
        int address = 0;
        int start = 0;
        for (int part = 0; part < 4; part++) {
            int end = part < 3 ? host.indexOf('.', start) : host.length();
            int n = (int) Long.parseLong(host.substring(start, end));
            address = part == 0 ? n << 24 : address | ((n & 0xFF) << (8 * (3 - part)));
            start = end + 1;
        }
        return address;
    }

    void ensureOpen() throws IOException {
        if (!open) {
            throw new IOException("Connection closed");
        }
    }

    public synchronized InputStream openInputStream() throws IOException {
        ensureOpen();
        if (inputState != NO_STREAM) {
            throw new IOException();
        }
        InputStream in = BUFFER_SIZE > 0 ? new SocketInputStream(this, BUFFER_SIZE) : new SocketStreamInput(this);
        inputState = STREAM_OPEN;
        return in;
    }

    public synchronized OutputStream openOutputStream() throws IOException {
        ensureOpen();
        if (outputState != NO_STREAM) {
            throw new IOException();
        }
        outputState = STREAM_OPEN;
        return new SocketOutputStream(this);
    }

    public void setSocketOption(byte option, int value) throws IllegalArgumentException, IOException {
        ensureOpen();
        if (value < 0) {
            throw new IllegalArgumentException();
        }
        NetResult.raiseForResult(NativeSocket.setOption(handle, option, value));
    }

    public int getSocketOption(byte option) throws IllegalArgumentException, IOException {
        ensureOpen();
        return NetResult.raiseForResult(NativeSocket.getOption(handle, option));
    }

    public String getLocalAddress() throws IOException {
        ensureOpen();
        return dotted(NativeSocket.address(handle, true));
    }

    public String getAddress() throws IOException {
        ensureOpen();
        return dotted(NativeSocket.address(handle, false));
    }

    public int getLocalPort() throws IOException {
        ensureOpen();
        return NetResult.raiseForResult(NativeSocket.port(handle, true));
    }

    public int getPort() throws IOException {
        ensureOpen();
        return NetResult.raiseForResult(NativeSocket.port(handle, false));
    }

    private static String dotted(int address) throws IOException {
        if (address == -1) {
            throw new IOException();
        }
        return ((address >>> 24) & 0xFF) + "." + ((address >>> 16) & 0xFF) + "." + ((address >>> 8) & 0xFF) + "."
            + (address & 0xFF);
    }

    public synchronized void close() throws IOException {
        if (open) {
            open = false;
            finalClose();
        }
    }

    /** Closes the socket once the connection and every stream handed out are closed. */
    synchronized void finalClose() throws IOException {
        if (open || inputState == STREAM_OPEN || outputState == STREAM_OPEN || handle == -1) {
            return;
        }
        int socket = handle;
        handle = -1;
        ConnectionManager.release();
        NetResult.raiseForResult(NativeSocket.close(socket));
    }

    /** Closes the socket now, whatever the streams; the data-connection reference goes back. */
    public synchronized void cleanup() {
        if (handle != -1) {
            int socket = handle;
            handle = -1;
            ConnectionManager.release();
            NativeSocket.close(socket);
        }
    }

    /** Shuts one side down (1 receive, 2 send); wakes the calls waiting on that side. */
    void shutdown(int how) throws IOException {
        if (handle != -1) {
            NetResult.raiseForResult(NativeSocket.shutdown(handle, how));
        }
    }
}
