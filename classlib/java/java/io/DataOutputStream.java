package java.io;

/**
 * Big-endian typed writes and modified UTF-8 onto another stream. The typed writes go through
 * this stream's own write(int), so a subclass that overrides it receives them.
 */
public class DataOutputStream extends OutputStream implements DataOutput {
    /** Longest writeUTF payload: its length travels in two bytes. */
    private static final int MAX_UTF_BYTES = 65535;

    protected OutputStream out;

    public DataOutputStream(OutputStream out) {
        this.out = out;
    }

    public void write(int b) throws IOException {
        out.write(b);
    }

    public void write(byte[] b, int off, int len) throws IOException {
        out.write(b, off, len);
    }

    public void flush() throws IOException {
        out.flush();
    }

    public void close() throws IOException {
        out.close();
    }

    public final void writeBoolean(boolean v) throws IOException {
        write(v ? 1 : 0);
    }

    public final void writeByte(int v) throws IOException {
        write(v);
    }

    public final void writeShort(int v) throws IOException {
        write(v >> 8);
        write(v);
    }

    public final void writeChar(int v) throws IOException {
        writeShort(v);
    }

    public final void writeInt(int v) throws IOException {
        write(v >> 24);
        write(v >> 16);
        write(v >> 8);
        write(v);
    }

    public final void writeLong(long v) throws IOException {
        writeInt((int) (v >>> 32));
        writeInt((int) v);
    }

    public final void writeFloat(float v) throws IOException {
        writeInt(Float.floatToIntBits(v));
    }

    public final void writeDouble(double v) throws IOException {
        writeLong(Double.doubleToLongBits(v));
    }

    /** Two bytes a character, high first, straight to the underlying stream. */
    public final void writeChars(String s) throws IOException {
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            out.write(c >> 8);
            out.write(c);
        }
    }

    /**
     * A two-byte length, then U+0001 to U+007F as one byte, U+0000 and U+0080 to U+07FF as two,
     * the rest as three. UTFDataFormatException, with nothing written, when the bytes exceed
     * 65535.
     */
    public final void writeUTF(String str) throws IOException {
        int n = str.length();
        int length = 0;
        for (int i = 0; i < n; i++) {
            char c = str.charAt(i);
            length += c >= 0x0001 && c <= 0x007f ? 1 : c <= 0x07ff ? 2 : 3;
        }
        if (length > MAX_UTF_BYTES) {
            throw new UTFDataFormatException();
        }
        byte[] bytes = new byte[length + 2];
        bytes[0] = (byte) (length >> 8);
        bytes[1] = (byte) length;
        int at = 2;
        for (int i = 0; i < n; i++) {
            char c = str.charAt(i);
            if (c >= 0x0001 && c <= 0x007f) {
                bytes[at++] = (byte) c;
            } else if (c <= 0x07ff) {
                bytes[at++] = (byte) (0xc0 | (c >> 6));
                bytes[at++] = (byte) (0x80 | (c & 0x3f));
            } else {
                bytes[at++] = (byte) (0xe0 | (c >> 12));
                bytes[at++] = (byte) (0x80 | ((c >> 6) & 0x3f));
                bytes[at++] = (byte) (0x80 | (c & 0x3f));
            }
        }
        write(bytes, 0, bytes.length);
    }
}
