package com.mivo.security.ssl;

import java.io.IOException;
import java.io.OutputStream;

/** The application's output: every write leaves at once as application_data record(s). */
public final class SslOutputStream extends OutputStream {
    private final SslTransport transport;
    private final RecordOutput target;

    SslOutputStream(SslTransport transport, RecordOutput target) {
        this.transport = transport;
        this.target = target;
    }

    public void write(int b) throws IOException {
        transport.enterWrite();
        try {
            synchronized (target) {
                checkOpen();
                target.write(b);
                target.flush();
            }
        } finally {
            transport.exitWrite();
        }
    }

    public void write(byte[] b) throws IOException {
        write(b, 0, b.length);
    }

    public void write(byte[] b, int off, int len) throws IOException {
        transport.enterWrite();
        try {
            synchronized (target) {
                checkOpen();
                if (off < 0 || len < 0 || off + len > b.length) {
                    throw new ArrayIndexOutOfBoundsException("Input buffer indices out of bounds: n=" + b.length + ", o="
                        + off + ", l=" + len);
                }
                target.write(b, off, len);
                target.flush();
            }
        } finally {
            transport.exitWrite();
        }
    }

    /** Writing after the SSL layer closed would lose the bytes silently: it is an error. */
    private void checkOpen() throws IOException {
        if (transport.isClosed()) {
            throw new IOException("SSL connection closed");
        }
    }

    public void flush() throws IOException {
        transport.enterWrite();
        try {
            synchronized (target) {
                if (!transport.isClosed()) {
                    target.flush();
                }
            }
        } finally {
            transport.exitWrite();
        }
    }

    public void close() throws IOException {
        synchronized (this) {
            if (transport.outputState != SslTransport.STREAM_OPEN) {
                return;
            }
            transport.outputState = SslTransport.STREAM_CLOSED;
        }
        transport.streamClosed();
    }
}
