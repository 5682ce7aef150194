package java.lang;

import com.mivo.vm.ThreadScheduler;
import com.mivo.vm.VmThread;

/**
 * A thin shell over the run-time's VmThread record. A thread gets its number when it is
 * constructed and enters the thread table when it starts: a Thread never started holds no slot
 * and does not keep the VM running.
 *
 * The run-time reads vmThread at 12 and target at 16 (runtime/threads/records.h); the virtual
 * slots after Object's are run (3), start (4) and interrupt (5), in declaration order.
 */
public class Thread implements Runnable {
    public static final int MIN_PRIORITY = 1;
    public static final int NORM_PRIORITY = 5;
    public static final int MAX_PRIORITY = 10;

    /** The longest sleep in milliseconds whose microsecond count still fits a long. */
    private static final long MAX_SLEEP_MILLIS = Long.MAX_VALUE / 1000;

    private final VmThread vmThread;
    private final Runnable target;

    public Thread() {
        this(null, null);
    }

    public Thread(Runnable target) {
        this(target, null);
    }

    public Thread(String name) {
        this(null, name);
    }

    public Thread(Runnable target, String name) {
        this.target = target;
        int p = VmThread.currentPriority();
        if (p < MIN_PRIORITY || p > MAX_PRIORITY) {
            p = NORM_PRIORITY;
        }
        vmThread = new VmThread(this, target != null ? target : this);
        VmThread.setPriorities(vmThread, p);
        VmThread.assignNumber(vmThread);
        if (name != null) {
            VmThread.setName(vmThread, name);
        }
    }

    public void run() {
        if (target != null) {
            target.run();
        }
    }

    public synchronized void start() {
        VmThread.start(vmThread, true);
    }

    public void interrupt() {
        VmThread.interrupt(vmThread);
    }

    public static Thread currentThread() {
        return VmThread.currentThreadObject();
    }

    public static void yield() {
        VmThread.yield();
    }

    public static void sleep(long millis) throws InterruptedException {
        if (millis < 0) {
            throw new IllegalArgumentException();
        }
        if (millis > MAX_SLEEP_MILLIS) {
            millis = MAX_SLEEP_MILLIS;
        }
        VmThread.sleep(millis * 1000);
        if (VmThread.interrupted()) {
            throw new InterruptedException();
        }
    }

    public final boolean isAlive() {
        return VmThread.isAlive(vmThread);
    }

    /**
     * Changes only the priority that getPriority and toString report; the thread keeps its
     * scheduling priority.
     */
    public final void setPriority(int newPriority) {
        if (newPriority < MIN_PRIORITY || newPriority > MAX_PRIORITY) {
            throw new IllegalArgumentException();
        }
        VmThread.setJavaPriority(vmThread, newPriority);
    }

    public final int getPriority() {
        return VmThread.javaPriority(vmThread);
    }

    public final String getName() {
        return VmThread.name(vmThread);
    }

    public static int activeCount() {
        return ThreadScheduler.countAlive();
    }

    public final void join() throws InterruptedException {
        VmThread.join(vmThread, 0, 0);
        if (VmThread.interrupted()) {
            throw new InterruptedException();
        }
    }

    public String toString() {
        return "Thread[" + getName() + "," + getPriority() + ",]";
    }
}
