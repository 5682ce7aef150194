package java.io;

/**
 * Big-endian typed reads and modified UTF-8 over another stream. The typed reads take their
 * bytes one at a time through this stream's own read(), so a subclass that overrides it feeds
 * them; a premature end is EOFException.
 */
public class DataInputStream extends InputStream implements DataInput {
    protected InputStream in;

    public DataInputStream(InputStream in) {
        this.in = in;
    }

    public int read() throws IOException {
        return in.read();
    }

    public final int read(byte[] b) throws IOException {
        if (b == null) {
            throw new NullPointerException();
        }
        return in.read(b, 0, b.length);
    }

    public final int read(byte[] b, int off, int len) throws IOException {
        return in.read(b, off, len);
    }

    public final void readFully(byte[] b) throws IOException {
        readFully(b, 0, b.length);
    }

    public final void readFully(byte[] b, int off, int len) throws IOException {
        if (len < 0) {
            throw new IndexOutOfBoundsException();
        }
        for (int n = 0; n < len; ) {
            int got = read(b, off + n, len - n);
            if (got < 0) {
                throw new EOFException();
            }
            n += got;
        }
    }

    public final int skipBytes(int n) throws IOException {
        int done = 0;
        while (done < n) {
            long skipped = skip(n - done);
            if (skipped <= 0) {
                break;
            }
            done += (int) skipped;
        }
        return done;
    }

    public final boolean readBoolean() throws IOException {
        return nextByte() != 0;
    }

    public final byte readByte() throws IOException {
        return (byte) nextByte();
    }

    public final int readUnsignedByte() throws IOException {
        return nextByte();
    }

    public final short readShort() throws IOException {
        return (short) readUnsignedShort();
    }

    public final int readUnsignedShort() throws IOException {
        int high = nextByte();
        return (high << 8) + nextByte();
    }

    public final char readChar() throws IOException {
        return (char) readUnsignedShort();
    }

    public final int readInt() throws IOException {
        int b0 = nextByte();
        int b1 = nextByte();
        int b2 = nextByte();
        return (b0 << 24) | (b1 << 16) | (b2 << 8) | nextByte();
    }

    public final long readLong() throws IOException {
        long high = readInt();
        return (high << 32) | (readInt() & 0xffffffffL);
    }

    public final float readFloat() throws IOException {
        return Float.intBitsToFloat(readInt());
    }

    public final double readDouble() throws IOException {
        return Double.longBitsToDouble(readLong());
    }

    public final String readUTF() throws IOException {
        return readUTF(this);
    }

    /**
     * A two-byte length, then that many bytes of modified UTF-8 (C0 80 is U+0000). A sequence
     * running past the length, a continuation or 1111xxxx byte in lead position, or a wrong
     * continuation byte is UTFDataFormatException.
     */
    public static final String readUTF(DataInput in) throws IOException {
        int length = in.readUnsignedShort();
        StringBuffer sb = new StringBuffer(length);
        byte[] bytes = new byte[length];
        in.readFully(bytes);
        for (int i = 0; i < length; ) {
            int b0 = bytes[i++] & 0xff;
            if (b0 < 0x80) {
                sb.append((char) b0);
            } else if ((b0 & 0xe0) == 0xc0) {
                int b1 = continuation(bytes, i++, length);
                sb.append((char) (((b0 & 0x1f) << 6) | b1));
            } else if ((b0 & 0xf0) == 0xe0) {
                int b1 = continuation(bytes, i++, length);
                int b2 = continuation(bytes, i++, length);
                sb.append((char) (((b0 & 0x0f) << 12) | (b1 << 6) | b2));
            } else {
                throw new UTFDataFormatException();
            }
        }
        return sb.toString();
    }

    /** The low six bits of a 10xxxxxx byte within the length. */
    private static int continuation(byte[] bytes, int i, int length) throws UTFDataFormatException {
        if (i >= length || (bytes[i] & 0xc0) != 0x80) {
            throw new UTFDataFormatException();
        }
        return bytes[i] & 0x3f;
    }

    public long skip(long n) throws IOException {
        return in.skip(n);
    }

    public int available() throws IOException {
        return in.available();
    }

    public void close() throws IOException {
        in.close();
    }

    public synchronized void mark(int readlimit) {
        in.mark(readlimit);
    }

    public synchronized void reset() throws IOException {
        in.reset();
    }

    public boolean markSupported() {
        return in.markSupported();
    }

    private int nextByte() throws IOException {
        int b = read();
        if (b < 0) {
            throw new EOFException();
        }
        return b;
    }
}
