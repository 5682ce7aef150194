package java.io;

/**
 * Text output over a byte stream, in the default encoding.
 *
 * No IOException ever leaves a PrintStream: each operation catches it and sets the error flag
 * that checkError reports. Text goes through charOut, which converts at once (nothing waits in
 * a buffer); println ends a line with the single byte 0x0A, written straight to the stream.
 * The stream's lock covers every operation except print(char); println(x) holds it across the
 * text and the line feed, so lines of different threads do not interleave.
 *
 * Virtual slots after OutputStream's: 8 ensureOpen, 9 checkError, 10 setError, 11-19 print,
 * 20 println(), 21-29 println(x), in declaration order.
 */
public class PrintStream extends OutputStream {
    private static final int LINE_FEED = 10;

    private boolean trouble;
    private OutputStreamWriter charOut;
    private OutputStream out;
    private boolean closing;

    public PrintStream(OutputStream out) {
        if (out == null) {
            throw new NullPointerException();
        }
        this.out = out;
        charOut = new OutputStreamWriter(out);
    }

    void ensureOpen() throws IOException {
        if (out == null) {
            throw new IOException("Stream closed");
        }
    }

    public boolean checkError() {
        if (out != null) {
            flush();
        }
        return trouble;
    }

    protected void setError() {
        trouble = true;
    }

    public void print(boolean b) {
        print(b ? "true" : "false");
    }

    public void print(char c) {
        try {
            ensureOpen();
            charOut.write(c);
        } catch (IOException e) {
            trouble = true;
        }
    }

    public void print(int i) {
        print(Integer.toString(i, 10));
    }

    public void print(long l) {
        print(Long.toString(l, 10));
    }

    public void print(float f) {
        print(Float.toString(f));
    }

    public void print(double d) {
        print(Double.toString(d));
    }

    public synchronized void print(char[] s) {
        try {
            ensureOpen();
            charOut.write(s);
        } catch (IOException e) {
            trouble = true;
        }
    }

    public synchronized void print(String s) {
        try {
            ensureOpen();
            charOut.write(s == null ? "null" : s);
        } catch (IOException e) {
            trouble = true;
        }
    }

    public void print(Object obj) {
        print(String.valueOf(obj));
    }

    public void println() {
        write(LINE_FEED);
    }

    public synchronized void println(boolean x) {
        print(x);
        println();
    }

    public synchronized void println(char x) {
        print(x);
        println();
    }

    public synchronized void println(int x) {
        print(x);
        println();
    }

    public synchronized void println(long x) {
        print(x);
        println();
    }

    public synchronized void println(float x) {
        print(x);
        println();
    }

    public synchronized void println(double x) {
        print(x);
        println();
    }

    public synchronized void println(char[] x) {
        print(x);
        println();
    }

    public synchronized void println(String x) {
        print(x);
        println();
    }

    public synchronized void println(Object x) {
        print(x);
        println();
    }

    public synchronized void write(int b) {
        try {
            ensureOpen();
            out.write(b);
        } catch (IOException e) {
            trouble = true;
        }
    }

    public synchronized void write(byte[] buf, int off, int len) {
        try {
            ensureOpen();
            out.write(buf, off, len);
        } catch (IOException e) {
            trouble = true;
        }
    }

    public synchronized void flush() {
        try {
            ensureOpen();
            charOut.flush();
        } catch (IOException e) {
            trouble = true;
        }
    }

    /** The first call closes charOut, which flushes and closes the stream; later calls do nothing. */
    public synchronized void close() {
        if (closing) {
            return;
        }
        closing = true;
        try {
            charOut.close();
        } catch (IOException e) {
            trouble = true;
        }
        charOut = null;
        out = null;
    }
}
