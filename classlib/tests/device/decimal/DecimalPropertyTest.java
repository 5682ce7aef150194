import java.util.Random;

/**
 * Decimal conversion of float and double: the table of special texts, and over random bit
 * patterns (the count is the first argument) that the printed text reads back to the same value
 * and that no decimal with one significant digit less (and at least two) does.
 */
public class DecimalPropertyTest {
    public static void main(String[] args) {
        int count = args.length > 0 ? Integer.parseInt(args[0]) : 1000;
        printing();
        parsing();
        doubles(count);
        floats(count);
    }

    static void printing() {
        double[] ds = {1.0, 0.5, 100.0, 0.001, 0.0001, 1.0E7, 9999999.0, -0.0, Double.MIN_VALUE, Double.MAX_VALUE,
            Double.NaN, Double.NEGATIVE_INFINITY, 1.2345678E7, 0.1 + 0.2, 2.2250738585072014E-308};
        StringBuffer sb = new StringBuffer("double:");
        for (int i = 0; i < ds.length; i++) {
            sb.append(' ').append(Double.toString(ds[i]));
        }
        System.out.println(sb);
        float[] fs = {0.1f, Float.MIN_VALUE, Float.MAX_VALUE, 1.0E-10f, 16777216.0f, -0.0f, Float.POSITIVE_INFINITY};
        sb = new StringBuffer("float:");
        for (int i = 0; i < fs.length; i++) {
            sb.append(' ').append(Float.toString(fs[i]));
        }
        System.out.println(sb);
    }

    static void parsing() {
        String[] texts = {"1", "1.5e3", "-2.5E-3", "1.0d", "1.0F", "  7 ", "1e", ".", "e5", "d", "1e+5", "-0",
            "1e400", "1e-400", "4.9e-324", "2.4e-324", "2.5e-324", "2.4703282292062328e-324",
            "2.4703282292062327e-324", "1.7976931348623157e308", "1.7976931348623159e308",
            "0.000000000000000000000000000000000000000000000000000000000000000000000000000000001e81",
            "123456789012345678901234567890", "+1", "NaN", "Infinity", "-", "", "1..2", "1.0dd", "0x10", "1e5x",
            null};
        for (int i = 0; i < texts.length; i++) {
            String t = texts[i];
            String shown = t == null ? "null" : "\"" + t + "\"";
            try {
                System.out.println("parseDouble " + shown + " -> " + Double.parseDouble(t));
            } catch (NumberFormatException e) {
                System.out.println("parseDouble " + shown + " -> NumberFormatException " + e.getMessage());
            } catch (NullPointerException e) {
                System.out.println("parseDouble " + shown + " -> NullPointerException");
            }
        }
        String[] floats = {"3.4028236e38", "3.4028235e38", "3.4028235677973366e38", "1.4e-45", "7.0e-46",
            "7.1e-46", "1e-46", "1.17549435E-38", "0.1", "16777217"};
        for (int i = 0; i < floats.length; i++) {
            float f = Float.parseFloat(floats[i]);
            System.out.println("parseFloat \"" + floats[i] + "\" -> " + f + " " + Integer.toHexString(Float.floatToIntBits(f)));
        }
    }

    /** The significant digits of a printed value and its exponent: value = digits x 10^exp. */
    static long digits;
    static int exponent;
    static int length;

    static void split(String s) {
        int e = s.indexOf('E');
        int exp = e < 0 ? 0 : Integer.parseInt(s.substring(e + 1));
        String mantissa = e < 0 ? s : s.substring(0, e);
        int start = mantissa.charAt(0) == '-' ? 1 : 0;
        long d = 0;
        int n = 0;
        boolean afterPoint = false;
        for (int i = start; i < mantissa.length(); i++) {
            char c = mantissa.charAt(i);
            if (c == '.') {
                afterPoint = true;
                continue;
            }
            if (afterPoint) {
                exp--;
            }
            if (n == 0 && c == '0') {
                continue;
            }
            d = d * 10 + (c - '0');
            n++;
        }
        while (n > 0 && d % 10 == 0) {
            d /= 10;
            n--;
            exp++;
        }
        digits = d;
        exponent = exp;
        length = n;
    }

    static void doubles(int count) {
        Random r = new Random(105);
        int roundTrip = 0;
        int longer = 0;
        for (int i = 0; i < count; i++) {
            long bits = r.nextLong();
            if ((i & 15) == 0) {
                bits &= 0x800FFFFFFFFFFFFFL;  // subnormals too
            }
            if ((bits & 0x7FF0000000000000L) == 0x7FF0000000000000L) {
                continue;
            }
            double x = Double.longBitsToDouble(bits);
            String s = Double.toString(x);
            if (Double.doubleToLongBits(Double.parseDouble(s)) != bits) {
                if (roundTrip++ < 5) {
                    System.out.println("double " + Long.toString(bits, 16) + " prints " + s + ", reads back otherwise");
                }
            }
            split(s);
            if (length > 2) {
                long shorter = digits / 10;
                for (int k = 0; k < 2; k++) {
                    String t = (shorter + k) + "E" + (exponent + 1);
                    if (Double.doubleToLongBits(Double.parseDouble(t)) == bits && longer++ < 5) {
                        System.out.println("double " + Long.toString(bits, 16) + " prints " + s + ", but " + t
                                + " reads back too");
                    }
                }
            }
        }
        System.out.println("doubles: round-trip failures " + roundTrip + ", not shortest " + longer);
    }

    static void floats(int count) {
        Random r = new Random(117);
        int roundTrip = 0;
        int longer = 0;
        for (int i = 0; i < count; i++) {
            int bits = r.nextInt();
            if ((i & 15) == 0) {
                bits &= 0x807FFFFF;
            }
            if ((bits & 0x7F800000) == 0x7F800000) {
                continue;
            }
            float x = Float.intBitsToFloat(bits);
            String s = Float.toString(x);
            if (Float.floatToIntBits(Float.parseFloat(s)) != bits) {
                if (roundTrip++ < 5) {
                    System.out.println("float " + Integer.toHexString(bits) + " prints " + s + ", reads back otherwise");
                }
            }
            split(s);
            if (length > 2) {
                long shorter = digits / 10;
                for (int k = 0; k < 2; k++) {
                    String t = (shorter + k) + "E" + (exponent + 1);
                    if (Float.floatToIntBits(Float.parseFloat(t)) == bits && longer++ < 5) {
                        System.out.println("float " + Integer.toHexString(bits) + " prints " + s + ", but " + t
                                + " reads back too");
                    }
                }
            }
        }
        System.out.println("floats: round-trip failures " + roundTrip + ", not shortest " + longer);
    }
}
