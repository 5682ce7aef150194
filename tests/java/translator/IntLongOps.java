// Every int operation and idiom, every long operation, over the edge values.
public class IntLongOps {
    static int add(int a, int b) { return a + b; }
    static int sub(int a, int b) { return a - b; }
    static int mul(int a, int b) { return a * b; }
    static int and(int a, int b) { return a & b; }
    static int or(int a, int b) { return a | b; }
    static int xor(int a, int b) { return a ^ b; }
    static int shl(int a, int b) { return a << b; }
    static int shr(int a, int b) { return a >> b; }
    static int ushr(int a, int b) { return a >>> b; }

    static int div(int a, int b) {
        try {
            return a / b;
        } catch (ArithmeticException e) {
            return 0x0BAD;
        }
    }

    static int rem(int a, int b) {
        try {
            return a % b;
        } catch (ArithmeticException e) {
            return 0x0BAD;
        }
    }

    // The constant idioms: each operand a constant the translator treats specially.
    static void idioms(int x) {
        Out.p("idioms " + Out.hex(x), x * 0);
        Out.p(" *1", x * 1);
        Out.p(" *8", x * 8);
        Out.p(" *9", x * 9);
        Out.p(" *10", x * 10);
        Out.p(" *-3", x * -3);
        Out.p(" /1", x / 1);
        Out.p(" /2", x / 2);
        Out.p(" /4", x / 4);
        Out.p(" /-4", x / -4);
        Out.p(" /7", x / 7);
        Out.p(" /0x40000000", x / 0x40000000);
        Out.p(" %2", x % 2);
        Out.p(" %4", x % 4);
        Out.p(" %512", x % 512);
        Out.p(" %65536", x % 65536);
        Out.p(" %-4", x % -4);
        Out.p(" +1", x + 1);
        Out.p(" -1", x - 1);
        Out.p(" +0x12345", x + 0x12345);
        Out.p(" 5-x", 5 - x);
        Out.p(" -1-x", -1 - x);
        Out.p(" 0x12345-x", 0x12345 - x);
        Out.p(" <<0", x << 0);
        Out.p(" <<32", x << 32);
        Out.p(" <<33", x << 33);
        Out.p(" >>31", x >> 31);
        Out.p(" >>>1", x >>> 1);
        Out.p(" &0xFF", x & 0xFF);
        Out.p(" &0xFFF", x & 0xFFF);
        Out.p(" &0x3FFFF", x & 0x3FFFF);
        Out.p(" &-4096", x & -4096);
        Out.p(" &0x12345678", x & 0x12345678);
        Out.p(" |0xF000000F", x | 0xF000000F);
        Out.p(" |0x12345678", x | 0x12345678);
        Out.p(" ^-1", x ^ -1);
        Out.p(" ^0x00FF00FF", x ^ 0x00FF00FF);
        Out.p(" neg", -x);
        Out.p(" i2b", (byte) x);
        Out.p(" i2c", (char) x);
        Out.p(" i2s", (short) x);
        Out.p(" i2l", (long) x);
        byte[] b = new byte[1];  // a narrowing right before an array store is the store's own
        char[] c = new char[1];
        short[] h = new short[1];
        b[0] = (byte) (x + 1);
        c[0] = (char) (x + 1);
        h[0] = (short) (x + 1);
        Out.p(" stored i2b", b[0]);
        Out.p(" stored i2c", c[0]);
        Out.p(" stored i2s", h[0]);
        int y = x;
        y += 100;
        y -= 3;
        Out.p(" iinc", y);
        narrowings(x);
    }

    // Narrowings of masked values moved up by constants: those the narrowed type holds whole
    // (at most 127, 0x7FFF) and those that reach just past it, where the narrowing must happen.
    static void narrowings(int x) {
        Out.p(" char digit", (char) ('0' + (x & 7)));
        Out.p(" char +", (char) ((x & 0xFF) + 0x7F00));
        Out.p(" char past", (char) ((x & 0x7FFF) + 0x7FFF));
        Out.p(" byte kept", (byte) (x & 0x7F));
        Out.p(" byte top", (byte) ((x & 0x3F) + 64));
        Out.p(" byte past", (byte) ((x & 0x7F) + 1));
        Out.p(" byte sub", (byte) ((x & 0x3F) - -0x40));
        Out.p(" short top", (short) ((x & 0x3FFF) + 0x4000));
        Out.p(" short past", (short) ((x & 0x7FFF) + 1));
        Out.p(" short steps", (short) (((x & 0x7F00) + 0xFF) + 1));
        Out.p(" short below", (short) ((x & 0x7F) - 0x80));
    }

    static void longs(long a, long b) {
        String l = "long " + Out.hex(a) + " " + Out.hex(b);
        Out.p(l + " +", a + b);
        Out.p(" -", a - b);
        Out.p(" *", a * b);
        try {
            Out.p(" /", a / b);
        } catch (ArithmeticException e) {
            System.out.println(" / ArithmeticException");
        }
        try {
            Out.p(" %", a % b);
        } catch (ArithmeticException e) {
            System.out.println(" % ArithmeticException");
        }
        Out.p(" &", a & b);
        Out.p(" |", a | b);
        Out.p(" ^", a ^ b);
        Out.p(" neg", -a);
        Out.p(" <<", a << (int) b);
        Out.p(" >>", a >> (int) b);
        Out.p(" >>>", a >>> (int) b);
        Out.p(" <<63", a << 63);
        Out.p(" >>64", a >> 64);
        Out.p(" cmp", a < b ? -1 : a == b ? 0 : 1);
        System.out.println(" rel " + (a < b) + (a <= b) + (a > b) + (a >= b) + (a == b) + (a != b));
        Out.p(" l2i", (int) a);
    }

    // Long division and remainder by constants (inline multiply-high sequences): powers of two,
    // divisors around 2^32 and 2^63, negative ones, and the +-1 the general routine keeps.
    static void longIdioms(long x) {
        Out.p("long idioms " + Out.hex(x) + " /1", x / 1);
        Out.p(" /-1", x / -1);
        Out.p(" %1", x % 1);
        Out.p(" %-1", x % -1);
        Out.p(" /2", x / 2);
        Out.p(" %2", x % 2);
        Out.p(" /-2", x / -2);
        Out.p(" %-2", x % -2);
        Out.p(" /4096", x / 4096);
        Out.p(" %4096", x % 4096);
        Out.p(" /3", x / 3);
        Out.p(" %3", x % 3);
        Out.p(" /7", x / 7);
        Out.p(" %7", x % 7);
        Out.p(" /10", x / 10);
        Out.p(" %10", x % 10);
        Out.p(" /-10", x / -10);
        Out.p(" %-10", x % -10);
        Out.p(" /86400", x / 86400);
        Out.p(" %3600", x % 3600);
        Out.p(" /1000000007", x / 1000000007L);
        Out.p(" %-1000000007", x % -1000000007L);
        Out.p(" /0xFFFFFFFF", x / 0xFFFFFFFFL);
        Out.p(" %0xFFFFFFFF", x % 0xFFFFFFFFL);
        Out.p(" /0x100000000", x / 0x100000000L);
        Out.p(" %0x100000000", x % 0x100000000L);
        Out.p(" /0x100000001", x / 0x100000001L);
        Out.p(" %0x100000001", x % 0x100000001L);
        Out.p(" /-0x100000000", x / -0x100000000L);
        Out.p(" %-0x100000001", x % -0x100000001L);
        Out.p(" /10000000000", x / 10000000000L);
        Out.p(" %-10000000000", x % -10000000000L);
        Out.p(" /0x4000000000000000", x / 0x4000000000000000L);
        Out.p(" %0x4000000000000001", x % 0x4000000000000001L);
        Out.p(" /MAX", x / Long.MAX_VALUE);
        Out.p(" %MAX", x % Long.MAX_VALUE);
        Out.p(" /MAX-1", x / (Long.MAX_VALUE - 1));
        Out.p(" /-MAX", x / -Long.MAX_VALUE);
        Out.p(" %-MAX", x % -Long.MAX_VALUE);
        Out.p(" /MIN", x / Long.MIN_VALUE);
        Out.p(" %MIN", x % Long.MIN_VALUE);
        Out.p(" /MIN+1", x / (Long.MIN_VALUE + 1));
        long s = 0;  // a digit loop: both of the same operands, the local kept in registers
        for (long y = x; y != 0; y /= 10) s = s * 31 + y % 10;
        Out.p(" digits", s);
    }

    public static void main(String[] args) {
        int[] v = Out.INTS;
        for (int i = 0; i < v.length; i++) {
            for (int j = 0; j < v.length; j++) {
                int a = v[i], b = v[j];
                System.out.println("int " + Out.hex(a) + " " + Out.hex(b) + ": " + Out.hex(add(a, b)) + " "
                        + Out.hex(sub(a, b)) + " " + Out.hex(mul(a, b)) + " " + Out.hex(div(a, b)) + " "
                        + Out.hex(rem(a, b)) + " " + Out.hex(and(a, b)) + " " + Out.hex(or(a, b)) + " "
                        + Out.hex(xor(a, b)) + " " + Out.hex(shl(a, b)) + " " + Out.hex(shr(a, b)) + " "
                        + Out.hex(ushr(a, b)) + " " + (a < b) + (a <= b) + (a == b) + (a != b));
            }
            idioms(v[i]);
        }
        long[] w = Out.LONGS;
        for (int i = 0; i < w.length; i++) {
            for (int j = 0; j < w.length; j++) longs(w[i], w[j]);
        }
        long[] dividends = {Long.MIN_VALUE, Long.MIN_VALUE + 1, Long.MAX_VALUE, Long.MAX_VALUE - 1, -1L, 0L, 1L, 9L, -9L,
                            10L, -10L, 4095L, -4097L, 0xFFFFFFFFL, 0x100000000L, -0x100000000L, 0x100000001L,
                            0x7FFFFFFF80000000L, 0x8000000080000000L, 86399L, -86401L, 0x123456789ABCDEFL,
                            -0x123456789ABCDEFL, 4000000000000000L, 0x4000000000000000L};
        for (int i = 0; i < dividends.length; i++) longIdioms(dividends[i]);
    }
}
