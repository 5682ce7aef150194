package compiletest;

import com.mivo.compiler.CacheProbe;
import com.mivo.compiler.CompilationException;
import com.mivo.compiler.CompileDriver;

/**
 * Compiles a suite inside the VM and runs it. Modes (first argument):
 *   memory SUITE EMPTY   compile in memory in one life again and again, run, and the failures of
 *                        a folder without classes, a missing suite and a broken extra class
 *   compile SUITE OBJ    compile to a stored image
 *   load OBJ SUITE       load a stored image and run it
 *   load-fails OBJ...    each load's failure
 */
public class Main {
    private static final String STRINGS = "[[[[[[[Ljava.lang.String;";
    private static final String GREETERS = "[[[[[Lsuite.Greeter;";

    public static void main(String[] args) throws Exception {
        String mode = args[0];
        // Interned at run time before any suite: no literal of the image has the text.
        String kept = new String(new char[] {'k', 'e', 'p', 't'}).intern();
        if (mode.equals("memory")) {
            // Array classes no code made, made by name before a unit is activated and after.
            Class strings = Class.forName(STRINGS);
            CompileDriver.compileInMemory(args[1], null, null);
            int blocks = CacheProbe.blocksInUse();
            Class greeters = Class.forName(GREETERS);
            System.out.println("made array kept " + (Class.forName(STRINGS) == strings));
            run("suite.Greeter");
            run("suite.Greeter");
            run("suite.Failing");
            interning(kept);
            // The second compilation's unit replaces the first, whose code goes back. Its extra
            // entry names a class of the image: only a warning. It starts with a heap full of
            // garbage, so it collects while it compiles.
            fillHeap();
            CompileDriver.compileInMemory(args[1], "java.lang.Object", new byte[] {1, 2, 3});
            System.out.println("compiled again, blocks in use " + (blocks > 0 && CacheProbe.blocksInUse() == blocks));
            // The array of the image's class stays; the one of the first unit's class goes with it.
            Class again = Class.forName(GREETERS);
            System.out.println("made arrays: kept " + (Class.forName(STRINGS) == strings) + ", of the new unit "
                + (again != greeters && again == Class.forName(GREETERS) && again.getName().equals(GREETERS)));
            run("suite.Greeter");
            tryCompile(args[2], null);
            tryCompile(args[2] + "/missing.jar", null);
            System.out.println("failed compilations keep the blocks " + (CacheProbe.blocksInUse() == blocks));
            // A class that cannot be defined is left out; the rest of the suite installs.
            tryCompile(args[1], "suite.Broken");
            run("suite.Failing");
            // The array class made of the first unit's class outlives that unit: collections after
            // its areas went back to the heap and were filled again never follow it into them.
            fillHeap();
            System.gc();
            System.out.println("made array of a replaced unit " + greeters.getName());
        } else if (mode.equals("compile")) {
            CompileDriver.compileToFile(args[1], args[2], null, null);
            System.out.println("compiled to a file");
        } else if (mode.equals("load")) {
            CompileDriver.loadStoredImage(args[2], args[1]);
            run("suite.Greeter");
            run("suite.Failing");
            interning(kept);
        } else if (mode.equals("load-fails")) {
            for (int i = 1; i < args.length; i++) {
                try {
                    CompileDriver.loadStoredImage(null, args[i]);
                    System.out.println("loaded");
                } catch (CompilationException e) {
                    System.out.println("CompilationException " + e.getCode());
                } catch (Exception e) {
                    System.out.println(e.getClass().getName());
                }
            }
        }
    }

    /**
     * Allocates garbage until the heap is nearly full (or has just been collected: free memory did
     * not go down, as in every allocation when each one collects first).
     */
    static void fillHeap() {
        Runtime runtime = Runtime.getRuntime();
        long last = runtime.freeMemory();
        byte[] junk = null;
        for (;;) {
            junk = new byte[1000];
            long free = runtime.freeMemory();
            if (free < 32 * 1024 || free >= last) {
                return;
            }
            last = free;
        }
    }

    static void run(String name) throws Exception {
        Runnable r = (Runnable) Class.forName(name).newInstance();
        try {
            r.run();
        } catch (RuntimeException e) {
            System.out.println("from the suite: " + e.getClass().getName() + ": " + e.getMessage());
        }
    }

    /**
     * The suite's literal is the canonical String of its text, the one interned before the suite
     * was compiled in memory or loaded from a stored image made in another life.
     */
    static void interning(String kept) throws Exception {
        String literal = Class.forName("suite.Text").newInstance().toString();
        String again = new String(new char[] {'k', 'e', 'p', 't'}).intern();
        System.out.println("interning " + (again == literal) + " " + (literal == kept));
    }

    static void tryCompile(String suite, String extra) {
        try {
            CompileDriver.compileInMemory(suite, extra, extra == null ? null : new byte[] {1, 2, 3});
            System.out.println("compiled");
        } catch (CompilationException e) {
            System.out.println("CompilationException " + e.getCode());
        } catch (Exception e) {
            System.out.println(e.getClass().getName());
        }
    }
}
