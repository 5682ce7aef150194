package java.lang;

/** A boxed short (value at 12). */
public final class Short {
    public static final short MIN_VALUE = -32768;
    public static final short MAX_VALUE = 32767;

    private final short value;

    public Short(short value) {
        this.value = value;
    }

    public static short parseShort(String s, int radix) throws NumberFormatException {
        return (short) Integer.parseInRange(s, radix, MIN_VALUE, MAX_VALUE);
    }

    public static short parseShort(String s) throws NumberFormatException {
        return parseShort(s, 10);
    }

    public short shortValue() {
        return value;
    }

    public String toString() {
        return Integer.toString(value, 10);
    }

    public int hashCode() {
        return value;
    }

    public boolean equals(Object obj) {
        return obj == this || (obj instanceof Short && ((Short) obj).value == value);
    }
}
