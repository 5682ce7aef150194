package java.lang;

/**
 * A boxed float (the raw 32-bit pattern at 12). Arithmetic is the run-time core's software
 * floating point; the text conversions are Double's.
 */
public final class Float {
    public static final float POSITIVE_INFINITY = 1.0f / 0.0f;
    public static final float NEGATIVE_INFINITY = -1.0f / 0.0f;
    public static final float NaN = 0.0f / 0.0f;
    public static final float MAX_VALUE = 3.4028235e+38f;
    public static final float MIN_VALUE = 1.4e-45f;

    private static final int CANONICAL_NAN = 0x7fc00000;

    private final float value;

    public Float(float value) {
        this.value = value;
    }

    public Float(double value) {
        this.value = (float) value;
    }

    /** The shortest text (at least two significant digits) that reads back as f. */
    public static String toString(float f) {
        return DecimalText.floatToString(rawBits(f));
    }

    public static Float valueOf(String s) throws NumberFormatException {
        return new Float(parseFloat(s));
    }

    /** Rounded once, to a float: the double parse keeps a float's precision and range. */
    public static float parseFloat(String s) throws NumberFormatException {
        return (float) Double.longBitsToDouble(DecimalText.parse(s, true));
    }

    public static boolean isNaN(float v) {
        return v != v;
    }

    public static boolean isInfinite(float v) {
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
        return value;
    }

    public double doubleValue() {
        return value;
    }

    public int hashCode() {
        return rawBits(value);
    }

    /** Equal bit patterns: 0.0 and -0.0 differ, a NaN equals a NaN of the same pattern. */
    public boolean equals(Object obj) {
        return obj instanceof Float && rawBits(((Float) obj).value) == rawBits(value);
    }

    /** The bit pattern of value; every NaN gives the one canonical NaN pattern. */
    public static int floatToIntBits(float value) {
        int bits = rawBits(value);
        return (bits & 0x7fffffff) > 0x7f800000 ? CANONICAL_NAN : bits;
    }

    /** The float with the bit pattern bits, unchanged. */
    public static native float intBitsToFloat(int bits);

    /** The bit pattern of value, unchanged (NaN payloads included). */
    private static native int rawBits(float value);
}
