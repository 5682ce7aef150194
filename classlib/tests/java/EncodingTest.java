import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.InputStream;
import java.io.InputStreamReader;
import java.io.OutputStreamWriter;
import java.io.UnsupportedEncodingException;

/**
 * Every encoding the library converts, whole tables against the desktop JVM's: each byte (each
 * byte pair) decoded, every character of the BMP encoded, the bytes that map to nothing, a
 * character cut by the reader's reads at every offset, a writer handed a surrogate pair in two
 * calls, and the names an encoding is asked for by.
 */
public class EncodingTest {
    static final String[] SINGLE = {"ISO-8859-2", "ISO-8859-3", "ISO-8859-4", "ISO-8859-5", "ISO-8859-6",
        "ISO-8859-7", "ISO-8859-8", "ISO-8859-9", "ISO-8859-10", "ISO-8859-11", "ISO-8859-13", "ISO-8859-14",
        "ISO-8859-15", "ISO-8859-16"};

    /** Delivers its bytes at most `piece` a read. */
    static class Pieces extends InputStream {
        final byte[] data;
        final int piece;
        int pos;

        Pieces(byte[] data, int piece) {
            this.data = data;
            this.piece = piece;
        }

        public int read() {
            return pos < data.length ? data[pos++] & 0xFF : -1;
        }

        public int read(byte[] b, int off, int len) {
            if (pos >= data.length) {
                return -1;
            }
            int n = Math.min(Math.min(len, piece), data.length - pos);
            System.arraycopy(data, pos, b, off, n);
            pos += n;
            return n;
        }
    }

    public static void main(String[] args) throws Exception {
        for (int i = 0; i < SINGLE.length; i++) {
            singleByte(SINGLE[i]);
        }
        doubleByte("GB2312");
        doubleByte("BIG5");
        encodeBmp("GB2312");
        encodeBmp("BIG5");
        utf8();
        unmapped();
        String mixed = "A\u00e9\u4e2d\u6587 \u05e9\u05dc\u05d5\u05dd \u0645\u0631\u062d\u0628\u0627 \u0e44\u0e17\u0e22 "
            + "\u0939\u093f\u0928\u094d\u0926\u0940 Vi\u1ec7t \ud83d\ude00 \u0416";
        cuts("UTF-8", mixed);
        cuts("GB2312", "A\u554a\u4e2d\u6587B\u7684\u0416z");
        cuts("BIG5", "A\u4e00\u4e2d\u6587B\u2460z\u9f98");
        cuts("ISO-8859-11", "\u0e44\u0e17\u0e22 Thai");
        names();
        Check.p("microedition.encoding", System.getProperty("microedition.encoding"));
    }

    static int hash(int h, int v) {
        return h * 31 + v;
    }

    static String hex(int v) {
        return Integer.toHexString(v);
    }

    static byte[] bytesFrom(int first, int last) {
        byte[] b = new byte[last - first + 1];
        for (int i = 0; i < b.length; i++) {
            b[i] = (byte) (first + i);
        }
        return b;
    }

    /**
     * The page's upper half row by row, the C1 controls (0x80 to 0x9F) apart, and every BMP
     * character but the surrogates encoded: how many have a byte, and a hash of the bytes.
     */
    static void singleByte(String enc) {
        String low;
        String c1;
        try {
            low = new String(bytesFrom(0, 0x7F), enc);
            c1 = new String(bytesFrom(0x80, 0x9F), enc);
        } catch (UnsupportedEncodingException e) {
            // A library without the page answers each line so, keeping the lines in step.
            String[] labels = {"00-7F identity", "80-9F", "a0", "b0", "c0", "d0", "e0", "f0", "encoded"};
            for (int i = 0; i < labels.length; i++) {
                Check.p(enc + " " + labels[i], "throws UnsupportedEncodingException");
            }
            return;
        }
        Check.p(enc + " 00-7F identity", low.equals(new String(bytesFrom(0, 0x7F))));
        Check.p(enc + " 80-9F", Check.units(c1));
        byte[] upper = bytesFrom(0xA0, 0xFF);
        for (int row = 0; row < upper.length; row += 16) {
            try {
                Check.p(enc + " " + hex(0xA0 + row), Check.units(new String(upper, row, 16, enc)));
            } catch (UnsupportedEncodingException e) {
                throw new RuntimeException(e.toString());
            }
        }
        char[] bmp = new char[0x10000 - 0x800];
        int n = 0;
        for (int c = 0; c < 0x10000; c++) {
            if (c < 0xD800 || c > 0xDFFF) {
                bmp[n++] = (char) c;
            }
        }
        try {
            byte[] b = new String(bmp, 0, n).getBytes(enc);
            int mapped = 0;
            int c1Mapped = 0;
            int h = 0;
            for (int i = 0; i < b.length; i++) {
                if (b[i] == '?' && bmp[i] != '?') {
                    continue;
                }
                if (bmp[i] >= 0x80 && bmp[i] <= 0x9F) {
                    c1Mapped++;
                    continue;
                }
                mapped++;
                h = hash(hash(h, bmp[i]), b[i] & 0xFF);
            }
            Check.p(enc + " encoded", b.length + " bytes, " + mapped + " mapped, hash " + hex(h) + ", C1 " + c1Mapped);
        } catch (UnsupportedEncodingException e) {
            throw new RuntimeException(e.toString());
        }
    }

    /**
     * Each pair of lead 0x81 to 0xFE and trail 0x40 to 0xFE decoded on its own: per lead, how many
     * pairs give one defined character and a hash of them, eight leads a line.
     */
    static void doubleByte(String enc) throws Exception {
        byte[] pair = new byte[2];
        for (int first = 0x80; first < 0x100; first += 8) {
            StringBuffer line = new StringBuffer();
            for (int lead = first; lead < first + 8; lead++) {
                int defined = 0;
                int h = 0;
                for (int trail = 0x40; lead >= 0x81 && lead <= 0xFE && trail <= 0xFE; trail++) {
                    pair[0] = (byte) lead;
                    pair[1] = (byte) trail;
                    String s = new String(pair, enc);
                    if (s.length() == 1 && s.charAt(0) != '\uFFFD') {
                        defined++;
                        h = hash(hash(h, trail), s.charAt(0));
                    }
                }
                line.append(lead == first ? "" : " ").append(defined).append('/').append(hex(h));
            }
            Check.p(enc + " " + hex(first), line.toString());
        }
    }

    /** Every BMP character but the surrogates, one at a time: which have two bytes, one, or '?'. */
    static void encodeBmp(String enc) throws Exception {
        int two = 0;
        int one = 0;
        int h = 0;
        char[] c = new char[1];
        for (int u = 0x80; u < 0x10000; u++) {
            if (u >= 0xD800 && u <= 0xDFFF) {
                continue;
            }
            c[0] = (char) u;
            byte[] b = new String(c).getBytes(enc);
            if (b.length == 2) {
                two++;
                h = hash(hash(hash(h, u), b[0] & 0xFF), b[1] & 0xFF);
            } else if (b.length != 1 || b[0] != '?') {
                one++;
                h = hash(hash(h, u), b.length);
            }
        }
        Check.p(enc + " encoded BMP", two + " pairs, " + one + " other, hash " + hex(h));
    }

    /** UTF-8 over the whole BMP and every supplementary character, both ways. */
    static void utf8() throws Exception {
        char[] bmp = new char[0x10000 - 0x800];
        int n = 0;
        for (int c = 0; c < 0x10000; c++) {
            if (c < 0xD800 || c > 0xDFFF) {
                bmp[n++] = (char) c;
            }
        }
        String s = new String(bmp, 0, n);
        byte[] b = s.getBytes("UTF-8");
        int h = 0;
        for (int i = 0; i < b.length; i++) {
            h = hash(h, b[i]);
        }
        Check.p("UTF-8 BMP", b.length + " bytes, hash " + hex(h) + ", back " + new String(b, "UTF-8").equals(s));
        // A plane at a time: the device's heap is 4 MB.
        char[] pairs = new char[2 * 0x10000];
        int length = 0;
        boolean back = true;
        h = 0;
        for (int plane = 0; plane < 16; plane++) {
            for (int k = 0; k < 0x10000; k++) {
                int cp = (plane << 16) + k;
                pairs[2 * k] = (char) (0xD800 + (cp >> 10));
                pairs[2 * k + 1] = (char) (0xDC00 + (cp & 0x3FF));
            }
            s = new String(pairs);
            b = s.getBytes("UTF-8");
            for (int i = 0; i < b.length; i++) {
                h = hash(h, b[i]);
            }
            length += b.length;
            back = back && new String(b, "UTF-8").equals(s);
        }
        Check.p("UTF-8 planes 1-16", length + " bytes, hash " + hex(h) + ", back " + back);
    }

    static void decodeCase(String enc, int[] bytes) {
        byte[] b = new byte[bytes.length];
        StringBuffer label = new StringBuffer(enc);
        for (int i = 0; i < b.length; i++) {
            b[i] = (byte) bytes[i];
            label.append(' ').append(hex(bytes[i]));
        }
        try {
            Check.p(label.toString(), Check.units(new String(b, enc)));
        } catch (UnsupportedEncodingException e) {
            Check.p(label.toString(), "throws UnsupportedEncodingException");
        }
    }

    static void encodeCase(String enc, String s) {
        try {
            Check.p(enc + " of " + Check.units(s), Check.bytes(s.getBytes(enc)));
        } catch (UnsupportedEncodingException e) {
            Check.p(enc + " of " + Check.units(s), "throws UnsupportedEncodingException");
        }
    }

    /** Bytes that map to nothing and characters without bytes. */
    static void unmapped() {
        decodeCase("UTF-8", new int[] {0x41, 0xFF, 0x42});
        decodeCase("UTF-8", new int[] {0x41, 0xE2, 0x82});
        decodeCase("UTF-8", new int[] {0xC0, 0xAF, 0x41});
        decodeCase("UTF-8", new int[] {0xED, 0xA0, 0x80});
        decodeCase("UTF-8", new int[] {0xF4, 0x90, 0x80, 0x80});
        // Overlong forms of '/' and NUL, a surrogate with a damaged end, the last characters before
        // the surrogates and at U+10FFFF, a damaged sequence after a good start, a four-byte form
        // the end cuts.
        decodeCase("UTF-8", new int[] {0xE0, 0x80, 0xAF, 0x41});
        decodeCase("UTF-8", new int[] {0xF0, 0x80, 0x80, 0xAF});
        decodeCase("UTF-8", new int[] {0xC1, 0xBF, 0xC0, 0x80});
        decodeCase("UTF-8", new int[] {0xED, 0xA0, 0x41, 0xED, 0xBF});
        decodeCase("UTF-8", new int[] {0xED, 0x9F, 0xBF, 0xEE, 0x80, 0x80, 0xF4, 0x8F, 0xBF, 0xBF});
        decodeCase("UTF-8", new int[] {0xE4, 0xB8, 0x41, 0xF1, 0x80, 0x41});
        decodeCase("UTF-8", new int[] {0x41, 0xF0, 0x9F, 0x98});
        decodeCase("TIS620", new int[] {0xA1, 0xD3, 0xDB, 0xE0});
        decodeCase("GB2312", new int[] {0xB0, 0x41});
        decodeCase("GB2312", new int[] {0x41, 0xB0});
        decodeCase("GB2312", new int[] {0xAA, 0xA1});
        decodeCase("GB2312", new int[] {0x80, 0xFF});
        decodeCase("BIG5", new int[] {0xA4, 0x30});
        decodeCase("BIG5", new int[] {0x41, 0xA4});
        decodeCase("BIG5", new int[] {0x80, 0xFF});
        decodeCase("ISO-8859-8", new int[] {0xFD, 0xFE, 0xA1});
        decodeCase("ISO-8859-11", new int[] {0xDB, 0xFC});
        encodeCase("UTF-8", "a\ud83d");
        encodeCase("UTF-8", "\ud83d\ud83d");
        encodeCase("UTF-8", "\ud83da");
        encodeCase("UTF-8", "\ude00a");
        encodeCase("UTF-8", "\u0000");
        encodeCase("GB2312", "\u20ac\ud83d\ude00");
        encodeCase("BIG5", "\u20ac\u4e00");
        encodeCase("ISO-8859-11", "\u0e3b");
        encodeCase("TIS-620", "\u0e19\u0e49\u0e33\u20ac");
        encodeCase("ISO-8859-5", "\u20ac\u0416");
        decodeCase("US-ASCII", new int[] {0x41, 0x7F, 0x80, 0xE9, 0xFF});
        encodeCase("ASCII", "A\u007f\u0080\u00e9\u20ac");
        Check.p("US-ASCII reader of 41 c3 a9 7f", Check.units(readAll("US-ASCII", new byte[] {0x41, (byte) 0xC3, (byte) 0xA9, 0x7F})));
        ByteArrayOutputStream sink = new ByteArrayOutputStream();
        try {
            OutputStreamWriter w = new OutputStreamWriter(sink, "ASCII");
            w.write("z\u00e9\u0416");
            w.close();
        } catch (java.io.IOException e) {
            throw new RuntimeException(e.toString());
        }
        Check.p("ASCII writer of 7a e9 416", Check.bytes(sink.toByteArray()));
    }

    static String readAll(String enc, byte[] b) {
        try {
            InputStreamReader r = new InputStreamReader(new ByteArrayInputStream(b), enc);
            StringBuffer got = new StringBuffer();
            for (int c; (c = r.read()) >= 0;) {
                got.append((char) c);
            }
            return got.toString();
        } catch (java.io.IOException e) {
            throw new RuntimeException(e.toString());
        }
    }

    /**
     * The text through a reader whose stream gives 1 to 7 bytes a read, asked for 1 to 4
     * characters a call, so that every character is cut at every offset; and through a writer
     * handed one unit a call, a surrogate pair's halves in two calls.
     */
    static void cuts(String enc, String text) throws Exception {
        byte[] b = text.getBytes(enc);
        String wrong = null;
        for (int piece = 1; piece <= 7 && wrong == null; piece++) {
            for (int ask = 1; ask <= 4 && wrong == null; ask++) {
                InputStreamReader r = new InputStreamReader(new Pieces(b, piece), enc);
                StringBuffer got = new StringBuffer();
                char[] c = new char[ask];
                int n;
                while ((n = r.read(c, 0, ask)) > 0) {
                    got.append(c, 0, n);
                }
                if (n != -1 || !got.toString().equals(text)) {
                    wrong = "pieces of " + piece + ", reads of " + ask + ": " + Check.units(got.toString());
                }
            }
        }
        Check.p(enc + " reader, " + b.length + " bytes cut everywhere", wrong == null ? "same text" : wrong);
        ByteArrayOutputStream sink = new ByteArrayOutputStream();
        OutputStreamWriter w = new OutputStreamWriter(sink, enc);
        for (int i = 0; i < text.length(); i++) {
            w.write(text.charAt(i));
        }
        w.close();
        byte[] written = sink.toByteArray();
        boolean same = written.length == b.length;
        for (int i = 0; same && i < b.length; i++) {
            same = written[i] == b[i];
        }
        Check.p(enc + " writer, a unit a call", same ? "same bytes" : Check.bytes(written));
    }

    /** Names in odd case, with and without dashes, and names of nothing. */
    static void names() throws Exception {
        String[] names = {"utf-8", "UTF8", "Utf8", "utf_8", "iso-8859-1", "ISO8859_1", "iso88591", "us-ascii",
            "USASCII", "iso-8859-2", "ISO8859_2", "iso88592", "Big5", "big-5", "gb2312", "GB_2312", "iso-8859-11",
            "TIS-620", "tis620", "UTF-16", "UTF-16BE", "no-such-encoding", "",
            // The other names of the encodings there are converters for.
            "ASCII", "ascii7", "ISO646-US", "latin1", "8859_1", "l1", "IBM819", "ISO_8859-1", "utf8",
            "unicode-1-1-utf-8", "ISO-8859-5", "ISO_8859-5", "8859_5", "cyrillic", "latin2", "greek", "hebrew",
            "arabic", "latin5", "x-iso-8859-11", "iso8859_11", "tis620.2533", "LATIN9", "ISO8859_15_FDIS", "L9",
            "latin10", "EUC-CN", "x-EUC-CN", "euccn", "gb2312-80", "csBig5",
            // Encodings MIDlets name that have no converter here.
            "windows-1251", "Cp1251", "CP1251", "KOI8-R", "Shift_JIS", "SJIS", "MS932", "EUC-KR", "ksc5601",
            "GBK", "CP936", "GB18030", "Big5-HKSCS", "windows-874", "UTF-16LE", "UnicodeBig", "UnicodeLittle",
            "UnicodeBigUnmarked", "default",
            // Names that are no class name's tail.
            "[B", "a/b", "..", "ISO-8859-1.X", "UTF8;", "CodePage"};
        final byte[] e9 = {(byte) 0xC3, (byte) 0xA9};
        for (int i = 0; i < names.length; i++) {
            final String name = names[i];
            new Check("String(bytes, \"" + name + "\")") {
                Object run() throws Exception {
                    return Check.units(new String(e9, name));
                }
            }.show();
        }
        final String unknown = "X-NOWHERE";
        Check[] refused = {
            new Check("getBytes(unknown)") { Object run() throws Exception { return "a".getBytes(unknown); } },
            new Check("InputStreamReader(unknown)") { Object run() throws Exception {
                return new InputStreamReader(new ByteArrayInputStream(e9), unknown); } },
            new Check("OutputStreamWriter(unknown)") { Object run() throws Exception {
                return new OutputStreamWriter(new ByteArrayOutputStream(), unknown); } },
            new Check("String(bytes, null)") { Object run() throws Exception { return new String(e9, (String) null); } },
        };
        for (int i = 0; i < refused.length; i++) {
            refused[i].show();
        }
    }
}
