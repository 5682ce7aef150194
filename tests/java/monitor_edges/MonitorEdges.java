/**
 * Monitors and thread states at their edges, one line per case against the reference JVM: waits
 * and notifies without the lock and with bad arguments, joins that return at once or are broken
 * by an interrupt, interrupts of sleeping, waiting and joining threads (the flag cleared by the
 * InterruptedException), and a lock re-entered 400 deep (a 32 KB thread stack holds some 540
 * synchronized frames), waited on at the bottom and contended.
 */
public class MonitorEdges {
    static final Object lock = new Object();
    static final String[] CASES = {
        "notify without the lock", "notifyAll without the lock", "wait without the lock",
        "wait(-1)", "wait(-1) without the lock", "wait(0, -1)", "wait(0, 1000000)", "wait(-1, 0)",
        "wait(0, 999999)", "wait(0, 999999) without the lock", "wait(1)",
        "join of a thread never started", "join of an ended thread", "join of itself, interrupted",
        "sleep, interrupted", "wait, interrupted", "join, interrupted", "interrupted before sleep",
        "interrupted before wait", "sleep(-1)", "400 deep, waited on and contended",
        "synchronized run ending",
    };

    public static void main(String[] args) {
        for (int i = 0; i < CASES.length; i++) {
            String result;
            try {
                result = run(i);
            } catch (Throwable e) {
                result = e.getClass().getName();
            }
            System.out.println(CASES[i] + ": " + result);
        }
    }

    static String run(int i) throws Throwable {
        switch (i) {
            case 0: lock.notify(); return "returned";
            case 1: lock.notifyAll(); return "returned";
            case 2: lock.wait(); return "returned";
            case 3: synchronized (lock) { lock.wait(-1); } return "returned";
            case 4: lock.wait(-1); return "returned";
            case 5: synchronized (lock) { lock.wait(0, -1); } return "returned";
            case 6: synchronized (lock) { lock.wait(0, 1000000); } return "returned";
            case 7: synchronized (lock) { lock.wait(-1, 0); } return "returned";
            case 8: synchronized (lock) { lock.wait(0, 999999); } return "returned";
            case 9: lock.wait(0, 999999); return "returned";
            case 10: synchronized (lock) { lock.wait(1); } return "returned";
            case 11: return joinNeverStarted();
            case 12: return joinEnded();
            case 13: return joinItself();
            case 14: return interrupted(Blocked.SLEEP);
            case 15: return interrupted(Blocked.WAIT);
            case 16: return interrupted(Blocked.JOIN);
            case 17: return interruptedBefore(false);
            case 18: return interruptedBefore(true);
            case 19: Thread.sleep(-1); return "returned";
            case 20: return deep();
            default: return synchronizedRun();
        }
    }

    static String joinNeverStarted() throws InterruptedException {
        Thread t = new Thread();
        t.join();
        return "returned, alive " + t.isAlive();
    }

    static String joinEnded() throws InterruptedException {
        Thread t = new Thread();
        t.start();
        t.join();
        t.join();
        return "returned twice, alive " + t.isAlive();
    }

    /** A thread that interrupts `target` once it has had time to block. */
    static Thread interrupter(final Thread target) {
        Thread t = new Thread() {
            public void run() {
                try {
                    Thread.sleep(100);
                } catch (InterruptedException e) {
                    return;
                }
                target.interrupt();
            }
        };
        t.start();
        return t;
    }

    static String joinItself() throws InterruptedException {
        Thread breaker = interrupter(Thread.currentThread());
        try {
            Thread.currentThread().join();
            return "returned";
        } catch (InterruptedException e) {
            breaker.join();
            return "InterruptedException, then " + sleepsQuietly();
        }
    }

    /** The interrupt flag was cleared: a short sleep now ends without an exception. */
    static String sleepsQuietly() {
        try {
            Thread.sleep(1);
            return "slept";
        } catch (InterruptedException e) {
            return "still interrupted";
        }
    }

    static class Blocked extends Thread {
        static final int SLEEP = 0;
        static final int WAIT = 1;
        static final int JOIN = 2;
        final int how;
        final Object gate = new Object();
        String outcome = "not run";
        boolean released;

        Blocked(int how) {
            this.how = how;
        }

        public void run() {
            try {
                if (how == SLEEP) {
                    Thread.sleep(60000);
                } else if (how == WAIT) {
                    synchronized (gate) {
                        try {
                            while (!released) {
                                gate.wait();
                            }
                        } finally {
                            // Still the owner after the exception: notify must not throw.
                            gate.notifyAll();
                        }
                    }
                } else {
                    Thread never = new Thread() {
                        public void run() {
                            synchronized (lock) {
                                try {
                                    lock.wait();
                                } catch (InterruptedException e) {
                                    return;
                                }
                            }
                        }
                    };
                    never.start();
                    try {
                        never.join();
                    } finally {
                        never.interrupt();
                    }
                }
                outcome = "returned";
            } catch (InterruptedException e) {
                outcome = "InterruptedException, then " + sleepsQuietly();
            }
        }
    }

    static String interrupted(int how) throws InterruptedException {
        Blocked b = new Blocked(how);
        b.start();
        Thread.sleep(100);
        b.interrupt();
        b.join();
        return b.outcome;
    }

    static String interruptedBefore(boolean waits) {
        Thread.currentThread().interrupt();
        try {
            if (waits) {
                synchronized (lock) {
                    lock.wait(60000);
                }
            } else {
                Thread.sleep(60000);
            }
            return "returned";
        } catch (InterruptedException e) {
            return "InterruptedException at once, then " + sleepsQuietly();
        }
    }

    static int contended;

    /** Re-enters lock `depth` more times, then waits on it once and lets a contender in. */
    static int enter(final Object deepLock, int depth) throws InterruptedException {
        synchronized (deepLock) {
            if (depth > 0) {
                return enter(deepLock, depth - 1) + 1;
            }
            Thread contender = new Thread() {
                public void run() {
                    synchronized (deepLock) {
                        contended++;
                        deepLock.notifyAll();
                    }
                }
            };
            contender.start();
            // The wait lets the whole 400-deep hold go: the contender gets in and notifies.
            while (contended == 0) {
                deepLock.wait();
            }
            contender.join();
            return 1;
        }
    }

    static String deep() throws InterruptedException {
        final Object deepLock = new Object();
        int levels = enter(deepLock, 399);
        // All 400 entries left: another thread takes the lock at once.
        Thread after = new Thread() {
            public void run() {
                synchronized (deepLock) {
                    contended++;
                }
            }
        };
        after.start();
        after.join();
        return levels + " levels, contended " + contended;
    }

    static class Holder extends Thread {
        public synchronized void run() {
            Thread.yield();
        }
    }

    /** A thread whose synchronized run ended leaves its lock free. */
    static String synchronizedRun() throws InterruptedException {
        Holder h = new Holder();
        h.start();
        h.join();
        synchronized (h) {
            h.notify();
        }
        return "lock free";
    }
}
