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

    /** Drops '-' and '_' and upper-cases; "USASCII" is taken as "ISO88591". null stays null. */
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
        name = name.toUpperCase();
        return name.equals("USASCII") ? LATIN1 : name;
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
     * The shared converter of enc (null: the default). ISO-8859-1 is built in; any other name
     * maps to a class, named by the property "file.encoding.mapping." + NAME or else
     * packagePrefix + ".CharConv" + NAME, whose instance is made once and cached.
     */
    public static synchronized CharConv getConverter(String enc) throws UnsupportedEncodingException {
        if (enc == null) {
            return defaultOrThrow();
        }
        String name = normalize(enc);
        if (name.equals(LATIN1)) {
            if (latin1Converter == null) {
                latin1Converter = new CharConvISO88591();
            }
            return latin1Converter;
        }
        if (cache != null) {
            CharConv known = (CharConv) cache.get(name);
            if (known != null) {
                return known;
            }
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
            cache.put(name, conv);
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
