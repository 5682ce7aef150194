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

    // The throw arm's code lies out of the way of the leaf's hot path: the handlers that cover
    // the call still catch what it throws, the inner one first.
    static int guarded(Range r, int i) {
        try {
            return r.check(i);
        } catch (IllegalArgumentException e) {
            return -1;
        }
    }

    static int nested(Range r, int i) {
        int tries = 0;
        try {
            try {
                tries++;
                return r.check(i) + (r.wider(r) ? 10 : 20);
            } catch (IllegalArgumentException e) {
                return -tries;
            } finally {
                tries += 100;
            }
        } catch (RuntimeException e) {
            return -1000;
        }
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
        System.out.println("guarded " + guarded(r, 1) + " " + guarded(r, 3) + " " + guarded(r, -1));
        System.out.println("nested " + nested(r, 2) + " " + nested(r, 5));
        try {
            if (r.check(7) > 0) {
                System.out.println("not reached");
            }
        } catch (IllegalArgumentException e) {
            e.printStackTrace();
        }
        System.out.println("done " + probe(r, 2) + " " + compare(r, r));
    }
}
