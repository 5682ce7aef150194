package java.lang;

/**
 * A boxed double (the raw 64-bit pattern at 16, low word first). Arithmetic is the run-time
 * core's software floating point.
 */
public final class Double {
    public static final double POSITIVE_INFINITY = 1.0 / 0.0;
    public static final double NEGATIVE_INFINITY = -1.0 / 0.0;
    public static final double NaN = 0.0d / 0.0;
    public static final double MAX_VALUE = 1.7976931348623157e+308;
    public static final double MIN_VALUE = 4.9e-324;

    private static final long CANONICAL_NAN = 0x7ff8000000000000L;

    private final double value;

    public Double(double value) {
        this.value = value;
    }

    /** The shortest text (at least two significant digits) that reads back as d. */
    public static String toString(double d) {
        return DecimalText.doubleToString(rawBits(d));
    }

    public static Double valueOf(String s) throws NumberFormatException {
        return new Double(parseDouble(s));
    }

    /** Correctly rounded; no '+', NaN or Infinity; an optional d, D, f or F suffix. */
    public static double parseDouble(String s) throws NumberFormatException {
        return longBitsToDouble(DecimalText.parse(s, false));
    }

    public static boolean isNaN(double v) {
        return v != v;
    }

    public static boolean isInfinite(double v) {
        return v == POSITIVE_INFINITY || v == NEGATIVE_INFINITY;
    }

    public boolean isNaN() {
        return isNaN(value);
    }

    public boolean isInfinite() {
        return isInfinite(value);
    }

    public String toString() {
        return toString(value);
    }

    public byte byteValue() {
        return (byte) (int) value;
    }

    public short shortValue() {
        return (short) (int) value;
    }

    public int intValue() {
        return (int) value;
    }

    public long longValue() {
        return (long) value;
    }

    public float floatValue() {
        return (float) value;
    }

    public double doubleValue() {
        return value;
    }

    public int hashCode() {
        long bits = rawBits(value);
        return (int) bits ^ (int) (bits >>> 32);
    }

    /** Equal bit patterns: 0.0 and -0.0 differ, a NaN equals a NaN of the same pattern. */
    public boolean equals(Object obj) {
        return obj instanceof Double && rawBits(((Double) obj).value) == rawBits(value);
    }

    /** The bit pattern of value; every NaN gives the one canonical NaN pattern. */
    public static long doubleToLongBits(double value) {
        long bits = rawBits(value);
        return (bits & 0x7fffffffffffffffL) > 0x7ff0000000000000L ? CANONICAL_NAN : bits;
    }

    /** The double with the bit pattern bits, unchanged. */
    public static native double longBitsToDouble(long bits);

    /** The bit pattern of value, unchanged (NaN payloads included). */
    private static native long rawBits(double value);
}
