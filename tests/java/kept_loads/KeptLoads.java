// Int fields read twice through the same local with a forward branch between, as a compare
// chain does (`a.x < b.x + b.w && b.x < a.x + a.w`): the second read may take the register of
// the first only while nothing can have changed the field. Each case puts one thing between
// the reads that may: a store through another reference (which may be the same object), a
// call, a lock, the local reassigned, a handler, a loop's back edge; beside them the chains
// themselves, inlined and written out, with the two locals the same object, more fields than
// registers, and a sum made from a field read again after the test. Array fields are kept the
// same way, across their lengths: a null array, an index past either end, the array replaced
// through another reference (which may be the same object) between the reads.
public class KeptLoads {
    static class Holder {
        int[] arr;
        int n;

        Holder(int[] arr, int n) {
            this.arr = arr;
            this.n = n;
        }
    }

    static class Box {
        int x, y, w, h;
        long wide;

        Box(int x, int y, int w, int h) {
            this.x = x;
            this.y = y;
            this.w = w;
            this.h = h;
        }

        boolean overlaps(Box o) {
            return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
        }

        void shift(int d) {
            x += d;
        }
    }

    static final Object lock = new Object();

    static void p(String label, int v) {
        System.out.print(label);
        System.out.print(' ');
        System.out.println(v);
    }

    // The chain written out, each way counted.
    static int chain(Box a, Box b) {
        if (a.x < b.x + b.w) {
            if (b.x < a.x + a.w) {
                if (a.y < b.y + b.h) {
                    return b.y < a.y + a.h ? 4 : 3;
                }
                return 2;
            }
            return 1;
        }
        return 0;
    }

    // The pairs loop of a game's entities over the inlined test.
    static int pairs(Box[] es) {
        int n = 0;
        for (int i = 0; i < es.length; i++) {
            Box a = es[i];
            for (int j = i + 1; j < es.length; j++) {
                Box b = es[j];
                if (a.overlaps(b)) {
                    n += i * 31 + j;
                }
            }
        }
        return n;
    }

    // One way stores the field through another reference, which may be the same object.
    static int storedThrough(Box a, Box other) {
        int s = 0;
        if (a.x > 3) {
            other.x = a.x - 100;
        }
        if (a.x > 0) {
            s = a.x;
        }
        return s * 2 + a.x;
    }

    // Between the reads, on the way that falls through: a store, a call, a lock.
    static int storeBetween(Box a, Box other) {
        if (a.x < 50) {
            other.x = 7;
            return a.x + a.w;
        }
        return a.x;
    }

    static int callBetween(Box a, int d) {
        if (a.x < 50) {
            a.shift(d);
            return a.x + a.w;
        }
        return -a.x;
    }

    static int lockBetween(final Box a, int v) {
        if (a.x < 50) {
            synchronized (lock) {
                a.x = v;
            }
            return a.x + 1;
        }
        return a.x;
    }

    // The local reassigned between the reads.
    static int reassigned(Box a, Box c) {
        Box r = a;
        int s = r.x;
        if (s > 0) {
            r = c;
        }
        return s + r.x * 3;
    }

    // A handler between: the field changed before the throw, read again inside the handler.
    static int handled(Box a, Box maybeNull) {
        int s = a.x;
        try {
            if (a.x > 0) {
                a.x = a.x + 5;
                s += maybeNull.x;
            }
            s += a.x;
        } catch (NullPointerException e) {
            s += a.x * 10;
        }
        return s + a.x;
    }

    // The field read in a loop's test and changed in its body.
    static int looped(Box a) {
        int n = 0;
        while (a.x < 20 && a.w > 0) {
            a.x += a.w;
            n++;
        }
        return n * 100 + a.x;
    }

    // More fields than registers read twice, and sums that take a read field's register.
    static int many(Box a, Box b) {
        int s = 0;
        if (a.x + a.y + a.w + a.h > b.x + b.y + b.w + b.h) {
            s = a.x - b.x + a.y - b.y + a.w - b.w + a.h - b.h;
        }
        if (a.x + 1 < b.x && a.x < 5 && a.x - a.w < b.w) {
            s += 1000;
        }
        return s + (a.x ^ b.w) + (a.y & b.h) + (a.w | b.x);
    }

    // A long field between two reads of an int one.
    static int wideBetween(Box a) {
        if (a.x > 0) {
            a.wide = a.wide + a.x;
            if (a.x > (int) a.wide) {
                return 1;
            }
        }
        return a.x + (int) a.wide;
    }

    // The array field read for its length, then again for an element and the length.
    static int lengthThenElement(Holder h, int i) {
        if (i < h.arr.length && h.n < h.arr.length) {
            return h.arr[i] * 100 + h.arr.length + h.n;
        }
        return -h.arr.length;
    }

    // The field given another array through another reference between its reads.
    static int arrayStoredThrough(Holder h, Holder other) {
        int s = h.arr.length;
        if (h.arr.length > 1) {
            other.arr = new int[7];
        }
        return s * 10 + h.arr.length;
    }

    // An element stored between the reads: the field still names the same array.
    static int elementStoredBetween(Holder h, int v) {
        int[] a = h.arr;
        if (h.arr.length > 0 && h.n >= 0) {
            a[0] = v;
        }
        return h.arr.length > 0 ? h.arr[0] + h.n : h.n;
    }

    static String attempt(Holder h, int i) {
        try {
            return String.valueOf(lengthThenElement(h, i));
        } catch (RuntimeException e) {
            return e.getClass().getName();
        }
    }

    static void arrays() {
        int[][] arrays = {new int[0], {5}, {1, 2, 3}, null};
        int[] indexes = {-1, 0, 2, 3};
        for (int a = 0; a < arrays.length; a++) {
            for (int k = 0; k < indexes.length; k++) {
                System.out.println("lengthThenElement " + a + " " + indexes[k] + " " + attempt(new Holder(arrays[a], 1), indexes[k]));
            }
            if (arrays[a] == null) continue;
            Holder h = new Holder(arrays[a], 2);
            p("arrayStoredThrough", arrayStoredThrough(h, new Holder(null, 0)));
            p("arrayStoredThrough same", arrayStoredThrough(h, h));
            p("elementStoredBetween", elementStoredBetween(new Holder(arrays[a], a), 40 + a));
        }
    }

    public static void main(String[] args) {
        arrays();
        int[][] boxes = {
            {0, 0, 10, 10}, {5, 5, 10, 10}, {20, 0, 4, 4}, {9, 9, 1, 1}, {-3, 2, 3, 8}, {10, 10, 0, 0},
        };
        Box[] es = new Box[boxes.length];
        for (int i = 0; i < boxes.length; i++) {
            int[] b = boxes[i];
            es[i] = new Box(b[0], b[1], b[2], b[3]);
        }
        for (int i = 0; i < es.length; i++) {
            for (int j = 0; j < es.length; j++) {
                p("chain", chain(es[i], es[j]));
                p("many", many(es[i], es[j]));
                p("overlaps", es[i].overlaps(es[j]) ? 1 : 0);
            }
        }
        p("pairs", pairs(es));
        int[] xs = {-60, -1, 0, 2, 4, 49, 50, 90};
        for (int k = 0; k < xs.length; k++) {
            int x = xs[k];
            Box o = new Box(1, 0, 0, 0);
            p("storedThrough", storedThrough(new Box(x, 0, 0, 0), o));
            p("storedThrough other", o.x);
            Box s = new Box(x, 0, 0, 0);
            p("storedThrough same", storedThrough(s, s));
            Box t = new Box(x, 0, 3, 0);
            p("storeBetween", storeBetween(t, new Box(0, 0, 0, 0)));
            p("storeBetween same", storeBetween(t, t));
            p("callBetween", callBetween(new Box(x, 0, 2, 0), 13));
            p("lockBetween", lockBetween(new Box(x, 0, 0, 0), x + 40));
            p("reassigned", reassigned(new Box(x, 0, 0, 0), new Box(x * 2 + 1, 0, 0, 0)));
            p("handled", handled(new Box(x, 0, 0, 0), null));
            p("handled object", handled(new Box(x, 0, 0, 0), new Box(8, 0, 0, 0)));
            p("looped", looped(new Box(x, 0, 7, 0)));
            Box w = new Box(x, 0, 0, 0);
            w.wide = 3;
            p("wideBetween", wideBetween(w));
        }
    }
}
