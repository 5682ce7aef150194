import java.util.Stack;
import java.util.Vector;

/**
 * Vector and StringBuffer where they grow, shrink and refuse, against the reference JVM: the
 * capacity after each step, the elements or units kept, and the exceptions of bad indexes.
 */
public class Growth {
    static void p(String what, Object value) {
        System.out.println(what + " = " + value);
    }

    static String contents(Vector v) {
        StringBuffer s = new StringBuffer();
        s.append(v.size()).append('/').append(v.capacity()).append(':');
        for (int i = 0; i < v.size(); i++) {
            s.append(' ').append(v.elementAt(i));
        }
        return s.toString();
    }

    interface Step {
        void run(Vector v);
    }

    static void attempt(String what, Vector v, Step step) {
        String outcome;
        try {
            step.run(v);
            outcome = contents(v);
        } catch (RuntimeException e) {
            outcome = e.getClass().getName() + ", then " + contents(v);
        }
        p(what, outcome);
    }

    static void vectors() {
        int[][] shapes = {{0, 0}, {1, 0}, {3, 0}, {10, 5}, {2, 1}};
        for (int k = 0; k < shapes.length; k++) {
            Vector v = new Vector(shapes[k][0], shapes[k][1]);
            StringBuffer caps = new StringBuffer();
            for (int i = 0; i < 40; i++) {
                v.addElement(i % 3 == 0 ? null : new Integer(i));
                caps.append(v.capacity()).append(' ');
            }
            p("addElement capacities " + shapes[k][0] + "," + shapes[k][1], caps);
            p(" last and first", v.lastElement() + " " + v.firstElement() + " " + v.indexOf(null, 1));
        }
        Vector v = new Vector(2);
        v.addElement("a");
        v.addElement("b");
        attempt("insert at the end, growing", v, new Step() { public void run(Vector w) { w.insertElementAt("c", 2); } });
        attempt("insert at 0", v, new Step() { public void run(Vector w) { w.insertElementAt("z", 0); } });
        attempt("insert past the end", v, new Step() { public void run(Vector w) { w.insertElementAt("q", 5); } });
        attempt("insert at -1", v, new Step() { public void run(Vector w) { w.insertElementAt("q", -1); } });
        attempt("remove the middle", v, new Step() { public void run(Vector w) { w.removeElementAt(1); } });
        attempt("remove the last", v, new Step() { public void run(Vector w) { w.removeElementAt(w.size() - 1); } });
        attempt("remove at size", v, new Step() { public void run(Vector w) { w.removeElementAt(w.size()); } });
        attempt("removeElement", v, new Step() { public void run(Vector w) { w.removeElement("z"); } });
        attempt("ensureCapacity(3)", v, new Step() { public void run(Vector w) { w.ensureCapacity(3); } });
        attempt("ensureCapacity(9)", v, new Step() { public void run(Vector w) { w.ensureCapacity(9); } });
        attempt("ensureCapacity(30)", v, new Step() { public void run(Vector w) { w.ensureCapacity(30); } });
        attempt("setSize(5)", v, new Step() { public void run(Vector w) { w.setSize(5); } });
        attempt("setElementAt(x, 4)", v, new Step() { public void run(Vector w) { w.setElementAt("x", 4); } });
        attempt("setSize(2)", v, new Step() { public void run(Vector w) { w.setSize(2); } });
        attempt("elementAt(2) after the shrink", v, new Step() { public void run(Vector w) { w.elementAt(2); } });
        attempt("setSize(4): the dropped slots are null", v, new Step() { public void run(Vector w) { w.setSize(4); } });
        attempt("setSize(31)", v, new Step() { public void run(Vector w) { w.setSize(31); } });
        attempt("setSize(-1)", v, new Step() { public void run(Vector w) { w.setSize(-1); } });
        attempt("trimToSize", new Vector(), new Step() { public void run(Vector w) { w.addElement("t"); w.trimToSize(); } });
        attempt("removeAllElements", v, new Step() { public void run(Vector w) { w.setSize(3); w.removeAllElements(); } });
        attempt("then addElement", v, new Step() { public void run(Vector w) { w.addElement("again"); } });
        attempt("elementAt(-1)", v, new Step() { public void run(Vector w) { w.elementAt(-1); } });
        Vector reused = new Vector(64);
        int sum = 0;
        for (int i = 0; i < 1000; i++) {
            if ((i & 63) == 0) {
                reused.setSize(0);
            }
            reused.addElement(new Integer(i));
            sum += ((Integer) reused.elementAt(reused.size() - 1)).intValue();
        }
        p("emptied every 64", sum + " " + contents(reused).length() + " " + reused.capacity());
        emptied();
    }

    /** A subclass that sets the count itself. */
    static class Counted extends Vector {
        void count(int n) {
            elementCount = n;
        }
    }

    /** The slots of the live elements, then whether every slot past them up to the capacity is null. */
    static String slots(Vector v) {
        int size = v.size();
        v.setSize(v.capacity());
        StringBuffer s = new StringBuffer();
        s.append(size).append('/').append(v.capacity()).append(':');
        for (int i = 0; i < size; i++) {
            Object e = v.elementAt(i);
            s.append(' ').append(e != null && e.getClass().getName().charAt(0) == '[' ? "array" : String.valueOf(e));
        }
        int stale = 0;
        for (int i = size; i < v.capacity(); i++) {
            stale += v.elementAt(i) != null ? 1 : 0;
        }
        v.setSize(size);
        return s.append(", stale ").append(stale).toString();
    }

    /** setSize and removeAllElements across several of the blocks the emptying copies. */
    static void emptied() {
        int[][] cases = {  // filled, capacity, then setSize to
            {150, 150, 3}, {150, 200, 0}, {130, 130, 129}, {64, 64, 0}, {65, 64, 1}, {1, 1, 0},
            {0, 0, 0}, {200, 10, 64}, {200, 10, 128}, {7, 7, 7}, {5, 9, 8}, {40, 0, -1},
            {40, 40, Integer.MIN_VALUE},
        };
        for (int k = 0; k < cases.length; k++) {
            int filled = cases[k][0];
            int to = cases[k][2];
            Vector v = new Vector(cases[k][1]);
            for (int i = 0; i < filled; i++) {
                if (i % 5 == 1) {
                    v.addElement(new Object[i]);
                } else {
                    v.addElement(i % 5 == 0 ? null : new Integer(i));
                }
            }
            String outcome = "";
            try {
                v.setSize(to);
            } catch (RuntimeException e) {
                outcome = e.getClass().getName() + ", then ";
            }
            p("filled " + filled + ", setSize(" + to + ")", outcome + slots(v));
            v.setSize(filled);
            v.removeAllElements();
            p(" removeAllElements", slots(v) + " " + v.isEmpty());
        }
        Counted counted = new Counted();
        counted.addElement("c");
        counted.count(-5);
        String outcome = "";
        try {
            counted.setSize(-3);  // no slot from -3 below -5: nothing to empty, nothing thrown
            counted.removeAllElements();
            counted.count(2);
            counted.setSize(-1);
        } catch (ArrayIndexOutOfBoundsException e) {
            outcome = "ArrayIndexOutOfBoundsException, then ";
        }
        p("count set below zero", outcome + counted.size() + " " + counted.elementAt(0));
        Stack stack = new Stack();
        stack.ensureCapacity(160);  // a new Stack's capacity is this library's own
        for (int i = 0; i < 100; i++) {
            stack.push(i % 2 == 0 ? null : "s" + i);
        }
        stack.setSize(2);
        stack.push("top");
        p("Stack after setSize(2)", slots(stack) + " " + stack.pop() + " " + stack.peek());
    }

    static void buffers() {
        StringBuffer sb = new StringBuffer();
        StringBuffer caps = new StringBuffer();
        for (int i = 0; i < 80; i++) {
            sb.append((char) ('a' + i % 26));
            caps.append(sb.capacity()).append(' ');
        }
        p("append(char) capacities", caps);
        p(" text", sb);
        StringBuffer small = new StringBuffer(0);
        small.append('x').append('y').append('z');
        p("from capacity 0", small + " " + small.capacity());
        StringBuffer one = new StringBuffer(1);
        one.append('a');
        String kept = one.toString();
        one.append('b');  // grows past a shared array
        one.setCharAt(0, 'c');
        p("shared, then grown", kept + " " + one + " " + one.capacity());
        StringBuffer s = new StringBuffer("abcdef");
        String whole = s.toString();
        s.setLength(2);
        p("setLength(2)", s + " " + s.length() + " " + whole);
        s.append('!');
        p(" then append", s + " " + whole);
        s.setLength(6);
        p("setLength(6) units", units(s.toString()) + " capacity " + s.capacity());
        s.setLength(30);
        p("setLength(30)", s.length() + " capacity " + s.capacity() + " unit 29 " + (int) s.charAt(29));
        s.setLength(0);
        s.append('q');
        p("setLength(0), append", s + " " + whole);
        try {
            s.setLength(-1);
        } catch (StringIndexOutOfBoundsException e) {
            p("setLength(-1)", "StringIndexOutOfBoundsException, " + s);
        }
        StringBuffer reused = new StringBuffer();
        int total = 0;
        String last = null;
        for (int i = 0; i < 300; i++) {
            reused.append('a').append('b').append((char) ('0' + i % 10)).append('d').append('e').append('f');
            last = reused.toString();
            total += last.length() + last.charAt(2);
            reused.setLength(0);
        }
        p("appendToString", total + " " + last + " " + reused.capacity());
    }

    static String units(String s) {
        StringBuffer out = new StringBuffer();
        for (int i = 0; i < s.length(); i++) {
            out.append(Integer.toHexString(s.charAt(i))).append(' ');
        }
        return out.toString();
    }

    public static void main(String[] args) {
        vectors();
        buffers();
    }
}
