import com.mivo.io.InflatingInputStream;
import com.mivo.lang.PropertyAccess;
import com.mivo.util.StringUtil;
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.DataInputStream;
import java.io.IOException;
import java.io.InputStreamReader;
import java.io.OutputStreamWriter;
import java.io.Reader;
import java.util.Hashtable;
import java.util.Random;
import java.util.TimeZone;
import java.util.Vector;

/**
 * The exceptions the core library throws, with their texts: one row per case, each printed as
 * "label: Class: message" (message null where the library gives none) and compared with the
 * expectation beside this program.
 */
public class ExceptionTextsTest {
    abstract static class Case {
        final String label;

        Case(String label) {
            this.label = label;
        }

        abstract void run() throws Exception;
    }

    /** A Reader over nothing, for the base class's own operations. */
    static final class EmptyReader extends Reader {
        public int read(char[] b, int off, int len) {
            return -1;
        }

        public void close() {
        }
    }

    static final Case[] CASES = {
        new Case("System.getProperty(\"\")") {
            void run() {
                System.getProperty("");
            }
        },
        new Case("System.getProperty(null)") {
            void run() {
                System.getProperty(null);
            }
        },
        new Case("PropertyAccess.getProperty(\"\")") {
            void run() {
                PropertyAccess.getProperty("");
            }
        },
        new Case("Integer.parseInt(\"+1\")") {
            void run() {
                Integer.parseInt("+1");
            }
        },
        new Case("Integer.parseInt(\"-\")") {
            void run() {
                Integer.parseInt("-");
            }
        },
        new Case("Integer.parseInt(\"2147483648\")") {
            void run() {
                Integer.parseInt("2147483648");
            }
        },
        new Case("Integer.parseInt(\"12\", 40)") {
            void run() {
                Integer.parseInt("12", 40);
            }
        },
        new Case("Long.parseLong(\"NaN\")") {
            void run() {
                Long.parseLong("NaN");
            }
        },
        new Case("Short.parseShort(\"40000\")") {
            void run() {
                Short.parseShort("40000");
            }
        },
        new Case("Byte.parseByte(\"x1\")") {
            void run() {
                Byte.parseByte("x1");
            }
        },
        new Case("Double.parseDouble(\"+1\")") {
            void run() {
                Double.parseDouble("+1");
            }
        },
        new Case("Double.parseDouble(\"NaN\")") {
            void run() {
                Double.parseDouble("NaN");
            }
        },
        new Case("Float.parseFloat(\"Infinity\")") {
            void run() {
                Float.parseFloat("Infinity");
            }
        },
        new Case("Double.parseDouble(null)") {
            void run() {
                Double.parseDouble(null);
            }
        },
        new Case("Reader.skip(-1)") {
            void run() throws IOException {
                new EmptyReader().skip(-1);
            }
        },
        new Case("Reader.mark(1)") {
            void run() throws IOException {
                new EmptyReader().mark(1);
            }
        },
        new Case("Reader.reset()") {
            void run() throws IOException {
                new EmptyReader().reset();
            }
        },
        new Case("InputStreamReader.read() after close") {
            void run() throws IOException {
                InputStreamReader r = new InputStreamReader(new ByteArrayInputStream(new byte[1]));
                r.close();
                r.read();
            }
        },
        new Case("OutputStreamWriter.write() after close") {
            void run() throws IOException {
                OutputStreamWriter w = new OutputStreamWriter(new ByteArrayOutputStream());
                w.close();
                w.write('x');
            }
        },
        new Case("DataInputStream.readUTF of FF") {
            void run() throws IOException {
                new DataInputStream(new ByteArrayInputStream(new byte[] {0, 1, (byte) 0xFF})).readUTF();
            }
        },
        new Case("InflatingInputStream.read() of bad data") {
            void run() throws IOException {
                new InflatingInputStream(new ByteArrayInputStream(new byte[] {(byte) 0xFF, 1, 2, 3})).read();
            }
        },
        new Case("StringUtil.unescapeUri(\"%4\")") {
            void run() {
                StringUtil.unescapeUri("%4");
            }
        },
        new Case("StringUtil.unescapeUri(\"%zz\")") {
            void run() {
                StringUtil.unescapeUri("%zz");
            }
        },
        new Case("TimeZone.getOffset, month 12") {
            void run() {
                TimeZone.getTimeZone("GMT").getOffset(1, 2000, 12, 1, 1, 0);
            }
        },
        new Case("TimeZone.getOffset, day 32") {
            void run() {
                TimeZone.getTimeZone("GMT").getOffset(1, 2000, 0, 32, 1, 0);
            }
        },
        new Case("\"abc\".charAt(3)") {
            void run() {
                "abc".charAt(3);
            }
        },
        new Case("\"abc\".getChars(0, 3, char[2], 0)") {
            void run() {
                "abc".getChars(0, 3, new char[2], 0);
            }
        },
        new Case("System.arraycopy, length -1") {
            void run() {
                System.arraycopy(new int[1], 0, new int[1], 0, -1);
            }
        },
        new Case("new Vector(-1)") {
            void run() {
                new Vector(-1);
            }
        },
        new Case("Vector.firstElement() of an empty vector") {
            void run() {
                new Vector().firstElement();
            }
        },
        new Case("Hashtable.put(\"k\", null)") {
            void run() {
                new Hashtable().put("k", null);
            }
        },
        new Case("Random.nextInt(0)") {
            void run() {
                new Random(1).nextInt(0);
            }
        },
        new Case("Object.notify() without the monitor") {
            void run() {
                new Object().notify();
            }
        },
    };

    public static void main(String[] args) {
        for (int i = 0; i < CASES.length; i++) {
            String outcome;
            try {
                CASES[i].run();
                outcome = "no exception";
            } catch (Throwable t) {
                outcome = t.getClass().getName() + ": " + t.getMessage();
            }
            System.out.println(CASES[i].label + ": " + outcome);
        }
    }
}
