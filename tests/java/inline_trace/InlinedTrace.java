// An exception raised inside a leaf translated in place of its call shows the caller in its
// stack trace where the leaf was (the leaf itself has no frame): a throw arm of the leaf and a
// null argument it reads through.
public class InlinedTrace {
    static final class Range {
        int size;

        Range(int size) {
            this.size = size;
        }

        int check(int i) {
            if (i < 0 || i >= size) {
                throw new IllegalArgumentException();
            }
            return i;
        }

        boolean wider(Range o) {
            return size > o.size || size == 0;
        }
    }

    static int probe(Range r, int i) {
        return r.check(i);
    }

    static boolean compare(Range r, Range o) {
        return r.wider(o);
    }

    public static void main(String[] args) {
        Range r = new Range(3);
        try {
            probe(r, 3);
        } catch (IllegalArgumentException e) {
            e.printStackTrace();
        }
        try {
            compare(r, null);
        } catch (NullPointerException e) {
            e.printStackTrace();
        }
        System.out.println("done " + probe(r, 2) + " " + compare(r, r));
    }
}
