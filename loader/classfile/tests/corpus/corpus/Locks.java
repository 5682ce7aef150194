package corpus;

// synchronized methods and blocks.
public class Locks {
    private final Object lock = new Object();
    private int count;

    public synchronized void increment() {
        count++;
    }

    public static synchronized int shared(int x) {
        return x + 1;
    }

    public int read() {
        synchronized (lock) {
            return count;
        }
    }

    public void waitFor(int n) throws InterruptedException {
        synchronized (this) {
            while (count < n) {
                wait(10);
            }
        }
    }
}
