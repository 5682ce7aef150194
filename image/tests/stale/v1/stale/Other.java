package stale;

public class Other {
    public static int value = 42;
}
