import com.mivo.compiler.CompileDriver;

/**
 * Times the VM's own compilation of a suite: CompileTime JAR REPS [OBJ]. Compiles the JAR in
 * memory REPS times in one VM life (each compilation replaces the previous unit), or into the
 * stored image OBJ, and prints "compile ms T" for each, T measured around the call alone.
 */
public class CompileTime {
    public static void main(String[] args) throws Exception {
        int reps = Integer.parseInt(args[1]);
        for (int r = 0; r < reps; r++) {
            long start = System.currentTimeMillis();
            if (args.length > 2) {
                CompileDriver.compileToFile(args[0], args[2], null, null);
            } else {
                CompileDriver.compileInMemory(args[0], null, null);
            }
            System.out.println("compile ms " + (System.currentTimeMillis() - start));
        }
    }
}
