package corpus;

// Constants of every kind. No static initialiser: every value is a ConstantValue.
public class Constants {
    public static final int INT = 123456789;
    public static final int SMALL = 3;
    public static final short SHORT = -1234;
    public static final char CHAR = '\u20ac';
    public static final byte BYTE = -7;
    public static final boolean FLAG = true;
    public static final long LONG = 0x123456789ABCDEF0L;
    public static final float FLOAT = 1.5f;
    public static final double DOUBLE = -2.25e100;
    public static final String TEXT = "caf\u00e9 \u4e2d\u6587";
    public static final String EMPTY = "";
    public static int counter;

    public long mix(long a, double b) {
        return a + (long) b + LONG + (long) FLOAT + (long) DOUBLE + TEXT.length();
    }
}
