import com.mivo.io.CharConv;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.InputStreamReader;
import java.io.OutputStreamWriter;
import java.util.Random;

/** The code-page converters: their tables, the double-byte forms' edges and the stream reader. */
public class CodePageTest {
    static final String[] SINGLE = {"ISO-8859-2", "ISO-8859-3", "ISO-8859-4", "ISO-8859-5", "ISO-8859-6",
        "ISO-8859-7", "ISO-8859-8", "ISO-8859-9", "ISO-8859-10", "ISO-8859-11", "ISO-8859-13", "ISO-8859-14",
        "ISO-8859-15", "ISO-8859-16"};

    /** Delivers its bytes in pieces of 1 to maxPiece bytes a read. */
    static class Trickle extends InputStream {
        final byte[] data;
        final Random sizes;
        final int maxPiece;
        int pos;

        Trickle(byte[] data, Random sizes, int maxPiece) {
            this.data = data;
            this.sizes = sizes;
            this.maxPiece = maxPiece;
        }

        public int read() {
            return pos < data.length ? data[pos++] & 0xFF : -1;
        }

        public int read(byte[] b, int off, int len) {
            if (pos >= data.length) {
                return -1;
            }
            int n = Math.min(Math.min(len, 1 + sizes.nextInt(maxPiece)), data.length - pos);
            System.arraycopy(data, pos, b, off, n);
            pos += n;
            return n;
        }
    }

    /** Records the size of every write. */
    static class Sizes extends ByteArrayOutputStream {
        StringBuffer sizes = new StringBuffer();

        public void write(byte[] b, int off, int len) {
            sizes.append(len).append(' ');
            super.write(b, off, len);
        }
    }

    public static void main(String[] args) throws Exception {
        for (int i = 0; i < SINGLE.length; i++) {
            singleByte(SINGLE[i]);
        }
        doubleByte("GB2312", 0xA1, 0xF7, 0xA1, 0xFE, 0x00, 0x00);
        doubleByte("BIG5", 0xA1, 0xF9, 0xA1, 0xFE, 0x40, 0x7E);
        edges();
        carriedLead();
        chunking("GB2312", 0xB0, 0xF7);
        chunking("BIG5", 0xA4, 0xF9);
    }

    static String hex(int v) {
        return Integer.toHexString(v);
    }

    static String hex(char[] chars) {
        StringBuffer sb = new StringBuffer();
        for (int i = 0; i < chars.length; i++) {
            sb.append(i == 0 ? "" : " ").append(hex(chars[i]));
        }
        return sb.toString();
    }

    static String hex(byte[] bytes) {
        StringBuffer sb = new StringBuffer();
        for (int i = 0; i < bytes.length; i++) {
            sb.append(i == 0 ? "" : " ").append(hex(bytes[i] & 0xFF));
        }
        return sb.toString();
    }

    /** Every byte decodes; every defined character encodes back to its byte. */
    static void singleByte(String enc) throws Exception {
        byte[] all = new byte[256];
        for (int i = 0; i < 256; i++) {
            all[i] = (byte) i;
        }
        String text = new String(all, enc);
        int defined = 0;
        int hash = 0;
        int wrong = 0;
        for (int i = 0; i < 256; i++) {
            char c = text.charAt(i);
            hash = hash * 31 + c;
            if (c == '\uFFFD') {
                continue;
            }
            defined++;
            byte[] back = String.valueOf(c).getBytes(enc);
            if (back.length != 1 || (back[0] & 0xFF) != i) {
                wrong++;
            }
        }
        System.out.println(enc + ": " + text.length() + " chars, " + defined + " defined, hash " + hex(hash)
                + ", round-trip failures " + wrong);
    }

    /**
     * Every pair of the table decodes to one character; every defined character encodes to a pair
     * that decodes to it again; the reverse map's size counted over the whole BMP.
     */
    static void doubleByte(String enc, int firstLead, int lastLead, int firstTrail, int lastTrail,
            int lowTrailFirst, int lowTrailLast) throws Exception {
        CharConv conv = CharConv.getConverter(enc);
        int trails = lastTrail - firstTrail + 1 + (lowTrailLast > 0 ? lowTrailLast - lowTrailFirst + 1 : 0);
        byte[] pairs = new byte[(lastLead - firstLead + 1) * trails * 2];
        int p = 0;
        for (int lead = firstLead; lead <= lastLead; lead++) {
            for (int t = lowTrailFirst; lowTrailLast > 0 && t <= lowTrailLast; t++) {
                pairs[p++] = (byte) lead;
                pairs[p++] = (byte) t;
            }
            for (int t = firstTrail; t <= lastTrail; t++) {
                pairs[p++] = (byte) lead;
                pairs[p++] = (byte) t;
            }
        }
        char[] decoded = conv.bytesToChars(pairs, 0, pairs.length);
        char[] defined = new char[decoded.length];
        int n = 0;
        int hash = 0;
        for (int i = 0; i < decoded.length; i++) {
            hash = hash * 31 + decoded[i];
            if (decoded[i] != '\uFFFD') {
                defined[n++] = decoded[i];
            }
        }
        byte[] encoded = conv.charsToBytes(defined, 0, n, false);
        char[] again = conv.bytesToChars(encoded, 0, encoded.length);
        int wrong = again.length == n ? 0 : -1;
        for (int i = 0; wrong >= 0 && i < n; i++) {
            if (again[i] != defined[i]) {
                wrong++;
            }
        }
        char[] bmp = new char[0xF800];
        for (int i = 0; i < bmp.length; i++) {
            bmp[i] = (char) (i < 0xD800 ? i : i + 0x800);  // no surrogates
        }
        int size = conv.charsToBytes(bmp, 0, bmp.length, false).length;
        System.out.println(enc + ": " + decoded.length + " pairs, " + n + " defined, hash " + hex(hash)
                + ", round-trip failures " + wrong + ", reverse codes " + (size - bmp.length));
    }

    static void show(String what, String text) {
        System.out.println(what + " -> " + hex(text.toCharArray()));
    }

    static void edges() throws Exception {
        show("ISO-8859-2 41 a1 80", new String(new byte[] {0x41, (byte) 0xA1, (byte) 0x80}, "ISO-8859-2"));
        show("ISO-8859-2 a1..a4", new String(new byte[] {(byte) 0xA1, (byte) 0xA2, (byte) 0xA3, (byte) 0xA4},
                "ISO-8859-2"));
        show("ISO-8859-7 a1 a4 a5 aa", new String(new byte[] {(byte) 0xA1, (byte) 0xA4, (byte) 0xA5, (byte) 0xAA},
                "ISO-8859-7"));
        show("ISO-8859-10 a1 a2 a3", new String(new byte[] {(byte) 0xA1, (byte) 0xA2, (byte) 0xA3}, "ISO-8859-10"));
        show("ISO-8859-14 a1 a2 a3", new String(new byte[] {(byte) 0xA1, (byte) 0xA2, (byte) 0xA3}, "ISO-8859-14"));
        show("ISO-8859-16 a4", new String(new byte[] {(byte) 0xA4}, "ISO-8859-16"));
        show("ISO-8859-8 fd", new String(new byte[] {(byte) 0xFD}, "ISO-8859-8"));
        show("ISO-8859-11 db", new String(new byte[] {(byte) 0xDB}, "ISO-8859-11"));
        System.out.println("ISO-8859-11 encode 0e3b -> " + hex("\u0E3B".getBytes("ISO-8859-11")));
        System.out.println("ISO-8859-2 encode 20ac 80 a0 -> " + hex("\u20AC\u0080\u00A0".getBytes("ISO-8859-2")));
        show("GB2312 b0 a1", new String(new byte[] {(byte) 0xB0, (byte) 0xA1}, "GB2312"));
        show("GB2312 b0 41", new String(new byte[] {(byte) 0xB0, 0x41}, "GB2312"));
        show("GB2312 41 b0", new String(new byte[] {0x41, (byte) 0xB0}, "GB2312"));
        show("GB2312 aa a1", new String(new byte[] {(byte) 0xAA, (byte) 0xA1}, "GB2312"));
        show("GB2312 f8 a1", new String(new byte[] {(byte) 0xF8, (byte) 0xA1}, "GB2312"));
        show("BIG5 a4 40 a1 45 c6 a1", new String(new byte[] {(byte) 0xA4, 0x40, (byte) 0xA1, 0x45, (byte) 0xC6,
            (byte) 0xA1}, "BIG5"));
        show("BIG5 88 40 (a Hong Kong lead)", new String(new byte[] {(byte) 0x88, 0x40}, "BIG5"));
        System.out.println("BIG5 encode 4e00 20ac 41 -> " + hex("\u4E00\u20AC\u0041".getBytes("BIG5")));
        System.out.println("GB2312 encode 554a -> " + hex("\u554A".getBytes("GB2312")));
        CharConv gb = CharConv.getConverter("gb_2312");
        System.out.println("charsToBytes of nothing, terminated -> " + hex(gb.charsToBytes(new char[0], 0, 0, true))
                + " (" + gb.charsToBytes(new char[0], 0, 0, true).length + " byte)");
        System.out.println("GB2312 name lookups share one converter: "
                + (gb == CharConv.getConverter("GB2312")));

        Sizes sink = new Sizes();
        OutputStreamWriter w = new OutputStreamWriter(sink, "BIG5");
        StringBuffer big = new StringBuffer();
        for (int i = 0; i < 300; i++) {
            big.append('\u4E00');
        }
        w.write(big.toString());
        w.flush();
        System.out.println("300 Big5 characters through a writer: writes of " + sink.sizes);
        try {
            gb.bytesToChars(new byte[2], 1, 2);
            System.out.println("bad range: no exception");
        } catch (ArrayIndexOutOfBoundsException e) {
            System.out.println("bad range -> ArrayIndexOutOfBoundsException");
        }
    }

    /**
     * A lead byte kept at the end of one pass and followed by a bad trail: the call stores no
     * more than it was asked for and the byte that did not fit comes with the next call.
     */
    static void carriedLead() throws IOException {
        final byte[] data = {0x78, (byte) 0xB0, 0x41, 0x42};
        InputStream twoAtATime = new InputStream() {
            int pos;

            public int read() {
                return pos < 4 ? 0 : -1;
            }

            public int read(byte[] b, int off, int len) {
                if (pos >= 4) {
                    return -1;
                }
                int n = Math.min(Math.min(len, 2), 4 - pos);
                System.arraycopy(data, pos, b, off, n);
                pos += n;
                return n;
            }
        };
        InputStreamReader r = new InputStreamReader(twoAtATime, "GB2312");
        char[] cbuf = {'#', '#', '#', '#', '#', '#'};
        int n = r.read(cbuf, 0, 3);
        System.out.println("read 3 of x b0 41 42 -> " + n + ": " + hex(cbuf));
        n = r.read(cbuf, 3, 3);
        System.out.println("next read -> " + n + ": " + hex(cbuf));
        System.out.println("then -> " + r.read(cbuf, 0, 3));
    }

    /** Random text read in random pieces from a stream in random pieces equals the whole decode. */
    static void chunking(String enc, int firstLead, int lastLead) throws IOException {
        Random r = new Random(117);
        CharConv conv = CharConv.getConverter(enc);
        int failures = 0;
        for (int c = 0; c < 400; c++) {
            ByteArrayOutputStream bytes = new ByteArrayOutputStream();
            int n = r.nextInt(60);
            for (int i = 0; i < n; i++) {
                int kind = r.nextInt(8);
                if (kind < 3) {
                    bytes.write(0x20 + r.nextInt(0x5F));
                } else if (kind == 3) {
                    bytes.write(0x80 + r.nextInt(0x80));  // stray bytes, leads without trails
                } else {
                    bytes.write(firstLead + r.nextInt(lastLead - firstLead + 1));
                    bytes.write(0xA1 + r.nextInt(0x5E));
                }
            }
            byte[] data = bytes.toByteArray();
            String whole = new String(conv.bytesToChars(data, 0, data.length));
            InputStreamReader reader = new InputStreamReader(new Trickle(data, r, 1 + r.nextInt(8)), enc);
            StringBuffer got = new StringBuffer();
            char[] cbuf = new char[16];
            while (true) {
                int want = 1 + r.nextInt(9);
                int k = reader.read(cbuf, 3, want);
                if (k < 0) {
                    break;
                }
                if (k == 0 || k > want) {
                    failures++;
                    break;
                }
                got.append(cbuf, 3, k);
            }
            if (!got.toString().equals(whole)) {
                failures++;
            }
        }
        System.out.println(enc + ": chunked reads equal the whole decode in 400 cases, failures " + failures);
    }
}
