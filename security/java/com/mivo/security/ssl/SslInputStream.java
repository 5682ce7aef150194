package com.mivo.security.ssl;

import java.io.IOException;
import java.io.InputStream;

/** The application's input: the plaintext of application_data records, at most one record per read. */
public final class SslInputStream extends InputStream {
    private final SslTransport transport;
    private final RecordInput source;
    private final byte[] one = new byte[1];

    SslInputStream(SslTransport transport, RecordInput source) {
        this.transport = transport;
        this.source = source;
    }

    public int read() throws IOException {
        return read(one, 0, 1) == 1 ? one[0] & 0xFF : -1;
    }

    public int read(byte[] b) throws IOException {
        return read(b, 0, b.length);
    }

    public int read(byte[] b, int off, int len) throws IOException {
        if (off < 0 || len < 0 || off + len > b.length) {
            throw new IndexOutOfBoundsException();
        }
        synchronized (source) {
            if (transport.isClosed()) {
                return -1;
            }
            if (source.buffered() == 0 && (!transport.readApplicationData() || source.buffered() == 0)) {
                return -1;
            }
            if (len == 0) {
                return 0;
            }
            return source.read(b, off, len);
        }
    }

    public int available() throws IOException {
        synchronized (source) {
            if (transport.isClosed()) {
                return -1;
            }
            if (source.buffered() == 0 && source.socketHasData()) {
                transport.readApplicationData();
            }
            return source.buffered();
        }
    }

    public void mark(int limit) {
        source.mark(limit);
    }

    public void reset() throws IOException {
        if (!transport.isClosed()) {
            source.reset();
        }
    }

    public boolean markSupported() {
        return source.markSupported();
    }

    public void close() throws IOException {
        synchronized (this) {
            if (transport.inputState != SslTransport.STREAM_OPEN) {
                return;
            }
            transport.inputState = SslTransport.STREAM_CLOSED;
        }
        transport.streamClosed();
    }
}
