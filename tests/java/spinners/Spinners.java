/**
 * Threads that spin without end in every shape the compilers make of it, none of them calling
 * anything that blocks: loops of every form, and recursion whose every frame ends by an exception
 * (caught at the overflow and called again, or thrown at a depth with a finally that calls
 * again), which passes no loop and no return. Each must be preempted, so that main (which sleeps
 * between them) and the other spinners go on: a shape left without a yield point would hold the
 * only VM thread for good and main would never wake.
 */
public class Spinners {
    static int field;
    static final Object lock = new Object();
    static final String[] SHAPES = {
        "empty while (true)", "counted to Integer.MAX_VALUE, over and over", "do-while on a static field",
        "labeled continue", "short loops inside an endless one", "a switch jumping back",
        "recursion caught at the overflow and recursed again", "a long counter", "inside a synchronized block",
        "a loop around a try block", "recursion thrown out of at a depth, twice at every level",
    };

    static void spin(int shape) {
        switch (shape) {
            case 0:
                while (true) {
                }
            case 1:
                while (true) {
                    for (int i = 0; i < Integer.MAX_VALUE; i++) {
                        field += i;
                    }
                }
            case 2:
                do {
                    field++;
                } while (field != 0 || true);
                break;
            case 3:
                outer:
                for (int i = 0; ; i++) {
                    for (int j = 0; j < 10; j++) {
                        if (j == 5) {
                            continue outer;
                        }
                        field += j;
                    }
                }
            case 4:
                while (true) {
                    for (int i = 0; i < 60000; i++) {
                        field += i;
                    }
                    for (int i = 0; i < 100; i++) {
                        field ^= i;
                    }
                }
            case 5: {
                int state = 0;
                while (true) {
                    switch (state) {
                        case 0: state = 1; break;
                        case 1: state = 2; break;
                        default: state = 0; break;
                    }
                }
            }
            case 6:
                recurse(0);
                break;
            case 7:
                for (long l = 0; l != -1; l += 2) {
                    field = (int) l;
                }
                break;
            case 8:
                synchronized (lock) {
                    while (true) {
                        field++;
                    }
                }
            case 10:
                thrown(0);
                break;
            case 9:
                while (true) {
                    try {
                        field++;
                        if (field == 3) {
                            throw new RuntimeException();
                        }
                    } catch (RuntimeException e) {
                        field = 4;
                    }
                }
        }
    }

    /** Twice at every level: 2 to the depth's power calls, without end on any stack. */
    static void recurse(int depth) {
        try {
            recurse(depth + 1);
        } catch (StackOverflowError e) {
            // Down again from here.
        } finally {
            if (depth > 0) {
                recurse(depth + 1);
            }
        }
    }

    /** Every frame ends by the exception thrown at depth 100: no frame returns, no loop. */
    static void thrown(int depth) {
        if (depth == 100) {
            throw new IllegalStateException();
        }
        try {
            thrown(depth + 1);
        } finally {
            thrown(depth + 1);
        }
    }

    public static void main(String[] args) throws InterruptedException {
        for (int i = 0; i < SHAPES.length; i++) {
            final int shape = i;
            new Thread() {
                public void run() {
                    spin(shape);
                }
            }.start();
            Thread.sleep(20);
            System.out.println(SHAPES[i] + ": main runs beside it");
        }
        System.out.println("synchronized spinner holds its lock: " + !tryLock());
        System.exit(0);
    }

    static boolean tryLock() throws InterruptedException {
        final boolean[] got = new boolean[1];
        Thread t = new Thread() {
            public void run() {
                synchronized (lock) {
                    got[0] = true;
                }
            }
        };
        t.start();
        Thread.sleep(50);
        return got[0];
    }
}
