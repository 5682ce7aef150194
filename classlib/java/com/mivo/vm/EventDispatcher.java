package com.mivo.vm;

/**
 * The Java thread that drains the VM's event queue, into which every native EventWord goes. It
 * handles the release of the task-switch key, screen modes, the application manager's requests
 * and media source events itself and forwards every other word to the queue of the connected
 * event loop (dropped while none is).
 *
 * The native path is open between start and stop: the host writes into vmEventQueue through the
 * raw address of its pinned ring. The word 6 (the whole word) ends the thread.
 */
public final class EventDispatcher implements Runnable {
    static final int STOP_WORD = 6;
    private static final int SWITCH_KEY_ACTION = 107;

    /** The one queue of native words; pinned, and its ring with it. */
    static EventQueue vmEventQueue;

    EventQueue forward;
    int switchKey;
    private NativeEventQueueHandle handle;

    EventDispatcher() {
    }

    void init(NativeEventQueueHandle handle) {
        HeapAllocator.setPinnedMode();
        vmEventQueue = new EventQueue();
        forward = null;
        switchKey = handle.keyCodeOfGameAction(SWITCH_KEY_ACTION);
        this.handle = handle;
        // Native words arrive in the host's own ring; the host signals this queue's event when
        // some are waiting, and the dispatcher moves them over in its loop.
        openNativeSink(vmEventQueue.signal);
    }

    public void start() {
        new Thread(this).start();
    }

    public synchronized void stop() {
        closeNativeSink();
        post(STOP_WORD);
    }

    public synchronized void setForward(EventQueue q) {
        forward = q;
    }

    public void post(int word) {
        vmEventQueue.put(word);
    }

    public void run() {
        EventQueue q = vmEventQueue;
        for (;;) {
            int word = q.take();
            if (word == -1) {
                word = takeNativeWord();
            }
            if (word == -1) {
                q.waitForEvent(0);
                continue;
            }
            if (word == STOP_WORD) {
                return;
            }
            if (dispatch(word)) {
                continue;
            }
            EventQueue f = forward;
            if (f != null) {
                f.put(word);
            }
        }
    }

    /** Opens the host's sink of EventWords; the host signals the event when words wait. */
    static native void openNativeSink(Object signal);

    /** Closes the sink: words posted afterwards are dropped. */
    static native void closeNativeSink();

    /** The oldest word of the host's sink, or -1 when it holds none. */
    static native int takeNativeWord();

    boolean dispatch(int word) {
        switch (word & 15) {
            case 3:
            case 4:
                return handleKey(word);
            case 8:
                return handleSourceEvent(word);
            case 9:
                return handleSystemEvent(word);
            default:
                return false;
        }
    }

    private boolean handleKey(int word) {
        if ((word & 15) != 4 || (word >> 4) != switchKey) {
            return false;
        }
        handle.handleSwitchEvent();
        return true;
    }

    private boolean handleSourceEvent(int word) {
        handle.dispatchMediaEvent(word >>> 28, (word >> 24) & 15, (word >> 4) & 0xFFFFF);
        return true;
    }

    private boolean handleSystemEvent(int word) {
        if (word == 0x69 || word == 0x1069 || word == 0x2069 || word == 0x3069) {
            handle.setScreenMode(word >> 12);
            return true;
        }
        // The application manager's requests (0x3039 is the front end's end of the session):
        // here rather than in an event loop, so they arrive also while no Display is in front.
        if (word == 0x39 || word == 0x1039 || word == 0x2039 || word == 0x3039 || word == 0x4039) {
            handle.managerRequest(word >> 12);
            return true;
        }
        return false;
    }
}
