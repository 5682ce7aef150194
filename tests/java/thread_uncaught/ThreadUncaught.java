// An exception that escapes a thread ends only that thread; its trace is printed.
public class ThreadUncaught {
    public static void main(String[] args) throws InterruptedException {
        Thread t = new Thread() {
            public void run() {
                throw new IllegalStateException("escaped from a thread");
            }
        };
        t.start();
        t.join();
        System.out.println("main continues, thread alive " + t.isAlive());
    }
}
