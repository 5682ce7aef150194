// Switches (MIN and MAX keys, runs of five, sparse keys), nested try/catch/finally, handlers in
// loops, and synchronized methods and blocks that exit normally and by exceptions.
public class ControlFlow {
    static int table(int k) {
        switch (k) {
            case -2: return 10;
            case -1: return 11;
            case 0: return 12;
            case 1: return 13;
            case 2: return 14;
            case 4: return 15;
            default: return -1;
        }
    }

    static int lookup(int k) {
        switch (k) {
            case Integer.MIN_VALUE: return 1;
            case -1000000: return 2;
            case -7: return 3;
            case 10: return 4;
            case 11: return 5;
            case 12: return 6;
            case 13: return 7;
            case 14: return 8;
            case 100: return 9;
            case 1000: return 10;
            case 1001: return 11;
            case 1002: return 12;
            case 1003: return 13;
            case 1004: return 14;
            case 99999: return 15;
            case Integer.MAX_VALUE: return 16;
            default: return 0;
        }
    }

    static int extremes(int k) {
        switch (k) {
            case Integer.MIN_VALUE: return 1;
            case Integer.MAX_VALUE: return 2;
            default: return 3;
        }
    }

    static int log = 0;

    static int nested(int mode) {
        int r = 0;
        try {
            try {
                r += 1;
                if (mode == 1) throw new IllegalStateException();
                if (mode == 2) throw new RuntimeException("two");
                if (mode == 3) return r * 100;
                r += 2;
            } catch (IllegalStateException e) {
                r += 10;
                if (mode == 1) throw new IllegalArgumentException();
            } finally {
                log = log * 3 + mode;
                r += 1000;
            }
        } catch (IllegalArgumentException e) {
            r += 20000;
        } catch (RuntimeException e) {
            r += 300000;
        } finally {
            r += 4000000;
        }
        return r;
    }

    static int loopWithHandlers(int n) {
        int caught = 0;
        int[] a = new int[3];
        for (int i = 0; i < n; i++) {
            try {
                a[i % 5] += i;
            } catch (ArrayIndexOutOfBoundsException e) {
                caught++;
                continue;
            } finally {
                caught += 100;
            }
            if (i == n - 2) break;
        }
        return caught * 1000 + a[0] + a[1] + a[2];
    }

    static final Object LOCK = new Object();
    static int counter;

    static synchronized int syncStatic(int x) {
        counter += x;
        if (x < 0) throw new IllegalArgumentException();
        return counter;
    }

    synchronized long syncLong(long x) {
        return x * 3 + counter;
    }

    static int syncBlock(int x) {
        int r;
        synchronized (LOCK) {
            synchronized (LOCK) {
                r = x + 1;
                if (x == 0) throw new ArithmeticException();
            }
            r *= 2;
        }
        return r;
    }

    // Booleans made from compares (every condition, constants on either side, null tests, one
    // inside a protected range) and and/eor results tested against 0: each its own bit.
    static int booleans(int x, int y, Object o) {
        boolean[] b = {x < y, x <= y, x > y, x >= y, x == y, x != y, x < 0, x >= 0, x == 0, x != 0,
            5 < x, x > 100000, x == -7, o == null, o != null, (x & y) != 0, (x ^ y) == 0};
        int bits = 0;
        for (int i = 0; i < b.length; i++) bits |= (b[i] ? 1 : 0) << i;
        boolean c;
        try {
            c = x / y > 2;
        } catch (ArithmeticException e) {
            c = true;
        }
        if (c) bits |= 1 << 20;
        if ((x & 6) != 0) bits |= 1 << 21;
        if ((x & y & 12) == 0) bits |= 1 << 22;
        if ((x ^ y) != 0) bits |= 1 << 23;
        if (((x ^ 3) & 3) == 0) bits |= 1 << 24;
        boolean d = x < y & y < 10 | x == y ^ o == null;
        return d ? bits | 1 << 25 : bits;
    }

    public static void main(String[] args) {
        int[] values = {Integer.MIN_VALUE, -7, -1, 0, 1, 3, 5, 6, 12, 100001, Integer.MAX_VALUE};
        for (int i = 0; i < values.length; i++) {
            for (int j = 0; j < values.length; j += 3) {
                Out.p("booleans " + Out.hex(values[i]) + " " + Out.hex(values[j]),
                      booleans(values[i], values[j], (i & 1) == 0 ? null : values));
            }
        }
        for (int k = -4; k <= 6; k++) Out.p("table " + k, table(k));
        int[] keys = {Integer.MIN_VALUE, Integer.MIN_VALUE + 1, -1000000, -7, -6, 9, 10, 12, 14, 15, 100, 999, 1000,
            1002, 1004, 1005, 99999, Integer.MAX_VALUE - 1, Integer.MAX_VALUE, 0};
        for (int i = 0; i < keys.length; i++) {
            Out.p("lookup " + Out.hex(keys[i]), lookup(keys[i]) * 10 + extremes(keys[i]));
        }
        for (int mode = 0; mode <= 3; mode++) Out.p("nested " + mode, nested(mode));
        Out.p("log", log);
        Out.p("loop", loopWithHandlers(9));
        Out.p("sync", syncStatic(5));
        try {
            syncStatic(-1);
        } catch (IllegalArgumentException e) {
            System.out.println("sync threw");
        }
        Out.p("sync again", syncStatic(2));
        Out.p("sync long", new ControlFlow().syncLong(0x100000000L));
        Out.p("block", syncBlock(4));
        try {
            syncBlock(0);
        } catch (ArithmeticException e) {
            System.out.println("block threw");
        }
        Out.p("block again", syncBlock(7));
        // The monitors are free again: another thread takes them.
        Thread t = new Thread() {
            public void run() {
                Out.p("thread", syncBlock(1) + syncStatic(1));
            }
        };
        t.start();
        try {
            t.join();
        } catch (InterruptedException e) {
            System.out.println("interrupted");
        }
    }
}
