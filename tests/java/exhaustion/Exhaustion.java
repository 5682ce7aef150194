/**
 * Running out of memory and of stack where MIDlets do, each error caught and the program going
 * on as before: OutOfMemoryError from an array too large for any heap, from a StringBuffer grown
 * without end and from a multi-dimensional array, and StackOverflowError from recursion through
 * a synchronized method (its lock free afterwards), a constructor and an interface call. After
 * each, the program allocates and recurses normally. The reference JVM runs with a 16 MB heap.
 */
public class Exhaustion {
    interface Step {
        int step(int depth);
    }

    static final String[] CASES = {
        "new int[Integer.MAX_VALUE]", "new long[Integer.MAX_VALUE - 8]", "StringBuffer.append loop",
        "new int[1 << 20][1 << 20]", "new int[4096][4096]", "new Object[1 << 16][64][]",
        "recursion in a synchronized method", "recursion in a constructor", "recursion through an interface",
        "recursion in a synchronized block",
    };

    public static void main(String[] args) {
        for (int i = 0; i < CASES.length; i++) {
            String result;
            try {
                run(i);
                result = "made";
            } catch (StackOverflowError e) {
                result = "StackOverflowError";
            } catch (OutOfMemoryError e) {
                result = "OutOfMemoryError";
            }
            System.out.println(CASES[i] + ": " + result + "; then " + goOn());
        }
    }

    static Object run(int i) {
        switch (i) {
            case 0: return new int[Integer.MAX_VALUE];
            case 1: return new long[Integer.MAX_VALUE - 8];
            case 2: return grow();
            case 3: return new int[1 << 20][1 << 20];
            case 4: return new int[4096][4096];
            case 5: return new Object[1 << 16][64][];
            case 6: return new Integer(new Exhaustion().deepLocked(0));
            case 7: return new Chain(0);
            case 8: return new Integer(new Recurser().step(0));
            default: return new Integer(deepBlock(new Object(), 0));
        }
    }

    static String grow() {
        StringBuffer sb = new StringBuffer();
        String chunk = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
        while (true) {
            sb.append(chunk);
        }
    }

    synchronized int deepLocked(int depth) {
        return deepLocked(depth + 1) + 1;
    }

    static int deepBlock(Object lock, int depth) {
        synchronized (lock) {
            return deepBlock(lock, depth + 1) + 1;
        }
    }

    static class Chain {
        final Chain next;

        Chain(int depth) {
            next = new Chain(depth + 1);
        }
    }

    static class Recurser implements Step {
        Step next = this;

        public int step(int depth) {
            return next.step(depth + 1) + 1;
        }
    }

    static final Exhaustion shared = new Exhaustion();

    /**
     * Memory and stack as before: a 1 MB array and a thousand small objects, 400 calls deep, and
     * the lock of the synchronized recursion free for another thread.
     */
    static String goOn() {
        byte[] big = new byte[1 << 20];
        Object[] small = new Object[1000];
        for (int i = 0; i < small.length; i++) {
            small[i] = new StringBuffer("x").append(i);
        }
        final boolean[] took = new boolean[1];
        Thread other = new Thread() {
            public void run() {
                synchronized (shared) {
                    took[0] = true;
                }
            }
        };
        synchronized (shared) {
            other.start();
        }
        try {
            other.join();
        } catch (InterruptedException e) {
            return "interrupted";
        }
        return "allocated " + (big.length + small.length) + ", " + depth(400) + " calls deep, lock taken " + took[0];
    }

    static int depth(int n) {
        return n == 0 ? 0 : depth(n - 1) + 1;
    }
}
