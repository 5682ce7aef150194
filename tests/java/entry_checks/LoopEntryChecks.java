// Loops whose body dereferences a reference the loop never changes: the check of that reference
// may run once where the loop starts, but only if the body runs and nothing it did before the
// dereference could be seen. Each case meets one way that can go wrong: a loop that runs no
// time over a null, a null met after some passes did their work, the reference reassigned, the
// array changed by a callee, a handler inside the loop, a local a handler reads stored before
// the dereference, a check that must throw first, the first dereference behind a branch, both
// ways of a branch dereferencing the same reference first or each its own. Every exception is
// caught and printed with the state the passes before it left.
import java.util.Stack;
import java.util.Vector;

public class LoopEntryChecks {
    static class Entity {
        int x;
        int y;
        int w;
        int hits;
        Entity next;
        int[] cells;

        Entity(int x, int y, int w) {
            this.x = x;
            this.y = y;
            this.w = w;
            this.cells = new int[4];
        }

        void touch(int v) {
            hits += v;
        }
    }

    static final class Marker extends Entity {
        Marker(int x) {
            super(x, x, 1);
        }

        void touch(int v) {
            hits -= v;
        }
    }

    // What the passes before an exception did, set after each pass's dereference.
    static int seen;

    // Printed without string concatenation, which javac would make with a StringBuilder.
    static void p(String label, int v) {
        System.out.print(label);
        System.out.print(' ');
        System.out.println(Integer.toHexString(v));
    }

    static Entity[] world(int n, int seed) {
        Entity[] es = new Entity[n];
        for (int i = 0; i < n; i++) {
            seed = seed * 1103515245 + 12345;
            int x = (seed >>> 8) % 60;
            es[i] = (i % 3) == 2 ? new Marker(x) : new Entity(x, (seed >>> 12) % 40, 4 + (i & 7));
        }
        return es;
    }

    static int hits(Entity[] es) {
        int sum = 0;
        for (int i = 0; i < es.length; i++) {
            if (es[i] != null) {
                sum = sum * 31 + es[i].hits;
            }
        }
        return sum;
    }

    // The game's pairs: the outer element's first dereference is in the inner loop, which runs
    // no time for the last element.
    static int pairs(Entity[] es) {
        int collisions = 0;
        for (int i = 0; i < es.length; i++) {
            Entity a = es[i];
            for (int j = i + 1; j < es.length; j++) {
                Entity b = es[j];
                if (a.x < b.x + b.w && b.x < a.x + a.w) {
                    a.hits++;
                    b.hits++;
                    collisions++;
                }
            }
        }
        return collisions;
    }

    // The same with a virtual call on the outer element as the first dereference.
    static int touches(Entity[] es) {
        int n = 0;
        for (int i = 0; i < es.length; i++) {
            Entity a = es[i];
            for (int j = i + 1; j < es.length; j++) {
                a.touch(j);
                n++;
            }
        }
        return n;
    }

    // a is null exactly where its loop runs no time: nothing throws (bound a local).
    static int zeroTrips(Entity[] es, int[] trips) {
        int s = 0;
        for (int i = 0; i < es.length; i++) {
            Entity a = es[i];
            int n = trips[i];
            for (int j = 0; j < n; j++) {
                s += a.x + j;
                seen = s;
            }
        }
        return s;
    }

    // The same with a constant bound, the loop starting past it.
    static int zeroTripsConstant(Entity[] es) {
        int s = 0;
        for (int i = 0; i < es.length; i++) {
            Entity a = es[i];
            for (int j = i; j < 3; j++) {
                s += a.y * j;
                seen = s;
            }
        }
        return s;
    }

    // A field stored, an element stored, the length read and an element read as the first
    // dereference; a null where the loop runs throws there, after the passes before.
    static int firstUses(Entity a, int[] cells, int n) {
        int s = 0;
        for (int j = 0; j < n; j++) {
            a.hits = j;
            s += j;
        }
        for (int j = 0; j < n; j++) {
            cells[j] = s + j;
            seen = j;
        }
        for (int j = 0; j < n; j++) {
            s += cells.length;
        }
        int m = n < 2 ? n : 2;
        for (int j = 0; j < m; j++) {
            s += cells[j];
        }
        return s;
    }

    // The reference reassigned inside the loop: checked where each new value is used.
    static int reassigned(Entity a, int n) {
        int s = 0;
        for (int j = 0; j < n; j++) {
            s += a.x;
            seen = s;
            a = a.next;
        }
        return s;
    }

    // The array's elements changed by a callee inside the loop: the outer element stays what
    // the local holds; the next inner element becomes null.
    static void clear(Entity[] es, int k) {
        if (k < es.length) {
            es[k] = null;
        }
    }

    static int changedByCallee(Entity[] es) {
        int s = 0;
        for (int i = 0; i < es.length; i++) {
            Entity a = es[i];
            for (int j = i + 1; j < es.length; j++) {
                Entity b = es[j];
                s += a.x - b.x;
                seen = s;
                es[i] = null;
                if (j == 3) {
                    clear(es, j + 1);
                }
            }
        }
        return s;
    }

    // A handler inside the loop around the dereference catches each pass's exception.
    static int caughtInside(Entity a, int n) {
        int s = 0;
        for (int j = 0; j < n; j++) {
            try {
                s += a.x;
            } catch (NullPointerException e) {
                s += 1000;
            }
        }
        return s;
    }

    // A local the handler reads is stored before the dereference: the handler sees it stored.
    static int storedBeforeUse(Entity[] es, Entity a) {
        Entity b = null;
        int s = 0;
        try {
            for (int j = 0; j < es.length; j++) {
                b = es[j];
                s += a.x + b.x;
            }
        } catch (NullPointerException e) {
            return (b == null ? 0x100 : b.x << 8) + s;
        }
        return s;
    }

    // An element read that may fail comes before the dereference: its exception comes first.
    static int boundsFirst(Entity a, int[] values, int n) {
        int s = 0;
        for (int j = 0; j < n; j++) {
            s += values[j];
            s += a.x;
            seen = s;
        }
        return s;
    }

    // The dereference behind a branch: a null throws only where the branch goes there.
    static int behindBranch(Entity a, int n) {
        int s = 0;
        for (int j = 0; j < n; j++) {
            s += j;
            if (j == 2) {
                s += a.x;
            }
            seen = s;
        }
        return s;
    }

    // Both ways of the branch dereference a first: one check where the loop starts will do.
    static int bothWays(Entity a, int n) {
        int s = 0;
        for (int j = 0; j < n; j++) {
            if ((j & 3) == 0) {
                a.touch(j);
            }
            s += a.x;
            seen = s;
        }
        return s;
    }

    // Each way dereferences its own reference: a null b throws only on the pass that reads it.
    static int eachItsOwn(Entity a, Entity b, int n) {
        int s = 0;
        for (int j = 0; j < n; j++) {
            if (j == 1) {
                s += b.x;
            } else {
                s += a.x;
            }
            seen = s;
        }
        return s;
    }

    // The class library's emptied list: setSize behind the branch, addElement on every pass.
    static int emptiedEvery(Vector v, Object x, int n) {
        int s = 0;
        for (int j = 0; j < n; j++) {
            if ((j & 7) == 0) {
                v.setSize(0);
            }
            v.addElement(x);
            s += v.size();
            seen = s;
        }
        return s;
    }

    interface Case {
        int run();
    }

    static void run(String label, Case c) {
        seen = -1;
        try {
            p(label, c.run());
        } catch (NullPointerException e) {
            p(label, 0);
            p("  NullPointerException, seen", seen);
        } catch (ArrayIndexOutOfBoundsException e) {
            p(label, 0);
            p("  ArrayIndexOutOfBoundsException, seen", seen);
        }
    }

    public static void main(String[] args) {
        final Entity[] es = world(12, 7);
        run("pairs", new Case() { public int run() { return pairs(es); } });
        p("pairs hits", hits(es));
        final Entity[] lastNull = world(9, 3);
        lastNull[8] = null;
        run("pairs null last", new Case() { public int run() { return pairs(lastNull); } });
        p("pairs null last hits", hits(lastNull));
        final Entity[] middleNull = world(9, 5);
        middleNull[4] = null;
        run("pairs null middle", new Case() { public int run() { return pairs(middleNull); } });
        p("pairs null middle hits", hits(middleNull));
        run("touches", new Case() { public int run() { return touches(es); } });
        p("touches hits", hits(es));
        run("touches null last", new Case() { public int run() { return touches(lastNull); } });
        run("touches null middle", new Case() { public int run() { return touches(middleNull); } });
        p("touches null middle hits", hits(middleNull));

        final Entity[] gaps = world(6, 11);
        gaps[1] = null;
        gaps[4] = null;
        run("zero trips", new Case() { public int run() { return zeroTrips(gaps, new int[] {3, 0, 2, 5, 0, 1}); } });
        run("zero trips null runs", new Case() { public int run() { return zeroTrips(gaps, new int[] {3, 2, 2, 5, 0, 1}); } });
        final Entity[] tail = world(6, 13);
        tail[4] = null;
        tail[5] = null;
        run("zero trips constant", new Case() { public int run() { return zeroTripsConstant(tail); } });
        tail[1] = null;
        run("zero trips constant null runs", new Case() { public int run() { return zeroTripsConstant(tail); } });

        final Entity one = new Entity(5, 6, 7);
        final int[] cells = new int[5];
        run("first uses", new Case() { public int run() { return firstUses(one, cells, 5); } });
        run("first uses none", new Case() { public int run() { return firstUses(null, null, 0); } });
        run("first uses null entity", new Case() { public int run() { return firstUses(null, cells, 3); } });
        run("first uses null cells", new Case() { public int run() { return firstUses(one, null, 3); } });
        p("first uses hits", one.hits);

        final Entity chain = new Entity(1, 0, 0);
        chain.next = new Entity(2, 0, 0);
        chain.next.next = new Entity(4, 0, 0);
        run("reassigned", new Case() { public int run() { return reassigned(chain, 3); } });
        run("reassigned past the end", new Case() { public int run() { return reassigned(chain, 5); } });
        run("reassigned null none", new Case() { public int run() { return reassigned(null, 0); } });

        final Entity[] changing = world(8, 17);
        run("changed by callee", new Case() { public int run() { return changedByCallee(changing); } });
        p("changed by callee left", hits(changing) + (changing[0] == null ? 1 : 0) + (changing[5] == null ? 2 : 0));

        run("caught inside", new Case() { public int run() { return caughtInside(null, 4); } });
        run("caught inside entity", new Case() { public int run() { return caughtInside(one, 4); } });
        run("stored before use", new Case() { public int run() { return storedBeforeUse(es, null); } });
        run("stored before use entity", new Case() { public int run() { return storedBeforeUse(es, one); } });
        run("bounds first", new Case() { public int run() { return boundsFirst(null, new int[0], 3); } });
        run("bounds first null", new Case() { public int run() { return boundsFirst(null, new int[4], 3); } });
        run("bounds first none", new Case() { public int run() { return boundsFirst(null, new int[0], 0); } });
        run("behind branch", new Case() { public int run() { return behindBranch(null, 2); } });
        run("behind branch throws", new Case() { public int run() { return behindBranch(null, 5); } });
        run("behind branch entity", new Case() { public int run() { return behindBranch(one, 5); } });
        run("both ways", new Case() { public int run() { return bothWays(one, 6); } });
        run("both ways null", new Case() { public int run() { return bothWays(null, 6); } });
        run("both ways null none", new Case() { public int run() { return bothWays(null, 0); } });
        p("both ways hits", one.hits);
        run("each its own", new Case() { public int run() { return eachItsOwn(one, new Entity(9, 0, 0), 3); } });
        run("each its own b unread", new Case() { public int run() { return eachItsOwn(one, null, 1); } });
        run("each its own b null", new Case() { public int run() { return eachItsOwn(one, null, 3); } });
        run("each its own a null", new Case() { public int run() { return eachItsOwn(null, one, 3); } });
        final Vector list = new Vector(0);
        run("emptied every 8", new Case() { public int run() { return emptiedEvery(list, "x", 21); } });
        p("emptied every 8 size", list.size() + (list.elementAt(4) == "x" ? 100 : 0));
        final Stack stack = new Stack();
        run("emptied every 8 stack", new Case() { public int run() { return emptiedEvery(stack, null, 12); } });
        p("emptied every 8 stack size", stack.size() + (stack.peek() == null ? 100 : 0));
        run("emptied every 8 null", new Case() { public int run() { return emptiedEvery(null, "x", 3); } });
        run("emptied every 8 null none", new Case() { public int run() { return emptiedEvery(null, "x", 0); } });
    }
}
