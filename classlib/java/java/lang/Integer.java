package java.lang;

/** A boxed int (value at 12) and the int text conversions. */
public final class Integer {
    public static final int MIN_VALUE = 0x80000000;
    public static final int MAX_VALUE = 0x7fffffff;

    private final int value;

    public Integer(int value) {
        this.value = value;
    }

    /** The digit d (0..35) as '0'-'9' or 'a'-'z'. */
    static char digitChar(int d) {
        return (char) (d < 10 ? '0' + d : 'a' + d - 10);
    }

    /**
     * Digits are produced from the negated value, whose range includes MIN_VALUE, so the
     * minimum needs no special case. A radix outside 2..36 is taken as 10.
     */
    public static String toString(int i, int radix) {
        if (radix < Character.MIN_RADIX || radix > Character.MAX_RADIX || radix == 10) {
            return toString(i);
        }
        char[] buf = new char[33];
        int pos = buf.length;
        boolean negative = i < 0;
        if (!negative) {
            i = -i;
        }
        do {
            buf[--pos] = digitChar(-(i % radix));
            i /= radix;
        } while (i != 0);
        if (negative) {
            buf[--pos] = '-';
        }
        return new String(buf, pos, buf.length - pos);
    }

    /**
     * The decimal text, the most common conversion: the String and its array of exactly the
     * digits are carved in one step and filled in assembly (String.decimal). When the heap's
     * allocation window cannot take both, the digits are counted first so that the String takes
     * an array of exactly their size, filled in place by StringBuffer's digit writer.
     */
    public static String toString(int i) {
        String s = String.decimal(i);
        if (s == null) {
            int n = decimalLength(i);
            char[] digits = new char[n];
            StringBuffer.putDecimal(i, digits, n);
            s = String.fromOwnedChars(digits);
        }
        return s;
    }

    /** The number of units of i's decimal text, the sign included. */
    static int decimalLength(int i) {
        int v = i < 0 ? i : -i;  // negated, as above
        int n = i < 0 ? 1 : 0;
        // A halving search over the bounds -10, -100, ..., -10^9: at most four compares, where a
        // loop over them made two branches and a multiply for every digit.
        if (v > -100000) {
            if (v > -100) {
                return n + (v > -10 ? 1 : 2);
            }
            return n + (v > -1000 ? 3 : v > -10000 ? 4 : 5);
        }
        if (v > -10000000) {
            return n + (v > -1000000 ? 6 : 7);
        }
        return n + (v > -100000000 ? 8 : v > -1000000000 ? 9 : 10);
    }

    public static String toHexString(int i) {
        return toUnsignedString(i, 4);
    }

    public static String toOctalString(int i) {
        return toUnsignedString(i, 3);
    }

    public static String toBinaryString(int i) {
        return toUnsignedString(i, 1);
    }

    /** The unsigned value of i in radix 1 << shift, without leading zeros ("0" for 0). */
    private static String toUnsignedString(int i, int shift) {
        char[] buf = new char[32];
        int pos = buf.length;
        int mask = (1 << shift) - 1;
        do {
            buf[--pos] = digitChar(i & mask);
            i >>>= shift;
        } while (i != 0);
        return new String(buf, pos, buf.length - pos);
    }

    /**
     * Accumulates negatively, so that MIN_VALUE parses without overflow. Only a leading '-' is
     * accepted as a sign. Every failure carries s as its message. Radix 10, nearly every call,
     * is parseInt(s).
     */
    public static int parseInt(String s, int radix) throws NumberFormatException {
        if (radix == 10) {
            return parseInt(s);
        }
        if (s == null || radix < Character.MIN_RADIX || radix > Character.MAX_RADIX || s.length() == 0) {
            throw new NumberFormatException(s);
        }
        int len = s.length();
        int i = 0;
        boolean negative = false;
        int limit = -MAX_VALUE;
        if (s.charAt(0) == '-') {
            negative = true;
            limit = MIN_VALUE;
            i = 1;
            if (len == 1) {
                throw new NumberFormatException(s);
            }
        }
        int result = 0;
        int multmin = limit / radix;
        while (i < len) {
            int digit = Character.digit(s.charAt(i++), radix);
            if (digit < 0 || result < multmin) {
                throw new NumberFormatException(s);
            }
            result *= radix;
            if (result < limit + digit) {
                throw new NumberFormatException(s);
            }
            result -= digit;
        }
        return negative ? result : -result;
    }

    /**
     * parseInt, then a range test for Short and Byte; out of range is a NumberFormatException
     * without a message (the parse errors keep s as theirs).
     */
    static int parseInRange(String s, int radix, int min, int max) throws NumberFormatException {
        int i = parseInt(s, radix);
        if (i < min || i > max) {
            throw new NumberFormatException();
        }
        return i;
    }

    /**
     * Radix 10 reads String's storage in assembly (String.decimalValue): no call a digit, no
     * division; its answer is a long outside the int range for every failure.
     */
    public static int parseInt(String s) throws NumberFormatException {
        long v = String.decimalValue(s);
        if (v != (int) v) {
            throw new NumberFormatException(s);
        }
        return (int) v;
    }

    public static Integer valueOf(String s, int radix) throws NumberFormatException {
        return new Integer(parseInt(s, radix));
    }

    public static Integer valueOf(String s) throws NumberFormatException {
        return new Integer(parseInt(s, 10));
    }

    public byte byteValue() {
        return (byte) value;
    }

    public short shortValue() {
        return (short) value;
    }

    public int intValue() {
        return value;
    }

    public long longValue() {
        return value;
    }

    public float floatValue() {
        return value;
    }

    public double doubleValue() {
        return value;
    }

    public String toString() {
        return toString(value, 10);
    }

    public int hashCode() {
        return value;
    }

    public boolean equals(Object obj) {
        return obj == this || (obj instanceof Integer && ((Integer) obj).value == value);
    }
}
