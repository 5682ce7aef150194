package java.io;

/**
 * A source of characters. Virtual slots 3 read(), 4 read(char[]), 5 read(char[], int, int),
 * 6 skip, 7 ready, 8 markSupported, 9 mark, 10 reset, 11 close, in declaration order.
 */
public abstract class Reader {
    /** Longest run skip reads at a time. */
    private static final int MAX_SKIP_BUFFER = 8192;

    protected Object lock;
    private char[] skipBuffer;

    protected Reader() {
        lock = this;
    }

    protected Reader(Object lock) {
        if (lock == null) {
            throw new NullPointerException();
        }
        this.lock = lock;
    }

    public int read() throws IOException {
        char[] one = new char[1];
        int n = read(one, 0, 1);
        return n == -1 ? -1 : one[0];
    }

    public int read(char[] cbuf) throws IOException {
        return read(cbuf, 0, cbuf.length);
    }

    public abstract int read(char[] cbuf, int off, int len) throws IOException;

    /** Reads and drops up to n characters; answers how many there were. */
    public long skip(long n) throws IOException {
        if (n < 0) {
            throw new IllegalArgumentException("skip value is negative");
        }
        synchronized (lock) {
            int size = n < MAX_SKIP_BUFFER ? (int) n : MAX_SKIP_BUFFER;
            if (skipBuffer == null || skipBuffer.length < size) {
                skipBuffer = new char[size];
            }
            long left = n;
            while (left > 0) {
                int got = read(skipBuffer, 0, left < size ? (int) left : size);
                if (got == -1) {
                    break;
                }
                left -= got;
            }
            return n - left;
        }
    }

    public boolean ready() throws IOException {
        return false;
    }

    public boolean markSupported() {
        return false;
    }

    public void mark(int readAheadLimit) throws IOException {
        throw new IOException("mark() not supported");
    }

    public void reset() throws IOException {
        throw new IOException("reset() not supported");
    }

    public abstract void close() throws IOException;
}
