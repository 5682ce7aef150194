import java.util.Stack;
import java.util.Vector;

/**
 * Vector's small synchronized methods called from a suite none of whose classes overrides them:
 * on the device and stored roads the calls are direct (no test of the receiver's class), on the
 * image road they keep the test. Against the reference JVM: plain, Stack and narrowed receivers,
 * a null receiver, null and arrays as elements, growth from capacities 0 and 1, indices past
 * both ends (the exception and the Vector as it is afterwards), the lock held by another thread
 * and re-entered.
 */
public class ClosedLeaves {
    static void p(String what, Object outcome) {
        System.out.println(what + ": " + outcome);
    }

    static Object at(Vector v, int i) {
        return v.elementAt(i);
    }

    static void add(Vector v, Object o) {
        v.addElement(o);
    }

    static String show(Object e) {
        if (e instanceof int[]) return "int[" + ((int[]) e).length + "]";
        if (e instanceof Object[]) return "Object[" + ((Object[]) e).length + "]";
        return String.valueOf(e);
    }

    static String contents(Vector v) {
        StringBuffer s = new StringBuffer("[");
        for (int i = 0; i < v.size(); i++) s.append(i == 0 ? "" : " ").append(show(at(v, i)));
        return s.append("] size ").append(v.size()).toString();
    }

    static String attempt(Vector v, int i) {
        try {
            return show(at(v, i));
        } catch (RuntimeException e) {
            return e.getClass().getName();
        }
    }

    static String attemptAdd(Vector v, Object o) {
        try {
            add(v, o);
            return contents(v);
        } catch (RuntimeException e) {
            return e.getClass().getName() + ", then " + contents(v);
        }
    }

    static void receivers() {
        Vector[] all = {new Vector(0), new Vector(1), new Stack(), new Narrowed()};
        String[] names = {"capacity 0", "capacity 1", "stack", "narrowed"};
        for (int k = 0; k < all.length; k++) {
            for (int i = 0; i < 5; i++) add(all[k], "e" + i);
            p(names[k], contents(all[k]) + " " + attempt(all[k], 4) + " " + attempt(all[k], 5));
        }
        p("null receiver", attempt(null, 0));
        try {
            add(null, "x");
            p("null add", "no exception");
        } catch (NullPointerException e) {
            p("null add", "NullPointerException");
        }
    }

    static void elements() {
        Vector v = new Vector(1);
        Object[] values = {null, new int[3], new Object[2], new String[1], "s", null};
        for (int i = 0; i < values.length; i++) add(v, values[i]);
        p("null and arrays", contents(v));
        Stack s = new Stack();
        s.push(new int[1]);
        s.push(null);
        p("stack", contents(s) + " " + show(s.peek()) + " " + show(s.pop()) + " " + show(s.pop()) + " " + s.empty());
    }

    static void indices() {
        Vector v = new Vector(0);
        int[] bad = {-1, 0, 1, Integer.MIN_VALUE, Integer.MAX_VALUE};
        for (int k = 0; k < bad.length; k++) p("empty at " + bad[k], attempt(v, bad[k]) + " " + contents(v));
        for (int i = 0; i < 3; i++) add(v, "v" + i);
        for (int k = 0; k < bad.length; k++) p("three at " + bad[k], attempt(v, bad[k]) + " " + contents(v));
        p("at size - 1", attempt(v, v.size() - 1));
        add(v, "after");
        p("added after the failures", contents(v));
    }

    /** The String[] a subclass put in elementData refuses other objects, inherited store or not. */
    static void narrowed() {
        Narrowed v = new Narrowed();
        p("store into String[]", attemptAdd(v, new Object()));
        p("then a String", attemptAdd(v, "s"));
        p("then an Integer", attemptAdd(v, new Integer(7)));
    }

    /** Re-entered, and held by another thread while this one calls. */
    static void locks() throws InterruptedException {
        final Vector v = new Vector(1);
        synchronized (v) {
            add(v, "a");
            synchronized (v) {
                add(v, "b");
            }
            add(v, at(v, 0) + "" + at(v, 1));
        }
        final StringBuffer log = new StringBuffer();
        Thread reader = new Thread() {
            public void run() {
                Object got = at(v, 2);
                add(v, "reader");
                synchronized (log) {
                    log.append("reader got ").append(got).append(';');
                }
            }
        };
        synchronized (v) {
            reader.start();
            Thread.sleep(50);  // the reader waits for the lock meanwhile
            add(v, "holder");
        }
        reader.join();
        p("locks", log + " " + contents(v));
    }

    /**
     * A count below zero (a subclass's own doing) takes the whole call, which fails at the
     * store and leaves the count as it was.
     */
    static void negativeCount() {
        Vector v = new Negative();
        p("negative count, add", attemptAdd(v, "x"));
        p("negative count, at 0", attempt(v, 0) + " " + attempt(v, -3));
    }

    /**
     * Two threads adding to one Vector: every element lands, and the pair one thread adds under
     * the Vector's lock, yielding between them, stays together.
     */
    static void twoThreads() throws InterruptedException {
        final Vector v = new Vector(1);
        Thread pairs = new Thread() {
            public void run() {
                for (int i = 0; i < 40; i++) {
                    synchronized (v) {
                        add(v, "(");
                        Thread.yield();
                        add(v, ")");
                    }
                    Thread.yield();
                }
            }
        };
        Thread singles = new Thread() {
            public void run() {
                for (int i = 0; i < 100; i++) {
                    add(v, "s");
                    if ((i & 3) == 0) Thread.yield();
                }
            }
        };
        pairs.start();
        singles.start();
        pairs.join();
        singles.join();
        int together = 0, s = 0;
        for (int i = 0; i < v.size(); i++) {
            if ("(".equals(at(v, i)) && i + 1 < v.size() && ")".equals(at(v, i + 1))) together++;
            if ("s".equals(at(v, i))) s++;
        }
        p("two threads", v.size() + " " + together + " " + s);
    }

    public static void main(String[] args) throws Exception {
        negativeCount();
        twoThreads();
        receivers();
        elements();
        indices();
        narrowed();
        locks();
        Vector[] all = {new Vector(), new Stack(), new Narrowed()};
        int sum = 0;
        for (int i = 0; i < 3000; i++) {
            Vector v = all[i % 3];
            add(v, "x" + (i & 7));
            sum += ((String) at(v, v.size() - 1)).length() + (at(v, 0) == null ? 1 : 0);
        }
        p("many calls", sum + " " + all[0].size() + " " + all[1].size() + " " + all[2].size());
    }
}

/** Its array narrowed to String[]; it overrides nothing, so the suite's calls stay direct. */
class Narrowed extends Vector {
    Narrowed() {
        elementData = new String[2];
    }
}

/** Its count set below zero; it overrides nothing and names no array. */
class Negative extends Vector {
    Negative() {
        elementCount = -3;
    }
}
