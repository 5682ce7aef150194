import java.util.Hashtable;

// Object locks in every state the run-time gives them: thin, inflated by re-entry, by a thread
// blocked entering or by a wait; and Hashtable under them. Nothing printed depends on the order
// the threads ran in.
public class Locks {
    public static void main(String[] args) throws Exception {
        reentry();
        interleaved();
        misuse();
        exceptionsRelease();
        waitAndNotify();
        notifiedBeforeRelease();
        endsAfterThrow();
        contendedAtRelease();
        hammered();
        subclassAndKeys();
    }

    static class Nest {
        int entered;

        synchronized int enter(int n) {
            entered++;
            return n == 0 ? entered : enter(n - 1);
        }
    }

    // Held 1 to 300 deep, then free: another thread takes it, and a wait or notify outside it is
    // refused.
    static void reentry() throws Exception {
        final Nest nest = new Nest();
        long sum = 0;
        for (int d = 1; d <= 300; d++) {
            nest.entered = 0;
            sum += nest.enter(d - 1);
        }
        final int[] seen = new int[1];
        Thread other = new Thread() {
            public void run() {
                synchronized (nest) {
                    seen[0] = nest.enter(4);
                }
            }
        };
        other.start();
        other.join();
        System.out.println("reentry sum=" + sum + " other=" + seen[0] + " notify outside: " + refused(nest, false));
    }

    // Two locks inflated and held at once, each entered again inside the other: every exit but
    // the newest lock's goes past the thread's newest monitor. Both are free after, for another
    // thread (a lock left held would hang its join), and a null lock among them throws.
    static void interleaved() throws Exception {
        final Object a = new Object();
        final Object b = new Object();
        int sum = 0;
        boolean nullRefused = false;
        synchronized (a) {
            synchronized (a) {
                synchronized (b) {
                    synchronized (b) {
                        for (int i = 0; i < 5; i++) {
                            synchronized (a) {
                                synchronized (b) {
                                    synchronized (a) {
                                        sum += i;
                                    }
                                }
                            }
                        }
                        try {
                            synchronized (sum < 0 ? a : null) {
                                sum = -1;
                            }
                        } catch (NullPointerException e) {
                            nullRefused = true;
                        }
                    }
                    sum += refused(b, false) ? 100 : 0;
                }
            }
            sum += refused(b, false) ? 1000 : 0;
        }
        final int[] seen = new int[1];
        Thread other = new Thread() {
            public void run() {
                synchronized (b) {
                    synchronized (a) {
                        seen[0] = 1;
                    }
                }
            }
        };
        other.start();
        other.join();
        System.out.println("interleaved sum=" + sum + " null refused=" + nullRefused + " other=" + seen[0]
                + " outside: " + refused(a, false) + refused(b, false));
    }

    /** Whether o.notify() (or o.wait(1) when waits) throws IllegalMonitorStateException. */
    static boolean refused(Object o, boolean waits) {
        try {
            if (waits) {
                o.wait(1);
            } else {
                o.notify();
            }
            return false;
        } catch (IllegalMonitorStateException e) {
            return true;
        } catch (InterruptedException e) {
            return false;
        }
    }

    static boolean refusedAll(Object o) {
        try {
            o.notifyAll();
            return false;
        } catch (IllegalMonitorStateException e) {
            return true;
        }
    }

    // wait, notify and notifyAll by a thread that does not hold the lock: never, thin, inflated
    // and released, inflated and held by another thread; and a wait's arguments checked.
    static void misuse() throws Exception {
        Object never = new Object();
        Object thin = new Object();
        synchronized (thin) {
            thin.notify();
        }
        Object deflated = new Object();
        synchronized (deflated) {
            synchronized (deflated) {
                deflated.notifyAll();
            }
        }
        StringBuffer out = new StringBuffer("misuse");
        Object[] objects = {never, thin, deflated};
        for (int i = 0; i < objects.length; i++) {
            out.append(' ').append(refused(objects[i], false)).append(refused(objects[i], true))
                    .append(refusedAll(objects[i]));
        }
        final Object held = new Object();
        final Object gate = new Object();
        final boolean[] state = new boolean[2];  // held, release
        Thread holder = new Thread() {
            public void run() {
                synchronized (held) {
                    synchronized (held) {
                        synchronized (gate) {
                            state[0] = true;
                            gate.notifyAll();
                            while (!state[1]) {
                                try {
                                    gate.wait();
                                } catch (InterruptedException e) {
                                    return;
                                }
                            }
                        }
                    }
                }
            }
        };
        holder.start();
        synchronized (gate) {
            while (!state[0]) {
                gate.wait();
            }
            out.append(" other's ").append(refused(held, false)).append(refused(held, true)).append(refusedAll(held));
            state[1] = true;
            gate.notifyAll();
        }
        holder.join();
        synchronized (held) {
            out.append(" mine ").append(refused(held, false)).append(refused(held, true));
            try {
                held.wait(-1);
                out.append(" no");
            } catch (IllegalArgumentException e) {
                out.append(" negative");
            }
            try {
                held.wait(0, 1000000);
                out.append(" no");
            } catch (IllegalArgumentException e) {
                out.append(" nanos");
            }
        }
        System.out.println(out);
    }

    static class Thrower {
        int value;

        synchronized void fail(int depth) {
            value++;
            if (depth == 0) {
                throw new IllegalStateException("at " + value);
            }
            fail(depth - 1);
        }
    }

    // An exception leaving synchronized bodies (a method entered again, nested blocks) releases
    // every hold: another thread takes the lock, and this one no longer holds it.
    static void exceptionsRelease() throws Exception {
        final Thrower t = new Thrower();
        StringBuffer out = new StringBuffer("exceptions");
        int[] depths = {0, 1, 5, 40};
        for (int i = 0; i < depths.length; i++) {
            try {
                t.fail(depths[i]);
            } catch (IllegalStateException e) {
                out.append(' ').append(e.getMessage()).append(refused(t, false));
            }
        }
        Object block = new Object();
        try {
            synchronized (block) {
                synchronized (block) {
                    synchronized (t) {
                        throw new RuntimeException("nested");
                    }
                }
            }
        } catch (RuntimeException e) {
            out.append(' ').append(e.getMessage()).append(refused(block, false)).append(refused(t, true));
        }
        final int[] taken = new int[1];
        Thread other = new Thread() {
            public void run() {
                synchronized (t) {
                    taken[0] = t.value;
                }
            }
        };
        other.start();
        other.join();
        out.append(" taken ").append(taken[0]);
        System.out.println(out);
    }

    static class Box {
        int item;
        int woken;
    }

    // A waiter on a lock inflated and released before, one on a lock held twice across its wait,
    // and notifyAll waking many on one lock; a timed wait returns holding the lock.
    static void waitAndNotify() throws Exception {
        final Box box = new Box();
        synchronized (box) {
            synchronized (box) {
                box.item = 0;
            }
        }
        Thread waiter = new Thread() {
            public void run() {
                synchronized (box) {
                    synchronized (box) {
                        while (box.item == 0) {
                            try {
                                box.wait();
                            } catch (InterruptedException e) {
                                return;
                            }
                        }
                        box.woken++;
                    }
                    box.notify();  // still held once
                }
            }
        };
        waiter.start();
        Thread.sleep(20);
        synchronized (box) {
            box.item = 1;
            box.notify();
        }
        waiter.join();
        final Box many = new Box();
        Thread[] waiters = new Thread[12];
        for (int i = 0; i < waiters.length; i++) {
            waiters[i] = new Thread() {
                public void run() {
                    synchronized (many) {
                        many.woken++;  // counted in, then out
                        while (many.item == 0) {
                            try {
                                many.wait();
                            } catch (InterruptedException e) {
                                return;
                            }
                        }
                        many.woken += 100;
                    }
                }
            };
            waiters[i].start();
        }
        while (true) {
            synchronized (many) {
                if (many.woken == waiters.length) {
                    many.item = 1;
                    many.notifyAll();
                    break;
                }
            }
            Thread.sleep(5);
        }
        for (int i = 0; i < waiters.length; i++) {
            waiters[i].join();
        }
        Object timed = new Object();
        boolean held;
        synchronized (timed) {
            synchronized (timed) {
                timed.wait(3);
            }
            held = !refused(timed, false);
        }
        System.out.println("wait box=" + box.woken + " many=" + many.woken + " timed held=" + held
                + " after: " + refused(box, false) + refused(many, false) + refused(timed, false));
    }

    // A waiter on a lock entered twice on both sides, notified: the notifier's last release comes
    // before the waiter runs again (here it is the lower thread), and the notifier then enters
    // other locks twice and notifies in them; the waiter comes back holding its own lock twice.
    static void notifiedBeforeRelease() throws Exception {
        final Box box = new Box();
        final boolean[] refusedInside = new boolean[2];
        Thread waiter = new Thread() {
            public void run() {
                synchronized (box) {
                    synchronized (box) {
                        box.woken = 1;
                        while (box.item == 0) {
                            try {
                                box.wait();
                            } catch (InterruptedException e) {
                                return;
                            }
                        }
                        box.woken = 2;
                        refusedInside[0] = refused(box, false);
                    }
                    refusedInside[1] = refused(box, false);
                }
            }
        };
        waiter.setPriority(Thread.MIN_PRIORITY);
        waiter.start();
        while (true) {
            synchronized (box) {
                if (box.woken == 1) {
                    break;
                }
            }
            Thread.sleep(5);
        }
        synchronized (box) {
            synchronized (box) {
                box.item = 1;
                box.notify();
            }
        }
        int sum = 0;
        Object[] others = {new Object(), new Object(), new Object()};
        for (int i = 0; i < others.length; i++) {
            synchronized (others[i]) {
                synchronized (others[i]) {
                    others[i].notifyAll();
                    sum += refused(others[i], false) ? 100 : 1;
                }
            }
        }
        waiter.join();
        System.out.println("notified woken=" + box.woken + " inside=" + refusedInside[0] + refusedInside[1] + " others="
                + sum + " after: " + refused(box, false) + refused(others[0], false));
    }

    static class Deep {
        int depth;

        synchronized void down(int n) {
            depth++;
            if (n == 0) {
                throw new IllegalStateException("bottom at " + depth);
            }
            down(n - 1);
        }
    }

    // A thread ends right after an exception left its lock entered 60 levels deep: another takes
    // the lock, waits in it and notifies.
    static void endsAfterThrow() throws Exception {
        final Deep deep = new Deep();
        final String[] caught = new String[1];
        Thread thread = new Thread() {
            public void run() {
                try {
                    synchronized (deep) {
                        deep.down(59);
                    }
                } catch (IllegalStateException e) {
                    caught[0] = e.getMessage();
                }
            }
        };
        thread.start();
        thread.join();
        synchronized (deep) {
            deep.wait(2);
            deep.notify();
        }
        System.out.println("ended " + caught[0] + " free: " + refused(deep, false));
    }

    // Another thread blocks on the table's lock while this one holds it: its put waits for the
    // release and finds this one's value.
    static void contendedAtRelease() throws Exception {
        final Hashtable table = new Hashtable();
        final Object[] answer = new Object[1];
        final boolean[] done = new boolean[1];
        Thread putter = new Thread() {
            public void run() {
                answer[0] = table.put("x", "second");
                done[0] = true;
            }
        };
        boolean doneWhileHeld;
        synchronized (table) {
            putter.start();
            Thread.sleep(30);
            table.put("x", "first");
            doneWhileHeld = done[0];
        }
        putter.join();
        // The lock the putter was blocked on: still usable for waits, and free.
        synchronized (table) {
            table.notifyAll();
        }
        System.out.println("contended done while held=" + doneWhileHeld + " old=" + answer[0] + " now=" + table.get("x")
                + " free: " + refused(table, false));
    }

    static final int HAMMERS = 8;
    static final int ROUNDS = 300;

    // Threads put, read, count and remove in one table; the shared count is taken and put back
    // under the table's own lock, yielding in between.
    static void hammered() throws Exception {
        final Hashtable table = new Hashtable(4);
        table.put("count", new Integer(0));
        final int[] misses = new int[1];
        Thread[] threads = new Thread[HAMMERS];
        for (int t = 0; t < HAMMERS; t++) {
            final String me = "t" + t + "-";
            threads[t] = new Thread() {
                public void run() {
                    for (int k = 0; k < ROUNDS; k++) {
                        String key = me + k;
                        table.put(key, new Integer(k));
                        synchronized (table) {
                            Integer c = (Integer) table.get("count");
                            if ((k & 7) == 0) {
                                Thread.yield();
                            }
                            table.put("count", new Integer(c.intValue() + 1));
                        }
                        if (!new Integer(k).equals(table.get(new StringBuffer(me).append(k).toString()))) {
                            synchronized (misses) {
                                misses[0]++;
                            }
                        }
                        if ((k & 1) == 1) {
                            table.remove(me + (k - 1));
                        }
                        if ((k & 15) == 0) {
                            Thread.yield();
                        }
                    }
                }
            };
            threads[t].start();
        }
        for (int t = 0; t < HAMMERS; t++) {
            threads[t].join();
        }
        int odd = 0;
        for (int t = 0; t < HAMMERS; t++) {
            for (int k = 0; k < ROUNDS; k++) {
                if (table.containsKey("t" + t + "-" + k)) {
                    odd += (k & 1) == 1 ? 1 : 1000;
                }
            }
        }
        System.out.println("hammered count=" + table.get("count") + " size=" + table.size() + " kept=" + odd
                + " misses=" + misses[0]);
    }

    static int hashes;

    static class Key {
        final int id;

        Key(int id) {
            this.id = id;
        }

        public int hashCode() {
            hashes++;
            return id % 3;
        }

        public boolean equals(Object o) {
            return o instanceof Key && ((Key) o).id == id;
        }
    }

    /** Equal to no object, itself included. */
    static class Stranger extends Key {
        Stranger(int id) {
            super(id);
        }

        public boolean equals(Object o) {
            return false;
        }
    }

    /** Equal to every Key: asked as the stored key, it answers for the argument. */
    static class Joker extends Key {
        Joker(int id) {
            super(id);
        }

        public boolean equals(Object o) {
            return o instanceof Key;
        }
    }

    static class CountingTable extends Hashtable {
        int gets;
        int puts;

        public synchronized Object get(Object key) {
            gets++;
            return super.get(key);
        }

        public synchronized Object put(Object key, Object value) {
            puts++;
            return super.put(key, value);
        }
    }

    // Keys with colliding hashes and odd equals in a subclass whose get and put are synchronized
    // overrides calling the table's own.
    static void subclassAndKeys() {
        CountingTable table = new CountingTable();
        for (int i = 0; i < 40; i++) {
            table.put(new Key(i), "v" + i);
        }
        Stranger stranger = new Stranger(77);
        table.put(stranger, "stranger");
        table.put(stranger, "again");  // equal to nothing, itself included: a second entry
        table.put(new Stranger(7), "seven");  // the stored Key 7 is asked, and equals it
        StringBuffer out = new StringBuffer("subclass");
        out.append(' ').append(table.get(new Key(17))).append(' ').append(table.get(stranger))
                .append(' ').append(table.get(new Key(7))).append(' ').append(table.size());
        Joker joker = new Joker(300);  // hash 0
        out.append(' ').append(table.get(joker));  // no stored key equals a Joker argument
        Hashtable plain = new Hashtable();
        plain.put(joker, "joker");
        out.append(' ').append(plain.get(new Key(3))).append(' ').append(plain.get(new Key(4)));
        out.append(' ').append(table.containsKey(new Key(39))).append(table.containsKey(new Key(40)));
        out.append(' ').append(table.remove(new Key(5))).append(' ').append(table.get(new Key(5)));
        int sum = 0;
        hashes = 0;  // a put after the table grew may hash its key again; a get hashes it once
        for (int i = 0; i < 1000; i++) {
            if (table.get(new Key(i % 50)) != null) {
                sum += i;
            }
        }
        out.append(" sum=").append(sum).append(" gets=").append(table.gets).append(" puts=").append(table.puts)
                .append(" hashes=").append(hashes);
        String[] fails = {"get", "put key", "put value", "containsKey"};
        for (int i = 0; i < fails.length; i++) {
            try {
                if (i == 0) {
                    table.get(null);
                } else if (i == 1) {
                    table.put(null, "v");
                } else if (i == 2) {
                    table.put(new Key(1), null);
                } else {
                    table.containsKey(null);
                }
                out.append(" no");
            } catch (NullPointerException e) {
                out.append(" npe");
            }
        }
        System.out.println(out);
    }
}
