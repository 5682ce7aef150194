package java.util;

/**
 * A task for a Timer, run once or repeatedly on the timer's thread. The timer thread and cancel
 * update a task's state under its lock, never while holding the thread's monitor.
 */
public abstract class TimerTask implements Runnable {
    final Object lock;
    boolean scheduled;
    boolean cancelled;
    /** Next execution time, milliseconds since 1970. */
    long time;
    /** Milliseconds between runs, -1 for a one-shot task. */
    long period;
    /** The scheduled time of the latest run, 0 before the first. */
    long lastTime;
    boolean fixedRate;
    /** Link in the timer thread's queue or pending stack. */
    TimerTask next;

    protected TimerTask() {
        lock = new Object();
    }

    public abstract void run();

    /** True when this stops a scheduled task that could still run; the task is cancelled either way. */
    public boolean cancel() {
        synchronized (lock) {
            boolean stopped = scheduled && !cancelled;
            cancelled = true;
            return stopped;
        }
    }

    public long scheduledExecutionTime() {
        synchronized (lock) {
            return lastTime;
        }
    }
}
