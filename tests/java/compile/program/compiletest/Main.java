package compiletest;

import com.mivo.compiler.CacheProbe;
import com.mivo.compiler.CompilationException;
import com.mivo.compiler.CompileDriver;

/**
 * Compiles a suite inside the VM and runs it. Modes (first argument):
 *   memory SUITE EMPTY   compile in memory twice in one life, run, and the failures of a folder
 *                        without classes and of a missing suite
 *   compile SUITE OBJ    compile to a stored image
 *   load OBJ             load a stored image and run it
 *   load-fails OBJ...    each load's failure
 */
public class Main {
    public static void main(String[] args) throws Exception {
        String mode = args[0];
        // Interned at run time before any suite: no literal of the image has the text.
        String kept = new String(new char[] {'k', 'e', 'p', 't'}).intern();
        if (mode.equals("memory")) {
            CompileDriver.compileInMemory(args[1], null, null);
            int blocks = CacheProbe.blocksInUse();
            run("suite.Greeter");
            run("suite.Greeter");
            run("suite.Failing");
            interning(kept);
            // The second compilation's unit replaces the first, whose code goes back.
            CompileDriver.compileInMemory(args[1], null, null);
            System.out.println("compiled again, blocks in use " + (blocks > 0 && CacheProbe.blocksInUse() == blocks));
            run("suite.Greeter");
            compileFails(args[2]);
            compileFails(args[2] + "/missing.jar");
            System.out.println("failed compilations keep the blocks " + (CacheProbe.blocksInUse() == blocks));
        } else if (mode.equals("compile")) {
            CompileDriver.compileToFile(args[1], args[2], null, null);
            System.out.println("compiled to a file");
        } else if (mode.equals("load")) {
            CompileDriver.loadStoredImage(null, args[1]);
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

    static void run(String name) throws Exception {
        Runnable r = (Runnable) Class.forName(name).newInstance();
        try {
            r.run();
        } catch (RuntimeException e) {
            System.out.println("from the suite: " + e.getClass().getName() + ": " + e.getMessage());
        }
    }

    /**
     * The suite's literal is the canonical String of its text; a suite compiled in memory shares
     * the one interned before it, a stored one brings its own.
     */
    static void interning(String kept) throws Exception {
        String literal = Class.forName("suite.Text").newInstance().toString();
        String again = new String(new char[] {'k', 'e', 'p', 't'}).intern();
        System.out.println("interning " + (again == literal) + " " + (literal == kept));
    }

    static void compileFails(String suite) {
        try {
            CompileDriver.compileInMemory(suite, null, null);
            System.out.println("compiled");
        } catch (CompilationException e) {
            System.out.println("CompilationException " + e.getCode());
        } catch (Exception e) {
            System.out.println(e.getClass().getName());
        }
    }
}
