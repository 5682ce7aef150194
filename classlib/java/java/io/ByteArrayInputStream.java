package java.io;

/** Reads a caller's byte array in place (it is not copied). */
public class ByteArrayInputStream extends InputStream {
    protected byte[] buf;
    protected int pos;
    protected int mark;
    protected int count;

    public ByteArrayInputStream(byte[] buf) {
        this.buf = buf;
        count = buf.length;
    }

    /** off and len are not checked here: reads stay within both the range and the array. */
    public ByteArrayInputStream(byte[] buf, int offset, int length) {
        this.buf = buf;
        pos = offset;
        mark = offset;
        count = offset + length < buf.length ? offset + length : buf.length;
    }

    public synchronized int read() {
        return pos < count ? buf[pos++] & 0xff : -1;
    }

    public synchronized int read(byte[] b, int off, int len) {
        checkRange(b, off, len);
        if (len == 0) {
            return 0;
        }
        if (pos >= count) {
            return -1;
        }
        int n = count - pos < len ? count - pos : len;
        System.arraycopy(buf, pos, b, off, n);
        pos += n;
        return n;
    }

    public synchronized long skip(long n) {
        if (n <= 0) {
            return 0;
        }
        if (n > Integer.MAX_VALUE) {
            n = Integer.MAX_VALUE;
        }
        int left = pos < count ? count - pos : 0;  // never backwards, also past the array's end
        if (n > left) {
            n = left;
        }
        pos += (int) n;
        return n;
    }

    /** Never negative, also for an offset past the array's end. */
    public synchronized int available() {
        return pos < count ? count - pos : 0;
    }

    public boolean markSupported() {
        return true;
    }

    /** The read limit is ignored: the whole array stays readable. */
    public void mark(int readAheadLimit) {
        mark = pos;
    }

    public synchronized void reset() {
        pos = mark;
    }

    /** The stream stays readable. */
    public synchronized void close() throws IOException {
    }
}
