// Loop code patterns: shifts folded into the next operand, results tested against 0 by the
// operation's own flags, constants kept in registers across the loop (and across calls and
// exception handlers inside it), and indexed array stores and loads at both ends of an array.
public class LoopPatterns {
    static int sink;

    // Every shift kind folded into add, sub (both ways), and, or, xor and not, with counts 0,
    // 1, 31, 32 and more, negative values, and a count that is no constant.
    static int shifts(int x, int y, int n) {
        int s = 0;
        for (int i = 0; i < 3; i++) {
            s ^= y + (x << 3);
            s += y - (x >>> 31);
            s ^= (x >> 7) - y;
            s += y & (x >> 32);
            s ^= (x << 33) | y;
            s += x ^ (y >>> 17);
            s ^= ~(x >> 5);
            s += (x >>> 1) & 0x55555555;
            s ^= (y << 31) ^ -1;
            s += (x >> -1) - 1000;
            s ^= x + (y << n);
            s += (s << 5) | (s >>> 27);
            x = x * 31 + i;
        }
        return s;
    }

    // or, add, sub, and, xor results tested against 0 inside a loop.
    static int zeroTests(int x, int y) {
        int r = 0;
        for (int i = -2; i <= 2; i++) {
            if (((x + i) | y) == 0) r += 1;
            if (x + i + y == 0) r += 3;
            if (x - i - y != 0) r += 5;
            if ((x ^ i) - 0x12345 == 0) r += 7;
            if (((x + i) & 0x7FFFF) != 0) r += 11;
            if (((x + i) ^ y) == 0) r += 13;
            if ((0x12345678 | (x + i)) == 0) r += 17;
            r = r * 3;
        }
        return r;
    }

    static int twice(int v) {
        return v + v;
    }

    // Constants used in the loop (masks, a stored 1, the magic numbers of % 3 and / 10) stay
    // the same across a call in the loop and across an exception caught inside it.
    static String constants(int n) {
        int[] data = new int[n];
        int s = 0, caught = 0;
        for (int i = 0; i <= n; i++) {
            try {
                int v = (i * 7919) & 8191;
                v = twice(v) + v % 3 + v / 10 + (v & 0x3FFF0);
                data[i] = 1;
                s = s * 31 + v;
                if (i % 3 == 2) sink = data[i + 1];
            } catch (ArrayIndexOutOfBoundsException e) {
                caught++;
                s ^= 8191;
            }
            s += (s & 8191) + (i % 10) * 0x12345;
        }
        return "constants " + n + " " + Out.hex(s) + " caught=" + caught + " data0=" + (n > 0 ? data[0] : -1);
    }

    // Indexed stores and loads of every element size at index 0 and at the last index, with
    // negative values, in counted loops and in loops the bound does not prove.
    static int arrays(int n, int seed) {
        byte[] b = new byte[n];
        char[] c = new char[n];
        short[] h = new short[n];
        int[] w = new int[n];
        long[] l = new long[n];
        for (int i = 0; i < n; i++) {
            int v = seed * (i + 1) - 77;
            b[i] = (byte) v;
            c[i] = (char) v;
            h[i] = (short) v;
            w[i] = v;
            l[i] = (long) v << 20;
        }
        int s = 0;
        for (int i = n - 1; i >= 0; i--) s = s * 3 + b[i] + c[i] + h[i] + w[i] + (int) (l[i] >> 7);
        int last = n - 1;
        s += b[last] + c[last] + h[last] + w[last] + b[0] + w[0];
        return s;
    }

    public static void main(String[] args) {
        int[] ints = Out.INTS;
        for (int i = 0; i < ints.length; i++) {
            for (int j = 0; j < ints.length; j++) {
                Out.p("shifts " + Out.hex(ints[i]) + " " + Out.hex(ints[j]), shifts(ints[i], ints[j], ints[(i + j) % ints.length]));
                Out.p("zero " + Out.hex(ints[i]) + " " + Out.hex(ints[j]), zeroTests(ints[i], ints[j]));
            }
        }
        System.out.println(constants(10));
        System.out.println(constants(1000));
        System.out.println(constants(0));
        Out.p("arrays 1", arrays(1, -3));
        Out.p("arrays 7", arrays(7, 12345));
        Out.p("arrays 300", arrays(300, -99991));
    }
}
