package failed;

/** Twin of Cases.jasm, whose switches claim tables larger than the code. */
public class Cases {
    public static int all(int n) {
        return 0;
    }

    public static int many(int n) {
        return 0;
    }
}
