package failed;

/** Compiled only so that Main compiles: the JAR holds a version that fails verification. */
public class Bad {
    public static int value() {
        return 1;
    }
}
