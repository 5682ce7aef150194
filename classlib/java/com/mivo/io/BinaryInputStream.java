package com.mivo.io;

import java.io.EOFException;
import java.io.IOException;
import java.io.InputStream;

/**
 * Base of the system's byte-order-aware input streams: every multi-byte read takes a byte-order
 * flag, and a stream may report its length and position and seek. Virtual slots after
 * InputStream's (0-11), in declaration order: 12 length, 13 seek, 14 readUnsignedShort, 15
 * readInt, 16 subStream, 17 readInts, 18 readUnsignedShortLE, 19 readIntLE, 20 readIntBE,
 * 21 isSeekable, 22 position.
 */
public abstract class BinaryInputStream extends InputStream {
    /** What mark stored and reset restores (an absolute position). */
    protected int markPosition;
    /** The bytes of one multi-byte read, filled through read(byte[], int, int). */
    protected final byte[] scratch = new byte[8];

    /** The length of the stream, -1 when unknown. */
    public int length() {
        return -1;
    }

    public void seek(int pos) throws IOException {
        throw new IOException();
    }

    public int readUnsignedShort(boolean bigEndian) throws IOException {
        readFully(scratch, 0, 2);
        return ByteOrder.getUnsignedShort(scratch, 0, bigEndian);
    }

    public int readInt(boolean bigEndian) throws IOException {
        readFully(scratch, 0, 4);
        return ByteOrder.getInt(scratch, 0, bigEndian);
    }

    /** A stream over the n bytes at pos. */
    public FastByteArrayInputStream subStream(int pos, int n) throws IOException {
        return new FastByteArrayInputStream(readBytesAt(pos, n, new int[1]));
    }

    /** count ints into dst from start; an end of the stream on the way answers the number read. */
    public int readInts(int[] dst, int start, int count, boolean bigEndian) throws IOException {
        for (int i = 0; i < count; i++) {
            try {
                dst[start + i] = readInt(bigEndian);
            } catch (EOFException e) {
                return i;
            }
        }
        return count;
    }

    public int readUnsignedShortLE() throws IOException {
        return readUnsignedShort(false);
    }

    public int readIntLE() throws IOException {
        return readInt(false);
    }

    public int readIntBE() throws IOException {
        return readInt(true);
    }

    public boolean isSeekable() {
        return false;
    }

    /** The absolute position of the next byte, -1 when unknown. */
    public int position() {
        return -1;
    }

    public int read() throws IOException {
        if (read(scratch, 0, 1) <= 0) {
            return -1;
        }
        return scratch[0] & 0xFF;
    }

    public synchronized void mark(int readlimit) {
        markPosition = position();
    }

    public synchronized void reset() throws IOException {
        seek(markPosition);
    }

    public boolean markSupported() {
        return position() != -1 && isSeekable();
    }

    /** Reads exactly len bytes; an end first gives EOFException. */
    public final void readFully(byte[] b, int off, int len) throws IOException {
        while (len > 0) {
            int n = read(b, off, len);
            if (n <= 0) {
                throw new EOFException();
            }
            off += n;
            len -= n;
        }
    }

    /** The n bytes at pos in a new array; status[0] receives their offset in it (0). */
    public final byte[] readBytesAt(int pos, int n, int[] status) throws IOException {
        byte[] b = new byte[n];
        seek(pos);
        readFully(b, 0, n);
        status[0] = 0;
        return b;
    }

    public final void skipFully(int n) throws IOException {
        if (skip(n) != n) {
            throw new EOFException();
        }
    }
}
