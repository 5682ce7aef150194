package com.mivo.vm;

/**
 * The event loop of one display: a Java thread that handles the words the dispatcher forwards
 * while this loop is connected, runs the display's one-shot target, its timers, and keeps track
 * of the key held down and of the pen. Only the connected loop runs its target.
 */
public class EventLoop extends EventLoopBase {
    /** Every loop whose thread was started, newest first (their threads never end). */
    private static EventLoop started;
    private EventLoop nextStarted;
    private Thread thread;
    NativeEventQueueHandle handle;
    Runnable target;
    int heldKey;
    boolean penDown;

    public EventLoop() {
        handle = NativeEventQueueHandle.getInstance();
    }

    /**
     * The tick clock: the host's monotonic microsecond clock shifted right by 16 (65.536 ms a
     * tick), cut to 32 bits. It is the scheduler's time base, so a wait of n ticks ends when the
     * clock has moved n ticks, and setting the wall clock moves no timer.
     */
    public static native int nowTicks();

    /** Starts the loop's thread; it never returns. */
    public Thread newThread() {
        Thread t = new Thread(this);
        synchronized (EventLoop.class) {
            thread = t;
            nextStarted = started;
            started = this;
        }
        t.start();
        return t;
    }

    /** The loop whose thread is the calling thread, or null on any other thread. */
    public static EventLoop ofCurrentThread() {
        Thread me = Thread.currentThread();
        synchronized (EventLoop.class) {
            for (EventLoop l = started; l != null; l = l.nextStarted) {
                if (l.thread == me) {
                    return l;
                }
            }
        }
        return null;
    }

    /**
     * One pass of the loop (due timers, words, the target, then at most one wait), for code that
     * runs on the loop's own thread and must wait for something only this loop's work brings
     * about: a question shown on the display whose thread is asking. endServeWait ends the wait.
     */
    public void serveOnce() {
        if (Thread.currentThread() != thread) {
            throw new IllegalStateException();
        }
        loop(queue);
    }

    /** Ends the wait of a serveOnce in progress, or makes the next one return at once. */
    public void endServeWait() {
        queue.signal();
    }

    /** Replaces the pending target (a target still pending never runs) and wakes the loop. */
    public void setTarget(Runnable r) {
        if (r == null) {
            throw new NullPointerException();
        }
        synchronized (this) {
            target = r;
        }
        wake();
    }

    public EventLoopTimerHandle scheduleTimer(EventLoopTask task, int delayMs, boolean periodic) {
        return new EventLoopTimerHandle(addTimer(task, delayMs, periodic), task);
    }

    /** Makes this loop the one the dispatcher forwards to. */
    public void connect() {
        NativeEventQueueHandle.getInstance().getDispatcher().setForward(queue);
        connected = true;
        wake();
    }

    public void disconnect() {
        heldKey = 0;
        connected = false;
        NativeEventQueueHandle.getInstance().getDispatcher().setForward(null);
    }

    public int heldKey() {
        return heldKey;
    }

    public boolean isPenDown() {
        return penDown;
    }

    void runTarget() {
        Runnable r;
        synchronized (this) {
            r = target;
            target = null;
        }
        if (r == null) {
            return;
        }
        try {
            r.run();
        } catch (Throwable t) {
            handle.notifyError(t);
        }
    }

    void handleEvent(int word) {
        try {
            int code = word >> 4;
            switch (word & 15) {
                case 1:
                    penDown = true;
                    break;
                case 2:
                    penDown = false;
                    break;
                case 3:
                    heldKey = code;
                    break;
                case 4:
                    if (heldKey == code) {
                        heldKey = 0;
                    }
                    break;
                case 12:  // a typed character: a press and a release
                    heldKey = code;
                    if (heldKey == code) {
                        heldKey = 0;
                    }
                    break;
                case 9:
                    handleSystemEvent(word);
                    break;
                default:
                    break;  // pen moves and the kinds nobody posts here have no effect
            }
        } catch (Throwable t) {
            System.out.println("Handling event " + word + " threw " + t);
            t.printStackTrace();
        }
    }

    private void handleSystemEvent(int word) {
        switch (word & 0xFFF) {
            case 0x59:  // the host's timer: the foreground display refreshes the whole screen
                handle.refreshForeground();
                break;
            default:
                break;
        }
    }
}
