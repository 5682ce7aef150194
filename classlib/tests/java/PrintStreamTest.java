import java.io.IOException;
import java.io.OutputStream;
import java.io.PrintStream;

/** java.io.PrintStream over a recording stream: bytes written, errors, close. */
public class PrintStreamTest {
    /** Records every byte; can be told to fail. */
    static class Recorder extends OutputStream {
        final StringBuffer bytes = new StringBuffer();
        boolean fail;
        int flushes;
        int closes;

        public void write(int b) throws IOException {
            if (fail) {
                throw new IOException("refused");
            }
            if (bytes.length() > 0) {
                bytes.append(' ');
            }
            bytes.append(Integer.toHexString(b & 0xFF));
        }

        public void flush() {
            flushes++;
        }

        public void close() {
            closes++;
        }

        String take() {
            String s = bytes.toString();
            bytes.setLength(0);
            return s;
        }
    }

    public static void main(String[] args) {
        Recorder r = new Recorder();
        PrintStream ps = new PrintStream(r);
        ps.println("x");
        show("println(x)", r);
        ps.print((String) null);
        show("print(null String)", r);
        ps.print((Object) null);
        show("print(null Object)", r);
        ps.println();
        show("println()", r);
        ps.print('A');
        ps.print(true);
        ps.print(-12);
        ps.print(Long.MIN_VALUE);
        show("print(A, true, -12, MIN)", r);
        ps.print(new char[] {'h', 'i'});
        ps.println(new Integer(5));
        show("print(char[]) println(Integer)", r);
        ps.print("\u00e9\u20ac");
        show("print(U+00E9 U+20AC)", r);
        ps.write(0x1FF);
        ps.write(new byte[] {1, 2, 3}, 1, 2);
        show("write(0x1ff), write(bytes, 1, 2)", r);
        ps.println(false);
        ps.println('c');
        ps.println(7);
        ps.println(8L);
        ps.println(new char[] {'z'});
        ps.println((Object) "o");
        show("println variants", r);
        ps.flush();
        System.out.println("flushes " + r.flushes);
        System.out.println("checkError " + ps.checkError());

        r.fail = true;
        ps.print("lost");
        System.out.println("checkError after a failing write " + ps.checkError());

        Recorder r2 = new Recorder();
        PrintStream closed = new PrintStream(r2);
        closed.print("a");
        closed.close();
        closed.close();
        System.out.println("closes " + r2.closes + ", bytes " + r2.take());
        System.out.println("checkError after close " + closed.checkError());
        closed.print("after");
        closed.println();
        closed.write(65);
        System.out.println("bytes after close [" + r2.take() + "] checkError " + closed.checkError());

        try {
            new PrintStream(null);
            System.out.println("PrintStream(null) accepted");
        } catch (NullPointerException e) {
            System.out.println("PrintStream(null) throws NullPointerException");
        }
    }

    static void show(String label, Recorder r) {
        System.out.println(label + ": " + r.take());
    }
}
