import com.mivo.io.CharConv;
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.InputStreamReader;
import java.io.OutputStreamWriter;
import java.io.UnsupportedEncodingException;
import java.util.Random;

/** The UTF-8 converter through readers, writers and Strings, and the converter lookup. */
public class Utf8Test {
    /** Delivers its bytes in pieces of 1 to maxPiece bytes a read. */
    static class Trickle extends InputStream {
        final byte[] data;
        final Random sizes;
        final int maxPiece;
        int pos;
        int reads;

        Trickle(byte[] data, Random sizes, int maxPiece) {
            this.data = data;
            this.sizes = sizes;
            this.maxPiece = maxPiece;
        }

        public int read() {
            return pos < data.length ? data[pos++] & 0xFF : -1;
        }

        public int read(byte[] b, int off, int len) {
            reads++;
            if (pos >= data.length) {
                return -1;
            }
            int n = Math.min(Math.min(len, 1 + sizes.nextInt(maxPiece)), data.length - pos);
            System.arraycopy(data, pos, b, off, n);
            pos += n;
            return n;
        }
    }

    public static void main(String[] args) throws Exception {
        chunking(2000);
        edges();
        strings();
        lookup();
    }

    /** Random text as UTF-8 read in random pieces gives the same characters as the whole decode. */
    static void chunking(int cases) throws IOException {
        Random r = new Random(16);
        int failures = 0;
        for (int c = 0; c < cases; c++) {
            StringBuffer text = new StringBuffer();
            int n = r.nextInt(40);
            for (int i = 0; i < n; i++) {
                int kind = r.nextInt(4);
                if (kind == 0) {
                    text.append((char) r.nextInt(0x80));
                } else if (kind == 1) {
                    text.append((char) (0x80 + r.nextInt(0x780)));
                } else if (kind == 2) {
                    int ch = 0x800 + r.nextInt(0xF800);
                    text.append((char) (ch >= 0xD800 && ch <= 0xDFFF ? 0x4E00 : ch));
                } else {
                    int v = r.nextInt(0x100000);
                    text.append((char) (0xD800 | (v >> 10))).append((char) (0xDC00 | (v & 0x3FF)));
                }
            }
            String whole = text.toString();
            byte[] utf8 = whole.getBytes("UTF-8");
            InputStreamReader reader = new InputStreamReader(new Trickle(utf8, r, 1 + r.nextInt(6)), "UTF-8");
            StringBuffer got = new StringBuffer();
            char[] piece = new char[8];
            int k;
            while ((k = reader.read(piece, 0, 1 + r.nextInt(piece.length))) > 0) {
                got.append(piece, 0, k);
            }
            boolean same = k == -1 && got.toString().equals(whole) && new String(utf8, "UTF-8").equals(whole);
            if (!same && failures++ < 3) {
                System.out.println("  case " + c + " differs");
            }
        }
        System.out.println("chunked reads equal the whole decode: " + (failures == 0));
    }

    static int[] read(byte[] bytes, int[] requests) throws IOException {
        Trickle t = new Trickle(bytes, new Random(0), 1);
        InputStreamReader reader = new InputStreamReader(t, "UTF-8");
        int[] out = new int[requests.length + 1];
        char[] c = new char[4];
        for (int i = 0; i < requests.length; i++) {
            int k = reader.read(c, 0, requests[i]);
            out[i] = k == 1 ? c[0] : -k;
        }
        out[requests.length] = t.reads;
        return out;
    }

    static byte[] bytes(int[] v) {
        byte[] b = new byte[v.length];
        for (int i = 0; i < v.length; i++) {
            b[i] = (byte) v[i];
        }
        return b;
    }

    static String hex(byte[] b) {
        StringBuffer sb = new StringBuffer();
        for (int i = 0; i < b.length; i++) {
            sb.append(i == 0 ? "" : " ").append(Integer.toHexString(b[i] & 0xFF));
        }
        return sb.toString();
    }

    static void edges() throws IOException {
        int[] four = read(bytes(new int[] {0xF0, 0x9F, 0x98, 0x80}), new int[] {1, 1});
        System.out.println("F0 9F 98 80 one char at a time -> " + Integer.toHexString(four[0]) + " "
                + Integer.toHexString(four[1]) + ", stream reads " + four[2]);
        InputStream split = new InputStream() {
            int step;

            public int read() {
                return -1;
            }

            public int read(byte[] b, int off, int len) {
                step++;
                if (step == 1) {
                    b[off] = (byte) 0xE2;
                    b[off + 1] = (byte) 0x82;
                    return 2;
                }
                if (step == 2) {
                    b[off] = (byte) 0xAC;
                    return 1;
                }
                return -1;
            }
        };
        InputStreamReader r = new InputStreamReader(split, "UTF-8");
        char[] c = new char[4];
        int n = r.read(c, 0, 4);
        System.out.println("E2 82 | AC -> " + n + " char " + Integer.toHexString(c[0]) + ", then " + r.read(c, 0, 4));
        r = new InputStreamReader(new ByteArrayInputStream(bytes(new int[] {0x41, 0xC3})), "UTF-8");
        System.out.println("41 C3 at the end: first read -> " + r.read(c, 0, 4));
        try {
            r.read(c, 0, 4);
            System.out.println("  no exception");
        } catch (IOException e) {
            System.out.println("  next read -> IOException");
        }
        r = new InputStreamReader(new ByteArrayInputStream(bytes(new int[] {0x41, 0xFF, 0x42})), "UTF-8");
        try {
            r.read(c, 0, 4);
            System.out.println("41 FF 42 read: no exception");
        } catch (IOException e) {
            System.out.println("41 FF 42 read -> IOException");
        }
        System.out.println("read(c, 0, 0) -> " + new InputStreamReader(new ByteArrayInputStream(new byte[1]), "UTF-8").read(c, 0, 0));
        ByteArrayOutputStream sink = new ByteArrayOutputStream();
        OutputStreamWriter w = new OutputStreamWriter(sink, "UTF-8");
        w.write(0xD83D);
        int pendingBytes = sink.size();
        w.write(0xDE00);
        w.close();
        System.out.println("write D83D, then DE00 -> " + hex(sink.toByteArray()) + " (after the first " + pendingBytes + ")");
        sink = new ByteArrayOutputStream();
        w = new OutputStreamWriter(sink, "UTF-8");
        w.write("a\uD83D");
        w.close();
        System.out.println("close after a lone high surrogate -> " + hex(sink.toByteArray()));
        sink = new ByteArrayOutputStream();
        w = new OutputStreamWriter(sink, "UTF-8");
        w.write("\uDE00x\uD83Dy");
        w.close();
        System.out.println("lone low, high without low -> " + hex(sink.toByteArray()));
    }

    static void strings() throws IOException {
        System.out.println("41 FF 42 as a String -> length " + new String(bytes(new int[] {0x41, 0xFF, 0x42}), "UTF-8").length());
        System.out.println("U+0000 in UTF-8 -> " + hex("\u0000".getBytes("UTF-8")) + "; e-acute, euro -> "
                + hex("\u00e9\u20ac".getBytes("UTF-8")) + "; F0 9F 98 80 -> "
                + Integer.toHexString(new String(bytes(new int[] {0xF0, 0x9F, 0x98, 0x80}), "UTF-8").charAt(1)));
        System.out.println("euro in ISO-8859-1 -> " + hex("\u20ac\u00ff".getBytes("ISO-8859-1")) + "; FF back -> "
                + Integer.toHexString(new String(bytes(new int[] {0xFF}), "ISO-8859-1").charAt(0)));
        malformed();
        String[] unknown = {"getBytes", "new String", "InputStreamReader", "OutputStreamWriter"};
        for (int i = 0; i < unknown.length; i++) {
            try {
                switch (i) {
                    case 0: "x".getBytes("X-NO-SUCH"); break;
                    case 1: new String(new byte[1], "X-NO-SUCH"); break;
                    case 2: new InputStreamReader(new ByteArrayInputStream(new byte[1]), "X-NO-SUCH"); break;
                    default: new OutputStreamWriter(new ByteArrayOutputStream(), "X-NO-SUCH"); break;
                }
                System.out.println(unknown[i] + " of an unknown encoding: no exception");
            } catch (UnsupportedEncodingException e) {
                System.out.println(unknown[i] + " of an unknown encoding -> UnsupportedEncodingException " + e.getMessage());
            }
        }
    }

    /**
     * Malformed UTF-8 as a String (the range only: never a byte past it) and through a reader: an
     * overlong form is a U+FFFD a byte and an encoded surrogate one U+FFFD, as the desktop decodes
     * them, a four-byte form gives a pair, a byte that starts no valid sequence is a U+FFFD in the
     * String, which goes on after it, a sequence the end cuts one U+FFFD; any of them is an
     * IOException to the reader.
     */
    static void malformed() throws IOException {
        int[][] cases = {
            {0xC0, 0x80}, {0xE0, 0x80, 0x80}, {0xED, 0xA0, 0x80}, {0xF0, 0x9F, 0x98, 0x80, 0x41},
            {0x41, 0xE2, 0x82}, {0x41, 0xF4, 0x90, 0x80, 0x80}, {0x80, 0x41}, {0x41, 0xF8, 0x88, 0x80, 0x80, 0x80},
            {0x41, 0xC3, 0x41, 0x42, 0x43},
        };
        for (int i = 0; i < cases.length; i++) {
            byte[] b = bytes(cases[i]);
            String reader;
            try {
                InputStreamReader r = new InputStreamReader(new ByteArrayInputStream(b), "UTF-8");
                StringBuffer got = new StringBuffer();
                int c;
                while ((c = r.read()) != -1) {
                    got.append((char) c);
                }
                reader = units(got.toString());
            } catch (IOException e) {
                reader = "IOException";
            }
            System.out.println(hex(b) + " -> String [" + units(new String(b, "UTF-8")) + "], reader [" + reader + "]");
        }
        // A sequence cut by the end of the range, whose rest lies in the array beyond it.
        byte[] euro = bytes(new int[] {0x41, 0xE2, 0x82, 0xAC});
        System.out.println("41 E2 | 82 AC, range of 2 -> [" + units(new String(euro, 0, 2, "UTF-8")) + "], of 4 -> ["
                + units(new String(euro, 0, 4, "UTF-8")) + "]");
    }

    static String units(String s) {
        StringBuffer sb = new StringBuffer();
        for (int i = 0; i < s.length(); i++) {
            sb.append(i == 0 ? "" : " ").append(Integer.toHexString(s.charAt(i)));
        }
        return sb.toString();
    }

    static void lookup() throws IOException {
        System.out.println("normalize us-ascii " + CharConv.normalize("us-ascii") + ", utf_8 " + CharConv.normalize("utf_8"));
        System.out.println("utf-8 and UTF_8 one instance: " + (CharConv.getConverter("utf-8") == CharConv.getConverter("UTF_8"))
                + " " + CharConv.getConverter("utf-8").getClass().getName());
        System.out.println("ISO-8859-1 and iso8859_1 one instance: " + (CharConv.getConverter("ISO-8859-1") == CharConv.getConverter("iso8859_1")));
        // The console takes System.out's bytes (the default encoding, ISO-8859-1) as characters:
        // those from 0x80 up are Latin-1 letters, not negative numbers.
        System.out.println("console: caf\u00e9 \u00c9t\u00e9 \u00ff");
    }
}
