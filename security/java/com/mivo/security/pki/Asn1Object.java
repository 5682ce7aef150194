package com.mivo.security.pki;

import com.mivo.security.crypto.ArrayUtil;
import com.mivo.security.crypto.BigNum;
import com.mivo.security.crypto.ByteUtil;
import com.mivo.security.crypto.CharTokenizer;
import com.mivo.security.crypto.ObjectIdNames;
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.util.Calendar;
import java.util.Date;
import java.util.TimeZone;
import java.util.Vector;

/**
 * One ASN.1 value decoded from BER/DER without a schema. The top keepDepth levels keep their
 * encodings as received (signatures and hashes are computed over exactly those bytes); the rest
 * is re-encoded in DER on demand. Nesting deeper than MAX_NESTING levels is refused, and every
 * definite length is held to the input that encloses it (DerInputStream).
 */
public class Asn1Object {
    public static final int CONTEXT = 0x80000000;
    static final int CLASS_MASK = 0xC0000000;
    static final int APPLICATION = 0x40000000;
    static final int PRIVATE = 0xC0000000;
    /** Levels of nesting accepted; certificates need about ten. */
    static final int MAX_NESTING = 40;
    /** Largest keepDepth stored. */
    static final int MAX_KEEP_DEPTH = 255;

    int tag;
    Object value;
    byte[] encoded;
    boolean constructed;
    boolean rawContext;
    int keepDepth;
    boolean implicit;
    /**
     * Unused bits of a decoded BIT STRING, -1 for one built here. A decoded string re-encodes
     * with its own count and all its bytes: signatures and keys are not named-bit lists, and
     * trimming them would change their bytes.
     */
    private int unusedBits = -1;

    public Asn1Object() {
    }

    /** A value built for encoding: tag and value as described by the type table. */
    public Asn1Object(int tag, Object value, boolean constructed) {
        this.tag = tag;
        this.value = value;
        this.constructed = constructed;
    }

    private void setKeepDepth(int k) {
        keepDepth = k == -1 ? 0 : k < 0 || k > MAX_KEEP_DEPTH ? MAX_KEEP_DEPTH : k;
    }

    public int getTag() {
        return tag;
    }

    public boolean isConstructed() {
        return constructed;
    }

    int tagNumber() {
        return tag & ~CLASS_MASK;
    }

    boolean isUniversal() {
        return (tag & CLASS_MASK) == 0;
    }

    // ---- Decoding ----

    public void decode(InputStream in, int keepDepth, boolean rawContext) throws IOException {
        decode(in, keepDepth, rawContext, -1, false, 0);
    }

    public void decode(byte[] data) throws IOException {
        decode(new ByteArrayInputStream(data), 0, true, -1, false, 0);
    }

    public void decode(byte[] data, int keepDepth, boolean rawContext) throws IOException {
        decode(new ByteArrayInputStream(data), keepDepth, rawContext, -1, false, 0);
    }

    /** A value decoded from bytes (keepDepth 0, context values kept raw). */
    public static Asn1Object fromBytes(byte[] data) throws IOException {
        Asn1Object o = new Asn1Object();
        o.decode(data);
        return o;
    }

    private void decode(InputStream in, int keep, boolean raw, int implicitTag, boolean implicitConstructed, int depth)
        throws IOException {
        if (depth > MAX_NESTING) {
            throw new IOException("ASN.1 nesting deeper than " + MAX_NESTING);
        }
        setKeepDepth(keep);
        rawContext = raw;
        DerInputStream d = new DerInputStream(in);
        if (keepDepth > 0) {
            d.startRecording();
        }
        if (implicitTag >= 0) {
            implicit = true;
            tag = implicitTag;
            constructed = implicitConstructed;
        } else {
            int b = d.read();
            if (b < 0) {
                throw new IOException("Invalid encoding (EOF)!");
            }
            int number = b & 0x1F;
            constructed = (b & 0x20) != 0;
            if (number == 31) {
                number = 0;
                int next;
                int digits = 0;
                do {
                    next = d.read();
                    if (next < 0) {
                        throw new IOException("Invalid encoding (EOF)!");
                    }
                    if (++digits > 5) {
                        throw new IOException("ASN.1 tag number too large");
                    }
                    number = (number << 7) | (next & 0x7F);
                } while ((next & 0x80) != 0);
            }
            tag = ((b & 0xC0) << 24) | (number & 0x3FFFFFFF);
        }
        int cls = tag & CLASS_MASK;
        if (cls == CONTEXT) {
            decodeContext(d, raw, depth);
        } else if (cls != 0) {
            d.decodeLength();
            value = constructed ? (Object) components(d, raw, depth) : d.readContent();
        } else {
            d.decodeLength();
            if (constructed) {
                decodeConstructed(d, raw, depth);
            } else {
                decodePrimitive(d.readContent());
            }
        }
        if (cls != CONTEXT || !(value instanceof byte[])) {
            encoded = d.recorded();
        }
    }

    private void decodeContext(DerInputStream d, boolean raw, int depth) throws IOException {
        if (constructed && !raw) {
            d.decodeLength();
            Asn1Object inner = new Asn1Object();
            inner.decode(d, keepDepth - 1, raw, -1, false, depth + 1);
            if (!d.atEnd()) {
                throw new IOException("Parsing error: bytes after the explicit value");
            }
            value = inner;
            return;
        }
        // The recording holds the identifier only when it ran from the start (keepDepth > 0).
        int identifierLength = d.isRecording() ? d.bytesRead : 0;
        d.startRecording();
        d.decodeLength();
        if (d.isIndefinite()) {
            while (!d.atEnd()) {
                new Asn1Object().decode(d, 0, true, -1, false, depth + 1);
            }
        } else {
            d.readContent();
        }
        byte[] all = d.recorded();
        byte[] rest = new byte[all.length - identifierLength];
        System.arraycopy(all, identifierLength, rest, 0, rest.length);
        value = rest;
        if (keepDepth > 0) {
            encoded = all;
        }
    }

    private Vector components(DerInputStream d, boolean raw, int depth) throws IOException {
        Vector parts = new Vector(10, 0);
        while (!d.atEnd()) {
            Asn1Object part = new Asn1Object();
            part.decode(d, keepDepth - 1, raw, -1, false, depth + 1);
            parts.addElement(part);
        }
        return parts;
    }

    private void decodeConstructed(DerInputStream d, boolean raw, int depth) throws IOException {
        int number = tagNumber();
        switch (number) {
        case 0: case 1: case 2: case 5: case 6: case 9: case 10: case 13:
            throw new IOException("Invalid encoding as constructed for type " + number);
        case 3: {
            ByteArrayOutputStream bits = new ByteArrayOutputStream();
            Vector parts = components(d, raw, depth);
            for (int i = 0; i < parts.size(); i++) {
                Asn1Object part = (Asn1Object) parts.elementAt(i);
                if (part.tag != 3) {
                    throw new IOException("Constructed bit string must consist of bit strings: " + part.tag);
                }
                byte[] b = (byte[]) part.value;
                bits.write(b, 0, b.length);
            }
            value = bits.toByteArray();
            return;
        }
        case 4: case 7: case 12: case 18: case 19: case 20: case 21: case 22: case 23: case 24: case 25:
        case 26: case 27: case 28: case 30: {
            ByteArrayOutputStream bytes = new ByteArrayOutputStream();
            Vector parts = components(d, raw, depth);
            for (int i = 0; i < parts.size(); i++) {
                byte[] b = ((Asn1Object) parts.elementAt(i)).encodedContentBytes();
                bytes.write(b, 0, b.length);
            }
            value = bytes.toByteArray();
            return;
        }
        default:
            value = components(d, raw, depth);
        }
    }

    /** The byte values of a part of a constructed string. */
    private byte[] encodedContentBytes() throws IOException {
        if (value instanceof byte[]) {
            return (byte[]) value;
        }
        if (value instanceof String) {
            return tagNumber() == 12 ? ByteUtil.utf8Bytes((String) value) : ByteUtil.asciiBytes((String) value);
        }
        throw new IOException("Invalid part of a constructed string: " + tag);
    }

    private void decodePrimitive(byte[] c) throws IOException {
        int number = tagNumber();
        switch (number) {
        case 1:
            if (c.length == 0) {
                throw new IOException("Invalid encoding (EOF)!");
            }
            if (c.length > 1) {
                throw new IOException("Invalid boolean encoding");
            }
            value = c[0] != 0 ? Boolean.TRUE : Boolean.FALSE;
            return;
        case 2:
        case 10:
            value = new BigNum(1, c);
            return;
        case 3: {
            if (c.length == 0 || (c[0] & 0xFF) > 7) {
                throw new IOException("Unused bits must be between 0 and 7");
            }
            byte[] bits = new byte[c.length - 1];
            System.arraycopy(c, 1, bits, 0, bits.length);
            unusedBits = bits.length > 0 ? c[0] : 0;
            if (bits.length > 0) {
                bits[bits.length - 1] &= (byte) (0xFF << c[0]);
            }
            value = bits;
            return;
        }
        case 5:
            if (c.length != 0) {
                throw new IOException("Invalid NULL encoding!");
            }
            value = "NULL";
            return;
        case 6:
        case 13:
            value = oidText(c, number == 13);
            return;
        case 23:
        case 24:
            value = parseTime(ByteUtil.asciiString(c), number == 23);
            return;
        case 0: case 8: case 11: case 16: case 17: case 29:
            throw new IOException("Invalid encoding as primitive for type " + number);
        case 4: case 9: case 14: case 15:
            value = c;
            return;
        default:
            if (number > 30) {
                value = c;
                return;
            }
            value = stringOf(c, number);
        }
    }

    private static String stringOf(byte[] c, int number) throws IOException {
        switch (number) {
        case 12:
            return ByteUtil.utf8String(c);
        case 28: {
            if (c.length % 4 != 0) {
                throw new IOException("Invalid length for universal string: " + c.length);
            }
            StringBuffer s = new StringBuffer(c.length / 4);
            for (int i = 0; i < c.length; i += 4) {
                s.append((char) (((c[i + 2] & 0xFF) << 8) | (c[i + 3] & 0xFF)));
            }
            return s.toString();
        }
        case 30: {
            if (c.length % 2 != 0) {
                throw new IOException("Invalid length for bmp string: " + c.length);
            }
            StringBuffer s = new StringBuffer(c.length / 2);
            for (int i = 0; i < c.length; i += 2) {
                s.append((char) (((c[i] & 0xFF) << 8) | (c[i + 1] & 0xFF)));
            }
            return s.toString();
        }
        case 7: case 18: case 19: case 20: case 21: case 22: case 25: case 26: case 27:
            return ByteUtil.asciiString(c);
        default:
            throw new IOException("Unknown string type " + number);
        }
    }

    private static String oidText(byte[] c, boolean relative) throws IOException {
        StringBuffer s = new StringBuffer();
        int at = 0;
        if (!relative) {
            if (c.length == 0) {
                throw new IOException("Invalid ObjectID, empty");
            }
            int v = c[0] & 0xFF;
            if (v < 40) {
                s.append("0.").append(v);
            } else if (v < 80) {
                s.append("1.").append(v - 40);
            } else if (v <= 120) {
                s.append("2.").append(v - 80);
            } else {
                throw new IOException("Invalid ObjectID, first element > 2!");
            }
            at = 1;
        }
        while (at < c.length) {
            long arc = 0;
            int digits = 0;
            int b;
            do {
                if (at >= c.length) {
                    throw new IOException("Invalid ObjectID, truncated arc");
                }
                if (++digits > 9) {
                    throw new IOException("Invalid ObjectID, arc too large");
                }
                b = c[at++] & 0xFF;
                arc = (arc << 7) | (b & 0x7F);
            } while ((b & 0x80) != 0);
            s.append('.').append(arc);
        }
        return s.toString();
    }

    /**
     * UTCTime (two-digit years: 00-50 are 2000-2050) or GeneralizedTime, field by field while
     * the position is before the last character; then an offset "+hhmm" or "-hhmm", while any
     * other character ('Z', a fraction) ends the text.
     */
    private static Date parseTime(String text, boolean utc) throws IOException {
        try {
            Calendar cal = Calendar.getInstance(TimeZone.getTimeZone("GMT"));
            int pos = utc ? 2 : 4;
            int year = Integer.parseInt(text.substring(0, pos));
            if (utc) {
                year += year <= 50 ? 2000 : 1900;
            }
            cal.set(Calendar.YEAR, year);
            int[] fields = { Calendar.MONTH, Calendar.DAY_OF_MONTH, Calendar.HOUR_OF_DAY, Calendar.MINUTE, Calendar.SECOND };
            int[] defaults = { 0, 1, 0, 0, 0 };
            int last = text.length() - 1;
            for (int f = 0; f < fields.length; f++) {
                int v = defaults[f];
                if (pos < last && isDigit(text.charAt(pos))) {
                    v = Integer.parseInt(text.substring(pos, pos + 2)) - (f == 0 ? 1 : 0);
                    pos += 2;
                }
                cal.set(fields[f], v);
            }
            cal.set(Calendar.MILLISECOND, 0);
            long millis = cal.getTime().getTime();
            if (pos < last && (text.charAt(pos) == '+' || text.charAt(pos) == '-')) {
                int hh = Integer.parseInt(text.substring(pos + 1, pos + 3));
                int mm = Integer.parseInt(text.substring(pos + 3, pos + 5));
                long offset = (hh * 60L + mm) * 60000L;
                millis += text.charAt(pos) == '+' ? -offset : offset;
            }
            return new Date(millis);
        } catch (Exception e) {
            throw new IOException("Error parsing date: " + e.toString());
        }
    }

    private static boolean isDigit(char c) {
        return c >= '0' && c <= '9';
    }

    // ---- Typed access ----

    private IOException wrongType(String prefix) {
        return new IOException(prefix + tag);
    }

    public BigNum getBigInteger() throws IOException {
        if (!(value instanceof BigNum)) {
            throw wrongType("Not a integer type: ");
        }
        return (BigNum) value;
    }

    public int getInt() throws IOException {
        BigNum n = getBigInteger();
        if (n.bitLength() > 30) {
            throw new IOException("Integer too large");
        }
        return n.intValue();
    }

    public byte[] getBytes() throws IOException {
        if (!(value instanceof byte[])) {
            throw wrongType("Not a byte[] type: ");
        }
        return (byte[]) value;
    }

    public Vector getComponents() throws IOException {
        if (!(value instanceof Vector)) {
            throw wrongType("Not a structured type: ");
        }
        return (Vector) value;
    }

    public Date getDate() throws IOException {
        if (!(value instanceof Date)) {
            throw wrongType("Not a date type: ");
        }
        return (Date) value;
    }

    public boolean getBoolean() throws IOException {
        if (!(value instanceof Boolean)) {
            throw wrongType("Not a boolean type: ");
        }
        return ((Boolean) value).booleanValue();
    }

    public String getString() throws IOException {
        if (!(value instanceof String)) {
            throw wrongType("Not a string type: ");
        }
        return (String) value;
    }

    public String getOid() throws IOException {
        if (!(value instanceof String) || (tag != 6 && tag != 13)) {
            throw wrongType("Not an object id: ");
        }
        return (String) value;
    }

    public Asn1Object getComponent(int i) throws IOException {
        Vector parts = getComponents();
        if (i < 0 || i >= parts.size()) {
            throw new IOException("Invalid index " + i);
        }
        return (Asn1Object) parts.elementAt(i);
    }

    public int getComponentCount() throws IOException {
        return getComponents().size();
    }

    public String getAlgorithmOid() throws IOException {
        if (tag != 16) {
            throw new IOException("Not an AlgorithmID: " + tag);
        }
        return getComponent(0).getOid();
    }

    public Asn1Object getExplicit() throws IOException {
        if (value instanceof Asn1Object) {
            return (Asn1Object) value;
        }
        if ((tag & CLASS_MASK) != CONTEXT || !constructed || !(value instanceof byte[])) {
            throw new IOException("Not an explicit con spec: " + tag);
        }
        DerInputStream d = new DerInputStream(new ByteArrayInputStream((byte[]) value));
        d.decodeLength();
        Asn1Object inner = new Asn1Object();
        inner.decode(d, keepDepth - 1, rawContext, -1, false, 1);
        if (!d.atEnd()) {
            throw new IOException("Parsing error: bytes after the explicit value");
        }
        value = inner;
        return inner;
    }

    public Asn1Object getImplicit(int universalTag) throws IOException {
        if (value instanceof Asn1Object) {
            return (Asn1Object) value;
        }
        if (!(value instanceof byte[])) {
            throw new IOException("Not an implicit con spec: " + tag);
        }
        Asn1Object inner = new Asn1Object();
        inner.decode(new ByteArrayInputStream((byte[]) value), keepDepth - 1, rawContext, universalTag, constructed, 1);
        value = inner;
        return inner;
    }

    public Object getValue() {
        return value;
    }

    // ---- Encoding ----

    public byte[] getEncoded() {
        if (encoded == null) {
            try {
                ByteArrayOutputStream out = new ByteArrayOutputStream(32);
                encodeTo(out);
                encoded = out.toByteArray();
            } catch (IOException e) {
                throw new RuntimeException(e.toString());
            }
        }
        return encoded;
    }

    private void encodeTo(ByteArrayOutputStream out) throws IOException {
        byte[] content;
        boolean cons = constructed;
        if ((tag & CLASS_MASK) == CONTEXT && value instanceof byte[]) {
            writeIdentifier(out, cons);
            byte[] raw = (byte[]) value;
            out.write(raw, 0, raw.length);
            return;
        }
        if ((tag & CLASS_MASK) == CONTEXT && value instanceof Asn1Object) {
            Asn1Object inner = (Asn1Object) value;
            cons = inner.implicit ? inner.constructed : true;
            content = inner.getEncoded();
        } else if (value instanceof Vector) {
            ByteArrayOutputStream parts = new ByteArrayOutputStream(32);
            Vector v = (Vector) value;
            for (int i = 0; i < v.size(); i++) {
                byte[] e = ((Asn1Object) v.elementAt(i)).getEncoded();
                parts.write(e, 0, e.length);
            }
            content = parts.toByteArray();
            cons = true;
        } else {
            content = primitiveContent();
        }
        if (!implicit) {
            writeIdentifier(out, cons);
            writeLength(out, content.length);
        }
        out.write(content, 0, content.length);
    }

    private void writeIdentifier(ByteArrayOutputStream out, boolean cons) {
        int first = ((tag >>> 30) << 6) | (cons ? 0x20 : 0);
        int number = tagNumber();
        if (number <= 30) {
            out.write(first | number);
            return;
        }
        out.write(first | 0x1F);
        int digits = 1;
        while (digits < 5 && (number >>> (7 * digits)) != 0) {
            digits++;
        }
        for (int i = digits - 1; i >= 0; i--) {
            out.write(((number >>> (7 * i)) & 0x7F) | (i > 0 ? 0x80 : 0));
        }
    }

    static void writeLength(ByteArrayOutputStream out, int length) {
        if (length < 128) {
            out.write(length);
            return;
        }
        int bytes = length < 256 ? 1 : length < 65536 ? 2 : length < (1 << 24) ? 3 : 4;
        out.write(0x80 | bytes);
        for (int i = bytes - 1; i >= 0; i--) {
            out.write(length >>> (8 * i));
        }
    }

    private byte[] primitiveContent() throws IOException {
        int number = tagNumber();
        if (value instanceof Boolean) {
            return new byte[] { ((Boolean) value).booleanValue() ? (byte) 0xFF : 0 };
        }
        if (value instanceof BigNum) {
            return ((BigNum) value).toByteArray(true);
        }
        if (value instanceof Date) {
            return timeContent((Date) value, number == 23);
        }
        if (isUniversal() && number == 3 && value instanceof byte[]) {
            byte[] bits = (byte[]) value;
            int n = bits.length;
            int unused = unusedBits;
            if (unused < 0) {
                while (n > 0 && bits[n - 1] == 0) {
                    n--;
                }
                unused = 0;
                if (n > 0) {
                    while (((bits[n - 1] >> unused) & 1) == 0) {
                        unused++;
                    }
                }
            }
            byte[] c = new byte[n + 1];
            c[0] = (byte) unused;
            System.arraycopy(bits, 0, c, 1, n);
            return c;
        }
        if (value instanceof byte[]) {
            return (byte[]) value;
        }
        if (value instanceof String) {
            String s = (String) value;
            if (isUniversal() && number == 5) {
                return new byte[0];
            }
            if (isUniversal() && (number == 6 || number == 13)) {
                return oidContent(s, number == 13);
            }
            if (number == 12) {
                return ByteUtil.utf8Bytes(s);
            }
            if (number == 30 || number == 28) {
                int unit = number == 30 ? 2 : 4;
                byte[] c = new byte[s.length() * unit];
                for (int i = 0; i < s.length(); i++) {
                    c[i * unit + unit - 2] = (byte) (s.charAt(i) >> 8);
                    c[i * unit + unit - 1] = (byte) s.charAt(i);
                }
                return c;
            }
            return ByteUtil.asciiBytes(s);
        }
        throw new IOException("Cannot encode a value of type " + tag);
    }

    private static byte[] timeContent(Date date, boolean utc) {
        Calendar cal = Calendar.getInstance(TimeZone.getTimeZone("GMT"));
        cal.setTime(date);
        StringBuffer s = new StringBuffer(16);
        int year = cal.get(Calendar.YEAR);
        s.append(utc ? two(year % 100) : String.valueOf(year));
        s.append(two(cal.get(Calendar.MONTH) + 1)).append(two(cal.get(Calendar.DAY_OF_MONTH)));
        s.append(two(cal.get(Calendar.HOUR_OF_DAY))).append(two(cal.get(Calendar.MINUTE)));
        s.append(two(cal.get(Calendar.SECOND))).append('Z');
        return ByteUtil.asciiBytes(s.toString());
    }

    private static String two(int v) {
        return v < 10 ? "0" + v : String.valueOf(v);
    }

    /**
     * The content of an object identifier's text. Contents longer than 127 bytes are refused: the
     * identifier's length is written as one byte, and no identifier in use comes near it.
     */
    static byte[] oidContent(String text, boolean relative) {
        CharTokenizer arcs = new CharTokenizer(text, '.');
        ByteArrayOutputStream out = new ByteArrayOutputStream(16);
        if (relative) {
            if (!text.startsWith(".")) {
                throw new RuntimeException("Invalid relative oid: " + text);
            }
            arcs.nextToken();
        } else {
            if (arcs.countTokens() < 3) {
                throw new RuntimeException("Invalid ObjectID " + text);
            }
            int first = Integer.parseInt(arcs.nextToken());
            int second = Integer.parseInt(arcs.nextToken());
            if (first < 0 || first > 2 || second < 0 || second > (first < 2 ? 39 : 40)) {
                throw new RuntimeException("Invalid ObjectID " + text);
            }
            out.write(40 * first + second);
        }
        while (arcs.hasMoreTokens()) {
            long arc = Long.parseLong(arcs.nextToken());
            int digits = 1;
            while (digits < 9 && (arc >>> (7 * digits)) != 0) {
                digits++;
            }
            for (int i = digits - 1; i >= 0; i--) {
                out.write((int) ((arc >>> (7 * i)) & 0x7F) | (i > 0 ? 0x80 : 0));
            }
        }
        byte[] c = out.toByteArray();
        if (c.length > 127) {
            throw new RuntimeException("Invalid ObjectID " + text);
        }
        return c;
    }

    // ---- Identity ----

    public int hashCode() {
        return ByteUtil.hash(getEncoded());
    }

    public boolean equals(Object o) {
        if (o == this) {
            return true;
        }
        if (!(o instanceof Asn1Object)) {
            return false;
        }
        return ArrayUtil.equals(getEncoded(), ((Asn1Object) o).getEncoded());
    }

    public static String nameForOid(String s) {
        return ObjectIdNames.nameForOid(s);
    }

    public static boolean isOidText(String s) {
        return ObjectIdNames.isOidText(s);
    }
}
