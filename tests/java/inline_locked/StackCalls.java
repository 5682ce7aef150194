import java.util.EmptyStackException;
import java.util.Stack;
import java.util.Vector;

/**
 * Stack's calls of Vector's small synchronized methods, which name Stack (or a subclass) as the
 * receiver's class, against the reference JVM: push, pop, peek, search and empty on a Stack, on
 * subclasses overriding addElement (one loaded by name after the calls were
 * compiled), a Vector holding arrays and null, growth by doubling and by a fixed step, and
 * Character.digit with constant radices, whose tests the compiled callers decide in advance.
 */
public class StackCalls {
    static void p(String what, Object outcome) {
        System.out.println(what + ": " + outcome);
    }

    static String contents(Vector v) {
        StringBuffer s = new StringBuffer("[");
        for (int i = 0; i < v.size(); i++) {
            Object e = v.elementAt(i);
            s.append(i == 0 ? "" : " ");
            if (e instanceof int[]) {
                s.append("int[").append(((int[]) e).length).append(']');
            } else if (e instanceof Object[]) {
                s.append("Object[").append(((Object[]) e).length).append(']');
            } else {
                s.append(e);
            }
        }
        return s.append(']').toString();
    }

    static String popAll(Stack s) {
        StringBuffer out = new StringBuffer();
        try {
            while (true) {
                out.append(s.peek()).append('/').append(s.pop()).append(' ');
            }
        } catch (EmptyStackException e) {
            return out.append("empty ").append(s.empty()).toString();
        }
    }

    static void stacks() throws Exception {
        Stack plain = new Stack();
        Stack counting = new CountingStack();
        Stack late = (Stack) Class.forName("LateStack").newInstance();
        Stack[] all = {plain, counting, late};
        for (int k = 0; k < all.length; k++) {
            Stack s = all[k];
            p("stack " + k + " empty", String.valueOf(s.empty()));
            for (int i = 0; i < 6; i++) {
                Object pushed = s.push(i == 3 ? null : "s" + i);
                if (pushed != s.peek()) p("stack " + k, "push answered " + pushed);
            }
            p("stack " + k, contents(s) + " size " + s.size() + " capacity>=" + (s.capacity() >= s.size()));
            p("stack " + k + " search", s.search("s0") + " " + s.search("s5") + " " + s.search(null) + " "
                + s.search("absent") + " " + s.search(new StringBuffer("s2").toString()));
            p("stack " + k + " top", s.peek() + " " + s.elementAt(0) + " " + s.firstElement() + " " + s.lastElement());
            p("stack " + k + " popped", popAll(s));
            p("stack " + k + " search empty", String.valueOf(s.search("s0")));
            s.push(s);  // itself
            p("stack " + k + " self", String.valueOf(s.search(s) + " " + (s.pop() == s)));
        }
        p("counting", String.valueOf(((CountingStack) counting).added));
        Stack none = null;
        try {
            none.push("x");
            p("null push", "no exception");
        } catch (NullPointerException e) {
            p("null push", "NullPointerException");
        }
        try {
            none.empty();
            p("null empty", "no exception");
        } catch (NullPointerException e) {
            p("null empty", "NullPointerException");
        }
    }

    /** A Vector's elements of every kind, through growth from 1 by doubling and by 3 at a time. */
    static void vectors() {
        Vector[] all = {new Vector(1), new Vector(1, 3), new Vector(0)};
        int[] small = {1, 2};
        Object[] nested = {"n", null};
        for (int k = 0; k < all.length; k++) {
            Vector v = all[k];
            StringBuffer capacities = new StringBuffer();
            for (int i = 0; i < 12; i++) {
                Object e = null;
                if (i % 4 == 1) {
                    e = small;
                } else if (i % 4 == 2) {
                    e = nested;
                } else if (i % 4 == 3) {
                    e = "v" + i;
                }
                v.addElement(e);
                capacities.append(v.capacity()).append(' ');
            }
            p("vector " + k, contents(v));
            p("vector " + k + " capacities", capacities);
            p("vector " + k + " arrays", (v.elementAt(1) == small) + " " + (v.elementAt(2) == nested) + " "
                + v.indexOf(null) + " " + v.lastIndexOf(null) + " " + v.indexOf(nested));
            v.setSize(3);
            v.addElement("after");
            p("vector " + k + " cut", contents(v) + " " + v.size());
        }
        Object[][] rows = new Object[2][];
        Vector v = new Vector(1);
        v.addElement(rows);
        v.addElement(rows[0]);
        p("vector of arrays", (v.elementAt(0) == rows) + " " + (v.elementAt(1) == null));
    }

    static int digitOf(char c) {
        return Character.digit(c, 10);
    }

    /** Each radix a constant at its call, in and out of its range. */
    static void digits() {
        char[] chars = {0, '/', '0', '1', '7', '9', ':', '@', 'A', 'F', 'G', 'Z', '[', '`', 'a', 'f', 'g', 'z', '{',
            0x7f, 0xb2, 0xff, 0x100, 0xffff};
        for (int c = 0; c < chars.length; c++) {
            char ch = chars[c];
            p("digit " + (int) ch, Character.digit(ch, 2) + " " + Character.digit(ch, 8) + " " + Character.digit(ch, 10)
                + " " + Character.digit(ch, 16) + " " + Character.digit(ch, 36) + " " + Character.digit(ch, 1) + " "
                + Character.digit(ch, 37) + " " + Character.digit(ch, 0) + " " + Character.digit(ch, -10) + " "
                + digitOf(ch) + " " + Character.digit(ch, Character.MIN_RADIX) + " "
                + Character.digit(ch, Character.MAX_RADIX));
        }
        int sum = 0;
        for (int i = 0; i < 200; i++) {
            sum = sum * 31 + Character.digit((char) ('0' + (i & 15)), 10) + Character.digit((char) ('a' + (i & 7)), 16);
            if (Character.digit((char) i, 10) >= 0) sum++;
            if (Character.digit((char) i, 36) < 0) sum--;
        }
        p("digit loop", String.valueOf(sum));
        for (int i = 0; i < 40; i += 7) p("digit crowded " + i, String.valueOf(crowded(i, (char) ('0' + i), 2 + i % 35)));
    }

    /** Many values in registers below the calls' operands, so that a body may run short of them. */
    static int crowded(int a, char c, int radix) {
        int b = a + 1, d = a * 3, e = a - 5, f = a ^ 9;
        return a * b + (b * d + (d * e + (e * f + (f * a + (a * d + (b * e + (c * f
            + (Character.digit(c, 16) * 1000 + Character.digit(c, radix) * 100 + Character.digit((char) (c + 1), 10)))))))));
    }

    public static void main(String[] args) throws Exception {
        stacks();
        vectors();
        digits();
    }
}

/** Counts what it is given and passes it on. */
class CountingStack extends Stack {
    int added;

    public void addElement(Object obj) {
        added++;
        super.addElement(obj);
    }
}
