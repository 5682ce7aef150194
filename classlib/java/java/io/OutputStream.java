package java.io;

/**
 * A sink of bytes. Virtual slots 3 write(int), 4 write(byte[]), 5 write(byte[], int, int),
 * 6 flush and 7 close, in declaration order; every stream class keeps that order.
 */
public abstract class OutputStream {
    public OutputStream() {
    }

    public abstract void write(int b) throws IOException;

    public void write(byte[] b) throws IOException {
        if (b == null) {
            throw new NullPointerException();
        }
        write(b, 0, b.length);
    }

    /** Checks the range, then hands every byte to write(int) in order. */
    public void write(byte[] b, int off, int len) throws IOException {
        if (off < 0 || len < 0 || off > b.length - len) {
            throw new IndexOutOfBoundsException();
        }
        for (int i = 0; i < len; i++) {
            write(b[off + i]);
        }
    }

    public void flush() throws IOException {
    }

    public void close() throws IOException {
    }
}
