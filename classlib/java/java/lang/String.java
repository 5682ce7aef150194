package java.lang;

import com.mivo.io.CharConv;
import com.mivo.vm.HeapAllocator;
import com.mivo.vm.RawMemory;
import com.mivo.vm.VmStartupParams;
import java.io.UnsupportedEncodingException;

/**
 * Immutable UTF-16 text.
 *
 * The layout of this class is fixed by the run-time core, the compiler and the image builder
 * (records/object.h, StringObject): the instance fields below must stay in this order and of
 * these types, giving value at 12, offset at 16, count at 20, nextInterned at 24, interned at 28
 * and imageMark at 29 (instance size 30).
 *
 * Unit i lives at address(value) + offset + 2 x i, where a null value counts as address 0:
 * Strings made at run time keep their units in a char[] (offset = 16 + 2 x first index, 16 being
 * the array header), String literals of the run-time image have no array and an absolute offset
 * into the image's character pool. Character storage is shared between a String, its
 * substrings, copies and the StringBuffer that made it; nothing ever writes the units a String
 * covers, so sharing is safe.
 *
 * Methods answer the receiver itself whenever the result would equal it, so that common calls
 * allocate nothing. Equality, regions, hashing and the search for a unit run in assembly over the
 * units' addresses (RawMemory.sameUnits, hashUnits, indexOfUnit: a load and a compare a unit, where
 * a Java loop would check the array at every unit, its bound not being the array's length); the
 * other loops read a char[] directly and reach a literal's units through RawMemory.loadChar.
 * value, offset and count are package-private so that StringBuffer.toString fills them itself.
 */
public final class String {
    private static final int ARRAY_HEADER = 16;

    char[] value;
    int offset;
    int count;
    private String nextInterned;
    private byte interned;
    private byte imageMark;

    // The run-time glue finds internTable as the second String[] static of this class
    // (compile_service/vm_unit_runtime.cpp): keep these two the first String[] statics.

    /** The image's constant-string table, chained through nextInterned. */
    private static String[] imageStrings;
    /** Strings interned at run time; replaced by a fresh table when the class system resets. */
    private static String[] internTable;
    /** 1 when the default encoding is ISO-8859-1: the byte conversions then skip the converters. */
    static byte defaultIsLatin1;

    static {
        imageStrings = (String[]) VmStartupParams.stringParam();
        newInternTable();
        String enc = System.getProperty("microedition.encoding");
        if (enc == null || "ISO88591".equals(CharConv.normalize(enc))) {
            defaultIsLatin1 = 1;
        }
    }

    public String() {
    }

    public String(String s) {
        if (s == null) {
            throw new NullPointerException();
        }
        value = s.value;
        offset = s.offset;
        count = s.count;
    }

    public String(char[] v) {
        if (v == null) {
            throw new NullPointerException();
        }
        initCopy(v, 0, v.length);
    }

    public String(char[] v, int off, int n) {
        if (off < 0 || n < 0) {
            throw new StringIndexOutOfBoundsException();
        }
        if (v == null) {
            throw new NullPointerException();
        }
        if (off > v.length - n) {
            throw new StringIndexOutOfBoundsException();
        }
        initCopy(v, off, n);
    }

    public String(StringBuffer sb) {
        this(sb.toString());
    }

    public String(byte[] b) {
        this(b, 0, checkedLength(b));
    }

    public String(byte[] b, int off, int len) {
        checkRange(b, off, len);
        if (defaultIsLatin1 != 0) {
            initFromLatin1(b, off, len);
        } else {
            initDecoded(CharConv.getDefault().bytesToChars(b, off, len));
        }
    }

    public String(byte[] b, String enc) throws UnsupportedEncodingException {
        this(b, 0, checkedLength(b), enc);
    }

    public String(byte[] b, int off, int len, String enc) throws UnsupportedEncodingException {
        String name = CharConv.normalize(enc);
        if (name == null) {
            throw new NullPointerException();
        }
        // The range before the encoding: a converter would refuse it with its own exception.
        checkRange(b, off, len);
        if (name.equals("ISO88591")) {
            initFromLatin1(b, off, len);
        } else {
            initDecoded(CharConv.getConverter(enc).bytesToChars(b, off, len));
        }
    }

    private static int checkedLength(byte[] b) {
        if (b == null) {
            throw new NullPointerException();
        }
        return b.length;
    }

    private void initCopy(char[] v, int off, int n) {
        char[] copy = new char[n];
        System.arraycopy(v, off, copy, 0, n);
        value = copy;
        offset = ARRAY_HEADER;
        count = n;
    }

    private void initDecoded(char[] chars) {
        value = chars;
        offset = ARRAY_HEADER;
        count = chars.length;
    }

    /** StringIndexOutOfBoundsException unless b holds off..off + len - 1 (NullPointerException for null b). */
    private static void checkRange(byte[] b, int off, int len) {
        if (off < 0 || len < 0 || off > b.length - len) {
            throw new StringIndexOutOfBoundsException();
        }
    }

    private void initFromLatin1(byte[] b, int off, int len) {
        char[] chars = new char[len];
        for (int i = 0; i < len; i++) {
            chars[i] = (char) (b[off + i] & 0xFF);
        }
        initDecoded(chars);
    }

    /**
     * Fills a String made by the no-argument constructor: units start..start + n - 1 of base, or,
     * with a null base, n units at the absolute address start. The caller guarantees that nobody
     * writes those units afterwards.
     */
    static void initChars(String s, int start, int n, char[] base) {
        s.value = base;
        s.count = n;
        s.offset = base != null ? ARRAY_HEADER + 2 * start : start;
    }

    // ---------------------------------------------------------------------------------------
    // Unit access

    private char unit(int i) {
        return RawMemory.loadChar(value, offset + (i << 1));
    }

    /**
     * Integer.parseInt(s) of radix 10: the value as a long, or 2^32 (no int) when s is null or
     * empty, a lone '-', holds a unit that is no digit '0' to '9' after an optional leading '-',
     * or lies outside the int range. Assembly (runtime/vm/text_units.S): a Java loop would check
     * the array at every digit.
     */
    static native long decimalValue(String s);

    /**
     * Integer.toString(i), the String and its array of exactly the digits carved in one step
     * (runtime/vm/entries.S); null when the heap's allocation window cannot take both, and the
     * caller then allocates them the ordinary way.
     */
    static native String decimal(int i);

    /** Copies n units from index from of this String into dst at dstIndex (no checks). */
    void copyUnits(int from, char[] dst, int dstIndex, int n) {
        if (n > 0) {
            RawMemory.copy(value, offset + (from << 1), dst, ARRAY_HEADER + (dstIndex << 1), n << 1);
        }
    }

    public int length() {
        return count;
    }

    public char charAt(int index) {
        if (index < 0 || index >= count) {
            throw new StringIndexOutOfBoundsException();
        }
        return RawMemory.loadChar(value, offset + (index << 1));
    }

    public void getChars(int srcBegin, int srcEnd, char[] dst, int dstBegin) {
        if (srcBegin < 0 || dstBegin < 0 || srcBegin > srcEnd || srcEnd > count) {
            throw new StringIndexOutOfBoundsException();
        }
        if (dst == null) {
            throw new NullPointerException();
        }
        int n = srcEnd - srcBegin;
        if (dstBegin > dst.length - n) {
            throw new ArrayIndexOutOfBoundsException();
        }
        copyUnits(srcBegin, dst, dstBegin, n);
    }

    public char[] toCharArray() {
        char[] chars = new char[count];
        getChars(0, count, chars, 0);
        return chars;
    }

    // ---------------------------------------------------------------------------------------
    // Comparison and hashing

    public int hashCode() {
        return RawMemory.hashUnits(value, offset, count);
    }

    public boolean equals(Object o) {
        if (o == this) {
            return true;
        }
        if (!(o instanceof String)) {
            return false;
        }
        String s = (String) o;
        return s.count == count && RawMemory.sameUnits(value, offset, s.value, s.offset, count);
    }

    public String toString() {
        return this;
    }

    public int compareTo(String s) {
        if (s == null) {
            throw new NullPointerException();
        }
        if (s == this) {
            return 0;
        }
        int n = count < s.count ? count : s.count;
        char[] a = value;
        char[] b = s.value;
        int bAt = s.offset;
        for (int at = offset, end = offset + (n << 1); at < end; at += 2) {
            int d = RawMemory.loadChar(a, at) - RawMemory.loadChar(b, bAt);
            if (d != 0) {
                return d;
            }
            bAt += 2;
        }
        return count - s.count;
    }

    public boolean regionMatches(boolean ignoreCase, int toffset, String other, int ooffset, int len) {
        if (len <= 0) {
            return true;
        }
        if (ooffset < 0 || toffset < 0 || toffset > count - len) {
            return false;
        }
        if (other == null) {
            throw new NullPointerException();
        }
        if (ooffset > other.count - len) {
            return false;
        }
        if (!ignoreCase) {
            return RawMemory.sameUnits(value, offset + (toffset << 1), other.value, other.offset + (ooffset << 1), len);
        }
        for (int i = 0; i < len; i++) {
            char a = unit(toffset + i);
            char b = other.unit(ooffset + i);
            if (a != b && (!ignoreCase || Character.toUpperCase(a) != Character.toUpperCase(b))) {
                return false;
            }
        }
        return true;
    }

    public boolean equalsIgnoreCase(String s) {
        if (s == null || s.count != count) {
            return false;
        }
        return regionMatches(true, 0, s, 0, count);
    }

    public boolean startsWith(String prefix, int toffset) {
        if (toffset < 0) {
            return false;
        }
        if (prefix == null) {
            throw new NullPointerException();
        }
        if (toffset > count - prefix.count) {
            return false;
        }
        return RawMemory.sameUnits(value, offset + (toffset << 1), prefix.value, prefix.offset, prefix.count);
    }

    public boolean startsWith(String prefix) {
        return startsWith(prefix, 0);
    }

    public boolean endsWith(String suffix) {
        if (suffix == null) {
            throw new NullPointerException();
        }
        return startsWith(suffix, count - suffix.count);
    }

    // ---------------------------------------------------------------------------------------
    // Searches

    public int indexOf(int ch) {
        return indexOf(ch, 0);
    }

    public int indexOf(int ch, int from) {
        if (from < 0) {
            from = 0;
        }
        if (from >= count) {
            return -1;
        }
        int i = RawMemory.indexOfUnit(value, offset + (from << 1), count - from, ch);
        return i < 0 ? i : from + i;
    }

    public int lastIndexOf(int ch) {
        return lastIndexOf(ch, count - 1);
    }

    public int lastIndexOf(int ch, int from) {
        if (from >= count) {
            from = count - 1;
        }
        for (int i = from; i >= 0; i--) {
            if (unit(i) == ch) {
                return i;
            }
        }
        return -1;
    }

    public int indexOf(String str) {
        return indexOf(str, 0);
    }

    public int indexOf(String str, int from) {
        if (str == null) {
            throw new NullPointerException();
        }
        if (from >= count) {
            return count == 0 && from == 0 && str.count == 0 ? 0 : -1;
        }
        if (from < 0) {
            from = 0;
        }
        int n = str.count;
        if (n == 0) {
            return from;
        }
        char first = str.unit(0);
        int last = count - n;
        for (int i = indexOf(first, from); i >= 0 && i <= last; i = indexOf(first, i + 1)) {
            if (RawMemory.sameUnits(value, offset + ((i + 1) << 1), str.value, str.offset + 2, n - 1)) {
                return i;
            }
        }
        return -1;
    }

    // ---------------------------------------------------------------------------------------
    // New strings

    public String substring(int begin) {
        return substring(begin, count);
    }

    public String substring(int begin, int end) {
        if (begin < 0 || end > count || begin > end) {
            throw new StringIndexOutOfBoundsException();
        }
        if (begin == 0 && end == count) {
            return this;
        }
        String s = new String();
        s.value = value;
        s.offset = offset + (begin << 1);
        s.count = end - begin;
        return s;
    }

    public String concat(String s) {
        if (s == null) {
            throw new NullPointerException();
        }
        if (s.count == 0) {
            return this;
        }
        char[] chars = new char[count + s.count];
        copyUnits(0, chars, 0, count);
        s.copyUnits(0, chars, count, s.count);
        return fromOwnedChars(chars);
    }

    /** A String over chars, which nobody else may write afterwards (its fields set here: a call less). */
    static String fromOwnedChars(char[] chars) {
        String s = new String();
        s.value = chars;
        s.offset = ARRAY_HEADER;
        s.count = chars.length;
        return s;
    }

    public String replace(char oldChar, char newChar) {
        int first = indexOf(oldChar, 0);
        if (first < 0) {
            return this;
        }
        char[] chars = new char[count];
        copyUnits(0, chars, 0, first);
        for (int i = first; i < count; i++) {
            char c = unit(i);
            chars[i] = c == oldChar ? newChar : c;
        }
        return fromOwnedChars(chars);
    }

    public String trim() {
        int start = 0;
        int end = count;
        while (start < end && unit(start) <= ' ') {
            start++;
        }
        while (end > start && unit(end - 1) <= ' ') {
            end--;
        }
        if (start == 0 && end == count) {
            return this;
        }
        if (start == end) {
            return new String();
        }
        return substring(start, end);
    }

    public String toUpperCase() {
        return mapCase(true);
    }

    public String toLowerCase() {
        return mapCase(false);
    }

    /**
     * This String when every unit already has the case, else a copy with the leading run of
     * such units copied as it is and every later unit mapped.
     */
    private String mapCase(boolean upper) {
        int i = 0;
        while (i < count && (upper ? Character.isUpperCase(unit(i)) : Character.isLowerCase(unit(i)))) {
            i++;
        }
        if (i == count) {
            return this;
        }
        char[] chars = new char[count];
        copyUnits(0, chars, 0, i);
        for (; i < count; i++) {
            char c = unit(i);
            chars[i] = upper ? Character.toUpperCase(c) : Character.toLowerCase(c);
        }
        return fromOwnedChars(chars);
    }

    // ---------------------------------------------------------------------------------------
    // valueOf

    public static String valueOf(Object obj) {
        return obj == null ? "null" : obj.toString();
    }

    public static String valueOf(char[] data) {
        return new String(data);
    }

    public static String valueOf(char[] data, int offset, int count) {
        return new String(data, offset, count);
    }

    public static String valueOf(boolean b) {
        return b ? "true" : "false";
    }

    public static String valueOf(char c) {
        char[] chars = new char[1];
        chars[0] = c;
        return fromOwnedChars(chars);
    }

    public static String valueOf(int i) {
        return Integer.toString(i, 10);
    }

    public static String valueOf(long l) {
        return Long.toString(l, 10);
    }

    public static String valueOf(float f) {
        return Float.toString(f);
    }

    public static String valueOf(double d) {
        return Double.toString(d);
    }

    /** The shortcut for a two-operand concatenation: String.valueOf(a) followed by b. */
    static String concatObjects(Object a, Object b) {
        String s = valueOf(a);
        StringBuffer sb = new StringBuffer(s.count + 16);
        sb.append(s);
        sb.append(b);
        return sb.toString();
    }

    // ---------------------------------------------------------------------------------------
    // Bytes

    public byte[] getBytes() {
        if (defaultIsLatin1 != 0) {
            return toLatin1Bytes();
        }
        return encodeWith(CharConv.getDefault());
    }

    public byte[] getBytes(String enc) throws UnsupportedEncodingException {
        String name = CharConv.normalize(enc);
        if (name == null) {
            throw new NullPointerException();
        }
        if (name.equals("ISO88591")) {
            return toLatin1Bytes();
        }
        return encodeWith(CharConv.getConverter(enc));
    }

    private byte[] toLatin1Bytes() {
        byte[] bytes = new byte[count];
        for (int i = 0; i < count; i++) {
            char c = unit(i);
            bytes[i] = (byte) (c < 0x100 ? c : '?');
        }
        // Natives read the bytes as a NUL-terminated string; the heap's 32-byte granules leave
        // room for the terminator after the elements unless they end exactly on a granule.
        int end = ARRAY_HEADER + count;
        if ((end & 31) != 0) {
            RawMemory.storeByte(bytes, end, 0);
        }
        return bytes;
    }

    private byte[] encodeWith(CharConv conv) {
        if (conv == null) {
            throw new NullPointerException();
        }
        if (value != null) {
            return conv.charsToBytes(value, (offset - ARRAY_HEADER) >> 1, count, false);
        }
        char[] chars = new char[count];
        copyUnits(0, chars, 0, count);
        return conv.charsToBytes(chars, 0, count, false);
    }

    /** The text in modified UTF-8 (U+0000 as two bytes, surrogates one unit at a time), no length. */
    byte[] toModifiedUtf8() {
        int total = 0;
        for (int i = 0; i < count; i++) {
            char c = unit(i);
            total += c >= 0x0001 && c <= 0x007F ? 1 : c <= 0x07FF ? 2 : 3;
        }
        byte[] bytes = new byte[total];
        int k = 0;
        for (int i = 0; i < count; i++) {
            char c = unit(i);
            if (c >= 0x0001 && c <= 0x007F) {
                bytes[k++] = (byte) c;
            } else if (c <= 0x07FF) {
                bytes[k++] = (byte) (0xC0 | (c >> 6));
                bytes[k++] = (byte) (0x80 | (c & 0x3F));
            } else {
                bytes[k++] = (byte) (0xE0 | (c >> 12));
                bytes[k++] = (byte) (0x80 | ((c >> 6) & 0x3F));
                bytes[k++] = (byte) (0x80 | (c & 0x3F));
            }
        }
        return bytes;
    }

    // ---------------------------------------------------------------------------------------
    // Interning

    public String intern() {
        return internLookup(this, true);
    }

    /** Installs a fresh, empty run-time intern table (at start-up and when the class system resets). */
    static void newInternTable() {
        // Pinned: the run-time keeps the table's address, so it must never move.
        HeapAllocator.setPinnedMode();
        internTable = new String[64];
        publishInternTables(imageStrings, internTable);
    }

    /** Hands both intern tables to the run-time core, which finds names in them. */
    private static native void publishInternTables(String[] image, String[] runtime);

    /**
     * The canonical String with the text of s: an image literal, else one interned at run time.
     * When there is none, create makes one canonical (a copy that never moves, since the class
     * system keeps interned Strings by address), otherwise the answer is null.
     */
    static String internLookup(String s, boolean create) {
        if (s.interned == 1) {
            return s;
        }
        int h = s.hashCode();
        String found = findInBucket(imageStrings, h, s);
        if (found == null) {
            found = findInBucket(internTable, h, s);
        }
        if (found != null || !create) {
            return found;
        }
        String canonical = s;
        if (!HeapAllocator.isPinned(s)) {
            HeapAllocator.setPinnedMode();
            canonical = new String(s);
        }
        String[] table = internTable;
        int bucket = h & (table.length - 1);
        canonical.nextInterned = table[bucket];
        table[bucket] = canonical;
        canonical.interned = 1;
        return canonical;
    }

    private static String findInBucket(String[] table, int h, String s) {
        if (table == null) {
            return null;
        }
        for (String c = table[h & (table.length - 1)]; c != null; c = c.nextInterned) {
            if (c.count == s.count && c.compareTo(s) == 0) {
                return c;
            }
        }
        return null;
    }
}
