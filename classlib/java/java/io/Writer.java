package java.io;

/**
 * A sink of characters. Virtual slots 3 write(int), 4 write(char[]), 5 write(char[], int, int),
 * 6 write(String), 7 write(String, int, int), 8 flush and 9 close, in declaration order.
 * Single characters and strings go through one shared 1024-character buffer, used under the
 * lock.
 */
public abstract class Writer {
    private static final int WRITE_BUFFER_SIZE = 1024;

    private char[] writeBuffer;
    protected Object lock;

    protected Writer() {
        lock = this;
    }

    protected Writer(Object lock) {
        if (lock == null) {
            throw new NullPointerException();
        }
        this.lock = lock;
    }

    public void write(int c) throws IOException {
        synchronized (lock) {
            char[] buf = writeBuffer();
            buf[0] = (char) c;
            write(buf, 0, 1);
        }
    }

    public void write(char[] cbuf) throws IOException {
        write(cbuf, 0, cbuf.length);
    }

    public abstract void write(char[] cbuf, int off, int len) throws IOException;

    public void write(String str) throws IOException {
        write(str, 0, str.length());
    }

    public void write(String str, int off, int len) throws IOException {
        synchronized (lock) {
            char[] buf = len > WRITE_BUFFER_SIZE ? new char[len] : writeBuffer();
            str.getChars(off, off + len, buf, 0);
            write(buf, 0, len);
        }
    }

    public abstract void flush() throws IOException;

    public abstract void close() throws IOException;

    private char[] writeBuffer() {
        if (writeBuffer == null) {
            writeBuffer = new char[WRITE_BUFFER_SIZE];
        }
        return writeBuffer;
    }
}
