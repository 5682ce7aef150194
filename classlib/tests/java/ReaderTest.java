import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStreamReader;
import java.io.OutputStreamWriter;
import java.io.Reader;
import java.io.UnsupportedEncodingException;
import java.io.Writer;

/**
 * Reader's defaults and InputStreamReader over ISO-8859-1: reads, skips, marks and close; Writer's
 * defaults (one character, strings longer than its 1024-unit buffer) and OutputStreamWriter's
 * ranges and close.
 */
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
        writers();
    }

    /** A Writer with only write(char[], int, int): collects what it is given. */
    static class Collect extends Writer {
        final StringBuffer text = new StringBuffer();

        public void write(char[] cbuf, int off, int len) {
            text.append(cbuf, off, len);
        }

        public void flush() {
        }

        public void close() {
        }
    }

    static void writers() throws IOException {
        StringBuffer sb = new StringBuffer();
        for (int i = 0; i < 1500; i++) {
            sb.append((char) ('a' + i % 26));
        }
        final String letters = sb.toString();
        Collect collect = new Collect();
        collect.write('x');
        collect.write(letters, 100, 1200);
        collect.write(letters.substring(0, 5));
        System.out.println("Writer: write(int), 1200 of 1500 from 100, 5: " + collect.text.length() + " units, same "
                + collect.text.toString().equals("x" + letters.substring(100, 1300) + letters.substring(0, 5)));
        ByteArrayOutputStream sink = new ByteArrayOutputStream();
        final OutputStreamWriter w = new OutputStreamWriter(sink, "ISO-8859-1");
        w.write(letters, 1490, 10);
        w.write(new char[] {'\u00e9', '\u20ac'}, 0, 2);
        w.write(letters, 0, 0);
        w.close();
        w.close();
        byte[] b = sink.toByteArray();
        System.out.println("OutputStreamWriter: " + b.length + " bytes, last two " + Integer.toHexString(b[10] & 0xFF) + " "
                + Integer.toHexString(b[11] & 0xFF));
        Check[] cases = {
            new Check("write(s, 1495, 10) of 1500") { Object run() throws Exception {
                new OutputStreamWriter(new ByteArrayOutputStream()).write(letters, 1495, 10); return "done"; } },
            new Check("write(c, -1, 1)") { Object run() throws Exception {
                new OutputStreamWriter(new ByteArrayOutputStream()).write(new char[2], -1, 1); return "done"; } },
            new Check("Writer(null)") { Object run() throws Exception { return new Writer(null) {
                public void write(char[] c, int o, int l) { }
                public void flush() { }
                public void close() { } }; } },
            new Check("write after close") { Object run() throws Exception { w.write('x'); return "done"; } },
            new Check("flush after close") { Object run() throws Exception { w.flush(); return "done"; } },
        };
        for (int i = 0; i < cases.length; i++) {
            cases[i].show();
        }
        cases[3].showMessage();
    }
}
