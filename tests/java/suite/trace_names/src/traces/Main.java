package traces;

// A suite's stack traces name its own methods, compiled in memory or loaded from a stored image.
public class Main {
    static int depth(int n) {
        if (n == 0) {
            throw new IllegalStateException("deep");
        }
        return depth(n - 1) + 1;
    }

    public static void main(String[] args) {
        try {
            depth(2);
        } catch (IllegalStateException e) {
            e.printStackTrace();
        }
        new Worker().work(null);
    }
}

class Worker {
    void work(Object o) {
        try {
            o.hashCode();
        } catch (NullPointerException e) {
            e.printStackTrace();
        }
    }
}
