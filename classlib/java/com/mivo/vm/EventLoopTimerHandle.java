package com.mivo.vm;

/** What callers of EventLoop.scheduleTimer keep to cancel their timer. */
public final class EventLoopTimerHandle implements Cancellable {
    private final EventLoopTimer timer;
    private final EventLoopTask task;

    EventLoopTimerHandle(EventLoopTimer timer, EventLoopTask task) {
        this.timer = timer;
        this.task = task;
    }

    /** The timer never runs again; the task's cancelled runs at once. */
    public void cancel() {
        timer.cancel();
        task.cancelled();
    }
}
