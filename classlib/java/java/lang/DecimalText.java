package java.lang;

/**
 * Exact conversions between binary floating point and decimal text, on bit patterns and integer
 * arithmetic only. Printing gives the shortest digit string, at least two significant digits,
 * that reads back to the same value; parsing rounds correctly to nearest, ties to even,
 * subnormal values included.
 *
 * Both are built on small big integers: an int[] whose element 0 is the number of limbs in use
 * and whose elements 1..n are the limbs, least significant first, 28 bits each (so a limb times
 * a small factor plus a carry stays inside 32 bits). Zero has n = 0; the top limb of any other
 * number is non-zero. An operation that needs a limb past the array's end throws
 * ArrayIndexOutOfBoundsException; the capacities below are sized for the largest values.
 */
final class DecimalText {
    private static final int LIMB_BITS = 28;
    private static final int LIMB_MASK = 0x0fffffff;
    /** Printing: 2^1075 times 10^2 and the digit loop's factors stay within this. */
    private static final int PRINT_LIMBS = 44;
    /** Parsing: limbs per eight characters of text, plus room for the exponent's power of ten. */
    private static final int PARSE_EXTRA_LIMBS = 44;
    /** Binary exponents at or above this mark infinity and NaN. */
    private static final int SPECIAL_EXPONENT = 972;
    /** The decimal exponent stops growing here, far beyond any finite double. */
    private static final int EXPONENT_CAP = 214748364;

    private DecimalText() {
    }

    // -------------------------------------------------------------------------------------------
    // Printing

    static String doubleToString(long bits) {
        int e = (int) (bits >>> 52) & 0x7ff;
        long f = bits & 0x000fffffffffffffL;
        boolean negative = bits < 0;
        if (e == 0) {
            return toDecimalString(f, -1074, negative, f == 0);
        }
        return toDecimalString(f | 0x0010000000000000L, e - 1075, negative, f == 0);
    }

    static String floatToString(int bits) {
        int e = (bits >>> 23) & 0xff;
        int f = bits & 0x7fffff;
        if (e == 255) {
            e = 1150;  // moves the binary exponent into the special range
        }
        if (e == 0) {
            return toDecimalString(f, -149, bits < 0, f == 0);
        }
        return toDecimalString(f | 0x800000, e - 150, bits < 0, f == 0);
    }

    /**
     * The text of m x 2^e2. fractionZero: the stored fraction bits are zero, so the next value
     * below is half as far away as the next value above.
     */
    static String toDecimalString(long m, int e2, boolean negative, boolean fractionZero) {
        if (e2 >= SPECIAL_EXPONENT) {
            if (!fractionZero) {
                return "NaN";
            }
            return negative ? "-Infinity" : "Infinity";
        }
        long digits = 0;
        int point = 0;
        if (m != 0) {
            // The value is R / S; M / S is half a unit in the last place.
            int[] r = fromLong(PRINT_LIMBS, 2 * m);
            int[] high = fromLong(PRINT_LIMBS, 1);
            int[] s = fromLong(PRINT_LIMBS, 2);
            for (; e2 > 0; e2--) {
                mulSmall(r, 2);
                mulSmall(high, 2);
            }
            for (; e2 < 0; e2++) {
                mulSmall(s, 2);
            }
            int k = 0;
            while (compare(r, s) >= 0) {
                mulSmall(s, 10);
                k++;
            }
            int odd = (int) (m & 1);
            int[] scratch = new int[PRINT_LIMBS];
            boolean low;
            boolean up;
            while (true) {
                mulSmall(r, 10);
                mulSmall(high, 10);
                digits = 10 * digits + divStep(r, s);
                k--;
                if (fractionZero) {
                    add(r, r, scratch);
                    low = compare(scratch, high) <= 0;
                } else {
                    low = compare(r, high) + odd <= 0;
                }
                add(r, high, scratch);
                up = compare(s, scratch) + odd <= 0;
                // Two significant digits at least; leading zeros do not count.
                if (digits >= 10 && (low || up)) {
                    break;
                }
            }
            if (up && (!low || roundsUp(r, s, scratch, digits))) {
                digits++;
            }
            point = k + decimalLength(digits);
        }
        return layout(digits, point, negative);
    }

    /** Both neighbours in reach: the nearer wins, a tie goes to the even last digit. */
    private static boolean roundsUp(int[] r, int[] s, int[] scratch, long digits) {
        add(r, r, scratch);
        return compare(scratch, s) + (int) (digits & 1) > 0;
    }

    private static int decimalLength(long v) {
        int n = 1;
        for (; v >= 10; v /= 10) {
            n++;
        }
        return n;
    }

    /**
     * 0.digits x 10^point in Java's format: plain from 10^-3 up to below 10^7, else one digit, the
     * point and "E" with the exponent; at least one digit after the point, no trailing zeros
     * beyond it.
     */
    private static String layout(long digits, int point, boolean negative) {
        StringBuffer sb = new StringBuffer(26);
        if (negative) {
            sb.append('-');
        }
        String text = digits == 0 ? "" : Long.toString(digits);
        int exponent = 0;
        int start = sb.length();
        if (point >= -2 && point <= 7) {
            for (; point <= 0; point++) {
                text = "0" + text;
            }
            sb.append(text);
        } else {
            sb.append(text);
            exponent = point - 1;
            point = 1;
        }
        while (sb.length() - start < point + 1) {
            sb.append('0');
        }
        sb.insert(start + point, '.');
        int last = sb.length() - 1;
        while (last > start + point + 1 && sb.charAt(last) == '0') {
            last--;
        }
        sb.setLength(last + 1);
        if (exponent != 0) {
            sb.append('E').append(exponent);
        }
        return sb.toString();
    }

    // -------------------------------------------------------------------------------------------
    // Parsing

    /**
     * The bits of the double that s denotes; with isFloat, rounded to a float's precision and
     * range, so that narrowing the answer to float is exact. Leading and trailing blanks are
     * ignored; an optional '-' (no '+'), digits with at most one '.', an optional exponent
     * ('e' or 'E', an optional sign, digits) and an optional suffix d, D, f or F. NaN and Infinity
     * are not accepted. NumberFormatException without a message for anything else.
     */
    static long parse(String s, boolean isFloat) {
        s = s.trim();
        int n = s.length();
        int i = 0;
        boolean negative = false;
        if (i < n && s.charAt(i) == '-') {
            negative = true;
            i++;
        }
        if (i == n) {
            throw new NumberFormatException();
        }
        int[] value = new int[n / 8 + PARSE_EXTRA_LIMBS];
        int significant = 0;
        int afterPoint = 0;
        boolean point = false;
        for (; i < n; i++) {
            char c = s.charAt(i);
            if (c == '.' && !point) {
                point = true;
                continue;
            }
            if (c < '0' || c > '9') {
                break;
            }
            mulSmall(value, 10);
            addSmall(value, c - '0');
            if (significant > 0 || c != '0') {
                significant++;
            }
            if (point) {
                afterPoint++;
            }
        }
        long exponent = 0;
        if (i < n && (s.charAt(i) == 'e' || s.charAt(i) == 'E')) {
            i++;
            boolean negativeExponent = false;
            if (i < n && (s.charAt(i) == '+' || s.charAt(i) == '-')) {
                negativeExponent = s.charAt(i) == '-';
                i++;
            }
            for (; i < n && s.charAt(i) >= '0' && s.charAt(i) <= '9'; i++) {
                if (exponent < EXPONENT_CAP) {
                    exponent = 10 * exponent + (s.charAt(i) - '0');
                }
            }
            if (negativeExponent) {
                exponent = -exponent;
            }
        }
        if (i < n && "dDfF".indexOf(s.charAt(i)) >= 0) {
            i++;
        }
        if (i != n) {
            throw new NumberFormatException();
        }
        long sign = negative ? 0x8000000000000000L : 0;
        // In long arithmetic: a capped exponent minus the digits after the point must not wrap.
        exponent -= afterPoint;
        long leading = exponent + significant;
        if (significant == 0 || leading < -324) {
            return sign;
        }
        if (leading > 309) {
            return sign | 0x7ff0000000000000L;
        }
        return sign | binary(value, (int) exponent, isFloat);
    }

    /** The bits of the positive number value x 10^exponent, correctly rounded. */
    private static long binary(int[] num, int exponent, boolean isFloat) {
        int[] den = fromLong(num.length, 1);
        for (; exponent > 0; exponent--) {
            mulSmall(num, 10);
        }
        for (; exponent < 0; exponent++) {
            mulSmall(den, 10);
        }
        // num / den x 2^n with num / den in [1/2, 1), unless n stopped at the subnormal limit.
        int n = 0;
        while (n > -1021 && compare(num, den) < 0) {
            mulSmall(num, 2);
            n--;
        }
        while (n < 1025 && compare(num, den) >= 0) {
            mulSmall(den, 2);
            n++;
        }
        int bits = 53;
        if (isFloat) {
            bits = n < -125 ? n + 149 : 24;
        }
        if (bits < 0) {
            return 0;  // below half the smallest float
        }
        long m = 0;
        for (int done = 0; done < bits; ) {
            int w = bits - done < 3 ? bits - done : 3;
            mulSmall(num, 1 << w);
            m = (m << w) + divStep(num, den);
            done += w;
        }
        int[] twice = new int[num.length + 1];
        add(num, num, twice);
        if (compare(twice, den) + (int) (m & 1) > 0) {
            m++;
        }
        m <<= 53 - bits;
        if (m == 1L << 53) {
            m = 1L << 52;
            n++;
        }
        if (n >= 1025) {
            return 0x7ff0000000000000L;
        }
        // Bit 52 of m adds the last 1 to the exponent field; a subnormal lands in field 0.
        return m + ((long) (n + 1021) << 52);
    }

    // -------------------------------------------------------------------------------------------
    // Big integers

    /** A number with room for capacity limbs holding the unsigned 64-bit value. */
    static int[] fromLong(int capacity, long value) {
        int[] a = new int[capacity + 1];
        int n = 0;
        while (value != 0) {
            a[++n] = (int) (value & LIMB_MASK);
            value >>>= LIMB_BITS;
        }
        a[0] = n;
        return a;
    }

    /** result = a + b (result may be a or b). */
    static void add(int[] a, int[] b, int[] result) {
        int n = a[0] > b[0] ? a[0] : b[0];
        int carry = 0;
        for (int i = 1; i <= n; i++) {
            int sum = (i <= a[0] ? a[i] : 0) + (i <= b[0] ? b[i] : 0) + carry;
            result[i] = sum & LIMB_MASK;
            carry = sum >>> LIMB_BITS;
        }
        if (carry != 0) {
            result[++n] = carry;
        }
        result[0] = n;
    }

    /** a = a x m in place, for a small positive m. */
    static void mulSmall(int[] a, int m) {
        int n = a[0];
        long carry = 0;
        for (int i = 1; i <= n; i++) {
            long p = (long) a[i] * m + carry;
            a[i] = (int) (p & LIMB_MASK);
            carry = p >>> LIMB_BITS;
        }
        while (carry != 0) {
            a[++n] = (int) (carry & LIMB_MASK);
            carry >>>= LIMB_BITS;
        }
        a[0] = n;
    }

    private static void addSmall(int[] a, int v) {
        int n = a[0];
        for (int i = 1; v != 0; i++) {
            if (i > n) {
                a[i] = v;
                a[0] = i;
                return;
            }
            int sum = a[i] + v;
            a[i] = sum & LIMB_MASK;
            v = sum >>> LIMB_BITS;
        }
    }

    /** 0 when equal; else negative when a < b, positive when a > b. */
    static int compare(int[] a, int[] b) {
        if (a[0] != b[0]) {
            return a[0] - b[0];
        }
        for (int i = a[0]; i >= 1; i--) {
            if (a[i] != b[i]) {
                return a[i] - b[i];
            }
        }
        return 0;
    }

    /** q = floor(a / b) for a small quotient, by repeated subtraction; a becomes a - q x b. */
    static int divStep(int[] a, int[] b) {
        int q = 0;
        while (compare(a, b) >= 0) {
            int borrow = 0;
            for (int i = 1; i <= a[0]; i++) {
                int d = a[i] - (i <= b[0] ? b[i] : 0) - borrow;
                borrow = d < 0 ? 1 : 0;
                a[i] = d & LIMB_MASK;
            }
            int n = a[0];
            while (n > 0 && a[n] == 0) {
                n--;
            }
            a[0] = n;
            q++;
        }
        return q;
    }
}
