import java.util.Hashtable;
import java.util.Vector;

/**
 * Failures thrown inside leaves taken in place of their calls, and inside element reads at a
 * constant index, while a value waits on the operand stack below (a StringBuffer receiver, an
 * int being summed), against the reference JVM: caught inside a loop, outside it, rethrown to
 * the caller, in a nested loop and without a loop; from Vector.elementAt (its own receiver and
 * a subclass's), String and StringBuffer charAt, Hashtable.get and an Object[] read at a
 * constant index; every index edge: -1, 0, the last, the count and the count + 1.
 */
public class CaughtElements {
    static void p(String what, Object outcome) {
        System.out.println(what + ": " + outcome);
    }

    static class Marked extends Vector {
        public Object elementAt(int index) {
            return "m" + super.elementAt(index);
        }
    }

    static Vector filled(Vector v, String prefix, int count) {
        for (int i = 0; i < count; i++) v.addElement(prefix + i);
        return v;
    }

    static final int[] EDGES = {-1, 0, 1, 2, 3};  // with two elements: the last, the count, count + 1

    /** elementAt's result appended (the buffer below it), each failure caught inside the loop. */
    static String caughtInside(Vector v) {
        StringBuffer s = new StringBuffer();
        for (int k = 0; k < EDGES.length; k++) {
            try {
                s.append(v.elementAt(EDGES[k]));
            } catch (ArrayIndexOutOfBoundsException e) {
                s.append('!');
            }
            s.append(' ');
        }
        return s.toString();
    }

    /** The receiver replaced by an overriding subclass halfway through the loop. */
    static String replacedInside(int at) {
        Vector v = filled(new Vector(), "c", 2);
        StringBuffer s = new StringBuffer();
        for (int i = 0; i < 5; i++) {
            if (i == at) v = filled(new Marked(), "d", 4);
            try {
                s.append(v.elementAt(i));
            } catch (ArrayIndexOutOfBoundsException e) {
                s.append('!');
            }
        }
        return s.toString();
    }

    /** An int below the call: the sum goes on past each failure. */
    static int summedInside(Vector v, int from, int to) {
        int n = 0;
        for (int i = from; i < to; i++) {
            try {
                n = n + v.elementAt(i).hashCode();
            } catch (ArrayIndexOutOfBoundsException e) {
                n = n * 3 + 1;
            }
        }
        return n;
    }

    /** The first failure ends the loop. */
    static String caughtOutside(Vector v, int from) {
        StringBuffer s = new StringBuffer();
        try {
            for (int i = from; i < 5; i++) s.append(v.elementAt(i)).append(' ');
        } catch (ArrayIndexOutOfBoundsException e) {
            s.append("caught");
        }
        return s.toString();
    }

    /** Caught, noted and thrown again to the caller. */
    static String rethrown(Vector v, int index, StringBuffer s) {
        for (int i = 0; i < 3; i++) {
            try {
                s.append(v.elementAt(index + i));
            } catch (ArrayIndexOutOfBoundsException e) {
                s.append("(rethrown)");
                throw e;
            }
        }
        return s.toString();
    }

    static String attemptRethrown(Vector v, int index) {
        StringBuffer s = new StringBuffer();
        try {
            return rethrown(v, index, s);
        } catch (ArrayIndexOutOfBoundsException e) {
            return s + " " + e.getClass().getName();
        }
    }

    /** Each outer pass reads one index further than there are elements. */
    static String nested(Vector v) {
        StringBuffer s = new StringBuffer();
        for (int i = 0; i < 3; i++) {
            for (int j = -1; j <= i + 1; j++) {
                try {
                    s.append(v.elementAt(j));
                } catch (ArrayIndexOutOfBoundsException e) {
                    s.append('!');
                }
            }
            s.append('|');
        }
        return s.toString();
    }

    /** Without a loop. */
    static String once(Vector v, int index) {
        StringBuffer s = new StringBuffer("at ");
        try {
            s.append(v.elementAt(index));
        } catch (ArrayIndexOutOfBoundsException e) {
            s.append('!');
        }
        return s.toString();
    }

    /** Other leaves with the buffer below them. */
    static String otherLeaves(String text, StringBuffer buffer, Hashtable table) {
        StringBuffer s = new StringBuffer();
        for (int k = 0; k < EDGES.length; k++) {
            try {
                s.append(text.charAt(EDGES[k]));
            } catch (IndexOutOfBoundsException e) {
                s.append('!');
            }
            try {
                s.append(buffer.charAt(EDGES[k]));
            } catch (IndexOutOfBoundsException e) {
                s.append('?');
            }
            try {
                s.append(table.get(k == 0 ? null : new Integer(EDGES[k])));
            } catch (NullPointerException e) {
                s.append('#');
            }
            s.append(' ');
        }
        return s.toString();
    }

    /** An element read at a constant index the array may not have, the buffer below it. */
    static String constantIndexes(Object[] a) {
        StringBuffer s = new StringBuffer();
        for (int k = 0; k < 4; k++) {
            try {
                if (k == 0) s.append(a[-1]);
                if (k == 1) s.append(a[1]);
                if (k == 2) s.append(a[300]);
                if (k == 3) s.append(a[70000]);
            } catch (ArrayIndexOutOfBoundsException e) {
                s.append('!');
            }
            s.append(' ');
        }
        return s.toString();
    }

    public static void main(String[] args) {
        Vector two = filled(new Vector(), "c", 2);
        p("caught inside", caughtInside(two));
        p("caught inside, subclass", caughtInside(filled(new Marked(), "d", 2)));
        p("caught inside, empty", caughtInside(new Vector()));
        for (int at = 0; at <= 5; at += 3) p("replaced at " + at, replacedInside(at));
        p("summed -1..4", "" + summedInside(two, -1, 4));
        p("summed 0..2", "" + summedInside(two, 0, 2));
        for (int from = -1; from <= 3; from++) p("caught outside from " + from, caughtOutside(two, from));
        for (int index = -1; index <= 3; index++) p("rethrown from " + index, attemptRethrown(two, index));
        p("nested", nested(two));
        for (int k = 0; k < EDGES.length; k++) p("once " + EDGES[k], once(two, EDGES[k]));
        Hashtable table = new Hashtable();
        table.put(new Integer(1), "one");
        p("other leaves", otherLeaves("ab", new StringBuffer("xy"), table));
        Object[] a301 = new Object[301];
        a301[1] = "e1";
        a301[300] = "e300";
        p("constant indexes, 2", constantIndexes(new Object[] {"e0", "e1"}));
        p("constant indexes, 301", constantIndexes(a301));
    }
}
