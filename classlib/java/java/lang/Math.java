package java.lang;

/**
 * The numeric functions of the device's Java: abs, min, max, floor, ceil, sqrt, the angle
 * conversions and sin, cos, tan. There is no floating-point hardware: everything that can is done
 * on the bit patterns, and sqrt and the argument reduction of the trigonometric functions are
 * exact integer arithmetic.
 */
public final strictfp class Math {
    public static final double E = 2.718281828459045;
    public static final double PI = 3.141592653589793;

    private static final long SIGN_BIT = 0x8000000000000000L;
    private static final long EXPONENT_MASK = 0x7ff0000000000000L;
    private static final long FRACTION_MASK = 0x000fffffffffffffL;
    private static final long IMPLICIT_BIT = 0x0010000000000000L;
    private static final int EXPONENT_BIAS = 1075;  // of a 53-bit integer significand
    /** Beyond this magnitude every double is an integer. */
    private static final double INTEGRAL_LIMIT = 1.0E16;

    /** Below 2^-26, sin x and tan x round to x and cos x to 1. */
    private static final double TINY_ANGLE = 1.4901161193847656E-8;
    private static final double PI_OVER_4 = 0.7853981633974483;
    private static final double TWO_OVER_PI = 0.6366197723675814;
    /**
     * pi/2 in three parts for arguments up to 2^20 x pi/2: the first two have 33 significant bits,
     * so their products with a quadrant count below 2^20 are exact.
     */
    private static final double PIO2_PART1 = 1.5707963267341256;
    private static final double PIO2_PART2 = 6.077100506303966E-11;
    private static final double PIO2_PART3 = 2.0222662487959506E-21;
    private static final int SMALL_REDUCTION_LIMIT = 1 << 20;
    /** pi/2 as the nearest double and the rest. */
    private static final double PIO2_HI = 1.5707963267948966;
    private static final double PIO2_LO = 6.123233995736766E-17;

    /**
     * The first 1200 bits of the binary expansion of 2/pi after the point, four to a hex digit:
     * enough for the exact reduction of the largest double.
     */
    private static final String TWO_OVER_PI_BITS =
            "a2f9836e4e441529fc2757d1f534ddc0db6295993c439041fe5163abdebbc561b7246e3a424dd2e0"
            + "06492eea09d1921cfe1deb1cb129a73ee88235f52ebb4484e99c7026b45f7e413991d639835339f4"
            + "9c845f8bbdf9283b1ff897ffde05980fef2f118b5a0a6d1f6d367ecf27cb09b74f463f669e5fea2d"
            + "7527bac7ebe5f17b3d0739f78a5292ea6bfb5fb11f8d5d0856033046fc7b";
    /** Bits of 2/pi multiplied with the significand in the exact reduction, in 24-bit limbs. */
    private static final int WINDOW_BITS = 192;
    private static final int LIMB_BITS = 24;
    private static final int LIMB_MASK = 0xffffff;
    private static final int WINDOW_LIMBS = WINDOW_BITS / LIMB_BITS;
    /** The product's bits below its two quadrant bits: the fraction of x 2/pi. */
    private static final int FRACTION_BITS = WINDOW_BITS - 2;
    private static final int FRACTION_TOP_BITS = LIMB_BITS - 2;

    private Math() {
    }

    // -------------------------------------------------------------------------------------------
    // abs, min, max

    public static int abs(int a) {
        return a < 0 ? -a : a;
    }

    public static long abs(long a) {
        return a < 0 ? -a : a;
    }

    public static float abs(float a) {
        return Float.intBitsToFloat(Float.floatToIntBits(a) & 0x7fffffff);
    }

    public static double abs(double a) {
        return Double.longBitsToDouble(Double.doubleToLongBits(a) & ~SIGN_BIT);
    }

    public static int max(int a, int b) {
        return a >= b ? a : b;
    }

    public static long max(long a, long b) {
        return a >= b ? a : b;
    }

    public static int min(int a, int b) {
        return a <= b ? a : b;
    }

    public static long min(long a, long b) {
        return a <= b ? a : b;
    }

    /** NaN when either is NaN; +0.0 is above -0.0. */
    public static float max(float a, float b) {
        if (b > a || b != b) {
            return b;
        }
        if (a == 0.0f && b == 0.0f && Float.floatToIntBits(a) != 0) {
            return b;  // a is -0.0
        }
        return a;
    }

    /** NaN when either is NaN; -0.0 is below +0.0. */
    public static float min(float a, float b) {
        if (b < a || b != b) {
            return b;
        }
        if (a == 0.0f && b == 0.0f && Float.floatToIntBits(b) != 0) {
            return b;  // b is -0.0
        }
        return a;
    }

    public static double max(double a, double b) {
        if (b > a || b != b) {
            return b;
        }
        if (a == 0.0 && b == 0.0 && Double.doubleToLongBits(a) != 0) {
            return b;
        }
        return a;
    }

    public static double min(double a, double b) {
        if (b < a || b != b) {
            return b;
        }
        if (a == 0.0 && b == 0.0 && Double.doubleToLongBits(b) != 0) {
            return b;
        }
        return a;
    }

    // -------------------------------------------------------------------------------------------
    // floor, ceil, sqrt, angles

    /** Zeros, NaN and values too large to have a fraction are answered unchanged. */
    public static double floor(double a) {
        if (!(abs(a) < INTEGRAL_LIMIT) || a == 0.0) {
            return a;
        }
        long l = (long) a;
        if ((double) l > a) {
            l--;
        }
        double result = (double) l;
        return result == 0.0 && a < 0.0 ? -0.0 : result;
    }

    /** The sign is kept: ceil(-0.5) is -0.0. */
    public static double ceil(double a) {
        return -floor(-a);
    }

    /**
     * The correctly rounded square root: the significand's integer square root with two extra
     * bits, computed digit by digit. sqrt(-0.0) is -0.0; other negative values give NaN.
     */
    public static double sqrt(double a) {
        long bits = Double.doubleToLongBits(a);
        if ((bits & ~SIGN_BIT) == 0 || (bits & EXPONENT_MASK) == EXPONENT_MASK && bits > 0) {
            return a;  // zeros, +Infinity, NaN
        }
        if (bits < 0) {
            return Double.NaN;
        }
        int e = (int) (bits >>> 52);
        long m = bits & FRACTION_MASK;
        int exponent;
        if (e == 0) {
            exponent = 1 - EXPONENT_BIAS;
            while ((m & IMPLICIT_BIT) == 0) {
                m <<= 1;
                exponent--;
            }
        } else {
            m |= IMPLICIT_BIT;
            exponent = e - EXPONENT_BIAS;
        }
        if ((exponent & 1) != 0) {
            m <<= 1;
            exponent--;
        }
        // m is in [2^52, 2^54): the root of m x 2^56 lies in [2^54, 2^55), two bits more than
        // the result needs. It is never exact at a tie, so rounding half up is round to nearest.
        long root = 0;
        long rest = 0;
        for (int pair = 54; pair >= 0; pair--) {
            long digits = pair >= 28 ? (m >>> (2 * pair - 56)) & 3 : 0;
            rest = (rest << 2) | digits;
            long trial = (root << 2) | 1;
            root <<= 1;
            if (rest >= trial) {
                rest -= trial;
                root |= 1;
            }
        }
        long significand = (root + 2) >> 2;
        int resultExponent = exponent / 2 - 26 + EXPONENT_BIAS;
        // The significand's bit 52 adds the last 1 to the exponent field (and a carry to 2^53
        // moves on to the next power of two).
        return Double.longBitsToDouble(((long) (resultExponent - 1) << 52) + significand);
    }

    public static double toDegrees(double angrad) {
        return (angrad * 180.0) / PI;
    }

    public static double toRadians(double angdeg) {
        return (angdeg / 180.0) * PI;
    }

    // -------------------------------------------------------------------------------------------
    // sin, cos, tan: x = q pi/2 + y with |y| <= pi/4, then the kernels on y.

    public static double sin(double a) {
        double x = abs(a);
        if (x < TINY_ANGLE) {
            return a;
        }
        if (x != x || x == Double.POSITIVE_INFINITY) {
            return Double.NaN;
        }
        double[] reduced = reduce(x);
        double y = reduced[0];
        int q = (int) reduced[1];
        double r = (q & 1) == 0 ? sinKernel(y) : cosKernel(y);
        if ((q & 2) != 0) {
            r = -r;
        }
        return a < 0 ? -r : r;
    }

    public static double cos(double a) {
        double x = abs(a);
        if (x < TINY_ANGLE) {
            return 1.0;
        }
        if (x != x || x == Double.POSITIVE_INFINITY) {
            return Double.NaN;
        }
        double[] reduced = reduce(x);
        double y = reduced[0];
        int q = (int) reduced[1];
        double r = (q & 1) == 0 ? cosKernel(y) : sinKernel(y);
        return ((q + 1) & 2) != 0 ? -r : r;
    }

    public static double tan(double a) {
        double x = abs(a);
        if (x < TINY_ANGLE) {
            return a;
        }
        if (x != x || x == Double.POSITIVE_INFINITY) {
            return Double.NaN;
        }
        double[] reduced = reduce(x);
        double y = reduced[0];
        int q = (int) reduced[1];
        double r = (q & 1) == 0 ? sinKernel(y) / cosKernel(y) : -cosKernel(y) / sinKernel(y);
        return a < 0 ? -r : r;
    }

    /** sin y for |y| <= pi/4: the series to y^17 (its first left-out term is below 2^-60 y). */
    private static double sinKernel(double y) {
        double z = y * y;
        double p = 1.0 / 355687428096000.0;              // 1/17!
        p = -1.0 / 1307674368000.0 + z * p;               // 1/15!
        p = 1.0 / 6227020800.0 + z * p;                   // 1/13!
        p = -1.0 / 39916800.0 + z * p;
        p = 1.0 / 362880.0 + z * p;
        p = -1.0 / 5040.0 + z * p;
        p = 1.0 / 120.0 + z * p;
        p = -1.0 / 6.0 + z * p;
        return y + y * z * p;
    }

    /** cos y for |y| <= pi/4: the series to y^18. */
    private static double cosKernel(double y) {
        double z = y * y;
        double p = -1.0 / 6402373705728000.0;            // 1/18!
        p = 1.0 / 20922789888000.0 + z * p;               // 1/16!
        p = -1.0 / 87178291200.0 + z * p;                 // 1/14!
        p = 1.0 / 479001600.0 + z * p;
        p = -1.0 / 3628800.0 + z * p;
        p = 1.0 / 40320.0 + z * p;
        p = -1.0 / 720.0 + z * p;
        p = 1.0 / 24.0 + z * p;
        double zp = z * z * p;
        double half = 0.5 * z;
        // 1 - z/2 loses the low bits of z/2 when they matter most; adding the small term to the
        // rounding error of the subtraction keeps them.
        double w = 1.0 - half;
        return w + (((1.0 - w) - half) + zp);
    }

    /**
     * {y, q mod 4} with x = q pi/2 + y and |y| <= pi/4, for a finite x >= 2^-26. Up to 2^20 pi/2
     * the quadrant count times pi/2 in three parts subtracts exactly enough; above, the
     * significand is multiplied with the bits of 2/pi that matter (the ones before them only add
     * multiples of 4 quadrants).
     */
    private static double[] reduce(double x) {
        double[] out = new double[2];
        if (x <= PI_OVER_4) {
            out[0] = x;
            return out;
        }
        double count = (double) (long) (x * TWO_OVER_PI + 0.5);
        if (count < SMALL_REDUCTION_LIMIT) {
            out[0] = ((x - count * PIO2_PART1) - count * PIO2_PART2) - count * PIO2_PART3;
            out[1] = (double) ((long) count & 3);
            return out;
        }
        long[] product = productWithTwoOverPi(x);
        // The integer part's low two bits are product bits WINDOW_BITS - 2 and - 1, the
        // fraction the bits below.
        int top = WINDOW_LIMBS - 1;
        int q = (int) (product[top] >>> FRACTION_TOP_BITS) & 3;
        product[top] &= (1L << FRACTION_TOP_BITS) - 1;
        boolean upper = (product[top] >>> (FRACTION_TOP_BITS - 1)) != 0;
        if (upper) {
            // fraction >= 1/2: y is negative, measured from the next quadrant.
            q = (q + 1) & 3;
            negateFraction(product);
        }
        double fraction = leadingFraction(product);
        double y = fraction * PIO2_HI + fraction * PIO2_LO;
        if (upper) {
            y = -y;
        }
        out[0] = y;
        out[1] = (double) q;
        return out;
    }

    /**
     * The significand of x times the bits of 2/pi that matter, in 24-bit limbs: window bit j is
     * bit (exponent - 1 + j) of 2/pi after the point (bit 1 = 1/2); with W the window as an
     * integer, x 2/pi = m W 2^(2 - WINDOW_BITS) modulo 4 quadrants.
     */
    private static long[] productWithTwoOverPi(double x) {
        long bits = Double.doubleToLongBits(x);
        long m = (bits & FRACTION_MASK) | IMPLICIT_BIT;  // x >= 2^20 is normal
        int exponent = (int) (bits >>> 52) - EXPONENT_BIAS;
        int[] window = new int[WINDOW_LIMBS];
        for (int j = 0; j < WINDOW_BITS; j++) {
            if (twoOverPiBit(exponent - 1 + j)) {
                int weight = WINDOW_BITS - 1 - j;
                window[weight / LIMB_BITS] |= 1 << (weight % LIMB_BITS);
            }
        }
        long[] product = new long[WINDOW_LIMBS + 3];
        for (int i = 0; i < 3; i++) {
            long limb = (m >>> (i * LIMB_BITS)) & LIMB_MASK;
            for (int j = 0; j < WINDOW_LIMBS; j++) {
                product[i + j] += limb * window[j];
            }
            for (int k = 0; k + 1 < product.length; k++) {
                product[k + 1] += product[k] >>> LIMB_BITS;
                product[k] &= LIMB_MASK;
            }
        }
        return product;
    }

    /** The fraction (the bits below FRACTION_BITS) becomes 2^FRACTION_BITS minus itself. */
    private static void negateFraction(long[] product) {
        int top = WINDOW_LIMBS - 1;
        long borrow = 0;
        for (int k = 0; k <= top; k++) {
            long limbMax = k == top ? (1L << FRACTION_TOP_BITS) : (1L << LIMB_BITS);
            long v = -product[k] - borrow;
            borrow = 0;
            if (v < 0) {
                v += limbMax;
                borrow = 1;
            }
            product[k] = v;
        }
    }

    /** The fraction's value from its leading 63 bits; the bits below are far beyond a double. */
    private static double leadingFraction(long[] product) {
        int lead = FRACTION_BITS - 1;
        while (lead > 0 && productBit(product, lead) == 0) {
            lead--;
        }
        long leading = 0;
        for (int i = lead; i > lead - 63; i--) {
            leading = (leading << 1) | (i >= 0 ? productBit(product, i) : 0);
        }
        return scaleByPowerOfTwo((double) leading, lead - 62 - FRACTION_BITS);
    }

    private static int productBit(long[] limbs, int i) {
        return (int) (limbs[i / LIMB_BITS] >>> (i % LIMB_BITS)) & 1;
    }

    private static boolean twoOverPiBit(int position) {
        if (position < 1) {
            return false;  // 2/pi < 1: no bits before the point
        }
        int index = (position - 1) >> 2;
        int digit = Character.digit(TWO_OVER_PI_BITS.charAt(index), 16);
        return ((digit >> (3 - ((position - 1) & 3))) & 1) != 0;
    }

    /** v x 2^n for |n| up to a few hundred, exact while the result stays normal. */
    private static double scaleByPowerOfTwo(double v, int n) {
        while (n < -60) {
            v *= 8.673617379884035E-19;  // 2^-60
            n += 60;
        }
        while (n > 60) {
            v *= 1.152921504606847E18;  // 2^60
            n -= 60;
        }
        return n >= 0 ? v * (double) (1L << n) : v / (double) (1L << -n);
    }
}
