package com.mivo.io;

import java.io.DataInput;
import java.io.DataOutput;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.io.UnsupportedEncodingException;
import java.util.Hashtable;

/**
 * A converter between bytes and UTF-16 for one encoding, and the lookup from encoding names to
 * converters.
 *
 * A converter keeps no state of its own: one instance per encoding serves every stream and
 * string. What a stream conversion must remember between calls lives in the work buffer buf
 * that the calling stream owns and passes on every call (a new, all-zero buffer holds no state).
 * The stream operations use in (or out) when it is not null, else din (or dout).
 *
 * Virtual slots 3 read, 4 bytesToChars, 5 write, 6 charsToBytes, 7 finish, in declaration order.
 *
 * The lookup statics are guarded by the lock of this class (static synchronized methods), so
 * one instance per name results even when several threads ask at once.
 */
public abstract class CharConv {
    private static final String LATIN1 = "ISO88591";
    private static final String DEFAULT_PACKAGE_PREFIX = "com.mivo.io";

    private static String packagePrefix;
    private static CharConv defaultConverter;
    private static CharConvISO88591 latin1Converter;
    /** Converters by normalised encoding name and by class name; made on the first class load. */
    private static Hashtable cache;

    /**
     * Reads up to len characters into cbuf from off; answers how many were stored, or -1 when the
     * input is at its end and nothing was stored.
     */
    public abstract int read(char[] cbuf, int off, int len, InputStream in, DataInput din, byte[] buf)
            throws IOException;

    /** A new char[] of exactly the characters decoded from b[off .. off + len - 1]. */
    public abstract char[] bytesToChars(byte[] b, int off, int len);

    /** Encodes cbuf[off .. off + len - 1]; the bytes have reached the output when it returns. */
    public abstract void write(char[] cbuf, int off, int len, OutputStream out, DataOutput dout, byte[] buf)
            throws IOException;

    /** A new byte[] of exactly the encoded bytes, plus one zero byte when terminate is set. */
    public abstract byte[] charsToBytes(char[] c, int off, int len, boolean terminate);

    /** Writes what a closing output still owes; pendingFlag is the last byte of the work buffer. */
    public abstract void finish(OutputStream out, DataOutput dout, int pendingFlag) throws IOException;

    // ---------------------------------------------------------------------------------------
    // Lookup

    /** Drops '-' and '_' and upper-cases. null stays null. */
    public static String normalize(String enc) {
        if (enc == null) {
            return null;
        }
        String name = enc;
        if (enc.indexOf('-') >= 0 || enc.indexOf('_') >= 0) {
            StringBuffer sb = new StringBuffer(enc.length());
            for (int i = 0; i < enc.length(); i++) {
                char c = enc.charAt(i);
                if (c != '-' && c != '_') {
                    sb.append(c);
                }
            }
            name = sb.toString();
        }
        return name.toUpperCase();
    }

    /**
     * The other names of the encodings this library converts, normalised, each followed by the
     * normalised name of its converter: the aliases the reference JVM takes for them (the old
     * Java names such as "8859_1" and "ISO8859_15_FDIS", the registered ones such as "latin1",
     * "cyrillic" and "csBig5", the IBM code-page numbers of the ISO pages), so that a MIDlet
     * written for any of them finds its converter. Names of encodings without a converter here
     * (windows-1251, KOI8-R, Shift_JIS, EUC-KR, GBK, UTF-16) are absent on purpose: their bytes
     * differ, so they stay an UnsupportedEncodingException. The reference's "default" (US-ASCII
     * there) is left out too: on a phone it would be read as the default encoding.
     */
    private static final String[] ALIASES = {
        "819", LATIN1, "ISO88591:1987", LATIN1, "L1", LATIN1, "88591", LATIN1, "ISOIR100", LATIN1,
        "LATIN1", LATIN1, "CP819", LATIN1, "IBM819", LATIN1, "CSISOLATIN1", LATIN1,
        "ANSIX3.41968", "USASCII", "CP367", "USASCII", "CSASCII", "USASCII", "ISOIR6", "USASCII",
        "ASCII", "USASCII", "ISO646.IRV:1983", "USASCII", "ANSIX3.41986", "USASCII", "ASCII7", "USASCII",
        "ISO646.IRV:1991", "USASCII", "ISO646US", "USASCII", "IBM367", "USASCII", "646", "USASCII",
        "US", "USASCII",
        "UNICODE11UTF8", "UTF8",
        "IBM912", "ISO88592", "L2", "ISO88592", "88592", "ISO88592", "CP912", "ISO88592",
        "ISO88592:1987", "ISO88592", "ISOIR101", "ISO88592", "LATIN2", "ISO88592", "912", "ISO88592",
        "CSISOLATIN2", "ISO88592",
        "IBM913", "ISO88593", "88593", "ISO88593", "L3", "ISO88593", "CP913", "ISO88593",
        "LATIN3", "ISO88593", "CSISOLATIN3", "ISO88593", "913", "ISO88593", "ISO88593:1988", "ISO88593",
        "ISOIR109", "ISO88593",
        "88594", "ISO88594", "LATIN4", "ISO88594", "L4", "ISO88594", "CP914", "ISO88594",
        "ISO88594:1988", "ISO88594", "IBM914", "ISO88594", "ISOIR110", "ISO88594", "CSISOLATIN4", "ISO88594",
        "914", "ISO88594",
        "ISO88595:1988", "ISO88595", "CSISOLATINCYRILLIC", "ISO88595", "ISOIR144", "ISO88595",
        "CP915", "ISO88595", "88595", "ISO88595", "IBM915", "ISO88595", "915", "ISO88595",
        "CYRILLIC", "ISO88595",
        "ASMO708", "ISO88596", "88596", "ISO88596", "CSISOLATINARABIC", "ISO88596", "IBM1089", "ISO88596",
        "ARABIC", "ISO88596", "1089", "ISO88596", "ECMA114", "ISO88596", "ISOIR127", "ISO88596",
        "ISO88596:1987", "ISO88596", "CP1089", "ISO88596",
        "GREEK", "ISO88597", "88597", "ISO88597", "GREEK8", "ISO88597", "IBM813", "ISO88597",
        "ELOT928", "ISO88597", "CP813", "ISO88597", "ISO88597:1987", "ISO88597", "SUNEUGREEK", "ISO88597",
        "CSISOLATINGREEK", "ISO88597", "ISOIR126", "ISO88597", "813", "ISO88597", "ECMA118", "ISO88597",
        "88598", "ISO88598", "ISO88598:1988", "ISO88598", "CP916", "ISO88598", "ISOIR138", "ISO88598",
        "HEBREW", "ISO88598", "CSISOLATINHEBREW", "ISO88598", "916", "ISO88598", "IBM916", "ISO88598",
        "IBM920", "ISO88599", "88599", "ISO88599", "ISO88599:1989", "ISO88599", "LATIN5", "ISO88599",
        "L5", "ISO88599", "CP920", "ISO88599", "920", "ISO88599", "ISOIR148", "ISO88599",
        "CSISOLATIN5", "ISO88599",
        // TIS-620 is the Thai standard's own name for the page ISO 8859-11 took over.
        "XISO885911", "ISO885911", "TIS620", "ISO885911", "TIS620.2533", "ISO885911",
        "885913", "ISO885913",
        "CSISO885915", "ISO885915", "LATIN9", "ISO885915", "LATIN0", "ISO885915",
        "ISO885915FDIS", "ISO885915", "CP923", "ISO885915", "885915", "ISO885915", "L9", "ISO885915",
        "IBM923", "ISO885915", "CSISOLATIN9", "ISO885915", "CSISOLATIN0", "ISO885915", "923", "ISO885915",
        "ISO885916:2001", "ISO885916", "CSISO885916", "ISO885916", "LATIN10", "ISO885916",
        "ISOIR226", "ISO885916", "L10", "ISO885916",
        "EUCCN", "GB2312", "XEUCCN", "GB2312", "GB231280", "GB2312", "GB23121980", "GB2312",
        "CSBIG5", "BIG5",
    };

    /** The normalised name of the converter that name (normalised) stands for: itself or its alias's. */
    static String converterName(String name) {
        for (int i = 0; i < ALIASES.length; i += 2) {
            if (ALIASES[i].equals(name)) {
                return ALIASES[i + 1];
            }
        }
        return name;
    }

    /** The converter of the default encoding ("microedition.encoding"), fixed at its first use. */
    public static synchronized CharConv getDefault() {
        try {
            return defaultOrThrow();
        } catch (UnsupportedEncodingException e) {
            throw new Error("UnsupportedEncodingException for defaqult encoding");
        }
    }

    private static CharConv defaultOrThrow() throws UnsupportedEncodingException {
        if (defaultConverter == null) {
            String enc = System.getProperty("microedition.encoding");
            // Without the property the default is ISO-8859-1, as String assumes; asking for the
            // null name again would only come back here.
            defaultConverter = getConverter(enc == null ? LATIN1 : enc);
        }
        return defaultConverter;
    }

    /**
     * The shared converter of enc (null: the default). ISO-8859-1 is built in; any other name is
     * first taken to its converter's name (ALIASES), which maps to a class, named by the property
     * "file.encoding.mapping." + NAME or else packagePrefix + ".CharConv" + NAME, whose instance
     * is made once and cached under every name it was asked by.
     */
    public static synchronized CharConv getConverter(String enc) throws UnsupportedEncodingException {
        if (enc == null) {
            return defaultOrThrow();
        }
        String name = normalize(enc);
        if (name.equals(LATIN1)) {
            return latin1();
        }
        CharConv conv = cache == null ? null : (CharConv) cache.get(name);
        if (conv == null) {
            conv = converterNamed(converterName(name));
            if (cache == null) {
                cache = new Hashtable(4);
            }
            cache.put(name, conv);
        }
        return conv;
    }

    private static CharConv latin1() {
        if (latin1Converter == null) {
            latin1Converter = new CharConvISO88591();
        }
        return latin1Converter;
    }

    /** The converter of a converter's name (normalised, no alias). */
    private static CharConv converterNamed(String name) throws UnsupportedEncodingException {
        if (name.equals(LATIN1)) {
            return latin1();
        }
        String className = System.getProperty("file.encoding.mapping." + name);
        if (className == null) {
            className = packagePrefix() + ".CharConv" + name;
        }
        try {
            CharConv conv = cache == null ? null : (CharConv) cache.get(className);
            if (conv == null) {
                conv = (CharConv) Class.forName(className).newInstance();
                if (cache == null) {
                    cache = new Hashtable(4);
                }
                cache.put(className, conv);
            }
            return conv;
        } catch (ClassNotFoundException e) {
            throw unsupported(e, name);
        } catch (InstantiationException e) {
            throw unsupported(e, name);
        } catch (IllegalAccessException e) {
            throw unsupported(e, name);
        }
    }

    private static UnsupportedEncodingException unsupported(Exception cause, String name) {
        return new UnsupportedEncodingException(cause.getMessage() + "/" + name);
    }

    private static String packagePrefix() {
        if (packagePrefix == null) {
            String prefix = System.getProperty("file.encoding.packagePrefix");
            packagePrefix = prefix == null ? DEFAULT_PACKAGE_PREFIX : prefix;
        }
        return packagePrefix;
    }

    /** Checks a range of an array of length; a bad range is ArrayIndexOutOfBoundsException. */
    static void checkRange(int length, int off, int len) {
        if (off < 0 || len < 0 || off > length - len) {
            throw new ArrayIndexOutOfBoundsException();
        }
    }
}
