package com.mivo.security.ssl;

import java.io.EOFException;
import java.io.IOException;
import java.io.InterruptedIOException;

import com.mivo.security.pki.X509Cert;

/**
 * The engine of one SSL/TLS client connection: owns the records, the handshake and the
 * application streams; starts the handshake when a stream is first asked for, renegotiates on
 * HelloRequest, maps failures to exceptions and closes the SSL layer and then the socket.
 *
 * States only grow, except renegotiation (3 -> 4 -> 3). Locks: the transport, then the input
 * stream, then the output stream for the first handshake; the RecordInput, then the RecordOutput
 * for a renegotiation (a read holds the RecordInput when it meets a HelloRequest).
 *
 * An application write holds the RecordOutput while the socket takes its records, which may be
 * until the peer reads. A reader that met a HelloRequest then must not wait for the RecordOutput:
 * it would stop reading, the peer's own writes would fill up and it would stop reading too, and
 * both sides would wait for ever. The same holds once such a write has returned: its records may
 * still fill the socket unsent, and the ClientHello would wait behind them. So writes pass a gate
 * that counts them, and a HelloRequest is ignored (a client may ignore it) while a write is in
 * progress or if one began while the reader waited for the HelloRequest's record; a write that
 * comes while a renegotiation runs waits for its end.
 */
public final class SslTransport {
    public static final int CREATED = 1;
    public static final int HANDSHAKING = 2;
    public static final int OPEN = 3;
    public static final int RENEGOTIATING = 4;
    public static final int SHUTTING_DOWN = 5;
    public static final int SSL_CLOSED = 6;
    public static final int SOCKET_CLOSED = 7;

    public static final int STREAM_NEVER_OPENED = 0;
    public static final int STREAM_OPEN = 1;
    public static final int STREAM_CLOSED = 2;

    volatile int state = CREATED;
    private final boolean autoHandshake = true;
    private final SSLContext context;
    private final SslConnection connection;
    private final ClientHandshake handshake;
    private final RecordOutput recordOut;
    private final RecordInput recordIn;
    private final SslOutputStream output;
    private final SslInputStream input;
    SslSession session;
    X509Cert[] peerCertificates;
    /** Set by the secure open after the handshake, cleared when the connection is closed. */
    public boolean open;
    public int inputState = STREAM_NEVER_OPENED;
    public int outputState = STREAM_NEVER_OPENED;
    private final Object gate = new Object();
    private int writes;             // application writes in progress
    private int writesBegun;        // application writes begun, ever (may wrap: only compared)
    private boolean renegotiating;  // a renegotiation holds the records

    public SslTransport(SslConnection connection) {
        context = connection.getContext();
        if (context == null) {
            throw new NullPointerException("SSLContext may not be null!");
        }
        this.connection = connection;
        recordOut = new RecordOutput(connection.getSocketOutput(), this);
        recordIn = new RecordInput(connection.getSocketInput(), recordOut);
        output = new SslOutputStream(this, recordOut);
        input = new SslInputStream(this, recordIn);
        handshake = new ClientHandshake(this, recordIn, recordOut, context);
    }

    public SSLContext getContext() {
        return context;
    }

    public int getState() {
        return state;
    }

    public synchronized void startHandshake() throws IOException {
        if (state >= OPEN || isClosed()) {
            return;
        }
        synchronized (input) {
            synchronized (output) {
                state = HANDSHAKING;
                try {
                    handshake.run(1);
                    session.valid = true;
                    state = OPEN;
                } catch (Exception e) {
                    handshakeFailed(e);
                }
            }
        }
    }

    /**
     * A renegotiation the server asked for with HelloRequest, met while application data is read;
     * writesBefore: writesBegun() before the reader waited for the HelloRequest's record.
     */
    void renegotiate(int mode, int writesBefore) throws IOException {
        if (state < OPEN) {
            startHandshake();
            return;
        }
        if (isClosed()) {
            return;
        }
        if (sessionVersion() < 0x0300) {
            throw new SslException("Renegotiation not available for SSL 2.0!");
        }
        synchronized (gate) {
            if (writes > 0 || writesBegun != writesBefore) {
                return;  // ignored: see the class comment
            }
            renegotiating = true;
        }
        try {
            synchronized (recordIn) {
                synchronized (recordOut) {
                    state = RENEGOTIATING;
                    try {
                        handshake.run(mode);
                        state = OPEN;
                    } catch (Exception e) {
                        handshakeFailed(e);
                    }
                }
            }
        } finally {
            synchronized (gate) {
                renegotiating = false;
                gate.notifyAll();
            }
        }
    }

    /** Before an application write takes the RecordOutput: waits while a renegotiation runs. */
    void enterWrite() throws IOException {
        synchronized (gate) {
            while (renegotiating) {
                try {
                    gate.wait();
                } catch (InterruptedException e) {
                    throw new InterruptedIOException();
                }
            }
            writes++;
            writesBegun++;
        }
    }

    /** The application writes begun so far (a reader compares it across one record's wait). */
    private int writesBegun() {
        synchronized (gate) {
            return writesBegun;
        }
    }

    /** After an application write let the RecordOutput go. */
    void exitWrite() {
        synchronized (gate) {
            writes--;
        }
    }

    private void handshakeFailed(Exception e) throws IOException {
        boolean peerFatal = e instanceof SslException && ((SslException) e).getAlert() != null
            && ((SslException) e).getAlert().level == SslAlert.FATAL;
        if (!peerFatal && state < SSL_CLOSED) {
            recordOut.sendAlert(SslAlert.FATAL, SslAlert.HANDSHAKE_FAILURE);
        }
        shutdown(false, false);
        if (e instanceof IOException) {
            throw (IOException) e;
        }
        throw new IOException("Fatal SSL handshake error: " + e);
    }

    public synchronized SslOutputStream getOutputStream() throws IOException {
        if (state < OPEN && autoHandshake) {
            startHandshake();
        }
        return output;
    }

    public synchronized SslInputStream getInputStream() throws IOException {
        if (state < OPEN && autoHandshake) {
            startHandshake();
        }
        return input;
    }

    public X509Cert[] peerCertificates() {
        SslSession s = session;
        if (s != null && s.peerCertificates != null) {
            return s.peerCertificates;
        }
        return peerCertificates;
    }

    public int sessionVersion() {
        return session == null ? 0 : session.version;
    }

    public CipherSuite sessionSuite() {
        return session == null ? null : session.suite;
    }

    public SslSession getSession() {
        return session;
    }

    public String address() {
        return connection.address();
    }

    /** True once the SSL layer closed; IOException once the socket is closed too. */
    public boolean isClosed() throws IOException {
        if (state >= SOCKET_CLOSED) {
            throw new IOException("Socket already closed.");
        }
        return state == SSL_CLOSED;
    }

    /** Reads the next application record for the input stream; false at the end of the data. */
    boolean readApplicationData() throws IOException {
        try {
            processRecord();
            return true;
        } catch (EOFException e) {
            if (recordIn.readingHeader && context.eofIsEnd) {
                shutdown(true, false);
                return false;
            }
            shutdown(false, false);
            if (recordIn.readingHeader) {
                // A peer that ends without close_notify may have been cut off: the data may be incomplete.
                throw new EOFException("Connection ended without close_notify");
            }
            throw e;
        } catch (InterruptedIOException e) {
            if (recordIn.readingHeader) {
                throw e;
            }
            shutdown(false, true);
            throw new IOException("Unrecoverable timeout!");
        } catch (IOException e) {
            if (state == SOCKET_CLOSED) {
                return false;
            }
            shutdown(false, true);
            throw e;
        } catch (RuntimeException e) {
            shutdown(false, true);
            throw new IOException("Unexpected SSL error: " + e);
        }
    }

    private void processRecord() throws IOException {
        while (true) {
            recordIn.setLimit(-1);
            int writesBefore = writesBegun();
            int type = recordIn.readRecord();
            switch (type) {
            case RecordOutput.ALERT: {
                SslAlert alert = SslAlert.read(recordIn);
                if (alert.level == SslAlert.WARNING && alert.description == SslAlert.CLOSE_NOTIFY) {
                    shutdown(true, true);
                    return;
                }
                throw new SslException("Peer sent alert: " + alert, alert);
            }
            case RecordOutput.HANDSHAKE: {
                int t = recordIn.readUint8();
                if (t != ClientHandshake.HELLO_REQUEST) {
                    recordOut.sendAlert(SslAlert.FATAL, SslAlert.UNEXPECTED_MESSAGE);
                    throw new SslException("Received unexpected handshake message: " + t);
                }
                recordIn.readUint24();
                renegotiate(3, writesBefore);
                if (recordIn.buffered() > 0) {
                    return;  // application data kept aside during the renegotiation
                }
                break;
            }
            case RecordOutput.APPLICATION_DATA:
                return;
            default:
                recordOut.sendAlert(SslAlert.FATAL, SslAlert.UNEXPECTED_MESSAGE);
                throw new SslException("Received unexpected message: " + RecordInput.contentTypeName(type));
            }
        }
    }

    /** Ends the SSL layer (state 6); keepSession false makes the session unresumable. */
    public void shutdown(boolean keepSession, boolean sendCloseNotify) {
        int old;
        synchronized (this) {
            if (state == SHUTTING_DOWN) {
                return;
            }
            old = state;
            if (old >= SSL_CLOSED) {
                if (!keepSession) {
                    invalidateSessions();
                }
                return;
            }
            state = SHUTTING_DOWN;
        }
        if (!keepSession) {
            invalidateSessions();
        }
        if (old >= HANDSHAKING && old <= RENEGOTIATING) {
            try {
                if (old == OPEN) {
                    recordOut.flush();
                }
                if (sendCloseNotify) {
                    recordOut.sendAlert(SslAlert.WARNING, SslAlert.CLOSE_NOTIFY);
                }
            } catch (Exception e) {
                // the layer closes either way
            }
        }
        state = SSL_CLOSED;
    }

    private void invalidateSessions() {
        if (session != null) {
            session.invalidate();
        }
        if (handshake.session != null) {
            handshake.session.invalidate();
        }
    }

    /**
     * A stream or the connection was closed; the last of the three ends the SSL layer and closes
     * the socket. The socket's streams stay open until then: closing the socket's output with
     * the application's would leave no way to send the close_notify, and the peer would see a
     * truncated connection.
     */
    public void streamClosed() throws IOException {
        if (!open && inputState != STREAM_OPEN && outputState != STREAM_OPEN) {
            closeTransport();
        }
    }

    public void closeTransport() throws IOException {
        synchronized (this) {
            if (state == SOCKET_CLOSED) {
                return;
            }
        }
        shutdown(true, true);
        state = SOCKET_CLOSED;
        connection.closeRaw();
    }
}
