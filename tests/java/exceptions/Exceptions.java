// Exceptions across many frames, finally blocks on the way out, catch by superclass, rethrow and
// exceptions raised by the run-time (null, bounds, division, cast).
public class Exceptions {
    static int finallies;

    static class DeepException extends Exception {
        int depth;

        DeepException(String message, int depth) {
            super(message);
            this.depth = depth;
        }
    }

    static int descend(int n) throws DeepException {
        try {
            if (n == 0) {
                throw new DeepException("bottom", n);
            }
            return descend(n - 1) + 1;
        } finally {
            finallies++;
        }
    }

    static String runtimeFault(int kind) {
        try {
            switch (kind) {
                case 0: {
                    Object o = null;
                    return o.toString();
                }
                case 1: {
                    int[] a = new int[2];
                    return "" + a[kind + 1];
                }
                case 2: {
                    int zero = kind - 2;
                    return "" + (10 / zero);
                }
                case 3: {
                    Object o = "text";
                    return "" + ((Integer) o).intValue();
                }
                default: {
                    return "" + new int[kind - 10].length;
                }
            }
        } catch (RuntimeException e) {
            return e.getClass().getName();
        }
    }

    public static void main(String[] args) {
        try {
            descend(20);
            System.out.println("not thrown");
        } catch (DeepException e) {
            System.out.println("caught " + e.getMessage() + " at depth " + e.depth + " after " + finallies + " finally blocks");
        }
        try {
            try {
                throw new IllegalStateException("inner");
            } catch (RuntimeException e) {
                throw new Error("rethrown " + e.getMessage());
            } finally {
                System.out.println("inner finally");
            }
        } catch (Error e) {
            System.out.println("outer caught " + e.getMessage());
        }
        for (int kind = 0; kind <= 4; kind++) {
            System.out.println("fault " + kind + ": " + runtimeFault(kind));
        }
    }
}
