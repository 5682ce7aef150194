package com.mivo.vm;

/**
 * A ring of 256 ints, 255 usable (one slot is always kept free), read by one Java thread.
 * Writers take no lock: a put stores the slot, then publishes putIndex; the reader reads putIndex,
 * then the slot, then publishes takeIndex. A full queue loses the newest word. The word -1 is the
 * "empty" answer of take and never an event.
 *
 * The reader sleeps in waitForEvent on the queue's signal event, a single-waiter event of the
 * run-time core (NativeSignal): a put into the empty queue signals it, and so does the host when
 * the queue's reader has native input waiting (the event dispatcher). A signal given while nobody
 * waits makes the next wait return at once, so no wake-up is lost between a look at the queue and
 * the wait. The event is pinned: the host holds its address.
 */
public class EventQueue {
    static final int SLOTS = 256;
    static final int MASK = SLOTS - 1;

    int[] items;
    int itemsAddress;  // raw address of items[0] once the queue is opened to native writers
    int putIndex;
    int takeIndex;
    /** The reader's wake-up: the run-time core's single-waiter signal event. */
    final Object signal;

    public EventQueue() {
        // A pinned queue keeps its ring pinned too: native writers hold its address.
        if (HeapAllocator.isPinned(this)) {
            HeapAllocator.setPinnedMode();
        }
        items = new int[SLOTS];
        signal = NativeSignal.create();
    }

    /** Puts a word; a full queue loses it. Putting into an empty queue wakes the reader. */
    public void put(int word) {
        int put = putIndex;
        items[put] = word;
        int next = (put + 1) & MASK;
        if (next == takeIndex) {
            return;
        }
        putIndex = next;
        if (put == takeIndex) {
            signal();
        }
    }

    /** The oldest word, or -1 when the queue is empty. */
    public int take() {
        int take = takeIndex;
        if (take == putIndex) {
            return -1;
        }
        int word = items[take];
        takeIndex = (take + 1) & MASK;
        return word;
    }

    public boolean isEmpty() {
        return takeIndex == putIndex;
    }

    /**
     * True at once when a word is queued; otherwise waits for a signal, at most timeoutMicros
     * (0: without limit). Answers whether it was signalled. A second thread waiting on the same
     * queue at the same time gets java.lang.Error.
     */
    public boolean waitForEvent(long timeoutMicros) {
        if (takeIndex != putIndex) {
            return true;
        }
        return NativeSignal.await(signal, timeoutMicros);
    }

    /** Wakes the reader (or makes its next wait return at once). */
    public void signal() {
        NativeSignal.signal(signal);
    }
}
