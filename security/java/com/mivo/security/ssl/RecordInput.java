package com.mivo.security.ssl;

import java.io.ByteArrayInputStream;
import java.io.IOException;
import java.io.InputStream;

import com.mivo.security.crypto.CipherBase;
import com.mivo.security.crypto.MessageDigest;

/**
 * Incoming records: one record at a time is read into the fixed buffer, decrypted and checked in
 * place; the inherited stream then serves its plaintext (pos..count). Every read of a field is
 * bounded by the plaintext of the current record, and a handshake message by its own length
 * (setLimit), so no length from the wire reaches past what was received.
 */
public final class RecordInput extends ByteArrayInputStream {
    static final int HEADER = 5;
    /** Header and the longest fragment accepted (16660 bytes: more than 2^14 plus MAC and padding). */
    static final int BUFFER_SIZE = 16665;
    static final String EOF_MESSAGE = "Invalid SSL message (EOF)!";

    private final InputStream socket;
    private final RecordOutput output;
    private boolean firstRecord = true;
    int hashMark = HEADER;
    /** True while the header of the next record is awaited (a socket end here falls between records). */
    boolean readingHeader;
    /** End of the current handshake message; reads stop there (count when no message is open). */
    private int limit = -1;

    private CipherBase cipher;
    private RecordMac mac;
    private int mode = CipherSuite.STREAM;
    private int blockSize;

    public RecordInput(InputStream socket, RecordOutput output) {
        super(new byte[BUFFER_SIZE], 0, 0);
        this.socket = socket;
        this.output = output;
        pos = HEADER;
        count = HEADER;
    }

    /** Reads records until one carries data (empty application_data is skipped); answers its type. */
    public int readRecord() throws IOException {
        readingHeader = true;
        limit = -1;
        int have = 0;
        if (firstRecord) {
            readSocket(buf, 0, 2);
            if (buf[0] != RecordOutput.HANDSHAKE && buf[0] != RecordOutput.ALERT) {
                throw new SslException("Invalid SSL message, peer seems to be talking plain!");
            }
            firstRecord = false;
            have = 2;
        }
        while (true) {
            readingHeader = true;
            readSocket(buf, have, HEADER - have);
            have = 0;
            readingHeader = false;
            int type = buf[0] & 0xFF;
            int version = ((buf[1] & 0xFF) << 8) | (buf[2] & 0xFF);
            int length = ((buf[3] & 0xFF) << 8) | (buf[4] & 0xFF);
            if ((version >> 8) != 3) {
                output.sendAlert(SslAlert.FATAL, SslAlert.DECODE_ERROR);
                throw new SslException("Record version mismatch: " + SslAlert.versionText(version));
            }
            if (length + HEADER > BUFFER_SIZE) {
                output.sendAlert(SslAlert.FATAL, SslAlert.RECORD_OVERFLOW);
                throw new SslException("Invalid SSL message, too long: " + length);
            }
            readSocket(buf, HEADER, length);
            length = unprotect(length);
            pos = HEADER;
            count = HEADER + length;
            mark = HEADER;
            hashMark = HEADER;
            if (type != RecordOutput.APPLICATION_DATA || length > 0) {
                return type;
            }
        }
    }

    private void readSocket(byte[] b, int off, int len) throws IOException {
        int got = 0;
        while (got < len) {
            int n = socket.read(b, off + got, len - got);
            if (n < 0) {
                throw new java.io.EOFException("Unexpected end of file.");
            }
            got += n;
        }
    }

    private int unprotect(int length) throws IOException {
        try {
            if (cipher != null) {
                length = cipher.update(buf, HEADER, length, buf, HEADER);
                if (mode == CipherSuite.BLOCK) {
                    int p = length == 0 ? 0 : buf[HEADER + length - 1] & 0xFF;
                    if (length == 0 || p > blockSize || p + 1 > length) {
                        output.sendAlert(SslAlert.FATAL, SslAlert.BAD_RECORD_MAC);
                        throw new SslException("SSLv3 padding length error: " + p);
                    }
                    length -= p + 1;
                }
            }
            if (mac != null) {
                int data = mac.checkMac(buf, HEADER, length);
                if (data < 0) {
                    output.sendAlert(SslAlert.FATAL, SslAlert.BAD_RECORD_MAC);
                    throw new SslException("Bad Record MAC.");
                }
                length = data;
            }
            return length;
        } catch (SslException e) {
            throw e;
        } catch (Exception e) {
            throw new SslException("Unable to process incoming SSL message: " + e.getMessage());
        }
    }

    /** Plaintext bytes left in the current record (or handshake message, while one is open). */
    int left() {
        return (limit >= 0 ? limit : count) - pos;
    }

    /**
     * Bounds reads to the next length bytes (a handshake message body); fails when the record
     * does not hold that many. -1 lifts the bound.
     */
    public void setLimit(int length) throws SslException {
        if (length < 0) {
            limit = -1;
            return;
        }
        if (length > count - pos) {
            throw new SslException(EOF_MESSAGE);
        }
        limit = pos + length;
    }

    /** Bytes of the open handshake message not read yet. */
    public int remaining() {
        return left();
    }

    public int readUint8() throws SslException {
        if (left() < 1) {
            throw new SslException(EOF_MESSAGE);
        }
        return buf[pos++] & 0xFF;
    }

    public int readUint16() throws SslException {
        int hi = readUint8();
        return (hi << 8) | readUint8();
    }

    public int readUint24() throws SslException {
        int hi = readUint8();
        return (hi << 16) | readUint16();
    }

    public byte[] readVector8() throws SslException {
        return readBytes(readUint8());
    }

    public byte[] readVector16() throws SslException {
        return readBytes(readUint16());
    }

    public byte[] readVector24() throws SslException {
        return readBytes(readUint24());
    }

    private byte[] readBytes(int n) throws SslException {
        // Checked before allocating: n comes from the wire.
        if (n > left()) {
            throw new SslException(EOF_MESSAGE);
        }
        byte[] b = new byte[n];
        readFully(b);
        return b;
    }

    public void readFully(byte[] b) throws SslException {
        readFully(b, 0, b.length);
    }

    public void readFully(byte[] b, int off, int len) throws SslException {
        if (len > left()) {
            throw new SslException(EOF_MESSAGE);
        }
        System.arraycopy(buf, pos, b, off, len);
        pos += len;
    }

    /** True when the socket has bytes waiting. */
    public boolean socketHasData() throws IOException {
        return socket.available() > 0;
    }

    public void setCipher(CipherBase cipher, RecordMac mac, int mode) {
        this.cipher = cipher;
        this.mac = mac;
        this.mode = mode;
        blockSize = cipher == null ? 0 : RecordOutput.blockSizeOf(cipher);
    }

    /** Feeds the bytes read since the mark to both handshake hashes. */
    public void hashHandshake(MessageDigest md5, MessageDigest sha) {
        md5.update(buf, hashMark, pos - hashMark);
        sha.update(buf, hashMark, pos - hashMark);
        hashMark = pos;
    }

    /** Moves the hash mark to the read position (bytes that do not enter the hashes). */
    void skipHash() {
        hashMark = pos;
    }

    /** Makes b the current plaintext (application data kept aside during a renegotiation). */
    public synchronized void pushBack(byte[] b) {
        if (b.length > buf.length) {
            buf = b;
            pos = 0;
        } else {
            System.arraycopy(b, 0, buf, 0, b.length);
            pos = 0;
        }
        count = b.length;
        mark = 0;
        limit = -1;
    }

    /** The read position in buf(). */
    int position() {
        return pos;
    }

    byte[] buf() {
        return buf;
    }

    /** The name of a content type in messages. */
    public static String contentTypeName(int type) {
        switch (type) {
        case RecordOutput.CHANGE_CIPHER_SPEC:
            return "change cipher spec";
        case RecordOutput.ALERT:
            return "alert";
        case RecordOutput.HANDSHAKE:
            return "handshake";
        case RecordOutput.APPLICATION_DATA:
            return "application data";
        default:
            return "(unknown: " + type + ")";
        }
    }

    /** Plaintext bytes of the current record not read yet. */
    public synchronized int buffered() {
        return count - pos;
    }
}
