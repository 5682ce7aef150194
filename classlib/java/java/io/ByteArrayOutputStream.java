package java.io;

/** Collects bytes in a growing array; writing after close still works. */
public class ByteArrayOutputStream extends OutputStream {
    protected byte[] buf;
    protected int count;

    public ByteArrayOutputStream() {
        this(32);
    }

    public ByteArrayOutputStream(int size) {
        if (size < 0) {
            throw new IllegalArgumentException();
        }
        buf = new byte[size];
    }

    public synchronized void write(int b) {
        if (count + 1 > buf.length) {
            grow(count + 1);
        }
        buf[count++] = (byte) b;
    }

    public synchronized void write(byte[] b, int off, int len) {
        InputStream.checkRange(b, off, len);
        if (len == 0) {
            return;
        }
        if (count + len > buf.length) {
            grow(count + len);
        }
        System.arraycopy(b, off, buf, count, len);
        count += len;
    }

    public synchronized void reset() {
        count = 0;
    }

    public synchronized byte[] toByteArray() {
        byte[] copy = new byte[count];
        System.arraycopy(buf, 0, copy, 0, count);
        return copy;
    }

    public int size() {
        return count;
    }

    /** The bytes in the default encoding. */
    public String toString() {
        return new String(buf, 0, count);
    }

    public synchronized void close() throws IOException {
    }

    /** Twice the length, or what is needed when that is more. */
    private void grow(int needed) {
        int length = 2 * buf.length > needed ? 2 * buf.length : needed;
        byte[] larger = new byte[length];
        System.arraycopy(buf, 0, larger, 0, count);
        buf = larger;
    }
}
