import java.util.Stack;
import java.util.Vector;

/**
 * Loops whose Vector calls stand in for the calls behind the receiver's class test, with the
 * class tested waiting in a register from the method's start, against the reference JVM: the
 * receiver replaced inside the loop by a subclass that overrides the calls (one made in the loop,
 * one loaded by name), by a subclass that overrides nothing, by null, and back again; a receiver
 * null from the start; collections inside the loop; the lock held around it; two receivers in
 * one loop; and an inner loop whose receiver changes with each outer pass.
 */
public class HeldClassLoops {
    static void p(String what, Object outcome) {
        System.out.println(what + ": " + outcome);
    }

    /** Overrides both calls: its answers tell its own code from Vector's. */
    static class Marked extends Vector {
        public Object elementAt(int index) {
            return "m" + super.elementAt(index);
        }

        public void addElement(Object o) {
            super.addElement("+" + o);
        }
    }

    static Vector filled(Vector v, String prefix, int count) {
        for (int i = 0; i < count; i++) v.addElement(prefix + i);
        return v;
    }

    /** Reads v[i % 3] n times; at pass `at` the receiver becomes what `change` makes. */
    static void replaced(Vector v, int n, int at, int change, StringBuffer s) throws Exception {
        for (int i = 0; i < n; i++) {
            if (i == at) {
                if (change == 0) v = filled(new Marked(), "k", 3);
                if (change == 1) v = filled((Vector) Class.forName("LateVector").newInstance(), "l", 3);
                if (change == 2) v = filled(new Stack(), "s", 3);
                if (change == 3) v = null;
                if (change == 4) v = filled(new Vector(), "v", 3);
            }
            s.append(v.elementAt(i % 3)).append(' ');
        }
    }

    /** What the loop read, and the class of what it threw. */
    static String attemptReplaced(Vector v, int n, int at, int change) {
        StringBuffer s = new StringBuffer();
        try {
            replaced(v, n, at, change, s);
        } catch (Exception e) {
            s.append(e.getClass().getName());
        }
        return s.toString();
    }

    static void replacements() {
        String[] changes = {"a subclass made in the loop", "a subclass loaded by name", "a Stack", "null",
                            "another Vector"};
        for (int c = 0; c < changes.length; c++) {
            p("from a Vector to " + changes[c], attemptReplaced(filled(new Vector(), "a", 3), 6, 3, c));
            p("from a Marked to " + changes[c], attemptReplaced(filled(new Marked(), "b", 3), 6, 2, c));
        }
        p("null from the start, no pass", attemptReplaced(null, 0, -1, 0));
        p("null from the start, passes", attemptReplaced(null, 4, -1, 0));
        p("null from the start, replaced at once", attemptReplaced(null, 4, 0, 0));
    }

    /** Each pass takes the other of two receivers, adding and then reading. */
    static void alternating() {
        Vector a = new Vector();
        Vector b = new Marked();
        StringBuffer s = new StringBuffer();
        Vector v = a;
        for (int i = 0; i < 8; i++) {
            v.addElement("x" + i);
            s.append(v.elementAt(v.size() - 1)).append(' ');
            v = v == a ? b : a;
        }
        p("alternating", s + "| " + a.size() + " " + b.size());
    }

    /** Two receivers in one loop, their places swapped halfway. */
    static void twoReceivers() {
        Vector a = filled(new Vector(), "a", 2);
        Vector b = filled(new Marked(), "b", 2);
        StringBuffer s = new StringBuffer();
        for (int i = 0; i < 6; i++) {
            if (i == 3) {
                Vector t = a;
                a = b;
                b = t;
            }
            s.append(a.elementAt(i & 1)).append(b.elementAt(1 - (i & 1))).append(' ');
        }
        p("two receivers", s);
    }

    /** Collections while the loop runs: what it reads stays right before and after them. */
    static void collections() {
        Vector v = filled(new Vector(), "g", 4);
        Vector other = filled(new Marked(), "h", 4);
        int found = 0, marked = 0;
        Object[] keep = new Object[8];
        for (int i = 0; i < 3000; i++) {
            keep[i & 7] = new int[256];
            if (i == 1500) v = other;
            Object e = v.elementAt(i & 3);
            if (e != null) found++;
            if (((String) e).charAt(0) == 'm') marked++;
        }
        p("collections", found + " read, " + marked + " through the override");
    }

    /** The lock held by this thread around the loop, once and twice. */
    static void lockHeld() {
        Vector v = filled(new Vector(), "q", 3);
        StringBuffer s = new StringBuffer();
        synchronized (v) {
            for (int i = 0; i < 3; i++) s.append(v.elementAt(i));
            synchronized (v) {
                for (int i = 0; i < 3; i++) s.append(v.elementAt(2 - i));
            }
        }
        p("lock held", s);
    }

    /** The inner loop's receiver is the same for its passes and another at each outer pass. */
    static void nested() throws Exception {
        Vector[] all = {filled(new Vector(), "n", 2), filled(new Marked(), "o", 2), filled(new Stack(), "r", 2),
                        filled((Vector) Class.forName("LateVector").newInstance(), "t", 2),
                        filled(new Vector(), "u", 2)};
        StringBuffer s = new StringBuffer();
        for (int k = 0; k < all.length; k++) {
            Vector v = all[k];
            for (int i = 0; i < 2; i++) s.append(v.elementAt(i));
            s.append(' ');
        }
        p("nested", s);
    }

    public static void main(String[] args) throws Exception {
        replacements();
        alternating();
        twoReceivers();
        collections();
        lockHeld();
        nested();
    }
}
