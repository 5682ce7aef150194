import java.io.ByteArrayInputStream;
import java.io.IOException;
import java.io.InputStreamReader;
import java.io.Reader;
import java.io.UnsupportedEncodingException;

/** Reader's defaults and InputStreamReader over ISO-8859-1: reads, skips, marks and close. */
public class ReaderTest {
    static ByteArrayInputStream stream(String latin1) {
        byte[] b = new byte[latin1.length()];
        for (int i = 0; i < b.length; i++) {
            b[i] = (byte) latin1.charAt(i);
        }
        return new ByteArrayInputStream(b);
    }

    /** A Reader with only read(char[], int, int): the alphabet, then the end. */
    static class Letters extends Reader {
        int next;

        public int read(char[] cbuf, int off, int len) {
            if (next == 26) {
                return -1;
            }
            int n = Math.min(len, 26 - next);
            for (int i = 0; i < n; i++) {
                cbuf[off + i] = (char) ('a' + next++);
            }
            return n;
        }

        public void close() {
        }
    }

    public static void main(String[] args) throws IOException {
        InputStreamReader r = new InputStreamReader(stream("ab\u00e9"), "ISO-8859-1");
        char[] c = new char[10];
        int n = r.read(c, 0, 10);
        System.out.println("read(c, 0, 10) of 3 bytes = " + n + " then " + r.read(c, 0, 10) + ", last unit "
                + Integer.toHexString(c[2]));
        r = new InputStreamReader(stream("hello world"), "ISO-8859-1");
        System.out.println("read() " + (char) r.read() + " skip(5) " + r.skip(5) + " ready " + r.ready() + " read() "
                + (char) r.read());
        r.close();
        r.close();
        final InputStreamReader closed = r;
        Check[] cases = {
            new Check("read after close") { Object run() throws Exception { return new Integer(closed.read()); } },
            new Check("ready after close") { Object run() throws Exception { return new Boolean(closed.ready()); } },
            new Check("unknown encoding") { Object run() throws Exception {
                return new InputStreamReader(stream("x"), "NO-SUCH-ENCODING"); } },
            new Check("null encoding") { Object run() throws Exception { return new InputStreamReader(stream("x"), (String) null); } },
            new Check("read(c, 8, 5) of 10") { Object run() throws Exception {
                return new Integer(new InputStreamReader(stream("x")).read(new char[10], 8, 5)); } },
            new Check("Reader.skip(-1)") { Object run() throws Exception { return new Long(new Letters().skip(-1)); } },
            new Check("Reader.mark") { Object run() throws Exception { new Letters().mark(1); return "done"; } },
            new Check("Reader.reset") { Object run() throws Exception { new Letters().reset(); return "done"; } },
        };
        for (int i = 0; i < cases.length; i++) {
            cases[i].show();
        }
        cases[0].showMessage();
        cases[5].showMessage();
        System.out.println("markSupported after close " + closed.markSupported());
        Letters letters = new Letters();
        System.out.println("Reader.read() " + (char) letters.read() + " skip(10000) " + letters.skip(10000)
                + " then " + letters.read() + ", ready " + letters.ready());
        InputStreamReader marked = new InputStreamReader(stream("abcdef"));
        marked.read();
        boolean supported = marked.markSupported();
        if (supported) {
            marked.mark(10);
            marked.read();
            marked.read();
            marked.reset();
        }
        System.out.println("mark over a byte-array stream: supported " + supported + ", next " + (char) marked.read());
    }
}
