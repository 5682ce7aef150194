package java.util;

/**
 * Runs tasks on a thread of its own. A thread left idle for 5000 ms ends, and the next schedule
 * starts a new one; a Timer whose thread died of a task's exception, or that was cancelled,
 * refuses further tasks with IllegalStateException.
 */
public class Timer {
    private TimerThread thread;

    public Timer() {
        thread = new TimerThread();
        thread.start();
    }

    public void schedule(TimerTask task, long delay) {
        scheduleTask(task, delayed(delay), 0, false, false);
    }

    public void schedule(TimerTask task, Date time) {
        scheduleTask(task, time.getTime(), 0, false, false);
    }

    public void schedule(TimerTask task, long delay, long period) {
        scheduleTask(task, delayed(delay), period, true, false);
    }

    public void schedule(TimerTask task, Date firstTime, long period) {
        scheduleTask(task, firstTime.getTime(), period, true, false);
    }

    public void scheduleAtFixedRate(TimerTask task, long delay, long period) {
        scheduleTask(task, delayed(delay), period, true, true);
    }

    public void scheduleAtFixedRate(TimerTask task, Date firstTime, long period) {
        scheduleTask(task, firstTime.getTime(), period, true, true);
    }

    /** Stops the thread; tasks keep their state. */
    public void cancel() {
        thread.cancel();
    }

    private static long delayed(long delay) {
        if (delay < 0) {
            throw new IllegalArgumentException();
        }
        return System.currentTimeMillis() + delay;
    }

    private void scheduleTask(TimerTask task, long time, long period, boolean hasPeriod, boolean fixedRate) {
        if (time < 0 || hasPeriod && period < 1) {
            throw new IllegalArgumentException();
        }
        synchronized (task.lock) {
            if (task.cancelled || task.scheduled) {
                throw new IllegalStateException();
            }
            TimerThread t = thread;
            if (t.cancelled || !t.isAlive() && !t.finished) {
                throw new IllegalStateException();
            }
            task.scheduled = true;
            task.time = time;
            task.period = hasPeriod ? period : -1;
            task.fixedRate = fixedRate;
        }
        // A thread that has just decided to end refuses the task; a new one takes it.
        if (!thread.addTask(task)) {
            synchronized (this) {
                if (!thread.addTask(task)) {
                    TimerThread fresh = new TimerThread();
                    fresh.addTask(task);
                    thread = fresh;
                    fresh.start();
                }
            }
        }
    }
}

/**
 * The thread of a Timer: keeps the tasks in a list ordered by time, sleeps until the first is
 * due, runs it and requeues periodic tasks. Schedule hands tasks over through the pending stack,
 * so only this thread touches the ordered list.
 */
final class TimerThread extends Thread {
    private static final long IDLE_MILLIS = 5000;

    private TimerTask queue;
    private TimerTask pending;
    boolean cancelled;
    /** Set when the thread ends because it stayed idle. */
    boolean finished;

    /** Pushes the task on the pending stack; false when the thread has ended or is ending. */
    synchronized boolean addTask(TimerTask task) {
        if (finished || cancelled) {
            return false;
        }
        task.next = pending;
        pending = task;
        notify();
        return true;
    }

    synchronized void cancel() {
        cancelled = true;
        notify();
    }

    public void run() {
        while (true) {
            TimerTask taken;
            synchronized (this) {
                waitForWork();
                if (cancelled || finished) {
                    return;
                }
                taken = pending;
                pending = null;
            }
            while (taken != null) {
                TimerTask t = taken;
                taken = t.next;
                insert(t);
            }
            TimerTask first = queue;
            if (first == null || first.time > System.currentTimeMillis()) {
                continue;
            }
            queue = first.next;
            boolean started;
            synchronized (first.lock) {
                started = !first.cancelled;
                if (started) {
                    first.lastTime = first.time;
                    if (first.period >= 0) {
                        first.time = later(first.fixedRate ? first.time : System.currentTimeMillis(), first.period);
                    } else {
                        first.cancelled = true;
                    }
                }
            }
            if (started) {
                first.run();
                boolean again;
                synchronized (first.lock) {
                    again = !first.cancelled;
                }
                if (again) {
                    insert(first);
                }
            }
        }
    }

    /**
     * The time period milliseconds after time, held at Long.MAX_VALUE where the sum would wrap: a
     * period as long as Long.MAX_VALUE means never again, not a time in the past that runs the
     * task at once and leaves the thread waiting the wrapped difference while the other tasks
     * come due.
     */
    private static long later(long time, long period) {
        return time > Long.MAX_VALUE - period ? Long.MAX_VALUE : time + period;
    }

    /** Under the monitor: waits for the first task's time or for pending work (5 s when idle). */
    private void waitForWork() {
        try {
            if (pending == null && !cancelled) {
                if (queue != null) {
                    long wait = queue.time - System.currentTimeMillis();
                    if (wait > 0) {
                        wait(wait);
                    }
                } else {
                    wait(IDLE_MILLIS);
                    if (pending == null) {
                        finished = true;
                    }
                }
            }
        } catch (InterruptedException e) {
            // Only the timer wakes this thread; an interrupt just means look again.
        }
    }

    /**
     * Before the first task when earlier than it, else after the last task that is earlier
     * than it (searching from the second), so equal times keep their arrival order after the
     * first and go before later equal tasks.
     */
    private void insert(TimerTask task) {
        if (queue == null || task.time < queue.time) {
            task.next = queue;
            queue = task;
            return;
        }
        TimerTask at = queue;
        while (at.next != null && at.next.time < task.time) {
            at = at.next;
        }
        task.next = at.next;
        at.next = task;
    }
}
