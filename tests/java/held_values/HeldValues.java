// Counted loops below an array's length that may keep, beside the length, the address of the
// array's first element and one int field of an unchanging object in registers: each case meets
// one way that can go wrong. A null element in the middle (the fields before it already
// updated), the field written inside the loop through another reference, by a setter translated
// in place and by a real call, the object null where the loop runs no pass, lengths 0 and 1, an
// index run past the length, the array field replaced while the local keeps the old array, int,
// float and reference elements read and written, an allocation at every pass, and long loops
// that yield while another thread allocates (the collector moves the arrays) or writes the held
// field. Every exception is caught outside its loop and printed with what the passes before it
// left.
public class HeldValues {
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

        void setX(int v) {
            x = v;
        }

        // Large enough not to be translated in place of its call.
        void nudge(Entity o) {
            if (o.x > x) {
                x += 2;
            } else {
                x -= 1;
            }
            if (x > 1000) {
                x = 0;
            }
        }
    }

    int scale = 3;
    int[] cells;

    // Printed without string concatenation.
    static void p(String label, int v) {
        System.out.print(label);
        System.out.print(' ');
        System.out.println(v);
    }

    // The game's pairs; a null element throws at its first pair, the hits before it counted.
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

    // a is among es: the loop writes a.x through b, and the reads after see it.
    static int writtenThroughAnother(Entity[] es, Entity a) {
        int s = 0;
        for (int j = 0; j < es.length; j++) {
            Entity b = es[j];
            s = s * 31 + a.x;
            if (b.x <= a.x) {
                b.x += 5;
            }
        }
        return s + a.x;
    }

    // The same write made by a setter translated in place of its call.
    static int writtenByASetter(Entity[] es, Entity a) {
        int s = 0;
        for (int j = 0; j < es.length; j++) {
            s = s * 31 + a.x + a.w;
            es[j].setX(es[j].x + j + 1);
        }
        return s + a.x;
    }

    // And by a callee the loop really calls.
    static int writtenByACall(Entity[] es, Entity a) {
        int s = 0;
        for (int j = 0; j < es.length; j++) {
            s = s * 31 + a.x;
            es[j].nudge(a);
        }
        return s + a.x;
    }

    // An allocation at every pass: the collector may move es and a between two reads.
    static int allocating(Entity[] es, Entity a) {
        int s = 0;
        for (int j = 0; j < es.length; j++) {
            int[] junk = new int[8 + (j & 7)];
            junk[0] = es[j].x;
            s = s * 31 + a.x + junk[0] + junk.length;
        }
        return s;
    }

    // a.x read at every pass; a may be null when the loop runs no pass.
    static int reads(Entity a, Entity[] es, int from) {
        int s = 0;
        for (int j = from; j < es.length; j++) {
            s += a.x - es[j].x;
        }
        return s;
    }

    // The loop replaces the array in the field; the local keeps the old one.
    int replacedArray(int[] other) {
        int[] a = cells;
        int s = 0;
        for (int j = 0; j < a.length; j++) {
            cells = other;
            s = s * 7 + a[j] * scale + cells.length;
        }
        return s;
    }

    // Int elements written through the base, this's field held; float elements beside them.
    int scaled(int[] a, float[] f) {
        for (int j = 0; j < a.length; j++) {
            a[j] = a[j] * scale + j;
        }
        for (int j = 0; j < f.length; j++) {
            f[j] = f[j] * 0.5f + a[j];
        }
        int s = 0;
        for (int j = 0; j < a.length; j++) {
            s = s * 31 + a[j] + (int) f[j];
        }
        return s;
    }

    // j runs to the length itself: out of bounds there, the stores before it kept.
    static int toTheLength(int[] a) {
        int s = 0;
        for (int j = 0; j <= a.length; j++) {
            s += a[j];
            a[j] = s;
        }
        return s;
    }

    // Long enough to yield many times while the other thread runs.
    static int longRuns(Entity[] es, Entity a, int rounds) {
        int s = 0;
        for (int r = 0; r < rounds; r++) {
            for (int j = 0; j < es.length; j++) {
                s += (es[j].x ^ j) + (a.w & 1);
            }
        }
        return s;
    }

    static Entity[] world(int n) {
        Entity[] es = new Entity[n];
        int seed = 11;
        for (int i = 0; i < n; i++) {
            seed = seed * 1103515245 + 12345;
            es[i] = new Entity((seed >>> 8) % 60, 2 + (i & 7));
        }
        return es;
    }

    static int hits(Entity[] es) {
        int s = 0;
        for (int i = 0; i < es.length; i++) {
            if (es[i] != null) {
                s = s * 31 + es[i].hits + es[i].x;
            }
        }
        return s;
    }

    static volatile boolean stop;
    static volatile int writes;

    public static void main(String[] args) throws Exception {
        int[] log = new int[1];
        Entity[] es = world(30);
        p("pairs", pairs(es, log));
        p("pairs hits", hits(es));
        es[13] = null;
        log[0] = -1;
        try {
            p("pairs with a null", pairs(es, log));
        } catch (NullPointerException e) {
            p("pairs: null after", log[0]);
        }
        p("pairs hits", hits(es));

        int[] sizes = {0, 1, 2, 9};
        for (int k = 0; k < sizes.length; k++) {
            Entity[] w = world(sizes[k]);
            Entity a = sizes[k] > 0 ? w[sizes[k] - 1] : new Entity(4, 4);
            p("written through another", writtenThroughAnother(w, a));
            p("written by a setter", writtenByASetter(w, a));
            p("written by a call", writtenByACall(w, a));
            p("reads", reads(a, w, 0));
            p("allocating", allocating(w, a));
            p("reads of null, no pass", reads(null, w, w.length));
            p("world", hits(w));
            HeldValues h = new HeldValues();
            h.cells = new int[sizes[k]];
            for (int j = 0; j < sizes[k]; j++) {
                h.cells[j] = j * j - 3;
            }
            p("replaced array", h.replacedArray(new int[2]));
            int[] ints = new int[sizes[k]];
            float[] floats = new float[sizes[k]];
            for (int j = 0; j < sizes[k]; j++) {
                ints[j] = 5 - j;
                floats[j] = j * 1.5f;
            }
            p("scaled", h.scaled(ints, floats));
            try {
                p("to the length", toTheLength(ints));
            } catch (ArrayIndexOutOfBoundsException e) {
                p("to the length: out of bounds, first", ints.length > 0 ? ints[0] : -1);
            }
        }
        try {
            p("reads of null", reads(null, world(3), 1));
        } catch (NullPointerException e) {
            p("reads of null: thrown", 1);
        }

        // Another thread allocates (and so collects and compacts) and writes a field the loops
        // hold while they yield; the loops read it as a parity, the same before and after.
        final Entity shared = new Entity(1, 5);
        Thread other = new Thread() {
            public void run() {
                int n = 0;
                while (!stop) {
                    Entity[] junk = new Entity[16 + (n++ & 63)];
                    junk[0] = shared;
                    shared.w = shared.w == 5 ? 7 : 5;
                    writes++;
                    Thread.yield();
                }
            }
        };
        other.start();
        while (writes < 3) {
            Thread.yield();  // the other thread runs before the loops, and then at their yields
        }
        Entity[] big = world(3000);
        Entity[] none = new Entity[0];
        int quiet = 0;
        for (int r = 0; r < 4000; r++) {
            quiet += reads(null, none, 0) + reads(null, big, big.length);
        }
        p("no passes", quiet);
        p("long runs", longRuns(big, shared, 60));
        stop = true;
        other.join();
    }
}
