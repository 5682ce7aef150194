// Many threads of every priority wait on one monitor, some with a time-out far away; one notifyAll
// wakes every one and each is joined. Repeated at
// every count from 1 to past the thread table's size: a start that finds the table full throws
// java.lang.Error (this VM only), and the threads started before it must still all wake and end.
// Main notifies only once every started thread is known to wait: each counts itself while it
// holds the lock and releases the lock only by waiting, so once main holds the lock with the count
// complete, every one is in the lock's wait set (the count has a monitor of its own).
public class WakeAll {
    static final int MAX_COUNT = 70;

    static final Object lock = new Object();
    static final Object counter = new Object();
    static int waiting;
    static boolean released;

    static class Waiter extends Thread {
        final boolean timed;

        Waiter(int i) {
            timed = i % 3 == 2;
            setPriority(Thread.MIN_PRIORITY + i % 10);
        }

        public void run() {
            synchronized (lock) {
                synchronized (counter) {
                    waiting++;
                    counter.notify();
                }
                while (!released) {
                    try {
                        if (timed) {
                            lock.wait(600000);
                        } else {
                            lock.wait();
                        }
                    } catch (InterruptedException e) {
                        return;
                    }
                }
            }
        }
    }

    static void round(int count) throws InterruptedException {
        Thread[] threads = new Thread[count];
        int started = 0;
        waiting = 0;
        released = false;
        for (int i = 0; i < count; i++) {
            Thread t = new Waiter(i);
            try {
                t.start();
            } catch (Error full) {
                break;  // the thread table is full
            }
            threads[started++] = t;
        }
        synchronized (counter) {
            while (waiting < started) {
                counter.wait();
            }
        }
        synchronized (lock) {
            released = true;
            lock.notifyAll();
        }
        for (int i = 0; i < started; i++) {
            threads[i].join();
            if (threads[i].isAlive()) {
                System.out.println("count " + count + ": thread " + i + " alive after join");
            }
        }
    }

    public static void main(String[] args) throws InterruptedException {
        for (int count = 1; count <= MAX_COUNT; count++) {
            round(count);
        }
        System.out.println("every count joined");
    }
}
