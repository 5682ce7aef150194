package java.io;

/**
 * A source of bytes. Virtual slots 3 read(), 4 read(byte[]), 5 read(byte[], int, int), 6 skip,
 * 7 available, 8 close, 9 mark, 10 reset, 11 markSupported, in declaration order; every stream
 * class keeps that order.
 */
public abstract class InputStream {
    public InputStream() {
    }

    public abstract int read() throws IOException;

    public int read(byte[] b) throws IOException {
        if (b == null) {
            throw new NullPointerException();
        }
        return read(b, 0, b.length);
    }

    /**
     * One read() at a time: -1 at once gives -1; an IOException after the first byte ends the
     * call with the bytes stored so far.
     */
    public int read(byte[] b, int off, int len) throws IOException {
        checkRange(b, off, len);
        if (len == 0) {
            return 0;
        }
        int c = read();
        if (c == -1) {
            return -1;
        }
        b[off] = (byte) c;
        int n = 1;
        try {
            for (; n < len; n++) {
                c = read();
                if (c == -1) {
                    break;
                }
                b[off + n] = (byte) c;
            }
        } catch (IOException e) {
            // Dropped: the bytes already stored are the answer.
        }
        return n;
    }

    public long skip(long n) throws IOException {
        long skipped = 0;
        while (skipped < n && read() != -1) {
            skipped++;
        }
        return skipped;
    }

    public int available() throws IOException {
        return 0;
    }

    public void close() throws IOException {
    }

    public synchronized void mark(int readlimit) {
    }

    public synchronized void reset() throws IOException {
        throw new IOException();
    }

    public boolean markSupported() {
        return false;
    }

    /** NullPointerException for a null b; IndexOutOfBoundsException for a range outside it. */
    static void checkRange(byte[] b, int off, int len) {
        if (b == null) {
            throw new NullPointerException();
        }
        if (off < 0 || len < 0 || off + len < 0 || b.length - (off + len) < 0) {
            throw new IndexOutOfBoundsException();
        }
    }
}
