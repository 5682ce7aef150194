package failed;

public class Good {
    static int twice(int n) {
        return 2 * n;
    }
}
