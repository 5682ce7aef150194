/**
 * Math: exact results as bit patterns (floor, ceil, sqrt, abs, min, max, the angle conversions)
 * and the trigonometric functions to twelve decimals, including the arguments that need the
 * exact reduction.
 */
public class MathTest {
    static final double NAN = Double.NaN;
    static final double INF = Double.POSITIVE_INFINITY;

    public static void main(String[] args) {
        exact();
        minMax();
        trigonometry();
    }

    static String bits(double d) {
        return Long.toString(Double.doubleToLongBits(d), 16);
    }

    static String bits(float f) {
        return Integer.toHexString(Float.floatToIntBits(f));
    }

    static void exact() {
        double[] xs = {0.0, -0.0, 0.5, -0.5, 2.5, -2.5, 4.0, 2.0, -1.0, 1.0E17, -1.0E-300, 1.0E-310,
            Double.MIN_VALUE, Double.MAX_VALUE, INF, -INF, NAN, 123456.789};
        for (int i = 0; i < xs.length; i++) {
            double x = xs[i];
            System.out.println(bits(x) + " floor " + bits(Math.floor(x)) + " ceil " + bits(Math.ceil(x))
                    + " sqrt " + bits(Math.sqrt(x)) + " abs " + bits(Math.abs(x)));
        }
        // Random significands: sqrt must be correctly rounded (its square brackets the input).
        long seed = 12345;
        int wrong = 0;
        for (int i = 0; i < 2000; i++) {
            seed = seed * 6364136223846793005L + 1442695040888963407L;
            double x = Double.longBitsToDouble(seed >>> 2);
            double r = Math.sqrt(x);
            double below = Double.longBitsToDouble(Double.doubleToLongBits(r) - 1);
            double above = Double.longBitsToDouble(Double.doubleToLongBits(r) + 1);
            if (!(below * below < x && above * above > x)) {
                wrong++;
            }
        }
        System.out.println("sqrt not correctly rounded: " + wrong);
        System.out.println("abs " + Math.abs(Integer.MIN_VALUE) + " " + Math.abs(Long.MIN_VALUE) + " "
                + Math.abs(-7) + " " + Math.abs(-7L) + " " + bits(Math.abs(-0.0f)) + " " + bits(Math.abs(-3.5f)));
        System.out.println("degrees " + bits(Math.toDegrees(1.0)) + " radians " + bits(Math.toRadians(180.0)));
    }

    static void minMax() {
        double[][] pairs = {{0.0, -0.0}, {-0.0, 0.0}, {1.0, NAN}, {NAN, 1.0}, {1.0, 2.0}, {-INF, INF}};
        for (int i = 0; i < pairs.length; i++) {
            double a = pairs[i][0];
            double b = pairs[i][1];
            float fa = (float) a;
            float fb = (float) b;
            System.out.println(bits(a) + " " + bits(b) + " min " + bits(Math.min(a, b)) + " max " + bits(Math.max(a, b))
                    + " float min " + bits(Math.min(fa, fb)) + " max " + bits(Math.max(fa, fb)));
        }
        System.out.println("int " + Math.min(-3, 2) + " " + Math.max(-3, 2) + " long " + Math.min(Long.MIN_VALUE, 0L)
                + " " + Math.max(Long.MIN_VALUE, 0L));
    }

    static String twelve(double d) {
        if (d != d) {
            return "NaN";
        }
        return Long.toString((long) (d * 1.0E12));
    }

    static void trigonometry() {
        double[] xs = {0.0, 1.0E-10, 1.0E-9, 0.5, 1.0, -1.0, Math.PI / 2, Math.PI, 3.0, 10.0, -100.0, 1.0E6,
            4.5E6, 1.0E9, 1.0E15, 1.0E16, 1.0E22, -1.0E100, 1.0E300, Double.MAX_VALUE};
        for (int i = 0; i < xs.length; i++) {
            double x = xs[i];
            System.out.println(bits(x) + " sin " + twelve(Math.sin(x)) + " cos " + twelve(Math.cos(x))
                    + " tan " + twelve(Math.tan(x)));
        }
        System.out.println("sin(-0.0) " + bits(Math.sin(-0.0)) + " tan(-0.0) " + bits(Math.tan(-0.0))
                + " cos(1e-10) " + bits(Math.cos(1.0E-10)) + " tan(1e-9) " + bits(Math.tan(1.0E-9)));
        System.out.println("NaN and infinities: " + bits(Math.sin(NAN)) + " " + bits(Math.cos(INF)) + " "
                + bits(Math.tan(-INF)));
    }
}
