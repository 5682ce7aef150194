package java.io;

import com.mivo.io.CharConv;

/**
 * Characters to bytes through the shared converter of an encoding. Nothing is buffered here:
 * every write hands its bytes to the stream before it returns, except a high surrogate that
 * ended a write, which the converter keeps in byteBuffer (this writer's conversion state) until
 * its partner comes.
 */
public class OutputStreamWriter extends Writer {
    private static final int BYTE_BUFFER_SIZE = 512;

    private OutputStream out;
    private CharConv converter;
    private char[] charBuffer;
    private final byte[] byteBuffer;

    public OutputStreamWriter(OutputStream os) {
        if (os == null) {
            throw new NullPointerException();
        }
        out = os;
        converter = CharConv.getDefault();
        byteBuffer = new byte[BYTE_BUFFER_SIZE];
    }

    public OutputStreamWriter(OutputStream os, String enc) throws UnsupportedEncodingException {
        if (os == null || enc == null) {
            throw new NullPointerException();
        }
        out = os;
        converter = CharConv.getConverter(enc);
        byteBuffer = new byte[BYTE_BUFFER_SIZE];
    }

    private void ensureOpen() throws IOException {
        if (out == null) {
            throw new IOException("Closed.");
        }
    }

    /** charBuffer, replaced by one of exactly n characters when it is missing or shorter. */
    private char[] charBuffer(int n) {
        if (charBuffer == null || charBuffer.length < n) {
            charBuffer = new char[n];
        }
        return charBuffer;
    }

    public void write(int c) throws IOException {
        synchronized (lock) {
            ensureOpen();
            if (charBuffer == null) {
                charBuffer = new char[8];
            }
            charBuffer[0] = (char) c;
            converter.write(charBuffer, 0, 1, out, null, byteBuffer);
        }
    }

    public void write(char[] cbuf, int off, int len) throws IOException {
        synchronized (lock) {
            if (off < 0 || len < 0 || off > cbuf.length - len) {
                throw new IndexOutOfBoundsException();
            }
            ensureOpen();
            converter.write(cbuf, off, len, out, null, byteBuffer);
        }
    }

    public void write(String str, int off, int len) throws IOException {
        synchronized (lock) {
            if (off < 0 || len < 0 || off > str.length() - len) {
                throw new IndexOutOfBoundsException();
            }
            ensureOpen();
            if (len < 1) {
                return;
            }
            char[] buf = charBuffer(len);
            str.getChars(off, off + len, buf, 0);
            converter.write(buf, 0, len, out, null, byteBuffer);
        }
    }

    public void flush() throws IOException {
        synchronized (lock) {
            ensureOpen();
            out.flush();
        }
    }

    /** Flushes, lets the converter write what it still owes, closes the stream; once only. */
    public void close() throws IOException {
        synchronized (lock) {
            if (out == null) {
                return;
            }
            flush();
            converter.finish(out, null, byteBuffer[BYTE_BUFFER_SIZE - 1]);
            out.close();
            out = null;
        }
    }
}
