package com.mivo.io;

import java.io.EOFException;
import java.io.IOException;
import java.io.InputStream;

/**
 * An unsynchronised, seekable reader over a byte array shared with the caller. Positions are
 * absolute indices into buf; seek and length count from the stream's first byte.
 */
public class FastByteArrayInputStream extends BinaryInputStream {
    protected int offset;
    protected int end;
    protected int pos;
    protected byte[] buf;

    public FastByteArrayInputStream(byte[] buf) {
        init(buf, 0, buf.length);
    }

    public FastByteArrayInputStream(byte[] buf, int offset, int length) {
        init(buf, offset, length);
    }

    /** A stream of size zero bytes. */
    public FastByteArrayInputStream(int size) {
        init(new byte[size], 0, size);
    }

    /** size bytes read from in (EOFException when it ends first). */
    public FastByteArrayInputStream(InputStream in, int size) throws IOException {
        init(new byte[size], 0, size);
        fill(in, size);
    }

    private void init(byte[] b, int start, int length) {
        buf = b;
        offset = start;
        pos = start;
        markPosition = start;
        end = start + length;
    }

    /** Refills the first n bytes of the stream from in and rewinds. */
    public void fill(InputStream in, int n) throws IOException {
        pos = offset;
        if (n > end - offset) {
            throw new ArrayIndexOutOfBoundsException();
        }
        int at = offset;
        int remaining = n;
        while (remaining > 0) {
            int got = in.read(buf, at, remaining);
            if (got <= 0) {
                throw new EOFException();
            }
            at += got;
            remaining -= got;
        }
    }

    public int read() {
        return pos < end ? buf[pos++] & 0xFF : -1;
    }

    /** -1 when nothing is copied, also for len 0. */
    public int read(byte[] b, int off, int len) {
        if (off < 0 || len < 0 || off + len > b.length || off + len < 0) {
            throw new ArrayIndexOutOfBoundsException();
        }
        int n = end - pos;
        if (len < n) {
            n = len;
        }
        if (n <= 0) {
            return -1;
        }
        System.arraycopy(buf, pos, b, off, n);
        pos += n;
        return n;
    }

    public long skip(long n) {
        if (n < 0) {
            return 0;
        }
        int left = end - pos;
        if (n > left) {
            pos = end;
            return left;
        }
        pos += (int) n;
        return n;
    }

    public int available() {
        return end - pos;
    }

    public void close() {
    }

    public synchronized void reset() {
        pos = markPosition;
    }

    public int length() {
        return end - offset;
    }

    public void seek(int p) {
        pos = offset + p;
    }

    public int readUnsignedShort(boolean bigEndian) throws IOException {
        if (end - pos < 2) {
            throw new EOFException();
        }
        int v = ByteOrder.getUnsignedShort(buf, pos, bigEndian);
        pos += 2;
        return v;
    }

    public int readInt(boolean bigEndian) throws IOException {
        if (end - pos < 4) {
            throw new EOFException();
        }
        int v = ByteOrder.getInt(buf, pos, bigEndian);
        pos += 4;
        return v;
    }

    /** All or nothing: too few bytes, or a bad range, give ArrayIndexOutOfBoundsException. */
    public int readInts(int[] dst, int start, int count, boolean bigEndian) {
        if (start < 0 || count < 0 || start + count > dst.length || start + count < 0
                || count > (end - pos) / 4) {
            throw new ArrayIndexOutOfBoundsException();
        }
        for (int i = 0; i < count; i++) {
            dst[start + i] = ByteOrder.getInt(buf, pos, bigEndian);
            pos += 4;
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
        return true;
    }

    public int position() {
        return pos;
    }

    public String toString() {
        return "FastByteArrayInputStream " + (end - offset);
    }
}
