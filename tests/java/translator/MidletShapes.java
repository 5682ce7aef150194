// Code shapes MIDlets use: booleans made from bit tests (alone, joined by && and ||, with masks
// of every sign), conditional increments, multiply-adds, array elements indexed by a masked index (at the array's last
// element, past the end of an array shorter than the mask, negative), and interface calls
// through array elements whose site may guess the receiver's class (null receivers, a second
// class), and counted loops bounded by a local.
public class MidletShapes {
    static final int[] VALUES = {Integer.MIN_VALUE, -0x12345, -2, -1, 0, 1, 2, 0x44, 0x300, 0x12345, 0x5A5A5,
                                 Integer.MAX_VALUE};
    static final int[] MASKS = {Integer.MIN_VALUE, -2, -1, 0, 1, 4, 0x300, 0x12345, Integer.MAX_VALUE};

    // Every way a bit test becomes a boolean: stored, returned, and joined to another test (or
    // to a boolean local) by && and || in each sense; the last one reads the local it stores.
    static int bitBooleans(int x, int y, int m) {
        boolean any = (x & m) != 0;
        boolean none = (x & m) == 0;
        boolean same = (x ^ y) == 0;
        boolean differ = (x ^ y) != 0;
        boolean bothSet = (x & m) != 0 && (y & 4) != 0;
        boolean clearThenSet = (x & m) == 0 && (y & 0x12345) != 0;
        boolean setThenClear = (x & 0x300) != 0 && (y & m) == 0;
        boolean bothClear = (x & m) == 0 && (y & m) == 0;
        boolean eitherClear = (x & m) == 0 || (y & 1) == 0;
        boolean eitherSet = (x & 0x5A5A5) != 0 || (y & m) != 0;
        boolean clearOrSet = (x & m) == 0 || (y & m) != 0;
        boolean setOrClear = (x & m) != 0 || (y & -2) == 0;
        boolean flagAndSet = any && (y + x & m) != 0;
        boolean flagOrClear = none || (y - x & m) == 0;
        boolean shifted = (x & m) != 0 && ((y << 3 ^ x >>> 2) & m) == 0;
        boolean readsOwn = (x & 4) == 0;
        readsOwn = (y & m) != 0 && readsOwn;
        boolean[] all = {any, none, same, differ, bothSet, clearThenSet, setThenClear, bothClear, eitherClear,
                         eitherSet, clearOrSet, setOrClear, flagAndSet, flagOrClear, shifted, readsOwn};
        int bits = 0;
        for (int i = 0; i < all.length; i++) {
            if (all[i]) bits |= 1 << i;
        }
        return bits;
    }

    // if (c) n += k; with every kind of test, the tested value being n itself, and n kept in
    // memory (more locals than registers) as well as in a register.
    static int increments(int x, int y, int m) {
        int k = 0, a = 1, b = 2, c = 3, d = 4, e = 5, f = 6, g = 7;
        for (int i = 0; i < 3; i++) {
            if ((x & m) != 0) k++;
            if ((x ^ y) == 0) k -= 3;
            if (x < y) k += 5;
            if (x >= 7) a++;
            if (y == 0) b += 127;
            if (x > y) c -= 128;
            if ((k & 1) != 0) k++;
            if ((d & m) == 0) d += 2;
            if (e <= x) e--;
            if (f != y) f += 9;
            if ((g ^ m) != 0) g++;
            x = x * 5 + i;
        }
        return k * 31 + a * 29 + b * 23 + c * 19 + d * 17 + e * 13 + f * 11 + g;
    }

    // `(own & m) == 0 && (y & n) != 0` stored into the local its first test reads, and into
    // another: the second test runs first and must not write the local before the first reads it.
    static int firstReadsTarget(int x, int y) {
        int own = x ^ y;
        own = (own & 0x300) == 0 && (y & 0x44) != 0 ? 1 : 0;
        int other = (x & 0x300) == 0 && (y & 0x12345) != 0 ? 1 : 0;
        return own * 3 + other * 5 + x;
    }

    static boolean returned(int x, int m) {
        return (x & m) != 0 && (x & 1) == 0;
    }

    // A loop whose registers are all taken, with masks that fit no instruction.
    static int loopFlags(int n, int seed) {
        int s = seed, count = 0, odd = 0;
        for (int i = 0; i < n; i++) {
            boolean a = (i & 1) != 0;
            boolean hit = (s & 0x300) == 0 && (i & 0x44) != 0;
            boolean edge = (s & 0x40) == 0 || (i & 0x12345) == 0;
            boolean far = (s & 0x7F0F0) != 0 && (i & 0x5A5A5) == 0;
            if (a ^ hit) count++;
            if (far) odd += 3;
            if (hit | edge) {
                s += i;
            } else {
                s = (s << 1) ^ i;
            }
        }
        return s ^ count ^ odd;
    }

    // Short if/else statements whose arms run as conditional instructions: tests of every kind
    // (bit tests, |, compares with registers and pool constants), both arms writing the same
    // local or different ones, the second arm reading what the first writes, locals kept in
    // memory (more locals than registers), pool constants, iinc, negation, products and shifts
    // in the arms, one nested in an outer if's arm, all in a loop.
    static int ifElseArms(int x, int y, int m) {
        int a = 1, b = 2, c = 3, d = 4, e = 5, f = 6, g = 7, h = 8;
        for (int i = 0; i < 3; i++) {
            if ((x & m) != 0) {
                a += y;
            } else {
                a = (a << 1) ^ x;
            }
            if ((x ^ y) == 0) {
                b = x * 3 + 1;
            } else {
                c = y - b;
            }
            if ((a | m) != 0) {
                d = -d;
            } else {
                d += 0x12345;
            }
            if (x < y) {
                e = a;
                f = b;
            } else {
                f = e;
                e = c;
            }
            if (y >= 0x5A5A5) {
                g++;
                h--;
            } else {
                g -= 100;
                h = h * g;
            }
            if (x > 7) {
                h ^= x >>> 3;
            } else {
                h = h + (y << 5);
            }
            if ((y & m) == 0) {
                if (x != 0) {
                    a = b;
                } else {
                    a = c;
                }
            } else {
                a -= 1;
            }
            x = x * 5 + i;
        }
        return a * 31 + b * 29 + c * 23 + d * 19 + e * 17 + f * 13 + g * 11 + h;
    }

    // Booleans that are one bit of a value: bits 0, 31 and others, set and clear, the mask on
    // either side, stored and returned.
    static int oneBits(int x) {
        boolean b0 = (x & 1) != 0;
        boolean n0 = (x & 1) == 0;
        boolean b31 = (x & 0x80000000) != 0;
        boolean n31 = (x & Integer.MIN_VALUE) == 0;
        boolean b3 = (x & 8) != 0;
        boolean n3 = (x & 8) == 0;
        boolean b14 = (0x4000 & x) != 0;
        boolean[] all = {b0, n0, b31, n31, b3, n3, b14, bitFive(x), (x & 0x40000000) != 0};
        int bits = 0;
        for (int i = 0; i < all.length; i++) {
            if (all[i]) bits |= 1 << i;
        }
        return bits;
    }

    static boolean bitFive(int x) {
        return (x & 32) != 0;
    }

    // A masked index needs no check where the array is longer than the mask; the others keep it.
    static int maskedIndex(int k) {
        int[] four = new int[4];
        int[] three = new int[3];
        int s = 0;
        for (int i = 0; i < 8; i++) {
            four[(k + i) & 3] += i;
            s += four[(k ^ i) & 3];
        }
        try {
            three[k & 3] = 1;
            s += 100;
        } catch (ArrayIndexOutOfBoundsException e) {
            s += 1000;
        }
        try {
            s += four[k & -1];
        } catch (ArrayIndexOutOfBoundsException e) {
            s += 10000;
        }
        try {
            s += four[k & Integer.MAX_VALUE];
        } catch (ArrayIndexOutOfBoundsException e) {
            s += 100000;
        }
        return s;
    }

    int weight = 7;

    // x * y + z as one multiply-accumulate: the addend below the factors, a local and a field
    // after them; squares; overflow; constant factors and addends keep their own forms.
    int multiplyAdds(int x, int y, int z) {
        int a = z + x * y;
        int b = x * y + z;
        int c = x * y + weight;
        int d = x * x + y;
        int e = x * 3 + z;
        int f = x * y + 5;
        int g = (a * b + c) * d + e;
        return a ^ b ^ c ^ d ^ e ^ f ^ g;
    }

    interface Op {
        int apply(int v);
    }

    static final class Step implements Op {
        private final int mul;

        Step(int mul) {
            this.mul = mul;
        }

        public int apply(int v) {
            return v * mul + 1;
        }
    }

    // Instances only through its own factory: it becomes instantiable only once its own code is
    // compiled, so call sites compiled before that guess Step alone and meet it later.
    static final class Late implements Op {
        private Late() {
        }

        static Late make() {
            return new Late();
        }

        public int apply(int v) {
            return v ^ 0x5A;
        }
    }

    static int calls(Op[] ops, int n) {
        int x = 1;
        for (int i = 0; i < n; i++) {
            x = ops[i & 3].apply(x) + i;
        }
        return x;
    }

    static String callNull(Op op) {
        try {
            return Integer.toHexString(op.apply(3));
        } catch (NullPointerException e) {
            return "NPE";
        }
    }

    // Locals that live a few instructions (stored, then read) in loops whose registers the
    // longer-lived locals take: read after a join, in both arms, stored twice, stored in both
    // arms and read after them; beside them ones that live longer: read in the next iteration,
    // across a call, in an exception handler, after an inner loop, and long, float and
    // reference locals.
    static int shortLived(int n, int seed) {
        int s = seed, a = 1, b = 2, c = 3, d = 4;
        for (int i = 0; i < n; i++) {
            int t = (i ^ s) & 0xFF;
            if ((s & 1) != 0) {
                a += i;
            } else {
                b ^= i;
            }
            s += t;
            int u = s >>> 3;
            if (i > (a & 7)) {
                c += u;
            } else {
                c -= u << 1;
            }
            int w = a + b;
            w = w * 3 + d;
            d ^= w;
            int x;
            if ((s & 2) != 0) {
                x = (a ^ (b >>> 3)) + (c << 2) - (d ^ 0x55) + (i >> 1) * 7 - 9;
            } else {
                x = 0x1234;
            }
            b += x;
            a += s;
            b += c;
            c ^= d;
            d += a;
        }
        return s ^ a ^ b * 3 ^ c * 5 ^ d * 7;
    }

    // Counted loops bounded by a local (the back-edge compares with the bound shifted by the
    // reschedule word): the bound changing in the body, a start above 0, a bound at or below the
    // start.
    static int localBounds(int m) {
        int s = 0;
        int bound = m;
        for (int i = 0; i < bound; i++) {
            s = s * 31 + i;
            if ((i & 7) == 5) bound -= 3;
        }
        for (int i = 3; i < m; i++) {
            s = s * 7 + twice(i);
        }
        return s;
    }

    // The index runs up to a bound near Integer.MAX_VALUE and stops there, without wrapping: with
    // a call in the body (the back-edge keeps its yield check) and without.
    static int nearTop(int m) {
        int s = 0, top = 0;
        for (int i = 2147483640; i < m; i++) {
            s ^= twice(i);
            top = i;
        }
        for (int i = 2147483641; i < m; i++) {
            top += i;
        }
        return s ^ top * 17;
    }

    static int twice(int x) {
        return x + x + 1;
    }

    static int livesLonger(int[] values, int n, int seed) {
        Object[] things = {"p", "q", new int[1]};
        int s = seed, a = 1, b = 2, c = 3, d = 4, previous = 0;
        for (int i = 0; i < n; i++) {
            s += previous;
            int t = s & 0xFFF;
            a = twice(a) ^ i;
            s += t;
            int u = s ^ i;
            try {
                s += values[i & 7];
            } catch (ArrayIndexOutOfBoundsException e) {
                s -= u;
            }
            int v = b + c;
            for (int k = 0; k < (i & 3); k++) {
                b += k;
            }
            d += v;
            long l = (long) s * i;
            float f = a * 0.5f;
            Object o = things[i % 3];
            things[(i + 1) % 3] = new int[] {i};
            c += (int) (l >>> 29) + (int) f + (o == things[0] ? 1 : 0);
            previous = (a ^ c) & 0xFF;
            a += s;
            b ^= c;
            c += d;
            d ^= a;
        }
        return s ^ a ^ b * 3 ^ c * 5 ^ d * 7;
    }

    public static void main(String[] args) {
        int sum = 0;
        for (int i = 0; i < VALUES.length; i++) {
            for (int j = 0; j < VALUES.length; j++) {
                for (int k = 0; k < MASKS.length; k++) {
                    int bits = bitBooleans(VALUES[i], VALUES[j], MASKS[k]);
                    sum = sum * 31 + bits;
                    if (j == 0) Out.p("bits " + i + " " + k, bits);
                }
            }
            for (int k = 0; k < MASKS.length; k++) {
                sum = sum * 3 + (returned(VALUES[i], MASKS[k]) ? 1 : 0);
                sum = sum * 5 + firstReadsTarget(VALUES[i], VALUES[(i + k) % VALUES.length]);
                sum = sum * 7 + increments(VALUES[i], VALUES[(i + k) % VALUES.length], MASKS[k]);
            }
        }
        Out.p("bit booleans", sum);
        int arms = 0;
        for (int i = 0; i < VALUES.length; i++) {
            Out.p("one bits " + i, oneBits(VALUES[i]));
            for (int j = 0; j < VALUES.length; j++) {
                for (int k = 0; k < MASKS.length; k++) {
                    arms = arms * 31 + ifElseArms(VALUES[i], VALUES[j], MASKS[k]);
                }
            }
            Out.p("if else arms " + i, ifElseArms(VALUES[i], VALUES[(i + 3) % VALUES.length], MASKS[i % MASKS.length]));
        }
        Out.p("if else arms", arms);
        Out.p("loop flags", loopFlags(1000, 0x2545));
        MidletShapes shapes = new MidletShapes();
        int products = 0;
        for (int i = 0; i < VALUES.length; i++) {
            for (int j = 0; j < VALUES.length; j++) {
                shapes.weight = VALUES[(i + j) % VALUES.length];
                products = products * 31 + shapes.multiplyAdds(VALUES[i], VALUES[j], VALUES[VALUES.length - 1 - i]);
            }
        }
        Out.p("multiply adds", products);
        Out.p("loop flags negative", loopFlags(777, -0x2545));
        Out.p("short lived", shortLived(1000, 0x2545));
        Out.p("lives longer", livesLonger(new int[] {3, -5, 7, 11, 13}, 500, 0x1234));
        for (int k = -2; k <= 4; k++) {
            Out.p("masked index " + k, maskedIndex(k));
        }
        int[] bounds = {Integer.MIN_VALUE, -5, 0, 1, 3, 4, 40, 1000, Integer.MAX_VALUE - 1, Integer.MAX_VALUE};
        for (int k = 0; k < bounds.length; k++) {
            Out.p("local bound " + bounds[k], bounds[k] <= 1000 ? localBounds(bounds[k]) : nearTop(bounds[k]));
        }
        Op[] steps = new Op[4];
        for (int i = 0; i < 4; i++) {
            steps[i] = new Step(i + 3);
        }
        Out.p("one class", calls(steps, 100));
        Op[] mixed = new Op[4];
        mixed[0] = new Step(5);
        mixed[1] = Late.make();
        mixed[2] = new Step(-7);
        mixed[3] = Late.make();
        Out.p("second class", calls(mixed, 100));
        System.out.println("null receiver " + callNull(null) + " " + callNull(mixed[1]) + " " + callNull(mixed[0]));
        Op[] holes = new Op[4];
        holes[0] = new Step(2);
        try {
            calls(holes, 4);
            System.out.println("no exception");
        } catch (NullPointerException e) {
            System.out.println("null element NPE");
        }
    }
}
