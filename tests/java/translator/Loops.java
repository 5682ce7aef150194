// Loops: the locals used in loops get the registers (the heaviest first), so these methods have
// more locals than registers and keep the ones of their inner loops in registers while the
// others lie in memory. Exceptions thrown inside the loops reach handlers that read both kinds,
// calls in the loops clobber every callee-saved register, the collector moves the objects that
// register locals point to, and two threads spin in loops without calls until each has seen the
// other run. Counted loops lose their bounds checks only where the loop proves the index in range.
public class Loops {
    // A sieve with three locals used only outside the loops and a bound that is an argument.
    int sieve(int n, int rounds) {
        int a = n * 3, b = n ^ 5, c = n - 1;
        int total = 0;
        boolean[] flags = new boolean[n + 1];
        for (int iter = 0; iter < rounds; iter++) {
            int count = 0;
            for (int i = 2; i <= n; i++) flags[i] = true;
            for (int i = 2; i <= n; i++) {
                if (flags[i]) {
                    for (int k = i + i; k <= n; k += i) flags[k] = false;
                    count++;
                }
            }
            total += count * (iter + 1);
        }
        return total + a + b + c;
    }

    // Argument words beyond the fourth, a long and a double in the loop; words 0 and 2 are used
    // outside the loop only.
    static long wide(int a, int b, int c, int d, long e, int f, double g) {
        long acc = e;
        double x = g;
        int unused1 = a + c, unused2 = a - c;
        for (int i = 0; i < (b & 31) + 1; i++) {
            acc = acc * 31 + (i ^ d) + f;
            x = x * 0.5 + i;
            for (int j = 0; j < 3; j++) acc ^= acc >>> (j + f & 7);
        }
        return acc + (long) x + unused1 * 7 + unused2;
    }

    // An index past the end thrown inside the inner loop: the handler reads the loop's locals
    // (registers) and the others (memory).
    static String boundsInLoop(int n) {
        int[] data = new int[n];
        int a = 11, b = 22, c = 33, sum = 0, i = 0, k = 0;
        try {
            for (i = 0; i < n + 2; i++) {
                for (k = 0; k <= i; k++) {
                    sum += k * 3 + i;
                    data[k] = sum;
                }
            }
        } catch (ArrayIndexOutOfBoundsException e) {
            return "bounds i=" + i + " k=" + k + " sum=" + sum + " a+b+c=" + (a + b + c) + " last=" + data[n - 1];
        }
        return "no throw";
    }

    // A division by zero met in the loop; the handler inside the loop body keeps it going.
    static String divideInLoop(int n) {
        int a = 5, b = 6, c = 7, d = 8, quotients = 0, failures = 0, mixed = 1;
        for (int i = -n; i <= n; i++) {
            try {
                quotients += 1000 / i;
                mixed = mixed * 3 + i;
            } catch (ArithmeticException e) {
                failures++;
                mixed ^= a + b + c + d + i;
            }
        }
        return "divide q=" + quotients + " f=" + failures + " m=" + mixed + " abcd=" + (a * b * c * d);
    }

    // A callee with its own loop and many locals fills r4-r9 with its values and throws; the
    // caller's handler must see its own locals as they were at the call.
    static int clobber(int seed, int limit) {
        int p = seed, q = seed * 7, r = seed ^ 0x3c, s = seed + 100, t = seed - 100, u = seed << 2;
        for (int i = 0; i < 4; i++) {
            p += q;
            q ^= r;
            r += s;
            s -= t;
            t ^= u;
            u += p;
        }
        if (seed >= limit) throw new IllegalStateException("seed " + seed);
        return p + q + r + s + t + u;
    }

    static String calleeThrows(int limit) {
        int x = 1, y = 2, z = 3, w = 4, v = 5, total = 0, i = 0;
        try {
            for (i = 0; i < 100; i++) {
                total += clobber(i, limit);
                x += i;
                y ^= x;
                z = z * 3 + y;
                w -= z;
                v += w ^ i;
            }
        } catch (IllegalStateException e) {
            return "callee " + e.getMessage() + " i=" + i + " total=" + total + " xyzwv=" + x + "," + y + "," + z
                    + "," + w + "," + v;
        }
        return "callee none total=" + total;
    }

    // References held in register locals across allocations in the loop: the collector moves them.
    static class Cell {
        Cell next;
        int value;
        int[] pad;

        Cell(Cell next, int value) {
            this.next = next;
            this.value = value;
            this.pad = new int[value % 7 + 1];
        }
    }

    static int cells(int n) {
        Cell head = null, odd = null, even = null;
        int unusedA = n * 2, unusedB = n * 3, unusedC = n * 5;
        for (int i = 0; i < n; i++) {
            head = new Cell(head, i);
            if ((i & 1) == 0) {
                even = new Cell(even, i * 2);
            } else {
                odd = new Cell(odd, i * 3);
            }
            byte[] garbage = new byte[64 + i % 200];
            garbage[i % garbage.length] = (byte) i;
        }
        int sum = unusedA + unusedB + unusedC;
        for (Cell c = head; c != null; c = c.next) sum = sum * 7 + c.value + c.pad.length;
        for (Cell c = even; c != null; c = c.next) sum = sum * 5 + c.value;
        for (Cell c = odd; c != null; c = c.next) sum = sum * 3 + c.value;
        return sum;
    }

    // Two threads spin in loops without calls: each loop ends only after the other thread ran,
    // so neither finishes unless the scheduler switches inside them.
    static volatile int counted;
    static volatile boolean stop;

    static class Spinner extends Thread {
        public void run() {
            int n = 0;
            while (!stop) {
                n++;
                if (n > counted) counted = n;
            }
        }
    }

    static String spinning() throws InterruptedException {
        Spinner s = new Spinner();
        s.start();
        int spins = 0;
        while (counted < 1000) spins++;
        stop = true;
        s.join();
        return "spinning " + (counted >= 1000) + " " + (spins >= 0);
    }

    // Counted loops whose bound the compiler may prove, and their near misses: the bound is one
    // past the array, the loop writes another (shorter) array, the array local is replaced or
    // the index changed inside the loop, the start is an argument that may be negative.
    static String bounds(int start) {
        StringBuffer out = new StringBuffer("bounds");
        boolean[] flags = new boolean[10];
        int[] data = new int[12];
        int[] shorter = new int[5];
        int[] alias = data;
        int sum = 0, i = 0;
        for (i = 0; i <= 9; i++) flags[i] = (i & 1) == 0;
        for (i = 0; i < data.length; i++) data[i] = i * 7;
        for (i = 2; i <= 9; i++) {
            if (flags[i]) {
                for (int k = i + i; k <= 9; k += i) sum += data[k] + (flags[k] ? 1 : 0);
            }
        }
        out.append(" sum=").append(sum);
        try {
            for (i = 0; i <= 10; i++) flags[i] = true;
        } catch (ArrayIndexOutOfBoundsException e) {
            out.append(" past-end i=").append(i);
        }
        try {
            for (i = 0; i < data.length; i++) shorter[i] = data[i];
        } catch (ArrayIndexOutOfBoundsException e) {
            out.append(" other-array i=").append(i);
        }
        try {
            for (i = 0; i < alias.length; i++) {
                if (i == 7) alias = shorter;
                sum += alias[i];
            }
        } catch (ArrayIndexOutOfBoundsException e) {
            out.append(" replaced i=").append(i);
        }
        try {
            for (i = 0; i < data.length; i++) {
                if (i == 8) i += 5;
                sum += data[i];
            }
        } catch (ArrayIndexOutOfBoundsException e) {
            out.append(" index-changed i=").append(i);
        }
        try {
            for (i = start; i < data.length; i++) sum += data[i];
        } catch (ArrayIndexOutOfBoundsException e) {
            out.append(" start i=").append(i);
        }
        try {
            for (i = 2; i <= 9; i++) {
                for (int k = i + i; k <= 12; k += i) sum += data[k];
            }
        } catch (ArrayIndexOutOfBoundsException e) {
            out.append(" inner i=").append(i);
        }
        return out.append(" end=").append(sum).toString();
    }

    public static void main(String[] args) throws InterruptedException {
        Loops l = new Loops();
        int[] sizes = {2, 3, 10, 97, 1000};
        for (int i = 0; i < sizes.length; i++) Out.p("sieve " + sizes[i], l.sieve(sizes[i], 3));
        for (int i = 0; i < Out.INTS.length; i++) {
            int v = Out.INTS[i];
            Out.p("wide " + Out.hex(v), wide(v, v + 3, v * 5, v ^ 9, Out.LONGS[i], v >> 3, v * 0.25));
        }
        System.out.println(boundsInLoop(5));
        System.out.println(boundsInLoop(1));
        System.out.println(divideInLoop(6));
        System.out.println(calleeThrows(37));
        System.out.println(calleeThrows(1000));
        Out.p("cells", cells(3000));
        System.out.println(bounds(-3));
        System.out.println(bounds(0));
        System.out.println(spinning());
    }
}
