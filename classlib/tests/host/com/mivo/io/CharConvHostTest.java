package com.mivo.io;

import com.mivo.lang.PropertyAccess;
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.UnsupportedEncodingException;

/**
 * The converter lookup, the ISO-8859-1 converter and PropertyAccess, run on the desktop JVM
 * (they use only the public API of java.lang, java.io and java.util). Prints FAIL lines and
 * ends with status 1 when a check fails.
 */
public class CharConvHostTest {
    static int failures;

    static void check(String what, boolean ok) {
        if (!ok) {
            failures++;
            System.out.println("FAIL " + what);
        }
    }

    static void same(String what, Object want, Object got) {
        check(what + ": expected " + want + ", got " + got, want == null ? got == null : want.equals(got));
    }

    public static void main(String[] args) throws Exception {
        normalizing();
        lookup();
        isoConversions();
        isoStreams();
        propertyAccess();
        System.out.println(failures == 0 ? "ok" : failures + " failures");
        System.exit(failures == 0 ? 0 : 1);
    }

    static void normalizing() {
        String[][] cases = {
            {"us-ascii", "USASCII"}, {"US_ASCII", "USASCII"}, {"utf_8", "UTF8"}, {"UTF-8", "UTF8"},
            {"Utf8", "UTF8"}, {"iso-8859-1", "ISO88591"}, {"iso8859_1", "ISO88591"}, {"Big5", "BIG5"},
            {"", ""}, {"--__", ""},
        };
        for (int i = 0; i < cases.length; i++) {
            same("normalize " + cases[i][0], cases[i][1], CharConv.normalize(cases[i][0]));
        }
        same("normalize null", null, CharConv.normalize(null));
        String plain = "LATIN";
        check("normalize keeps an unchanged name", CharConv.normalize(plain) == plain);
    }

    static void lookup() throws Exception {
        CharConv latin1 = CharConv.getConverter("ISO-8859-1");
        check("ISO-8859-1 is the built-in converter", latin1 instanceof CharConvISO88591);
        check("iso8859_1 is the same instance", CharConv.getConverter("iso8859_1") == latin1);
        String[] latin1Names = {"latin1", "8859_1", "l1", "IBM819", "cp819", "csISOLatin1", "ISO_8859-1:1987"};
        for (int i = 0; i < latin1Names.length; i++) {
            check(latin1Names[i] + " is the same instance", CharConv.getConverter(latin1Names[i]) == latin1);
        }
        CharConv ascii = CharConv.getConverter("US-ASCII");
        check("US-ASCII is a converter of its own", ascii instanceof CharConvUSASCII);
        check("ASCII is the same instance", CharConv.getConverter("ASCII") == ascii);
        check("ISO646-US is the same instance", CharConv.getConverter("ISO646-US") == ascii);
        // A name that is no alias but only looks like one is still unknown.
        String[] unknown = {"latin", "8859", "ASCII8", "windows-1251", "Cp1251", "KOI8-R", "Shift_JIS", "GBK",
            "UTF-16", "default", ".", "..", "CodePage", "ISO88591.X", "[B", "a/b", ";"};
        for (int i = 0; i < unknown.length; i++) {
            try {
                CharConv.getConverter(unknown[i]);
                check(unknown[i] + " accepted", false);
            } catch (UnsupportedEncodingException e) {
                check(unknown[i], true);
            }
        }
        // The desktop JVM has no "microedition.encoding": the default is ISO-8859-1, not a loop.
        check("default without the property is ISO-8859-1", CharConv.getDefault() == latin1);
        check("null name is the default", CharConv.getConverter(null) == latin1);
        try {
            CharConv.getConverter("no-such_enc");
            check("unknown encoding accepted", false);
        } catch (UnsupportedEncodingException e) {
            same("unknown encoding message", "com.mivo.io.CharConvNOSUCHENC/NOSUCHENC", e.getMessage());
        }
        System.setProperty("file.encoding.mapping.XMAPPED9", "com.mivo.io.CharConvHostTest$Upper");
        CharConv mapped = CharConv.getConverter("x-mapped-9");
        check("mapped class is loaded", mapped instanceof Upper);
        check("mapped name is cached", CharConv.getConverter("X_MAPPED_9") == mapped);
        System.setProperty("file.encoding.mapping.OTHER9", "com.mivo.io.CharConvHostTest$Upper");
        check("a second name of the same class shares the instance", CharConv.getConverter("other9") == mapped);
        System.setProperty("file.encoding.mapping.NOTACONV", "java.lang.Object");
        try {
            CharConv.getConverter("notaconv");
            check("a class that is not a converter accepted", false);
        } catch (ClassCastException e) {
            check("a class that is not a converter", true);
        }
    }

    /** A converter class found through a mapping property. */
    public static class Upper extends CharConvISO88591 {
    }

    static void isoConversions() {
        CharConv ascii = new CharConvUSASCII();
        same("ASCII bytesToChars", "A\u007f\ufffd\ufffd",
            new String(ascii.bytesToChars(new byte[] {0x41, 0x7F, (byte) 0x80, (byte) 0xFF}, 0, 4)));
        same("ASCII charsToBytes", "7f3f3f41", hex(ascii.charsToBytes("\u007f\u0080\u00e9A".toCharArray(), 0, 4, false)));
        CharConv c = new CharConvISO88591();
        same("bytesToChars", "\u00e9A", new String(c.bytesToChars(new byte[] {0, (byte) 0xE9, 0x41}, 1, 2)));
        same("charsToBytes", "e93f41", hex(c.charsToBytes("\u00e9\u20acA".toCharArray(), 0, 3, false)));
        same("charsToBytes terminated", "4200", hex(c.charsToBytes("AB".toCharArray(), 1, 1, true)));
        int[][] badRanges = {{-1, 1}, {0, -1}, {2, 2}, {4, 0}};
        for (int i = 0; i < badRanges.length; i++) {
            try {
                c.bytesToChars(new byte[3], badRanges[i][0], badRanges[i][1]);
                check("bytesToChars range " + badRanges[i][0] + "," + badRanges[i][1] + " accepted", false);
            } catch (ArrayIndexOutOfBoundsException e) {
                check("bytesToChars range", true);
            }
        }
    }

    static void isoStreams() throws IOException {
        CharConv c = new CharConvISO88591();
        byte[] buf = new byte[512];
        char[] cbuf = new char[10];
        InputStream in = new ByteArrayInputStream(new byte[] {0x61, (byte) 0xFF, 0x63});
        same("read of 3 bytes asked for 10", Integer.valueOf(3), Integer.valueOf(c.read(cbuf, 0, 10, in, null, buf)));
        same("read chars", "a\u00ffc", new String(cbuf, 0, 3));
        same("read at the end", Integer.valueOf(-1), Integer.valueOf(c.read(cbuf, 0, 10, in, null, buf)));
        same("read of 0", Integer.valueOf(0), Integer.valueOf(c.read(cbuf, 0, 0, in, null, buf)));

        byte[] many = new byte[1300];
        for (int i = 0; i < many.length; i++) {
            many[i] = (byte) i;
        }
        char[] big = new char[1300];
        same("read across several buffers", Integer.valueOf(1300),
                Integer.valueOf(c.read(big, 0, 1300, new ByteArrayInputStream(many), null, buf)));
        check("last char of a long read", big[1299] == (char) (1299 & 0xFF));

        InputStream stalled = new InputStream() {
            public int read() {
                return 0;
            }

            public int read(byte[] b, int off, int len) {
                return 0;
            }
        };
        try {
            c.read(cbuf, 0, 4, stalled, null, buf);
            check("a stream that delivers nothing makes read return", false);
        } catch (IOException e) {
            check("a stream that delivers nothing", true);
        }
        InputStream twoThenStall = new InputStream() {
            int left = 2;

            public int read() {
                return 0;
            }

            public int read(byte[] b, int off, int len) {
                if (left == 0) {
                    return 0;
                }
                left = 0;
                b[off] = 0x41;
                b[off + 1] = 0x42;
                return 2;
            }
        };
        same("bytes before a stall", Integer.valueOf(2), Integer.valueOf(c.read(cbuf, 0, 4, twoThenStall, null, buf)));

        ByteArrayOutputStream out = new ByteArrayOutputStream();
        char[] text = new char[1100];
        for (int i = 0; i < text.length; i++) {
            text[i] = i == 600 ? '\u20ac' : (char) ('a' + i % 26);
        }
        c.write(text, 0, text.length, out, null, buf);
        byte[] written = out.toByteArray();
        same("write across several buffers", Integer.valueOf(1100), Integer.valueOf(written.length));
        check("unmappable written as ?", written[600] == '?' && written[1099] == (byte) ('a' + 1099 % 26));
    }

    static void propertyAccess() {
        try {
            PropertyAccess.getProperty(null);
            check("null key accepted", false);
        } catch (NullPointerException e) {
            check("null key", true);
        }
        try {
            PropertyAccess.getProperty("");
            check("empty key accepted", false);
        } catch (IllegalArgumentException e) {
            same("empty key message", "key can't be empty", e.getMessage());
        }
        System.setProperty("mivo.test.key", "v");
        same("property value", "v", PropertyAccess.getProperty("mivo.test.key"));
    }

    static String hex(byte[] b) {
        StringBuffer sb = new StringBuffer();
        for (int i = 0; i < b.length; i++) {
            sb.append(Integer.toHexString((b[i] & 0xFF) | 0x100).substring(1));
        }
        return sb.toString();
    }
}
