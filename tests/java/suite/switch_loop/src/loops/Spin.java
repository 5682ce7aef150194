package loops;

// Stand-in for compiling Main; the JAR holds the class assembled from Spin.jasm.
public class Spin {
    public static boolean done;

    public static int table() {
        return 0;
    }

    public static int lookup() {
        return 0;
    }
}
