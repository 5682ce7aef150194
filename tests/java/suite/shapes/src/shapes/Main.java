package shapes;

/**
 * Class files as obfuscators and old compilers leave them, run against the reference JVM over the
 * same JAR: a class that is its own superclass, a method of the most code bytes a class file
 * holds, the largest stack and locals limits, arrays of the most dimensions, switches of 1500
 * cases (tables at both ends of the int range; lookups of keys spread over it, sparse or
 * consecutive), and names Java source cannot have (a reserved word, 'a' beside 'A', a letter
 * beyond ASCII, members told apart by their type alone).
 * Each line says what answered or how it failed; the suite goes on after each.
 */
public class Main {
    static String describe(Throwable e) {
        // CLDC has none of the JVM's LinkageError subclasses but NoClassDefFoundError: any Error
        // of loading or linking counts alike.
        return e instanceof Error && !(e instanceof OutOfMemoryError) ? "Error" : e.getClass().getName();
    }

    static Object run(int i) throws Throwable {
        switch (i) {
            case 0: return Ouroboros.make();
            case 1: return "" + LongCode.count();
            case 2: return "" + Roomy.sum(40, 2);
            case 3: return roomyLocals(40, 2);
            case 4: return inThread();
            case 5: return depth(Dims.every(1));
            case 6: return depth(Dims.two(3));
            case 7: return "" + Dims.every(0).getClass().getName().length();
            case 8: return switches();
            case 9: return OddCalls.run();
            default: return byName();
        }
    }

    private static final String[] CASES = {"own superclass", "longest code", "largest stack", "most locals",
        "most locals in a thread", "255 dimensions", "255 dimensions, two given", "255 dimensions, empty",
        "switches", "odd names linked", "odd names by name"};

    // How deep the arrays nest through their first elements, and what lies at the bottom.
    static String depth(Object o) {
        int depth = 0;
        while (o instanceof Object[] && ((Object[]) o).length > 0) {
            o = ((Object[]) o)[0];
            depth++;
        }
        String bottom = o == null ? "null" : o instanceof int[] ? "int[" + ((int[]) o).length + "]" : o.getClass().getName();
        return depth + " levels to " + bottom;
    }

    /**
     * The frame of 65535 locals (256 KB) is far beyond this VM's thread stacks (32 KB unless
     * configured otherwise): a StackOverflowError, caught as any, answers as the JVM's sum does.
     */
    static String roomyLocals(int a, int b) {
        try {
            return Roomy.spacious(a, b) == a + b ? "the sum or a stack overflow" : "a wrong sum";
        } catch (StackOverflowError e) {
            return "the sum or a stack overflow";
        }
    }

    static String inThread() throws InterruptedException {
        final String[] answer = new String[1];
        Thread t = new Thread() {
            public void run() {
                try {
                    answer[0] = roomyLocals(1, 2);
                } catch (Throwable e) {
                    answer[0] = describe(e);
                }
            }
        };
        t.start();
        t.join();
        return answer[0];
    }

    /** The cases of each switch of Switches and their keys (make_shapes.py SWITCH_CASES and the rest). */
    private static final int CASES_OF_SWITCH = 1500;
    private static final int SPARSE_FIRST = -(1 << 30);
    private static final int SPARSE_STEP = (1 << 20) + 1;
    private static final int DENSE_FIRST = -0x12345;

    static String switches() {
        int[] probes = {Integer.MIN_VALUE, Integer.MIN_VALUE + 1, Integer.MIN_VALUE + CASES_OF_SWITCH - 1,
            Integer.MIN_VALUE + CASES_OF_SWITCH, -1, 0, 1, Integer.MAX_VALUE - CASES_OF_SWITCH,
            Integer.MAX_VALUE - CASES_OF_SWITCH + 1, Integer.MAX_VALUE - 1, Integer.MAX_VALUE};
        StringBuffer out = new StringBuffer();
        for (int i = 0; i < probes.length; i++) {
            out.append(' ').append(Switches.low(probes[i])).append('/').append(Switches.high(probes[i]))
                .append('/').append(Switches.spread(probes[i]));
        }
        // Every key of the lookup tables, and the values beside each.
        int step = (int) (4294967294L / (CASES_OF_SWITCH - 1));
        int hits = 0;
        int misses = 0;
        for (int k = 0; k < CASES_OF_SWITCH; k++) {
            int key = Integer.MIN_VALUE + k * step;
            hits += Switches.spread(key) == k % 16 ? 1 : 0;
            misses += Switches.spread(key + 1) == -1 ? 1 : 0;
            key = SPARSE_FIRST + k * SPARSE_STEP;
            hits += Switches.sparse(key) == k % 16 ? 1 : 0;
            misses += (Switches.sparse(key - 1) == -1 ? 1 : 0) + (Switches.sparse(key + 1) == -1 ? 1 : 0);
            hits += Switches.dense(DENSE_FIRST + k) == k % 16 ? 1 : 0;
        }
        misses += Switches.dense(DENSE_FIRST - 1) == -1 ? 1 : 0;
        misses += Switches.dense(DENSE_FIRST + CASES_OF_SWITCH) == -1 ? 1 : 0;
        return out + " keys " + hits + " between " + misses;
    }

    static String byName() throws Exception {
        String[] names = {"shapes.if", "shapes.a", "shapes.A", "shapes.\u00c4rger"};
        StringBuffer out = new StringBuffer();
        for (int i = 0; i < names.length; i++) {
            out.append(Class.forName(names[i]).newInstance()).append(' ');
        }
        return out.toString();
    }

    public static void main(String[] args) {
        for (int i = 0; i < CASES.length; i++) {
            for (int use = 1; use <= 2; use++) {
                String result;
                try {
                    result = "answers " + run(i);
                } catch (Throwable e) {
                    result = describe(e);
                }
                System.out.println(CASES[i] + " #" + use + ": " + result);
            }
        }
        System.out.println("still running");
    }
}
