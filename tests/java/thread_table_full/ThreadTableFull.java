// Starts threads that wait until told to end, until a start fails because the VM's thread table
// is full: an OutOfMemoryError "too many threads". Then the waiting threads end and are joined.
public class ThreadTableFull {
    static final Object lock = new Object();
    static boolean released;

    static class Waiter extends Thread {
        public void run() {
            synchronized (lock) {
                while (!released) {
                    try {
                        lock.wait();
                    } catch (InterruptedException e) {
                        return;
                    }
                }
            }
        }
    }

    public static void main(String[] args) throws InterruptedException {
        Thread[] threads = new Thread[1000];
        int started = 0;
        String failure = "no start failed";
        while (started < threads.length) {
            Thread t = new Waiter();
            try {
                t.start();
            } catch (Error full) {
                failure = full.toString();
                break;
            }
            threads[started++] = t;
        }
        System.out.println(failure);
        synchronized (lock) {
            released = true;
            lock.notifyAll();
        }
        for (int i = 0; i < started; i++) {
            threads[i].join();
        }
        System.out.println("the started threads joined");
    }
}
