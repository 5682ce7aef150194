package java.io;

import com.mivo.io.CharConv;
import com.mivo.io.CharConvISO88591;

/**
 * Bytes to characters through the shared converter of an encoding, without a character buffer:
 * every read converts at once, and byteBuffer holds the converter's state for this reader (a
 * partly decoded sequence). A read blocks until the request is full or the input ends.
 */
public class InputStreamReader extends Reader {
    private static final int BYTE_BUFFER_SIZE = 512;

    private InputStream in;
    private CharConv converter;
    private final byte[] byteBuffer;
    private char[] oneChar;

    public InputStreamReader(InputStream is) {
        if (is == null) {
            throw new NullPointerException();
        }
        in = is;
        converter = CharConv.getDefault();
        byteBuffer = new byte[BYTE_BUFFER_SIZE];
    }

    public InputStreamReader(InputStream is, String enc) throws UnsupportedEncodingException {
        if (is == null || enc == null) {
            throw new NullPointerException();
        }
        in = is;
        converter = CharConv.getConverter(enc);
        byteBuffer = new byte[BYTE_BUFFER_SIZE];
    }

    private void ensureOpen() throws IOException {
        if (in == null) {
            throw new IOException("Stream closed");
        }
    }

    public int read() throws IOException {
        synchronized (lock) {
            ensureOpen();
            if (oneChar == null) {
                oneChar = new char[1];
            }
            int n = converter.read(oneChar, 0, 1, in, null, byteBuffer);
            return n == -1 ? -1 : oneChar[0];
        }
    }

    public int read(char[] cbuf, int off, int len) throws IOException {
        if (off < 0 || len < 0 || off > cbuf.length - len) {
            throw new IndexOutOfBoundsException();
        }
        synchronized (lock) {
            ensureOpen();
            return converter.read(cbuf, off, len, in, null, byteBuffer);
        }
    }

    /** One byte is one character in ISO-8859-1: the stream skips them itself. */
    public long skip(long n) throws IOException {
        if (!(converter instanceof CharConvISO88591)) {
            return super.skip(n);
        }
        if (n < 0) {
            throw new IllegalArgumentException();
        }
        synchronized (lock) {
            ensureOpen();
            return in.skip(n);
        }
    }

    public boolean ready() throws IOException {
        synchronized (lock) {
            ensureOpen();
            return in.available() > 0;
        }
    }

    public boolean markSupported() {
        synchronized (lock) {
            return in != null && in.markSupported();
        }
    }

    /** The character limit is passed on as a byte limit. */
    public void mark(int readAheadLimit) throws IOException {
        if (!markSupported()) {
            throw new IOException();
        }
        synchronized (lock) {
            ensureOpen();
            in.mark(readAheadLimit);
        }
    }

    /** Also drops a partly decoded sequence the converter was holding. */
    public void reset() throws IOException {
        synchronized (lock) {
            ensureOpen();
            in.reset();
            byteBuffer[0] = 0;
        }
    }

    public void close() throws IOException {
        synchronized (lock) {
            if (in != null) {
                in.close();
                in = null;
                converter = null;
            }
        }
    }
}
