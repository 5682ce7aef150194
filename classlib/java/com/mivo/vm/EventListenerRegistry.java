package com.mivo.vm;

/**
 * The listeners of native events and the thread that delivers to them. Posts put events into a
 * ring (a power of two, doubling up to 2048 slots, one kept free); the dispatch thread hands each
 * to the listener of its registration, unless that registration was removed meanwhile (its slot
 * may even hold a newer listener by then). A listener that throws loses only that event.
 *
 * Everything runs on the VM thread: posts from the upcall pump and Java threads, registrations
 * from Java threads, delivery on the registry's own thread, which waits on a single-waiter signal
 * event of the run-time core while the ring is empty. A post signals it only while the thread
 * waits or is about to; the event remembers a signal given before the wait begins.
 */
public final class EventListenerRegistry implements Runnable {
    static final int INITIAL_SLOTS = 16;
    static final int MAX_RING = 2048;

    private static EventListenerRegistry instance;

    EventListener[] listeners;
    NativeEventListener[] registrations;
    int count;
    NativeEvent[] ring = new NativeEvent[INITIAL_SLOTS];
    int ringPut;
    int ringTake;
    boolean waiting;
    private final Object wakeEvent = NativeSignal.create();
    Thread thread;
    boolean running = true;
    int dropped;  // events that found the ring at its largest and full

    private EventListenerRegistry() {
    }

    public static synchronized EventListenerRegistry getInstance() {
        if (instance == null) {
            instance = new EventListenerRegistry();
        }
        return instance;
    }

    public void register(int eventId, EventListener l) {
        int slot;
        if (listeners == null) {
            listeners = new EventListener[INITIAL_SLOTS];
            registrations = new NativeEventListener[INITIAL_SLOTS];
            slot = 0;
        } else if (count == listeners.length) {
            slot = listeners.length;
            EventListener[] l2 = new EventListener[slot * 2];
            NativeEventListener[] r2 = new NativeEventListener[slot * 2];
            System.arraycopy(listeners, 0, l2, 0, slot);
            System.arraycopy(registrations, 0, r2, 0, slot);
            listeners = l2;
            registrations = r2;
        } else {
            slot = 0;
            while (listeners[slot] != null) {
                slot++;
            }
        }
        listeners[slot] = l;
        registrations[slot] = NativeEventRegistry.add(eventId, slot);
        count++;
    }

    /** Removes the most recent registration of the id; events queued for it are not delivered. */
    public void unregister(int eventId) {
        int slot = NativeEventRegistry.removeType(eventId);
        if (slot < 0) {
            return;
        }
        listeners[slot] = null;
        registrations[slot] = null;  // so a queued event never finds a listener that is gone
        count--;
    }

    /**
     * Starts the delivery thread and the pump that feeds it from the host's upcall queues. Both
     * are service threads: they wait for events for ever, and a program whose own threads have
     * ended must still end.
     */
    public synchronized void startThread() {
        if (thread == null) {
            thread = new Thread(this);
            VmThread.markService(thread);
            thread.start();
            Thread pump = new Thread(new UpcallPump());
            VmThread.markService(pump);
            pump.start();
        }
    }

    /** Queues an event; false (the event dropped) when the ring is full at its largest. */
    synchronized boolean enqueue(NativeEvent e) {
        int length = ring.length;
        if (((ringPut + 1) & (length - 1)) == ringTake) {
            if (length * 2 > MAX_RING) {
                dropped++;
                return false;
            }
            NativeEvent[] grown = new NativeEvent[length * 2];
            if (ringTake <= ringPut) {
                System.arraycopy(ring, ringTake, grown, ringTake, ringPut - ringTake);
            } else {
                // Wrapped: the part up to the old end keeps its indices, the part from 0 moves
                // behind it.
                System.arraycopy(ring, ringTake, grown, ringTake, length - ringTake);
                System.arraycopy(ring, 0, grown, length, ringPut);
                ringPut += length;
            }
            ring = grown;
        }
        ring[ringPut] = e;
        ringPut = (ringPut + 1) & (ring.length - 1);
        if (waiting) {
            NativeSignal.signal(wakeEvent);
        }
        return true;
    }

    /** The next event, or null when the ring is empty after a wake-up. */
    NativeEvent take() {
        waiting = true;
        if (ringTake == ringPut) {
            NativeSignal.await(wakeEvent, 0);
        }
        waiting = false;
        return takeQueued();
    }

    private synchronized NativeEvent takeQueued() {
        if (ringTake == ringPut) {
            return null;
        }
        NativeEvent e = ring[ringTake];
        ring[ringTake] = null;
        ringTake = (ringTake + 1) & (ring.length - 1);
        return e;
    }

    public void run() {
        while (running) {
            NativeEvent e = take();
            if (e != null) {
                deliver(e);
            }
        }
    }

    void deliver(NativeEvent e) {
        NativeEventListener r = e.registration;
        if (registrations == null || registrations[r.slot] != r) {
            return;  // unregistered, or its slot reused by a later registration
        }
        try {
            listeners[r.slot].handleEvent(r.eventId, e.code, e.payload, null);
        } catch (Throwable ignored) {
            // a listener that throws loses only this event
        }
    }
}
