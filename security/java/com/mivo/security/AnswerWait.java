package com.mivo.security;

import com.mivo.vm.EventLoop;

/**
 * A wait for something the user decides on a screen, safe on every thread. A display's event
 * thread shows the screen and delivers its commands; when the waiting thread is that event thread
 * itself (a question asked from commandAction, itemStateChanged, keyPressed), a plain wait would
 * stop the one thread that can end it. So an event loop's own thread serves its loop while it
 * waits (screen switches, the answer's commands, its timers), and every other thread waits on
 * this object's monitor.
 *
 * The state the wait is for is guarded by this object's monitor: isOver reads it, and whoever
 * changes it calls wakeAll under the monitor.
 */
public abstract class AnswerWait {
    /**
     * The loops of the threads serving while they wait; a loop once per wait in progress. Made on
     * first use: every wait object is made when its class starts, with the run-time image.
     */
    private EventLoop[] serving;
    private int servingCount;

    /**
     * Whether the wait is over; called under this object's monitor, on the waiting thread. An
     * answer of true may take what it found (a turn) for that thread.
     */
    protected abstract boolean isOver();

    /** Returns once isOver answers true. */
    public final void await() {
        EventLoop own = EventLoop.ofCurrentThread();
        if (own == null) {
            synchronized (this) {
                while (!isOver()) {
                    try {
                        wait();
                    } catch (InterruptedException e) {
                        // Only the answer ends the wait.
                    }
                }
            }
            return;
        }
        synchronized (this) {
            if (isOver()) {
                return;
            }
            addServing(own);
        }
        try {
            for (;;) {
                own.serveOnce();
                synchronized (this) {
                    if (isOver()) {
                        return;
                    }
                }
            }
        } finally {
            synchronized (this) {
                removeServing(own);
            }
        }
    }

    /** Wakes every waiter to look at isOver again; under this object's monitor. */
    public final void wakeAll() {
        notifyAll();
        for (int i = 0; i < servingCount; i++) {
            serving[i].endServeWait();
        }
    }

    private void addServing(EventLoop loop) {
        if (serving == null) {
            serving = new EventLoop[2];
        } else if (servingCount == serving.length) {
            EventLoop[] grown = new EventLoop[servingCount * 2];
            System.arraycopy(serving, 0, grown, 0, servingCount);
            serving = grown;
        }
        serving[servingCount++] = loop;
    }

    private void removeServing(EventLoop loop) {
        for (int i = servingCount - 1; i >= 0; i--) {
            if (serving[i] == loop) {
                serving[i] = serving[--servingCount];
                serving[servingCount] = null;
                return;
            }
        }
    }
}
