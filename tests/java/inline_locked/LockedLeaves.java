import java.util.Stack;
import java.util.Vector;

/**
 * Vector's small synchronized methods called where their bodies may stand in for the calls,
 * against the reference JVM: receivers of subclasses that override them (one of them loaded
 * late), a null receiver, bad indices, the lock held by another thread, re-entered, waited on and
 * left by an exception inside the body.
 */
public class LockedLeaves {
    static StringBuffer log = new StringBuffer();

    static void p(String what, Object outcome) {
        System.out.println(what + ": " + outcome);
    }

    static Object at(Vector v, int i) {
        return v.elementAt(i);
    }

    static void add(Vector v, Object o) {
        v.addElement(o);
    }

    static String contents(Vector v) {
        StringBuffer s = new StringBuffer("[");
        for (int i = 0; i < v.size(); i++) {
            s.append(i == 0 ? "" : " ").append(at(v, i));
        }
        return s.append(']').toString();
    }

    /** What at(v, i) answers or the class of what it throws. */
    static String attempt(Vector v, int i) {
        try {
            return String.valueOf(at(v, i));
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

    /** Whether another thread can take v's lock now (it adds "other" under it). */
    static String otherThreadEnters(final Vector v) throws InterruptedException {
        Thread t = new Thread() {
            public void run() {
                synchronized (v) {
                    v.addElement("other");
                }
            }
        };
        t.start();
        t.join();
        return contents(v);
    }

    static void receivers() throws Exception {
        Vector plain = new Vector(2);
        Vector over = new Doubled();
        Vector stack = new Stack();
        Vector late = (Vector) Class.forName("LateVector").newInstance();
        Vector[] all = {plain, over, stack, late};
        for (int k = 0; k < all.length; k++) {
            for (int i = 0; i < 4; i++) add(all[k], "e" + i);
            p("receiver " + k, contents(all[k]) + " " + attempt(all[k], 1) + " " + attempt(all[k], 4));
        }
        p("null receiver", attempt(null, 0));
        try {
            add(null, "x");
            p("null add", "no exception");
        } catch (NullPointerException e) {
            p("null add", "NullPointerException");
        }
    }

    /** The String[] a subclass loaded by name put in elementData refuses other objects. */
    static void lateNarrowed() throws Exception {
        Vector v = (Vector) Class.forName("LateNarrowed").newInstance();
        p("late narrowed, a String", attemptAdd(v, "s"));
        p("late narrowed, an Object", attemptAdd(v, new Object()));
        p("late narrowed, an int[]", attemptAdd(v, new int[1]));
        p("late narrowed, null", attemptAdd(v, null));
    }

    static void indices() throws InterruptedException {
        Vector v = new Vector(3);
        int[] bad = {-1, 0, 3, Integer.MIN_VALUE, Integer.MAX_VALUE};
        for (int k = 0; k < bad.length; k++) p("empty at " + bad[k], attempt(v, bad[k]));
        for (int i = 0; i < 5; i++) p("add " + i, attemptAdd(v, "v" + i));
        p("at size", attempt(v, v.size()));
        p("at size - 1", attempt(v, v.size() - 1));
        v.removeElementAt(4);
        p("at the removed", attempt(v, 4));
        p("at the last", attempt(v, 3));
        // The library's own text, whether the body stood in or the method ran: the second
        // time with the lock inflated by a re-entry, which the copy leaves to the call.
        String inline = message(v, 4);
        String called;
        synchronized (v) {
            synchronized (v) {
                called = message(v, 4);
            }
        }
        p("the same text both ways", String.valueOf(inline != null && inline.equals(called)));
        p("after the failures", otherThreadEnters(v));
    }

    static String message(Vector v, int i) {
        try {
            at(v, i);
            return "none";
        } catch (ArrayIndexOutOfBoundsException e) {
            return String.valueOf(e.getMessage());
        }
    }

    /** An element store that fails inside addElement's body leaves the lock free. */
    static void failingStore() throws InterruptedException {
        Narrowed v = new Narrowed();
        try {
            v.addThroughSuper(new Object());
            p("store into String[]", "no exception");
        } catch (ArrayStoreException e) {
            p("store into String[]", "ArrayStoreException, count " + v.size());
        }
        v.addThroughSuper("s");
        p("then a String", contents(v));
        p("after the failed store", otherThreadEnters(v));
    }

    /** Re-entered: the lock held by this thread once, twice, and left entirely afterwards. */
    static void nested() throws InterruptedException {
        Vector v = new Vector(1);
        synchronized (v) {
            add(v, "a");
            synchronized (v) {
                add(v, "b");
                log.append(at(v, 0)).append(at(v, 1));
            }
            add(v, "c");
            log.append(at(v, 2));
        }
        p("nested", log + " " + contents(v));
        log.setLength(0);
        p("after nesting", otherThreadEnters(v));
        try {
            v.notify();
            p("notify without the lock", "no exception");
        } catch (IllegalMonitorStateException e) {
            p("notify without the lock", "IllegalMonitorStateException");
        }
    }

    /** Another thread waits in elementAt and addElement while this one holds the lock. */
    static void contended() throws InterruptedException {
        final Vector v = new Vector(1);
        add(v, "first");
        Thread reader = new Thread() {
            public void run() {
                Object got = at(v, 0);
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
            synchronized (log) {
                log.append("holder leaves ").append(at(v, 1)).append(';');
            }
        }
        reader.join();
        p("contended", log + " " + contents(v));
        log.setLength(0);
    }

    /** wait and notify on a Vector whose methods stood in for their calls around them. */
    static void waitNotify() throws InterruptedException {
        final Vector v = new Vector(2);
        Thread producer = new Thread() {
            public void run() {
                synchronized (v) {
                    for (int i = 0; i < 3; i++) add(v, "p" + i);
                    v.notify();
                }
            }
        };
        synchronized (v) {
            add(v, "w");
            producer.start();
            while (v.size() < 4) v.wait();
            p("woken", at(v, 0) + " " + at(v, 3));
        }
        producer.join();
        p("after wait", otherThreadEnters(v));
    }

    /** A store before a call: the body must run once, whichever way it takes. */
    static void storeThenCall() {
        Tally t = new Tally();
        for (int i = 0; i < 6; i++) t.count(i % 3 == 0 ? i : -1);
        p("store then call", t.hits + " " + t.grown);
    }

    static final Integer[] I = {new Integer(0), new Integer(1), new Integer(2), new Integer(3),
        new Integer(4), new Integer(5), new Integer(6)};

    /** Three hundred copies in one method: a stored image's page flushes fall inside some. */
    static void longMethod() {
        Vector v = new Vector();
        int s = 0;
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[5]); v.addElement(I[6]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]);
        v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[5]); v.addElement(I[6]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[5]);
        v.addElement(I[6]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[5]); v.addElement(I[6]); v.addElement(I[0]); v.addElement(I[1]);
        v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[5]); v.addElement(I[6]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[5]); v.addElement(I[6]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[5]); v.addElement(I[6]); v.addElement(I[0]);
        v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[5]); v.addElement(I[6]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]);
        v.addElement(I[4]); v.addElement(I[5]); v.addElement(I[6]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[5]); v.addElement(I[6]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[5]); v.addElement(I[6]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]);
        v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[5]); v.addElement(I[6]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[5]);
        v.addElement(I[6]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[5]); v.addElement(I[6]); v.addElement(I[0]); v.addElement(I[1]);
        v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[5]); v.addElement(I[6]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]);
        v.addElement(I[5]); v.addElement(I[6]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[5]); v.addElement(I[6]); v.addElement(I[0]);
        v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[5]); v.addElement(I[6]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]);
        v.addElement(I[4]); v.addElement(I[5]); v.addElement(I[6]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[5]); v.addElement(I[6]);
        v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]); v.addElement(I[3]); v.addElement(I[4]); v.addElement(I[5]); v.addElement(I[6]); v.addElement(I[0]); v.addElement(I[1]); v.addElement(I[2]);
        s = s * 31 + ((Integer) v.elementAt(0)).intValue() + ((Integer) v.elementAt(11)).intValue() + ((Integer) v.elementAt(22)).intValue() + ((Integer) v.elementAt(33)).intValue() + ((Integer) v.elementAt(44)).intValue() + ((Integer) v.elementAt(55)).intValue() + ((Integer) v.elementAt(66)).intValue() + ((Integer) v.elementAt(77)).intValue() + ((Integer) v.elementAt(88)).intValue() + ((Integer) v.elementAt(99)).intValue();
        s = s * 31 + ((Integer) v.elementAt(37)).intValue() + ((Integer) v.elementAt(48)).intValue() + ((Integer) v.elementAt(59)).intValue() + ((Integer) v.elementAt(70)).intValue() + ((Integer) v.elementAt(81)).intValue() + ((Integer) v.elementAt(92)).intValue() + ((Integer) v.elementAt(103)).intValue() + ((Integer) v.elementAt(114)).intValue() + ((Integer) v.elementAt(125)).intValue() + ((Integer) v.elementAt(136)).intValue();
        s = s * 31 + ((Integer) v.elementAt(74)).intValue() + ((Integer) v.elementAt(85)).intValue() + ((Integer) v.elementAt(96)).intValue() + ((Integer) v.elementAt(107)).intValue() + ((Integer) v.elementAt(118)).intValue() + ((Integer) v.elementAt(129)).intValue() + ((Integer) v.elementAt(140)).intValue() + ((Integer) v.elementAt(1)).intValue() + ((Integer) v.elementAt(12)).intValue() + ((Integer) v.elementAt(23)).intValue();
        s = s * 31 + ((Integer) v.elementAt(111)).intValue() + ((Integer) v.elementAt(122)).intValue() + ((Integer) v.elementAt(133)).intValue() + ((Integer) v.elementAt(144)).intValue() + ((Integer) v.elementAt(5)).intValue() + ((Integer) v.elementAt(16)).intValue() + ((Integer) v.elementAt(27)).intValue() + ((Integer) v.elementAt(38)).intValue() + ((Integer) v.elementAt(49)).intValue() + ((Integer) v.elementAt(60)).intValue();
        s = s * 31 + ((Integer) v.elementAt(148)).intValue() + ((Integer) v.elementAt(9)).intValue() + ((Integer) v.elementAt(20)).intValue() + ((Integer) v.elementAt(31)).intValue() + ((Integer) v.elementAt(42)).intValue() + ((Integer) v.elementAt(53)).intValue() + ((Integer) v.elementAt(64)).intValue() + ((Integer) v.elementAt(75)).intValue() + ((Integer) v.elementAt(86)).intValue() + ((Integer) v.elementAt(97)).intValue();
        s = s * 31 + ((Integer) v.elementAt(35)).intValue() + ((Integer) v.elementAt(46)).intValue() + ((Integer) v.elementAt(57)).intValue() + ((Integer) v.elementAt(68)).intValue() + ((Integer) v.elementAt(79)).intValue() + ((Integer) v.elementAt(90)).intValue() + ((Integer) v.elementAt(101)).intValue() + ((Integer) v.elementAt(112)).intValue() + ((Integer) v.elementAt(123)).intValue() + ((Integer) v.elementAt(134)).intValue();
        s = s * 31 + ((Integer) v.elementAt(72)).intValue() + ((Integer) v.elementAt(83)).intValue() + ((Integer) v.elementAt(94)).intValue() + ((Integer) v.elementAt(105)).intValue() + ((Integer) v.elementAt(116)).intValue() + ((Integer) v.elementAt(127)).intValue() + ((Integer) v.elementAt(138)).intValue() + ((Integer) v.elementAt(149)).intValue() + ((Integer) v.elementAt(10)).intValue() + ((Integer) v.elementAt(21)).intValue();
        s = s * 31 + ((Integer) v.elementAt(109)).intValue() + ((Integer) v.elementAt(120)).intValue() + ((Integer) v.elementAt(131)).intValue() + ((Integer) v.elementAt(142)).intValue() + ((Integer) v.elementAt(3)).intValue() + ((Integer) v.elementAt(14)).intValue() + ((Integer) v.elementAt(25)).intValue() + ((Integer) v.elementAt(36)).intValue() + ((Integer) v.elementAt(47)).intValue() + ((Integer) v.elementAt(58)).intValue();
        s = s * 31 + ((Integer) v.elementAt(146)).intValue() + ((Integer) v.elementAt(7)).intValue() + ((Integer) v.elementAt(18)).intValue() + ((Integer) v.elementAt(29)).intValue() + ((Integer) v.elementAt(40)).intValue() + ((Integer) v.elementAt(51)).intValue() + ((Integer) v.elementAt(62)).intValue() + ((Integer) v.elementAt(73)).intValue() + ((Integer) v.elementAt(84)).intValue() + ((Integer) v.elementAt(95)).intValue();
        s = s * 31 + ((Integer) v.elementAt(33)).intValue() + ((Integer) v.elementAt(44)).intValue() + ((Integer) v.elementAt(55)).intValue() + ((Integer) v.elementAt(66)).intValue() + ((Integer) v.elementAt(77)).intValue() + ((Integer) v.elementAt(88)).intValue() + ((Integer) v.elementAt(99)).intValue() + ((Integer) v.elementAt(110)).intValue() + ((Integer) v.elementAt(121)).intValue() + ((Integer) v.elementAt(132)).intValue();
        s = s * 31 + ((Integer) v.elementAt(70)).intValue() + ((Integer) v.elementAt(81)).intValue() + ((Integer) v.elementAt(92)).intValue() + ((Integer) v.elementAt(103)).intValue() + ((Integer) v.elementAt(114)).intValue() + ((Integer) v.elementAt(125)).intValue() + ((Integer) v.elementAt(136)).intValue() + ((Integer) v.elementAt(147)).intValue() + ((Integer) v.elementAt(8)).intValue() + ((Integer) v.elementAt(19)).intValue();
        s = s * 31 + ((Integer) v.elementAt(107)).intValue() + ((Integer) v.elementAt(118)).intValue() + ((Integer) v.elementAt(129)).intValue() + ((Integer) v.elementAt(140)).intValue() + ((Integer) v.elementAt(1)).intValue() + ((Integer) v.elementAt(12)).intValue() + ((Integer) v.elementAt(23)).intValue() + ((Integer) v.elementAt(34)).intValue() + ((Integer) v.elementAt(45)).intValue() + ((Integer) v.elementAt(56)).intValue();
        s = s * 31 + ((Integer) v.elementAt(144)).intValue() + ((Integer) v.elementAt(5)).intValue() + ((Integer) v.elementAt(16)).intValue() + ((Integer) v.elementAt(27)).intValue() + ((Integer) v.elementAt(38)).intValue() + ((Integer) v.elementAt(49)).intValue() + ((Integer) v.elementAt(60)).intValue() + ((Integer) v.elementAt(71)).intValue() + ((Integer) v.elementAt(82)).intValue() + ((Integer) v.elementAt(93)).intValue();
        s = s * 31 + ((Integer) v.elementAt(31)).intValue() + ((Integer) v.elementAt(42)).intValue() + ((Integer) v.elementAt(53)).intValue() + ((Integer) v.elementAt(64)).intValue() + ((Integer) v.elementAt(75)).intValue() + ((Integer) v.elementAt(86)).intValue() + ((Integer) v.elementAt(97)).intValue() + ((Integer) v.elementAt(108)).intValue() + ((Integer) v.elementAt(119)).intValue() + ((Integer) v.elementAt(130)).intValue();
        s = s * 31 + ((Integer) v.elementAt(68)).intValue() + ((Integer) v.elementAt(79)).intValue() + ((Integer) v.elementAt(90)).intValue() + ((Integer) v.elementAt(101)).intValue() + ((Integer) v.elementAt(112)).intValue() + ((Integer) v.elementAt(123)).intValue() + ((Integer) v.elementAt(134)).intValue() + ((Integer) v.elementAt(145)).intValue() + ((Integer) v.elementAt(6)).intValue() + ((Integer) v.elementAt(17)).intValue();
        p("long method", s + " " + v.size());
    }

    public static void main(String[] args) throws Exception {
        longMethod();
        storeThenCall();
        receivers();
        lateNarrowed();
        indices();
        failingStore();
        nested();
        contended();
        waitNotify();
        // Many calls at one site, each receiver class in turn.
        Vector[] all = {new Vector(), new Doubled(), new Stack()};
        int sum = 0;
        for (int i = 0; i < 3000; i++) {
            Vector v = all[i % 3];
            add(v, "x");
            sum += ((String) at(v, v.size() - 1)).length();
        }
        p("many calls", sum + " " + all[0].size() + " " + all[1].size() + " " + all[2].size());
    }
}

/** Overrides both: its elements read back twice. */
class Doubled extends Vector {
    public Object elementAt(int index) {
        Object e = super.elementAt(index);
        return e + "" + e;
    }

    public void addElement(Object obj) {
        super.addElement(obj);
    }
}

/** Its array narrowed to String[]: the inherited addElement's store refuses other objects. */
class Narrowed extends Vector {
    Narrowed() {
        elementData = new String[4];
    }

    void addThroughSuper(Object o) {
        super.addElement(o);
    }
}

/** Synchronized, small, and storing before it calls. */
class Tally {
    int hits;
    int grown;

    synchronized void count(int n) {
        hits = hits + 1;
        if (n >= 0) {
            grow(n);
        }
    }

    private void grow(int n) {
        grown = grown + n + 1;
    }
}
