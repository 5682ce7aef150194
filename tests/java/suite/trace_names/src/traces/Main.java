package traces;

// A suite's stack traces name its own methods, compiled in memory or loaded from a stored image,
// and leave out the frames that have no name (a thread's start).
public class Main {
    static int depth(int n) {
        if (n == 0) {
            throw new IllegalStateException("deep");
        }
        return depth(n - 1) + 1;
    }

    // The throw reaches the handler of a class the JAR leaves out and becomes its
    // NoClassDefFoundError there: the trace starts at the handler's method, not at the throw.
    static void catchAbsent() {
        try {
            depth(2);
        } catch (Absent e) {
            System.out.println("caught as absent");
        }
    }

    public static void main(String[] args) {
        try {
            depth(2);
        } catch (IllegalStateException e) {
            e.printStackTrace();
        }
        try {
            catchAbsent();
        } catch (NoClassDefFoundError e) {
            e.printStackTrace();
        }
        new Worker().work(null);
        // A thread's first frame is its start, which has no method: the trace ends above it.
        Thread thread = new Thread(new Runnable() {
            public void run() {
                new Exception("in a thread").printStackTrace();
            }
        });
        thread.start();
        try {
            thread.join();
        } catch (InterruptedException e) {
            // the trace is out either way
        }
        System.out.println("joined");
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

// Compiled against, left out of the JAR.
class Absent extends IllegalStateException {
}
