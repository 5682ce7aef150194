// Printing for the translator programs: every value as hex words, so the reference JVM and the
// VM must agree bit for bit.
class Out {
    static String hex(int v) {
        return Integer.toHexString(v);
    }

    static String hex(long v) {
        return Integer.toHexString((int) (v >>> 32)) + ":" + Integer.toHexString((int) v);
    }

    static void p(String label, int v) {
        System.out.println(label + " " + hex(v));
    }

    static void p(String label, long v) {
        System.out.println(label + " " + hex(v));
    }

    static void f(String label, float v) {
        p(label, Float.floatToIntBits(v));
    }

    static void d(String label, double v) {
        p(label, Double.doubleToLongBits(v));
    }

    static final int[] INTS = {Integer.MIN_VALUE, -7, -1, 0, 1, 7, Integer.MAX_VALUE};
    // 0x7FFFFFFF and 0x80000000 share their high word and differ in the low word's top bit.
    static final long[] LONGS = {Long.MIN_VALUE, -7L, -1L, 0L, 1L, 7L, Long.MAX_VALUE, 0x123456789L, -0x1000000000L,
                                 0x7FFFFFFFL, 0x80000000L};
}
