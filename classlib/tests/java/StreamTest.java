import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;

/** InputStream's defaults and the two in-memory streams: ranges, skips, marks and growth. */
public class StreamTest {
    /** Delivers 1, 2, 3 and then fails (or ends, with failAfter negative). */
    static class Three extends InputStream {
        int next;
        final boolean fail;

        Three(boolean fail) {
            this.fail = fail;
        }

        public int read() throws IOException {
            if (next == 3) {
                if (fail) {
                    throw new IOException();
                }
                return -1;
            }
            return ++next;
        }
    }

    /** Shows its buffer's length. */
    static class Sized extends ByteArrayOutputStream {
        Sized(int size) {
            super(size);
        }

        int capacity() {
            return buf.length;
        }
    }

    public static void main(String[] args) throws IOException {
        byte[] b = new byte[10];
        System.out.println("read(b, 0, 0) = " + new Three(false).read(b, 0, 0));
        Three failing = new Three(true);
        System.out.println("read(b, 0, 10) failing after 3 = " + failing.read(b, 0, 10) + " bytes " + b[0] + b[1] + b[2]);
        System.out.println("skip(5) over 3 bytes = " + new Three(false).skip(5));
        final InputStream plain = new Three(false);
        final byte[] small = new byte[4];
        Check[] cases = {
            new Check("base reset after mark") { Object run() throws Exception { plain.mark(5); plain.reset(); return "done"; } },
            new Check("read(null, 0, 1)") { Object run() throws Exception { return new Integer(plain.read(null, 0, 1)); } },
            new Check("read(b, 2, 3) of 4") { Object run() throws Exception { return new Integer(plain.read(small, 2, 3)); } },
            new Check("read(b, -1, 1)") { Object run() throws Exception { return new Integer(plain.read(small, -1, 1)); } },
            new Check("ByteArrayOutputStream(-1)") { Object run() { return new ByteArrayOutputStream(-1); } },
            new Check("write(b, 3, 2) of 4") { Object run() { new ByteArrayOutputStream().write(small, 3, 2); return "done"; } },
        };
        for (int i = 0; i < cases.length; i++) {
            cases[i].show();
        }

        byte[] ten = {0, 1, 2, 3, 4, 5, 6, 7, (byte) 200, 9};
        ByteArrayInputStream in = new ByteArrayInputStream(ten, 8, 5);
        System.out.println("(ten, 8, 5): available " + in.available() + " read " + in.read() + " " + in.read() + " "
                + in.read());
        // An offset past the array: nothing to read, and skip must not move backwards.
        in = new ByteArrayInputStream(ten, 12, 5);
        System.out.println("(ten, 12, 5): read " + in.read() + " skip(3) " + in.skip(3) + " available " + in.available());
        in = new ByteArrayInputStream(ten);
        System.out.println("skip(-3) " + in.skip(-3) + " skip(4) " + in.skip(4) + " skip(100) " + in.skip(100)
                + " read(b, 0, 2) " + in.read(b, 0, 2) + " read(b, 0, 0) " + in.read(b, 0, 0));
        in = new ByteArrayInputStream(ten);
        in.skip(2);
        in.mark(0);
        int n = in.read(b, 0, 3);
        in.close();
        in.reset();
        System.out.println("read " + n + " then reset after close reads " + in.read() + ", markSupported "
                + in.markSupported());

        Sized out = new Sized(0);
        out.write(ten, 0, 7);
        StringBuffer caps = new StringBuffer("ByteArrayOutputStream(0) capacities: " + out.capacity());
        out.write(65);
        caps.append(' ').append(out.capacity());
        System.out.println(caps);
        Sized def = new Sized(32);
        for (int i = 0; i < 33; i++) {
            def.write('a' + i % 26);
        }
        System.out.println("33 bytes into 32: capacity " + def.capacity() + " size " + def.size());
        ByteArrayOutputStream text = new ByteArrayOutputStream();
        text.write(new byte[] {'h', 'i'});
        text.close();
        text.write('!');
        byte[] copy = text.toByteArray();
        System.out.println("toString " + text + " toByteArray " + copy.length);
        text.reset();
        System.out.println("after reset size " + text.size() + " \"" + text + "\"");
    }
}
