// A thread spinning in a loop is preempted. Ten threads update synchronized counters, hand
// items over with wait and notify, sleep and are joined; the totals do not depend on the order
// in which the threads ran. Each update reads the
// counter, gives the other threads every chance to run (Thread.yield, calls, a loop with its
// yield checks) and only then writes: without the lock, updates would be lost.
public class Threads {
    static final int WORKERS = 10;
    static final int ROUNDS = 1000;

    static class Counter {
        private int value;
        private int spins;

        synchronized void add(int n) {
            int v = value;
            if ((v & 3) == 0) {
                Thread.yield();
            }
            for (int i = 0; i < 20; i++) {
                spin(i);
            }
            value = v + n;
        }

        private void spin(int i) {
            spins += i;
        }

        synchronized int get() {
            return value;
        }
    }

    static class Channel {
        private int item = -1;

        synchronized void put(int v) throws InterruptedException {
            while (item != -1) {
                wait();
            }
            item = v;
            notifyAll();
        }

        synchronized int take() throws InterruptedException {
            while (item == -1) {
                wait();
            }
            int v = item;
            item = -1;
            notifyAll();
            return v;
        }
    }

    static volatile boolean spinning;
    static volatile boolean stop;

    // Spins until another thread sets stop, which it does only once this loop runs: only the
    // loop's yield check lets that thread run. The loop's locals take every callee-saved
    // register, so the check keeps the reschedule word's address in lr.
    static int spinUntilStopped(int seed) {
        int x = seed | 1, h = 0, a = 3, b = 5, c = 7, d = 11, turns = 0;
        while (!stop) {
            spinning = true;
            x ^= x << 13;
            x ^= x >>> 17;
            x ^= x << 5;
            a += x & 15;
            b ^= a;
            c += b >>> 3;
            d -= c;
            h = ((h << 5) | (h >>> 27)) ^ x ^ a ^ b ^ c ^ d;
            turns++;
        }
        return h ^ turns;
    }

    // A counted loop bounded by a local: its back-edge folds the yield check into the compare
    // (the bound shifted by the reschedule word). It ends only when the other thread sets stop.
    static int countUntilStopped(int bound) {
        int h = 0, i;
        for (i = 0; i < bound; i++) {
            spinning = true;
            h = (h << 3 | h >>> 29) ^ i;
            if (stop) bound = i + 1;
        }
        return h ^ i;
    }

    static Thread stopWhenSpinning() {
        Thread stopper = new Thread() {
            public void run() {
                while (!spinning) {
                    Thread.yield();
                }
                stop = true;
            }
        };
        stopper.start();
        return stopper;
    }

    public static void main(String[] args) throws InterruptedException {
        Thread counted = stopWhenSpinning();
        countUntilStopped(Integer.MAX_VALUE);
        boolean seen = stop;  // the loop ended because the other thread ran, not before
        counted.join();
        spinning = false;
        stop = false;
        System.out.println("counted loop stopped " + seen);

        Thread stopper = stopWhenSpinning();
        spinUntilStopped(args.length + 7);
        stopper.join();
        System.out.println("stopped");

        final Counter counter = new Counter();
        Thread[] workers = new Thread[WORKERS];
        for (int i = 0; i < WORKERS; i++) {
            final int id = i;
            workers[i] = new Thread() {
                public void run() {
                    for (int r = 0; r < ROUNDS; r++) {
                        counter.add(id + 1);
                        if (r % 250 == 0) {
                            try {
                                Thread.sleep(1);
                            } catch (InterruptedException e) {
                                counter.add(1000000);
                            }
                        }
                    }
                }
            };
            workers[i].start();
        }
        for (int i = 0; i < WORKERS; i++) {
            workers[i].join();
        }
        System.out.println("counter " + counter.get());

        final Channel channel = new Channel();
        final Counter received = new Counter();
        Thread consumer = new Thread() {
            public void run() {
                try {
                    for (int i = 0; i < 100; i++) {
                        received.add(channel.take());
                    }
                } catch (InterruptedException e) {
                    received.add(-1);
                }
            }
        };
        consumer.start();
        for (int i = 1; i <= 100; i++) {
            channel.put(i);
        }
        consumer.join();
        System.out.println("received " + received.get());
        System.out.println("alive " + consumer.isAlive());
    }
}
