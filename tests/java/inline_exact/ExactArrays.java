import java.util.Stack;
import java.util.Vector;

/**
 * Vector's element stores in a suite with no subclass of Vector: elementData is only ever an
 * array Vector made with new Object[n], so the stores of its inlined addElement take any
 * reference without the class check, on every road. Against the reference JVM: elements of
 * every kind (null, arrays of objects, strings and ints, strings, numbers), growth from
 * capacities 0 and 1 and by a step, after trimToSize, setSize and insertElementAt, Stack, a null
 * receiver, indices past both ends (the exception and the Vector as it is afterwards), and the
 * lock re-entered.
 */
public class ExactArrays {
    static void p(String what, Object outcome) {
        System.out.println(what + ": " + outcome);
    }

    static void add(Vector v, Object o) {
        v.addElement(o);
    }

    static Object at(Vector v, int i) {
        return v.elementAt(i);
    }

    static String show(Object e) {
        if (e instanceof int[]) return "int[" + ((int[]) e).length + "]";
        if (e instanceof String[]) return "String[" + ((String[]) e).length + "]";
        if (e instanceof Object[]) return "Object[" + ((Object[]) e).length + "]";
        return String.valueOf(e);
    }

    static String contents(Vector v) {
        StringBuffer s = new StringBuffer("[");
        for (int i = 0; i < v.size(); i++) s.append(i == 0 ? "" : " ").append(show(at(v, i)));
        s.append("] size ").append(v.size());
        // A Stack starts with room for 4 here, 10 on the reference JVM.
        return (v instanceof Stack ? s : s.append(" capacity ").append(v.capacity())).toString();
    }

    static String attempt(Vector v, int i) {
        try {
            return show(at(v, i));
        } catch (RuntimeException e) {
            return e.getClass().getName();
        }
    }

    static void elements() {
        Object[] values = {null, new int[3], new Object[2], new String[1], "s", new Integer(5), new StringBuffer("b"),
                           new Vector(), null};
        Vector[] all = {new Vector(0), new Vector(1), new Vector(2, 3), new Stack()};
        String[] names = {"capacity 0", "capacity 1", "step 3", "stack"};
        for (int k = 0; k < all.length; k++) {
            for (int i = 0; i < values.length; i++) add(all[k], values[i]);
            p(names[k], contents(all[k]));
        }
    }

    /** The array each of Vector's own methods makes takes any reference as well. */
    static void remade() {
        Vector v = new Vector(8);
        add(v, "a");
        v.trimToSize();
        add(v, new int[1]);
        p("after trimToSize", contents(v));
        v.setSize(5);
        add(v, new String[2]);
        p("after setSize", contents(v));
        v.insertElementAt(new Object[0], 0);
        add(v, new Integer(9));
        p("after insertElementAt", contents(v));
        v.ensureCapacity(40);
        add(v, new Object());
        p("after ensureCapacity", v.size() + " " + v.capacity() + " " + show(at(v, v.size() - 2)));
        v.removeAllElements();
        add(v, null);
        p("after removeAllElements", contents(v));
        Stack s = new Stack();
        s.push("x");
        s.push(new int[2]);
        add(s, new String[3]);
        p("stack", contents(s) + " " + show(s.pop()) + " " + show(s.peek()) + " " + s.search("x"));
    }

    static void failures() {
        Vector v = new Vector(0);
        int[] bad = {-1, 0, 1, Integer.MIN_VALUE, Integer.MAX_VALUE};
        for (int k = 0; k < bad.length; k++) p("empty at " + bad[k], attempt(v, bad[k]) + " " + contents(v));
        for (int i = 0; i < 3; i++) add(v, "v" + i);
        for (int k = 0; k < bad.length; k++) p("three at " + bad[k], attempt(v, bad[k]) + " " + contents(v));
        add(v, "after");
        p("added after the failures", contents(v));
        try {
            add(null, "x");
            p("null add", "no exception");
        } catch (NullPointerException e) {
            p("null add", "NullPointerException");
        }
        p("null at", attempt(null, 0));
    }

    static void locks() {
        Vector v = new Vector(1);
        synchronized (v) {
            add(v, "a");
            synchronized (v) {
                add(v, new int[0]);
            }
            add(v, at(v, 0) + "" + show(at(v, 1)));
        }
        p("re-entered", contents(v));
    }

    public static void main(String[] args) {
        elements();
        remade();
        failures();
        locks();
        Object[] kinds = {"x", new int[1], null, new Object[1], new Integer(3)};
        Vector v = new Vector(0);
        int sum = 0;
        for (int i = 0; i < 5000; i++) {
            if ((i & 63) == 0) v.setSize(0);
            add(v, kinds[i % kinds.length]);
            sum += at(v, v.size() - 1) == null ? 1 : 3;
        }
        p("many adds", sum + " " + contents(v).length());
    }
}
