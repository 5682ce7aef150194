package consts;

// Stand-in for compiling Main; the JAR holds the class assembled from Reader.jasm.
public class Reader {
    public static String text() {
        return null;
    }
}
