/** Integer, Long, Short, Byte, Boolean, Character and the bit conversions of Float and Double. */
public class WrapperTest {
    static final int[] INTS = {0, 1, -1, 35, -36, 255, 123456789, Integer.MIN_VALUE, Integer.MAX_VALUE};
    static final long[] LONGS = {0L, -1L, 4294967296L, -1234567890123456789L, Long.MIN_VALUE, Long.MAX_VALUE};
    static final int[] RADIXES = {2, 8, 10, 16, 36, 1, 37};

    public static void main(String[] args) {
        intText();
        longText();
        parsing();
        smallWrappers();
        characters();
        floatBits();
    }

    static void intText() {
        for (int i = 0; i < INTS.length; i++) {
            StringBuffer line = new StringBuffer(Integer.toString(INTS[i]));
            for (int r = 0; r < RADIXES.length; r++) {
                line.append(' ').append(Integer.toString(INTS[i], RADIXES[r]));
            }
            line.append(" hex ").append(Integer.toHexString(INTS[i]));
            line.append(" oct ").append(Integer.toOctalString(INTS[i]));
            line.append(" bin ").append(Integer.toBinaryString(INTS[i]));
            System.out.println(line);
        }
        int mismatches = 0;
        for (int radix = 2; radix <= 36; radix++) {
            for (int i = 0; i < INTS.length; i++) {
                if (Integer.parseInt(Integer.toString(INTS[i], radix), radix) != INTS[i]) {
                    mismatches++;
                }
            }
        }
        Check.p("int round trips failing in radix 2-36", mismatches);
        Check.p("new Integer(-7)", new Integer(-7));
        Check.p("Integer(0x12345678) byte short long",
                new Integer(0x12345678).byteValue() + " " + new Integer(0x12345678).shortValue() + " "
                        + new Integer(-1).longValue());
        Check.p("Integer(300).byteValue()", new Integer(300).byteValue());
        Check.p("Integer(-7).hashCode()", new Integer(-7).hashCode());
        Check.p("Integer equals", new Integer(5).equals(new Integer(5)) + " " + new Integer(5).equals(new Long(5))
                + " " + new Integer(5).equals(null));
        // Every digit count of Integer.toString(int), both signs, with each String's length.
        int[] counts = {0, 9, 10, 99, 100, 999, 1000, 9999, 10000, 99999, 100000, 999999, 1000000, 9999999,
                        10000000, 99999999, 100000000, 999999999, 1000000000, Integer.MAX_VALUE};
        StringBuffer decimal = new StringBuffer();
        for (int i = 0; i < counts.length; i++) {
            String plus = Integer.toString(counts[i]);
            String minus = Integer.toString(-counts[i] - 1);
            decimal.append(plus).append('/').append(plus.length()).append(' ');
            decimal.append(minus).append('/').append(minus.length()).append(' ');
        }
        Check.p("toString at every digit count", decimal);
        Check.p("Integer.valueOf(7f, 16)", Integer.valueOf("7f", 16));
        Check.p("Integer.valueOf(-12)", Integer.valueOf("-12").intValue());
    }

    static void longText() {
        for (int i = 0; i < LONGS.length; i++) {
            StringBuffer line = new StringBuffer(Long.toString(LONGS[i]));
            for (int r = 0; r < RADIXES.length; r++) {
                line.append(' ').append(Long.toString(LONGS[i], RADIXES[r]));
            }
            System.out.println(line);
        }
        int mismatches = 0;
        for (int radix = 2; radix <= 36; radix++) {
            for (int i = 0; i < LONGS.length; i++) {
                if (Long.parseLong(Long.toString(LONGS[i], radix), radix) != LONGS[i]) {
                    mismatches++;
                }
            }
        }
        Check.p("long round trips failing in radix 2-36", mismatches);
        Check.p("Long(2^32 + 1).hashCode()", new Long(4294967297L).hashCode());
        Check.p("Long(-1).hashCode()", new Long(-1L).hashCode());
        Check.p("Long(Long.MIN_VALUE).hashCode()", new Long(Long.MIN_VALUE).hashCode());
        Check.p("Long equals", new Long(5).equals(new Long(5)) + " " + new Long(5).equals(new Integer(5)));
    }

    static void parseInt(final String s, final int radix) {
        new Check("parseInt(" + (s == null ? null : Check.ascii(s)) + ", " + radix + ")") {
            Object run() {
                return String.valueOf(Integer.parseInt(s, radix));
            }
        }.showMessage();
    }

    static void parseDecimal(final String s) {
        new Check("parseInt(" + (s == null ? null : Check.ascii(s)) + ")") {
            Object run() {
                return String.valueOf(Integer.parseInt(s));
            }
        }.showMessage();
    }

    static void parseLong(final String s, final int radix) {
        new Check("parseLong(" + (s == null ? null : Check.ascii(s)) + ", " + radix + ")") {
            Object run() {
                return String.valueOf(Long.parseLong(s, radix));
            }
        }.showMessage();
    }

    static void parsing() {
        parseInt("-2147483648", 10);
        parseInt("2147483647", 10);
        parseInt("2147483648", 10);
        parseInt("-2147483649", 10);
        parseInt("+5", 10);
        parseInt("", 10);
        parseInt("-", 10);
        parseInt("ff", 16);
        parseInt("FF", 16);
        parseInt("ff", 10);
        parseInt("-Zz", 36);
        parseInt("12", 1);
        parseInt("12", 37);
        parseInt(null, 10);
        parseInt("-0", 10);
        parseInt("1 ", 10);
        parseInt("0x10", 16);
        parseInt("\u0661", 10);
        parseInt("11111111111111111111111111111111", 2);
        parseInt("-10000000000000000000000000000000", 2);
        parseLong("-9223372036854775808", 10);
        parseLong("9223372036854775807", 10);
        parseLong("9223372036854775808", 10);
        parseLong("7fffffffffffffff", 16);
        parseLong("-8000000000000000", 16);
        parseLong("8000000000000000", 16);
        parseLong("", 10);
        parseLong("-", 16);
        parseLong("+1", 10);
        parseLong(null, 10);
        parseLong("12", 0);
        new Check("parseInt(123)") {
            Object run() {
                return String.valueOf(Integer.parseInt("123"));
            }
        }.show();
        // The one-argument parse has a path of its own: the edges again, and texts whose units lie
        // in an image literal, a substring's window, a short buffer's copy and a long one's array.
        String[] decimals = {"0", "-0", "-7", "2147483647", "-2147483648", "2147483648", "-2147483649",
                             "21474836470", "", "-", "--1", "1-", "+5", "12a", "/", ":", null};
        for (int i = 0; i < decimals.length; i++) {
            parseDecimal(decimals[i]);
        }
        parseDecimal("xx-1234yy".substring(2, 7));
        parseDecimal(new StringBuffer().append(-98765).toString());
        parseDecimal(new StringBuffer("-00000000000000000002147483648").toString());
        parseDecimal(new StringBuffer("+00000000000000000002147483647").toString().substring(1));
        new Check("parseLong(-123)") {
            Object run() {
                return String.valueOf(Long.parseLong("-123"));
            }
        }.show();
    }

    static void parseShort(final String s, final int radix) {
        new Check("parseShort(" + s + ", " + radix + ")") {
            Object run() {
                return String.valueOf(Short.parseShort(s, radix));
            }
        }.showMessage();
    }

    static void parseByte(final String s, final int radix) {
        new Check("parseByte(" + s + ", " + radix + ")") {
            Object run() {
                return String.valueOf(Byte.parseByte(s, radix));
            }
        }.showMessage();
    }

    static void smallWrappers() {
        parseShort("40000", 10);
        parseShort("-32768", 10);
        parseShort("32767", 10);
        parseShort("-32769", 10);
        parseShort("x", 10);
        parseByte("128", 10);
        parseByte("-128", 10);
        parseByte("7f", 16);
        parseByte("-81", 16);
        Check.p("Short.parseShort(-5)", Short.parseShort("-5"));
        Check.p("Byte.parseByte(12)", Byte.parseByte("12"));
        Check.p("Short(-5)", new Short((short) -5) + " " + new Short((short) -5).hashCode() + " "
                + new Short((short) -5).shortValue());
        Check.p("Byte(-1)", new Byte((byte) -1) + " " + new Byte((byte) -1).hashCode() + " "
                + new Byte((byte) -1).byteValue());
        Check.p("Short equals", new Short((short) 3).equals(new Short((short) 3)) + " "
                + new Short((short) 3).equals(new Integer(3)));
        Check.p("Byte equals", new Byte((byte) 3).equals(new Byte((byte) 3)) + " "
                + new Byte((byte) 3).equals(new Short((short) 3)));
        Check.p("Boolean(true)", new Boolean(true) + " " + new Boolean(true).hashCode() + " "
                + new Boolean(true).booleanValue());
        Check.p("Boolean(false)", new Boolean(false) + " " + new Boolean(false).hashCode());
        Check.p("Boolean.TRUE equals", Boolean.TRUE.equals(new Boolean(true)) + " " + Boolean.TRUE.equals(Boolean.FALSE)
                + " " + Boolean.FALSE.equals(null));
        Check.p("Boolean.TRUE", Boolean.TRUE.booleanValue() + " " + Boolean.FALSE.booleanValue());
    }

    static void characters() {
        char[] chars = {'a', 'z', 'A', 'Z', '0', '9', '@', '[', '`', '{', '/', ':',
            '\u00aa', '\u00b5', '\u00c0', '\u00d7', '\u00de', '\u00df', '\u00e0', '\u00f7', '\u00fe', '\u00ff',
            '\u0100', '\u0101', '\u0661', '\uffff'};
        for (int i = 0; i < chars.length; i++) {
            char c = chars[i];
            System.out.println("U+" + Integer.toHexString(c)
                    + " lower " + Character.isLowerCase(c)
                    + " upper " + Character.isUpperCase(c)
                    + " digit " + Character.isDigit(c)
                    + " toUpper " + Integer.toHexString(Character.toUpperCase(c))
                    + " toLower " + Integer.toHexString(Character.toLowerCase(c))
                    + " value " + Character.digit(c, 10) + " " + Character.digit(c, 16) + " "
                    + Character.digit(c, 36) + " " + Character.digit(c, 1) + " " + Character.digit(c, 37));
        }
        Character c = new Character('\u00e9');
        Check.p("Character(U+00E9)", Check.units(c.toString()) + " " + c.hashCode() + " " + (int) c.charValue());
        Check.p("Character(U+FFFF).hashCode()", new Character('\uffff').hashCode());
        Check.p("Character equals", c.equals(new Character('\u00e9')) + " " + c.equals(new Character('e'))
                + " " + c.equals("\u00e9"));
    }

    static void floatBits() {
        Check.p("floatToIntBits(1.0f)", Integer.toHexString(Float.floatToIntBits(1.0f)));
        Check.p("floatToIntBits(-0.0f)", Integer.toHexString(Float.floatToIntBits(-0.0f)));
        Check.p("floatToIntBits(NaN 0xffc00001)", Integer.toHexString(Float.floatToIntBits(Float.intBitsToFloat(0xffc00001))));
        Check.p("floatToIntBits(NaN 0x7f800001)", Integer.toHexString(Float.floatToIntBits(Float.intBitsToFloat(0x7f800001))));
        Check.p("floatToIntBits(infinity)", Integer.toHexString(Float.floatToIntBits(Float.NEGATIVE_INFINITY)));
        Check.p("floatToIntBits(MIN_VALUE)", Integer.toHexString(Float.floatToIntBits(Float.MIN_VALUE)));
        Check.p("intBitsToFloat(0x40490fdb) == 3.1415927f", Float.intBitsToFloat(0x40490fdb) == 3.1415927f);
        Check.p("doubleToLongBits(1.0)", Long.toString(Double.doubleToLongBits(1.0), 16));
        Check.p("doubleToLongBits(-2.5)", Long.toString(Double.doubleToLongBits(-2.5), 16));
        Check.p("doubleToLongBits(NaN 0x7ff0000000000001)",
                Long.toString(Double.doubleToLongBits(Double.longBitsToDouble(0x7ff0000000000001L)), 16));
        Check.p("doubleToLongBits(NaN 0xfff8000000000001)",
                Long.toString(Double.doubleToLongBits(Double.longBitsToDouble(0xfff8000000000001L)), 16));
        Check.p("doubleToLongBits(MIN_VALUE)", Long.toString(Double.doubleToLongBits(Double.MIN_VALUE), 16));
        Check.p("longBitsToDouble(0x3ff8000000000000) == 1.5", Double.longBitsToDouble(0x3ff8000000000000L) == 1.5);
        Check.p("Double(0.0).equals(Double(-0.0))", new Double(0.0).equals(new Double(-0.0)));
        Check.p("Double(NaN).equals(Double(NaN))", new Double(Double.NaN).equals(new Double(Double.NaN)));
        Check.p("Float(0.0f).equals(Float(-0.0f))", new Float(0.0f).equals(new Float(-0.0f)));
        Check.p("Float(1.5f).equals(Double(1.5))", new Float(1.5f).equals(new Double(1.5)));
        Check.p("Double(1.0).hashCode()", Integer.toHexString(new Double(1.0).hashCode()));
        Check.p("Double(-0.0).hashCode()", Integer.toHexString(new Double(-0.0).hashCode()));
        Check.p("Float(1.0f).hashCode()", Integer.toHexString(new Float(1.0f).hashCode()));
        Check.p("isNaN", Float.isNaN(Float.NaN) + " " + Double.isNaN(Double.NaN) + " " + Double.isNaN(1.0)
                + " " + new Float(Float.NaN).isNaN() + " " + new Double(2.0).isNaN());
        Check.p("isInfinite", Float.isInfinite(Float.POSITIVE_INFINITY) + " " + Double.isInfinite(Double.NEGATIVE_INFINITY)
                + " " + Double.isInfinite(Double.MAX_VALUE) + " " + Double.isInfinite(Double.NaN)
                + " " + new Float(1e40).isInfinite() + " " + new Double(1e308).isInfinite());
        Check.p("Float(3.7f) int long byte short", new Float(3.7f).intValue() + " " + new Float(-3.7f).longValue()
                + " " + new Float(300.5f).byteValue() + " " + new Float(70000.0f).shortValue());
        Check.p("Double(300.9) int byte", new Double(300.9).intValue() + " " + new Double(300.9).byteValue()
                + " " + new Double(-1e20).longValue());
        Check.p("Double(1e300).floatValue() infinite", Float.isInfinite(new Double(1e300).floatValue()));
        Check.p("Float(0.5f).doubleValue() == 0.5", new Float(0.5f).doubleValue() == 0.5);
    }
}
