// Every float and double operation and conversion over NaN, signed zeros, infinities,
// subnormals and values that saturate, printed as bit patterns.
public class FloatOps {
    static final float[] FLOATS = {0f, -0f, 1.5f, -2.25f, Float.NaN, Float.POSITIVE_INFINITY,
        Float.NEGATIVE_INFINITY, Float.MIN_VALUE, Float.MAX_VALUE, 3e9f, -3e9f, 1e-40f, 0.1f, 1e20f};
    static final double[] DOUBLES = {0d, -0d, 1.5, -2.25, Double.NaN, Double.POSITIVE_INFINITY,
        Double.NEGATIVE_INFINITY, Double.MIN_VALUE, Double.MAX_VALUE, 1e19, -1e19, 1e-310, 0.1, 3e9};

    static void floats(float a, float b) {
        Out.f("float " + Out.hex(Float.floatToIntBits(a)) + " " + Out.hex(Float.floatToIntBits(b)) + " +", a + b);
        Out.f(" -", a - b);
        Out.f(" *", a * b);
        Out.f(" /", a / b);
        Out.f(" %", a % b);
        System.out.println(" cmp " + (a < b) + (a <= b) + (a == b) + (a != b) + (a > b) + (a >= b));
    }

    static void doubles(double a, double b) {
        Out.d("double " + Out.hex(Double.doubleToLongBits(a)) + " " + Out.hex(Double.doubleToLongBits(b)) + " +", a + b);
        Out.d(" -", a - b);
        Out.d(" *", a * b);
        Out.d(" /", a / b);
        Out.d(" %", a % b);
        System.out.println(" cmp " + (a < b) + (a <= b) + (a == b) + (a != b) + (a > b) + (a >= b));
    }

    static void conversions(float f, double d) {
        Out.f("conv " + Out.hex(Float.floatToIntBits(f)) + " neg", -f);
        Out.p(" f2i", (int) f);
        Out.p(" f2l", (long) f);
        Out.d(" f2d", (double) f);
        Out.d(" dneg " + Out.hex(Double.doubleToLongBits(d)), -d);
        Out.p(" d2i", (int) d);
        Out.p(" d2l", (long) d);
        Out.f(" d2f", (float) d);
    }

    public static void main(String[] args) {
        for (int i = 0; i < FLOATS.length; i++) {
            for (int j = 0; j < FLOATS.length; j++) floats(FLOATS[i], FLOATS[j]);
        }
        for (int i = 0; i < DOUBLES.length; i++) {
            for (int j = 0; j < DOUBLES.length; j++) doubles(DOUBLES[i], DOUBLES[j]);
        }
        for (int i = 0; i < FLOATS.length; i++) conversions(FLOATS[i], DOUBLES[i]);
        int[] ints = Out.INTS;
        for (int i = 0; i < ints.length; i++) {
            Out.f("i2f " + Out.hex(ints[i]), (float) ints[i]);
            Out.d(" i2d", (double) ints[i]);
        }
        long[] longs = Out.LONGS;
        for (int i = 0; i < longs.length; i++) {
            Out.f("l2f " + Out.hex(longs[i]), (float) longs[i]);
            Out.d(" l2d", (double) longs[i]);
        }
    }
}
