import java.util.Random;

/**
 * Prints sin, cos and tan of random and hard arguments as bit patterns, one line an argument
 * ("x sin cos tan" in hexadecimal), for math_ulp.py to hold against a high-precision reference.
 * The first argument is the number of random arguments of each kind.
 */
public class MathUlp {
    static void line(double x) {
        System.out.println(hex(x) + " " + hex(Math.sin(x)) + " " + hex(Math.cos(x)) + " " + hex(Math.tan(x)));
    }

    static String hex(double d) {
        long bits = Double.doubleToLongBits(d);
        return hex8((int) (bits >>> 32)) + hex8((int) bits);
    }

    static String hex8(int word) {
        String s = Integer.toHexString(word);
        return "00000000".substring(s.length()) + s;
    }

    public static void main(String[] args) {
        int count = args.length > 0 ? Integer.parseInt(args[0]) : 100;
        Random r = new Random(106);
        double[] scales = {1.0, 10.0, 1.0E6, 1.0E9, 1.0E15, 1.0E22, 1.0E100, 1.0E300};
        for (int s = 0; s < scales.length; s++) {
            for (int i = 0; i < count; i++) {
                line(scales[s] * (2.0 * r.nextDouble() - 1.0));
            }
        }
        // Any exponent below infinity.
        for (int i = 0; i < count; i++) {
            long bits = r.nextLong() & 0xFFEFFFFFFFFFFFFFL;
            line(Double.longBitsToDouble(bits));
        }
        // Next to multiples of pi/2, where the reduced argument is smallest.
        double halfPi = Math.PI / 2;
        for (int i = 0; i < count; i++) {
            double x = halfPi * (1 + r.nextInt(1000000));
            long bits = Double.doubleToLongBits(x) + r.nextInt(5) - 2;
            line(Double.longBitsToDouble(bits));
        }
        // Known hard cases of the reduction, and the edges of the three reduction paths.
        double[] hard = {1.0E6, 1.0E22, 1.0E300, -1.0E300, 5.319372648326541E255, 8.0 * halfPi, 1.0E16, 1.0E17,
            Math.PI / 4, 0.7853981633974484, 0.7853981633974485, 524287.9999999999, 524288.0, 1048575.0, 1048576.0,
            1.4901161193847656E-8, 1.5E-8, 2.0E-8, Double.MAX_VALUE, Double.MIN_VALUE, 2.2250738585072014E-308,
            355.0, 103993.0, 411557987.0, 6381956970095103.0 * 1.0E3, 1.5707963267948966E10};
        for (int i = 0; i < hard.length; i++) {
            line(hard[i]);
            line(-hard[i]);
        }
    }
}
