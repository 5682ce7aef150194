package mivodecimal;

import java.math.BigDecimal;
import java.util.Random;

/**
 * The decimal conversions against the desktop JVM: the stated edge cases, then random values.
 * Printing must read back to the same value and be no worse than the desktop's text, which is not
 * always the shortest nor, for floats, the nearest: fewer digits, or as many and at least as near
 * the exact value. Parsing must give exactly the desktop's correctly rounded value.
 * Prints FAIL lines and ends with status 1 when a check fails.
 */
public class DecimalTextHostTest {
    static int failures;

    static void check(String what, boolean ok) {
        if (!ok && failures++ < 20) {
            System.out.println("FAIL " + what);
        }
    }

    static void same(String what, Object want, Object got) {
        check(what + ": expected " + want + ", got " + got, want == null ? got == null : want.equals(got));
    }

    static String print(double d) {
        return DecimalText.doubleToString(Double.doubleToRawLongBits(d));
    }

    static String print(float f) {
        return DecimalText.floatToString(Float.floatToRawIntBits(f));
    }

    static double parse(String s) {
        return Double.longBitsToDouble(DecimalText.parse(s, false));
    }

    static float parseFloat(String s) {
        return (float) Double.longBitsToDouble(DecimalText.parse(s, true));
    }

    public static void main(String[] args) {
        printedEdges();
        parsedEdges();
        randomPrinting();
        randomParsing();
        if (failures > 0) {
            System.out.println(failures + " failures");
            System.exit(1);
        }
        System.out.println("decimal conversion host test: ok");
    }

    static void printedEdges() {
        double[] d = {1.0, 0.5, 100.0, 0.001, 0.0001, 1.0E7, 9999999.0, -0.0, 0.0, Double.MIN_VALUE, Double.MAX_VALUE,
            Double.NaN, Double.NEGATIVE_INFINITY, Double.POSITIVE_INFINITY, 1.2345678E7, 0.1, 1.0E-5, 123.456,
            Double.longBitsToDouble(0x0010000000000000L), Double.longBitsToDouble(0x000fffffffffffffL), 1.0E22, 1.0E23};
        String[] want = {"1.0", "0.5", "100.0", "0.001", "1.0E-4", "1.0E7", "9999999.0", "-0.0", "0.0", "4.9E-324",
            "1.7976931348623157E308", "NaN", "-Infinity", "Infinity", "1.2345678E7", "0.1", "1.0E-5", "123.456",
            "2.2250738585072014E-308", "2.225073858507201E-308", "1.0E22", "1.0E23"};
        for (int i = 0; i < d.length; i++) {
            same("toString(" + want[i] + ")", want[i], print(d[i]));
        }
        same("NaN with the sign bit", "NaN", DecimalText.doubleToString(0xfff8000000000001L));
        float[] f = {0.1f, Float.MIN_VALUE, Float.MAX_VALUE, 1.0f, -2.5f, 1.0E10f, Float.NaN, Float.NEGATIVE_INFINITY, 3.0E-5f};
        for (int i = 0; i < f.length; i++) {
            same("float toString(" + f[i] + ")", Float.toString(f[i]), print(f[i]));
        }
    }

    static void parsedEdges() {
        String[] texts = {"1", "1.5e3", "-2.5E-3", "1.0d", "1.0F", "  7.25  ", "1e", ".", "e5", "f", "1e400", "1e-400",
            "4.9e-324", "2.4e-324", "2.5e-324", "1.7976931348623157E308", "1.7976931348623159E308",
            "0.1e2147483648", "1e-2147483648", "00000.000000123", "1.0000000000000001110223024625156540423631668090820312500001"};
        double[] want = {1.0, 1500.0, -0.0025, 1.0, 1.0, 7.25, 1.0, 0.0, 0.0, 0.0, Double.POSITIVE_INFINITY, 0.0,
            Double.MIN_VALUE, 0.0, Double.MIN_VALUE, Double.MAX_VALUE, Double.POSITIVE_INFINITY,
            Double.POSITIVE_INFINITY, 0.0, 1.23E-7, 1.0000000000000002};
        for (int i = 0; i < texts.length; i++) {
            same("parse(" + texts[i] + ")", Double.valueOf(want[i]), Double.valueOf(parse(texts[i])));
        }
        same("parseFloat past the largest float", Float.valueOf(Float.POSITIVE_INFINITY),
                Float.valueOf(parseFloat("3.4028236e38")));
        same("parseFloat of the smallest float", Float.valueOf(Float.MIN_VALUE), Float.valueOf(parseFloat("1.4e-45")));
        same("parseFloat below half the smallest float", Float.valueOf(0.0f), Float.valueOf(parseFloat("7.0e-46")));
        String[] refused = {"", "-", "+1", "NaN", "Infinity", "1.2.3", "1e5x", "0x10", "1 2", "--1"};
        for (int i = 0; i < refused.length; i++) {
            try {
                DecimalText.parse(refused[i], false);
                check("parse(\"" + refused[i] + "\") throws", false);
            } catch (NumberFormatException e) {
                same("message of parse(\"" + refused[i] + "\")", null, e.getMessage());
            }
        }
    }

    static void randomPrinting() {
        Random random = new Random(1);
        for (int i = 0; i < 40000; i++) {
            double d = Double.longBitsToDouble(random.nextLong());
            if (d != d) {
                continue;
            }
            String ours = print(d);
            String theirs = Double.toString(d);
            check("toString(" + theirs + ") = " + ours + " reads back", Double.parseDouble(ours) == d);
            check("toString(" + theirs + ") = " + ours + " is no worse", noWorse(ours, theirs, new BigDecimal(d)));
            check("own parse of " + ours, parse(ours) == d || Double.isInfinite(d) && Double.isInfinite(parse(ours)));
            float f = Float.intBitsToFloat(random.nextInt());
            if (f == f) {
                String fo = print(f);
                check("float toString(" + f + ") = " + fo, Float.parseFloat(fo) == f
                        && noWorse(fo, Float.toString(f), new BigDecimal(f)));
                check("own float parse of " + fo, parseFloat(fo) == f);
            }
        }
    }

    static boolean noWorse(String ours, String theirs, BigDecimal exact) {
        if (ours.equals(theirs) || digits(ours) < digits(theirs)) {
            return true;
        }
        return digits(ours) == digits(theirs) && new BigDecimal(ours).subtract(exact).abs()
                .compareTo(new BigDecimal(theirs).subtract(exact).abs()) <= 0;
    }

    static int digits(String s) {
        int e = s.indexOf('E');
        String m = e < 0 ? s : s.substring(0, e);
        m = m.replace("-", "").replace(".", "");
        int start = 0;
        while (start < m.length() - 1 && m.charAt(start) == '0') {
            start++;
        }
        int end = m.length();
        while (end > start + 1 && m.charAt(end - 1) == '0') {
            end--;
        }
        return end - start;
    }

    static void randomParsing() {
        Random random = new Random(2);
        for (int i = 0; i < 15000; i++) {
            StringBuilder sb = new StringBuilder();
            if (random.nextBoolean()) {
                sb.append('-');
            }
            int n = 1 + random.nextInt(i % 10 == 0 ? 60 : 20);
            int point = random.nextInt(n + 1);
            for (int k = 0; k < n; k++) {
                if (k == point) {
                    sb.append('.');
                }
                sb.append((char) ('0' + random.nextInt(10)));
            }
            sb.append('e').append(random.nextInt(700) - 350);
            String s = sb.toString();
            same("parse(" + s + ")", Double.valueOf(Double.parseDouble(s)), Double.valueOf(parse(s)));
            same("parseFloat(" + s + ")", Float.valueOf(Float.parseFloat(s)), Float.valueOf(parseFloat(s)));
        }
    }
}
