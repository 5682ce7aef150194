package com.mivo.vm;

/**
 * One timer of an event loop, due at a tick. A delay in milliseconds becomes delayMs >> 6 ticks,
 * at least one: the conversion takes a tick for 64 ms while it lasts 65.536 ms, so timers run
 * about 2.4 % late. A cancelled record stays in the loop's list until its due tick passes.
 */
final class EventLoopTimer implements Cancellable {
    EventLoopTimer next;
    int due;
    Runnable task;  // null once cancelled
    int period;     // re-arm interval in ticks; 0: one-shot or cancelled

    EventLoopTimer(Runnable task, int delayMs, boolean periodic) {
        if (delayMs < 0) {
            throw new IllegalArgumentException();
        }
        int ticks = delayMs >> 6;
        if (ticks == 0) {
            ticks = 1;
        }
        due = EventLoop.nowTicks() + ticks;
        this.task = task;
        period = periodic ? ticks : 0;
    }

    public void cancel() {
        task = null;
        period = 0;
    }

    /** Runs the task when not cancelled; true when the record stays (re-armed from now). */
    boolean fire() {
        Runnable t = task;
        if (t == null) {
            return false;
        }
        t.run();
        if (period != 0) {
            due = EventLoop.nowTicks() + period;
            return true;
        }
        return false;
    }
}
