import java.util.Stack;
import java.util.Vector;

/**
 * checkcast and instanceof against the reference JVM. Against classes no other class can pass
 * (final ones, arrays of them or of a primitive type, a class of the program nothing extends) the
 * test is one compare of the object's class; against the others the run-time routine answers;
 * a cast right after the instanceof that let it through is not made again. Each value of a table
 * (null, a String, a StringBuffer, arrays) against String, Object, String[] and int[]; the
 * ClassCastException's class and that nothing after the failed cast ran; a final class of the
 * program, one of its classes that a class loaded by name extends, one nothing extends, and a
 * subclass of a library class loaded by name; the test in a loop, after a merge of two ways,
 * after the local was stored again, and as a value stored, returned or added.
 */
public class TypeTests {
    static int after;  // set right after each cast: stays 0 where the cast threw

    static void p(String what, Object outcome) {
        System.out.println(what + ": " + outcome);
    }

    static String name(Object o) {
        if (o == null) return "null";
        if (o instanceof String) return "String " + o;
        if (o instanceof StringBuffer) return "StringBuffer " + o;
        if (o instanceof String[]) return "String[" + ((String[]) o).length + "]";
        if (o instanceof Object[]) return "Object[" + ((Object[]) o).length + "]";
        if (o instanceof int[]) return "int[" + ((int[]) o).length + "]";
        if (o instanceof byte[]) return "byte[" + ((byte[]) o).length + "]";
        return o.getClass().getName();
    }

    static boolean isString(Object o) {
        return o instanceof String;
    }

    static boolean isObject(Object o) {
        return o instanceof Object;
    }

    static boolean isStrings(Object o) {
        return o instanceof String[];
    }

    static boolean isInts(Object o) {
        return o instanceof int[];
    }

    static String toText(Object o) {
        after = 0;
        String s = (String) o;
        after = 1;
        return s;
    }

    static String[] toStrings(Object o) {
        after = 0;
        String[] s = (String[]) o;
        after = 1;
        return s;
    }

    static int[] toInts(Object o) {
        after = 0;
        int[] s = (int[]) o;
        after = 1;
        return s;
    }

    static Vector toVector(Object o) {
        after = 0;
        Vector v = (Vector) o;
        after = 1;
        return v;
    }

    /** The cast's outcome: the value it passed, or the exception's class and whether code after it ran. */
    static String cast(int kind, Object o) {
        try {
            Object got = kind == 0 ? (Object) toText(o) : kind == 1 ? (Object) toStrings(o) : kind == 2 ? (Object) toInts(o)
                                                                                                  : (Object) toVector(o);
            return "passes " + name(got) + " after " + after;
        } catch (ClassCastException e) {
            return e.getClass().getName() + " after " + after;
        }
    }

    static void table() {
        Object[] values = {null, "text", new StringBuffer("sb"), new Object[] {"a"}, new String[] {"b", "c"}, new int[3],
                           new byte[2], new String[0][0], new Vector(), new Stack(), new Object()};
        for (int i = 0; i < values.length; i++) {
            Object o = values[i];
            String n = name(o);
            p(n + " instanceof String/Object/String[]/int[]",
              isString(o) + " " + isObject(o) + " " + isStrings(o) + " " + isInts(o));
            p(n + " as String", cast(0, o));
            p(n + " as String[]", cast(1, o));
            p(n + " as int[]", cast(2, o));
            p(n + " as Vector", cast(3, o));
        }
    }

    /** The instanceof, then the cast of the same local: the shape of String.equals. */
    static int lengthIfText(Object o) {
        if (o instanceof String) {
            String s = (String) o;
            return s.length();
        }
        return -1;
    }

    /** The same test as if-not, the way on past it. */
    static int lengthUnlessOther(Object o) {
        if (!(o instanceof String)) {
            return -1;
        }
        String s = (String) o;
        return s.length();
    }

    /** Tested on one way only: after the merge the cast is made again. */
    static String afterMerge(Object o, boolean test) {
        int seen = 0;
        if (test && o instanceof String) {
            seen++;
        }
        after = 0;
        String s = (String) o;
        after = 1 + seen;
        return s;
    }

    /** The local stored again between the test and the cast: the cast tests the new value. */
    static int storedAgain(Object o, Object other) {
        if (o instanceof String) {
            o = other;
            String s = (String) o;
            return s.length();
        }
        return -1;
    }

    static int countInLoop(Object[] values) {
        int texts = 0, units = 0;
        for (int i = 0; i < values.length; i++) {
            Object o = values[i];
            if (o instanceof String) {
                texts++;
                units += ((String) o).length();
            }
            if (!(o instanceof StringBuffer)) {
                continue;
            }
            units += 100 * ((StringBuffer) o).length();
        }
        return texts * 1000 + units;
    }

    static int addTests(Object a, Object b) {
        int sum = 10;
        sum += (a instanceof String ? 1 : 0) + (b instanceof String[] ? 2 : 0);
        boolean both = a instanceof String && b instanceof String;
        return both ? -sum : sum;
    }

    static void shapes() {
        Object[] values = {null, "four", new StringBuffer("buffer"), new String[] {"x"}, "", new Object()};
        for (int i = 0; i < values.length; i++) {
            Object o = values[i];
            String n = name(o);
            p(n + " lengthIfText", new Integer(lengthIfText(o)));
            p(n + " lengthUnlessOther", new Integer(lengthUnlessOther(o)));
            for (int t = 0; t < 2; t++) {
                try {
                    p(n + " afterMerge " + (t == 1), afterMerge(o, t == 1) + " after " + after);
                } catch (ClassCastException e) {
                    p(n + " afterMerge " + (t == 1), e.getClass().getName() + " after " + after);
                }
            }
            try {
                p(n + " storedAgain", new Integer(storedAgain(o, values[(i + 2) % values.length])));
            } catch (ClassCastException e) {
                p(n + " storedAgain", e.getClass().getName());
            } catch (NullPointerException e) {
                p(n + " storedAgain", e.getClass().getName());
            }
            p(n + " addTests", new Integer(addTests(o, values[(i + 3) % values.length])));
        }
        p("countInLoop", new Integer(countInLoop(values)));
        Object[] many = new Object[40];
        for (int i = 0; i < many.length; i++) many[i] = values[i % values.length];
        p("countInLoop 40", new Integer(countInLoop(many)));
    }

    /** The program's own classes: final, extended by a class loaded by name, extended by none. */
    static void programClasses() throws Exception {
        Object token = new Token(7);
        Object base = new Base();
        Object derived = Class.forName("Derived").newInstance();
        Object plain = new Plain();
        Object late = Class.forName("LateVector").newInstance();
        Object[] values = {null, token, base, derived, plain, late, "s", new Token[] {new Token(1)}};
        for (int i = 0; i < values.length; i++) {
            Object o = values[i];
            String n = o == null ? "null" : o instanceof Token[] ? "Token[]" : o.getClass().getName();
            p(n + " Token/Base/Derived/Plain/Vector/Token[]",
              (o instanceof Token) + " " + (o instanceof Base) + " " + (o instanceof Derived) + " " + (o instanceof Plain) + " "
                  + (o instanceof Vector) + " " + (o instanceof Token[]));
            p(n + " casts", castToken(o) + " " + castBase(o) + " " + castPlain(o) + " " + cast(3, o));
        }
    }

    static String castToken(Object o) {
        try {
            Token t = (Token) o;
            return t == null ? "null" : "Token " + t.value;
        } catch (ClassCastException e) {
            return "CCE";
        }
    }

    static String castBase(Object o) {
        try {
            Base b = (Base) o;
            return b == null ? "null" : "Base " + b.kind();
        } catch (ClassCastException e) {
            return "CCE";
        }
    }

    static String castPlain(Object o) {
        try {
            Plain q = (Plain) o;
            return q == null ? "null" : "Plain " + q.count;
        } catch (ClassCastException e) {
            return "CCE";
        }
    }

    public static void main(String[] args) throws Exception {
        table();
        shapes();
        programClasses();
    }
}

final class Token {
    final int value;

    Token(int value) {
        this.value = value;
    }
}

class Base {
    String kind() {
        return "base";
    }
}

class Plain {
    int count = 3;
}
