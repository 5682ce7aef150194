// Counted loops below an array's length, where the translator may keep the length in a register
// from the loop's start to its end: each case meets one way that can go wrong. Lengths 0 and 1,
// a null element met after some passes, an index run to the length and past it, the array
// field replaced by the loop or by a callee (inlined or called) while the local keeps the old
// array, a null array, a loop too long to run without yielding while another thread allocates
// and collects, the pairs of a game's entities with a null among them. Every exception is
// caught outside its loop and printed with what the passes before it left.
public class HeldLengths {
    static class Entity {
        int x;
        int w;
        int hits;

        Entity(int x, int w) {
            this.x = x;
            this.w = w;
        }

        boolean overlaps(Entity o) {
            return x < o.x + o.w && o.x < x + w;
        }
    }

    // An array kept in a field, as a game keeps its entities.
    static class Holder {
        int[] cells;
        int[] spare;

        Holder(int n) {
            cells = new int[n];
            spare = new int[1];
            for (int i = 0; i < n; i++) {
                cells[i] = i * 3 + 1;
            }
        }

        void setCells(int[] c) {
            cells = c;
        }

        // Large enough not to be translated in place of its call.
        void swap() {
            int[] t = cells;
            cells = spare;
            spare = t;
            if (spare.length > 100) {
                spare = new int[spare.length / 2];
            }
        }
    }

    // Printed without string concatenation.
    static void p(String label, int v) {
        System.out.print(label);
        System.out.print(' ');
        System.out.println(v);
    }

    static int sum(int[] a) {
        int s = 0;
        for (int j = 0; j < a.length; j++) {
            s = s * 31 + a[j];
        }
        return s;
    }

    static int scaled(int[] a, int k) {
        for (int j = 0; j < a.length; j++) {
            a[j] = a[j] * k + j / 10 + j % 7;
        }
        return sum(a);
    }

    // es[3] is null: the passes before it counted, then NullPointerException.
    static int fieldsUntilNull(Entity[] es, int[] log) {
        int s = 0;
        for (int j = 0; j < es.length; j++) {
            s += es[j].x;
            log[0] = j;
        }
        return s;
    }

    // j runs to the length itself: ArrayIndexOutOfBoundsException there.
    static int toTheLength(int[] a, int[] log) {
        int s = 0;
        for (int j = 0; j <= a.length; j++) {
            s += a[j];
            log[0] = s;
        }
        return s;
    }

    // A start at or past the length: no pass.
    static int fromStart(int[] a, int start) {
        int s = 0;
        for (int j = start; j < a.length; j++) {
            s += a[j] + 1;
        }
        return s;
    }

    // The loop replaces the field; the local keeps the old array and its length.
    static int replacedByTheLoop(Holder h) {
        int[] a = h.cells;
        int[] small = h.spare;
        int s = 0;
        for (int j = 0; j < a.length; j++) {
            h.cells = small;
            s += a[j] + h.cells.length;
        }
        return s;
    }

    // A setter translated in place of its call replaces the field.
    static int replacedByASetter(Holder h) {
        int[] a = h.cells;
        int[] small = h.spare;
        int s = 0;
        for (int j = 0; j < a.length; j++) {
            h.setCells(small);
            s += a[j] * 2 + h.cells.length;
        }
        return s;
    }

    // A callee the loop really calls swaps the arrays at every pass.
    static int replacedByACall(Holder h) {
        int[] a = h.cells;
        int s = 0;
        for (int j = 0; j < a.length; j++) {
            h.swap();
            s += a[j] + h.cells.length;
        }
        return s;
    }

    // The bound is the field itself: read again at every pass, as the loop shrinks it.
    static int boundInTheField(Holder h) {
        int s = 0;
        for (int j = 0; j < h.cells.length; j++) {
            s += h.cells[j];
            if (j == 2) {
                h.cells = h.spare;
            }
        }
        return s;
    }

    static int overNull(int[] a, int[] log) {
        int s = 0;
        for (int j = 0; j < a.length; j++) {
            s += a[j];
            log[0] = j;
        }
        return s;
    }

    // Long enough to yield many times while the other thread runs.
    static int longRuns(int[] a, int rounds) {
        int s = 0;
        for (int r = 0; r < rounds; r++) {
            for (int j = 0; j < a.length; j++) {
                s += a[j] ^ j;
            }
        }
        return s;
    }

    // The game's pairs; a null element throws at its first pair.
    static int pairs(Entity[] es, int[] log) {
        int collisions = 0;
        for (int i = 0; i < es.length; i++) {
            Entity a = es[i];
            for (int j = i + 1; j < es.length; j++) {
                Entity b = es[j];
                if (a.overlaps(b)) {
                    a.hits++;
                    b.hits++;
                    collisions++;
                }
                log[0] = i * 100 + j;
            }
        }
        return collisions;
    }

    static Entity[] world(int n) {
        Entity[] es = new Entity[n];
        int seed = 7;
        for (int i = 0; i < n; i++) {
            seed = seed * 1103515245 + 12345;
            es[i] = new Entity((seed >>> 8) % 50, 3 + (i & 7));
        }
        return es;
    }

    static int hits(Entity[] es) {
        int s = 0;
        for (int i = 0; i < es.length; i++) {
            if (es[i] != null) {
                s = s * 31 + es[i].hits;
            }
        }
        return s;
    }

    static volatile boolean stop;

    public static void main(String[] args) throws Exception {
        int[] log = new int[1];
        int[] lengths = {0, 1, 2, 7};
        for (int k = 0; k < lengths.length; k++) {
            int[] a = new int[lengths[k]];
            for (int j = 0; j < a.length; j++) {
                a[j] = j * j - 5;
            }
            p("sum", sum(a));
            p("scaled", scaled(a, 3));
            p("from 0", fromStart(a, 0));
            p("from 1", fromStart(a, 1));
            p("from length", fromStart(a, a.length));
            p("from past", fromStart(a, a.length + 2));
            log[0] = -1;
            try {
                p("to the length", toTheLength(a, log));
            } catch (ArrayIndexOutOfBoundsException e) {
                p("to the length: out of bounds after", log[0]);
            }
        }

        Entity[] es = world(6);
        es[3] = null;
        log[0] = -1;
        try {
            p("fields", fieldsUntilNull(es, log));
        } catch (NullPointerException e) {
            p("fields: null after pass", log[0]);
        }
        log[0] = -1;
        try {
            p("over null", overNull(null, log));
        } catch (NullPointerException e) {
            p("over null: null after pass", log[0]);
        }

        p("replaced by the loop", replacedByTheLoop(new Holder(5)));
        p("replaced by a setter", replacedByASetter(new Holder(5)));
        p("replaced by a call", replacedByACall(new Holder(5)));
        p("bound in the field", boundInTheField(new Holder(6)));
        p("replaced by the loop, one", replacedByTheLoop(new Holder(1)));
        p("replaced by a call, none", replacedByACall(new Holder(0)));

        Entity[] world = world(40);
        p("pairs", pairs(world, log));
        p("pairs hits", hits(world));
        world[17] = null;
        log[0] = -1;
        try {
            p("pairs with a null", pairs(world, log));
        } catch (NullPointerException e) {
            p("pairs: null after", log[0]);
        }
        p("pairs hits", hits(world));

        // Another thread allocates (and so collects and compacts) while the long loops yield.
        Thread garbage = new Thread() {
            public void run() {
                int n = 0;
                while (!stop) {
                    int[] junk = new int[64 + (n++ & 255)];
                    junk[0] = n;
                    Thread.yield();
                }
            }
        };
        garbage.start();
        int[] big = new int[50000];
        for (int j = 0; j < big.length; j++) {
            big[j] = j * 7 + 3;
        }
        p("long runs", longRuns(big, 40));
        stop = true;
        garbage.join();
    }
}
