// Frames: more locals than registers, 5 to 8 argument words with longs and doubles at odd
// positions, deep recursion.
public class Frames {
    static int manyLocals(int seed) {
        int a = seed, b = a * 3, c = b ^ 0x55, d = c + a, e = d * 7, f = e - b, g = f | 1, h = g << 3;
        int i = h >>> 2, j = i + e, k = j ^ d, l = k - c, m = l * b, n = m + 11, o = n ^ g, p = o + h;
        for (int r = 0; r < 3; r++) {
            a += p;
            b ^= o;
            c += n;
            d -= m;
            e ^= l;
            f += k;
            g -= j;
            h += i;
            i ^= a;
            j += b;
            k -= c;
            l ^= d;
            m += e;
            n -= f;
            o ^= g;
            p += h;
        }
        return a + b + c + d + e + f + g + h + i + j + k + l + m + n + o + p;
    }

    static long manyLongLocals(long x) {
        long a = x, b = a * 3, c = b ^ 0x55, d = c + a, e = d * 7, f = e - b, g = f | 1, h = g << 3;
        for (int r = 0; r < 2; r++) {
            a += h;
            b ^= g;
            c -= f;
            d += e;
            e ^= a;
            f += b;
            g -= c;
            h ^= d;
        }
        return a + b + c + d + e + f + g + h;
    }

    // Five to eight argument words, wide values at odd word positions.
    static long five(int a, long b, int c, int d) {
        return a + b * 3 + c * 5 + d * 7;
    }

    static double six(int a, double b, int c, long d) {
        return a + b * 2 + c - d;
    }

    static long seven(int a, int b, int c, long d, long e) {
        return (a ^ b ^ c) + d * 11 - e;
    }

    static double eight(int a, long b, double c, int d, float e, int f) {
        return a + b + c + d + e + f;
    }

    long instanceEight(int a, long b, double c, long d) {
        return a + b + (long) c + d + field;
    }

    long field = 5;

    static int depth(int n) {
        return n == 0 ? 0 : 1 + depth(n - 1);
    }

    static long fib(int n) {
        return n < 2 ? n : fib(n - 1) + fib(n - 2);
    }

    static int ackermann(int m, int n) {
        if (m == 0) return n + 1;
        if (n == 0) return ackermann(m - 1, 1);
        return ackermann(m - 1, ackermann(m, n - 1));
    }

    public static void main(String[] args) {
        int[] ints = Out.INTS;
        for (int i = 0; i < ints.length; i++) Out.p("locals " + Out.hex(ints[i]), manyLocals(ints[i]));
        long[] longs = Out.LONGS;
        for (int i = 0; i < longs.length; i++) Out.p("long locals " + Out.hex(longs[i]), manyLongLocals(longs[i]));
        for (int i = 0; i < longs.length; i++) {
            long w = longs[i];
            int v = ints[i % ints.length];
            Out.p("five", five(v, w, v + 1, v - 1));
            Out.d("six", six(v, (double) w, v ^ 3, w));
            Out.p("seven", seven(v, v + 2, v * 3, w, w >>> 7));
            Out.d("eight", eight(v, w, (double) v / 3, v + 5, (float) w, -v));
            Out.p("instance", new Frames().instanceEight(v, w, 2.5, w >> 3));
        }
        Out.p("depth", depth(600));
        Out.p("fib", fib(22));
        Out.p("ackermann", ackermann(2, 9));
    }
}
