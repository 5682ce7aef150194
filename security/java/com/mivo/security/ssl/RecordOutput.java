package com.mivo.security.ssl;

import java.io.IOException;
import java.io.OutputStream;

import com.mivo.security.crypto.CipherBase;
import com.mivo.security.crypto.MessageDigest;

/**
 * Outgoing records: bytes of one content type are collected in place behind the 5-byte header,
 * then MACed, padded and encrypted in the same buffer and written to the socket in one write.
 * A fragment holds at most MAX_FRAGMENT plaintext bytes; a full one leaves as application_data.
 */
public final class RecordOutput extends OutputStream {
    static final int HEADER = 5;
    static final int MAX_FRAGMENT = 4096;
    /** Header, fragment, the longest MAC (20) and the most padding a block cipher adds (32). */
    static final int BUFFER_SIZE = HEADER + MAX_FRAGMENT + 20 + 32;

    public static final int CHANGE_CIPHER_SPEC = 20;
    public static final int ALERT = 21;
    public static final int HANDSHAKE = 22;
    public static final int APPLICATION_DATA = 23;

    final byte[] buffer = new byte[BUFFER_SIZE];
    int position = HEADER;
    int hashMark = HEADER;
    int pending;
    int version = 0x0300;

    private CipherBase cipher;
    private RecordMac mac;
    private int mode = CipherSuite.STREAM;
    private int blockSize;

    private final OutputStream socket;
    private final SslTransport transport;

    /** transport may be null (a record stream without an engine around it). */
    public RecordOutput(OutputStream socket, SslTransport transport) {
        this.socket = socket;
        this.transport = transport;
    }

    public void write(int b) throws IOException {
        buffer[position++] = (byte) b;
        if (++pending == MAX_FRAGMENT) {
            flushRecord(APPLICATION_DATA);
        }
    }

    public void write(byte[] b) throws IOException {
        write(b, 0, b.length);
    }

    public void write(byte[] b, int off, int len) throws IOException {
        if (off < 0 || len < 0 || off + len > b.length) {
            throw new ArrayIndexOutOfBoundsException();
        }
        while (len > 0) {
            int n = MAX_FRAGMENT - pending;
            if (n > len) {
                n = len;
            }
            System.arraycopy(b, off, buffer, position, n);
            position += n;
            pending += n;
            off += n;
            len -= n;
            if (pending == MAX_FRAGMENT) {
                flushRecord(APPLICATION_DATA);
            }
        }
    }

    public void flush() throws IOException {
        flushRecord(APPLICATION_DATA);
    }

    public void writeUint8(int v) throws IOException {
        write(v);
    }

    public void writeUint16(int v) throws IOException {
        write(v >> 8);
        write(v);
    }

    public void writeUint24(int v) throws IOException {
        write(v >> 16);
        writeUint16(v);
    }

    public void writeVector8(byte[] b) throws IOException {
        int n = b == null ? 0 : b.length;
        writeUint8(n);
        if (n > 0) {
            write(b);
        }
    }

    public void writeVector16(byte[] b) throws IOException {
        int n = b == null ? 0 : b.length;
        writeUint16(n);
        if (n > 0) {
            write(b);
        }
    }

    public void writeVector24(byte[] b) throws IOException {
        int n = b == null ? 0 : b.length;
        writeUint24(n);
        if (n > 0) {
            write(b);
        }
    }

    private void discard() {
        position = HEADER;
        hashMark = HEADER;
        pending = 0;
    }

    public void setVersion(int version) {
        this.version = version;
        discard();
    }

    public int getVersion() {
        return version;
    }

    public void setCipher(CipherBase cipher, RecordMac mac, int mode) {
        this.cipher = cipher;
        this.mac = mac;
        this.mode = mode;
        blockSize = cipher == null ? 0 : blockSizeOf(cipher);
        discard();
    }

    static int blockSizeOf(CipherBase cipher) {
        // The ciphers of this system are stream ciphers; a block cipher would report its size here.
        return 1;
    }

    /** Feeds the bytes written since the last call to both handshake hashes. */
    public void hashHandshake(MessageDigest md5, MessageDigest sha) {
        md5.update(buffer, hashMark, position - hashMark);
        sha.update(buffer, hashMark, position - hashMark);
        hashMark = position;
    }

    /** Sends the pending bytes as one record of type; nothing when none are pending. */
    public void flushRecord(int type) throws IOException {
        if (pending == 0) {
            return;
        }
        int len = pending;
        try {
            buffer[0] = (byte) type;
            buffer[1] = (byte) (version >> 8);
            buffer[2] = (byte) version;
            if (mac != null) {
                len = mac.appendMac(buffer, HEADER, len);
            }
            if (cipher != null) {
                if (mode == CipherSuite.BLOCK) {
                    int p = blockSize - len % blockSize;
                    byte fill = version == 0x0300 ? 0 : (byte) (p - 1);
                    for (int i = 0; i < p - 1; i++) {
                        buffer[HEADER + len + i] = fill;
                    }
                    buffer[HEADER + len + p - 1] = (byte) (p - 1);
                    len += p;
                }
                try {
                    len = cipher.update(buffer, HEADER, len, buffer, HEADER);
                } catch (Exception e) {
                    throw new SslException("Unable to encrypt SSL message: " + e.getMessage());
                }
            }
            buffer[3] = (byte) (len >> 8);
            buffer[4] = (byte) len;
            socket.write(buffer, 0, HEADER + len);
            socket.flush();
        } catch (IOException e) {
            if (transport != null && transport.state < SslTransport.SHUTTING_DOWN) {
                transport.shutdown(false, false);
            }
            throw e;
        } finally {
            discard();
        }
    }

    /**
     * Discards pending bytes and sends the alert; a fatal one shuts the engine down, whether or
     * not the alert could be sent. A failed send is not reported: the caller's own failure is the
     * one that matters.
     */
    public synchronized void sendAlert(int level, int description) {
        discard();
        try {
            if (transport == null || transport.state < SslTransport.SSL_CLOSED) {
                SslAlert.create(version, level, description).write(this);
                flushRecord(ALERT);
            }
        } catch (IOException e) {
            // see above
        } finally {
            if (level == SslAlert.FATAL && transport != null) {
                transport.shutdown(false, false);
            }
        }
    }
}
