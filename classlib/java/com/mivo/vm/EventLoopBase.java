package com.mivo.vm;

/**
 * The machinery of an event loop: its own queue of forwarded words, its timers on the tick clock
 * and the wake-up of its thread. Ticks wrap; every comparison is made on the signed difference
 * (a is before b when a - b < 0), and now + 0x7FFFFFFF stands for no deadline.
 *
 * The loop's monitor guards timers and nextDue while they are exchanged; tasks run outside it,
 * so a task may schedule further timers. wakeRequested and connected are plain fields written by
 * single stores: every Java thread runs on the one VM thread.
 */
public abstract class EventLoopBase implements Runnable {
    static final int MAX_WORDS_PER_PASS = 10;
    static final int NO_DEADLINE = 0x7FFFFFFF;
    static final long MICROS_PER_TICK = 65536;

    boolean wakeRequested;
    EventQueue queue;
    EventLoopTimer timers;  // in no order; new records go to the front
    boolean connected;
    int waitTicks;          // the wait in progress; 0 when unbounded
    int nextDue;            // the earliest armed timer, or now + NO_DEADLINE

    protected EventLoopBase() {
        queue = new EventQueue();
        nextDue = EventLoop.nowTicks() + NO_DEADLINE;
    }

    /** Handles one word of the queue. */
    abstract void handleEvent(int word);

    /** Runs the pending one-shot target, if any. */
    abstract void runTarget();

    public void run() {
        for (;;) {
            loop(queue);
        }
    }

    /** Asks the loop to run its target at its next pass; a request already pending is enough. */
    public void wake() {
        if (!wakeRequested) {
            wakeRequested = true;
            queue.signal();
        }
    }

    /** Makes the loop recompute its wait without asking for the target. */
    void poke(boolean flag) {
        if (!wakeRequested) {
            wakeRequested = flag;
        }
        queue.signal();
    }

    /** Arms a timer; a negative delay gives IllegalArgumentException and links nothing. */
    synchronized EventLoopTimer addTimer(Runnable task, int delayMs, boolean periodic) {
        EventLoopTimer t = new EventLoopTimer(task, delayMs, periodic);
        t.next = timers;
        timers = t;
        if (nextDue - t.due > 0) {
            nextDue = t.due;
            poke(false);
        }
        return t;
    }

    /**
     * One wait of the loop: due timers, at most ten words, the target, then either another round
     * (more work, or a timer due) or a wait for the next word, signal or deadline. Going round
     * passes the scheduler's yield point, so timers and the target never starve other threads.
     */
    final void loop(EventQueue q) {
        int now = EventLoop.nowTicks();
        boolean due = nextDue - now <= 0;
        for (;;) {
            if (due) {
                runDueTimers(now);
            }
            for (int i = 0; i < MAX_WORDS_PER_PASS; i++) {
                int word = q.take();
                if (word == -1) {
                    break;
                }
                handleEvent(word);
            }
            if (wakeRequested) {
                wakeRequested = false;
                if (connected) {
                    runTarget();  // a wake while disconnected leaves the target pending
                }
            }
            now = EventLoop.nowTicks();
            int d = nextDue - now;
            if (d <= 0) {
                due = true;
                continue;
            }
            if ((wakeRequested || !q.isEmpty()) && connected) {
                due = false;
                continue;
            }
            waitTicks = timers != null ? d : 0;
            q.waitForEvent(waitTicks * MICROS_PER_TICK);
            return;
        }
    }

    /**
     * Fires the due records of the list, re-arms periodic ones and merges the records that stay
     * with those added meanwhile (kept ones first, in their old order).
     */
    final void runDueTimers(int now) {
        if (timers == null) {
            return;
        }
        int limit = now + NO_DEADLINE;
        EventLoopTimer list;
        synchronized (this) {
            nextDue = limit;
            list = timers;
            timers = null;
        }
        EventLoopTimer keptHead = null;
        EventLoopTimer keptTail = null;
        for (EventLoopTimer t = list; t != null;) {
            EventLoopTimer next = t.next;
            boolean keep = true;
            if (t.due - now <= 0) {
                keep = t.fire();
            }
            if (keep) {
                t.next = null;
                if (keptTail == null) {
                    keptHead = t;
                } else {
                    keptTail.next = t;
                }
                keptTail = t;
                if (t.due - limit < 0) {
                    limit = t.due;
                }
            }
            t = next;
        }
        synchronized (this) {
            if (nextDue - limit > 0) {
                nextDue = limit;  // records added during the walk may have set an earlier one
            }
            if (keptHead != null) {
                keptTail.next = timers;
                timers = keptHead;
            }
        }
    }
}
