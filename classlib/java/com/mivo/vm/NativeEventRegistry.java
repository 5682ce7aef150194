package com.mivo.vm;

/**
 * The registrations of native-event listeners by event id, in a small hash table whose buckets
 * are chosen by a mask of the id. The table doubles once the registrations made so far reach
 * five a bucket (removals do not count back). Posts come from the host's slice through the entry
 * stub, on the VM thread.
 */
public final class NativeEventRegistry {
    static final int INITIAL_BUCKETS = 16;
    static final int LOAD = 5;

    static NativeEventListener[] buckets;
    static int mask;
    static int registered;

    private NativeEventRegistry() {
    }

    /** A new registration at the head of its bucket. */
    static NativeEventListener add(int eventId, int slot) {
        registered++;  // this one counts: the 80th registration doubles 16 buckets
        int index = indexFor(eventId);
        NativeEventListener r = new NativeEventListener(eventId, slot);
        r.nextInBucket = buckets[index];
        buckets[index] = r;
        return r;
    }

    private static int indexFor(int eventId) {
        if (buckets == null) {
            buckets = new NativeEventListener[INITIAL_BUCKETS];
            mask = INITIAL_BUCKETS - 1;
        } else if (registered / buckets.length >= LOAD) {
            NativeEventListener[] grown = new NativeEventListener[buckets.length * 2];
            int newMask = grown.length - 1;
            for (int i = 0; i < buckets.length; i++) {
                for (NativeEventListener r = buckets[i]; r != null;) {
                    NativeEventListener next = r.nextInBucket;
                    int j = r.eventId & newMask;
                    r.nextInBucket = grown[j];
                    grown[j] = r;
                    r = next;
                }
            }
            buckets = grown;
            mask = newMask;
        }
        return eventId & mask;
    }

    /** Unlinks the most recent registration of the id; its slot, or -1 when there is none. */
    static int removeType(int eventId) {
        if (buckets == null) {
            return -1;
        }
        int index = eventId & mask;
        NativeEventListener prev = null;
        for (NativeEventListener r = buckets[index]; r != null; prev = r, r = r.nextInBucket) {
            if (r.eventId == eventId && r.sourceKey == 0) {
                if (prev == null) {
                    buckets[index] = r.nextInBucket;
                } else {
                    prev.nextInBucket = r.nextInBucket;
                }
                return r.slot;
            }
        }
        return -1;
    }

    /**
     * Reads the oldest upcall event of the host's queues: its three codes into codes[0..2] and
     * its items (an Object[] of int[1], String and int[] elements, or null) into payload[0].
     * Answers 1 when an event was read, 0 when none waits, -1 when memory ran short (the event
     * stays queued).
     */
    static native int takeUpcall(int[] codes, Object[] payload);

    /** Names the event the host signals when upcall events wait (null: none). */
    static native void setUpcallSignal(Object signal);

    /**
     * The upcall pump: moves every upcall event of the host's queues to the listeners, then
     * waits for the host's signal. Runs on its own thread, started with the registry's.
     */
    static void pump() {
        Object signal = NativeSignal.create();
        setUpcallSignal(signal);
        int[] codes = new int[3];
        Object[] payload = new Object[1];
        for (;;) {
            int r = takeUpcall(codes, payload);
            if (r > 0) {
                Object items = payload[0];
                payload[0] = null;
                post(codes[0], codes[1], codes[2], items);
            } else if (r == 0) {
                NativeSignal.await(signal, 0);
            } else {
                Thread.yield();  // memory short: the collector may free some before the retry
            }
        }
    }

    /**
     * Delivers an event to every registration of its id, the most recent first, each with its own
     * copy of the payload. code1 is not used. An event that finds the registry's queue full is
     * dropped: a flood of native events never ends the VM.
     */
    public static void post(int code1, int eventId, int code, Object payload) {
        if (buckets == null) {
            return;
        }
        EventListenerRegistry registry = EventListenerRegistry.getInstance();
        for (NativeEventListener r = buckets[eventId & mask]; r != null; r = r.nextInBucket) {
            if (r.eventId == eventId) {
                registry.enqueue(new NativeEvent(code, copyPayload(payload), r));
            }
        }
    }

    /**
     * A private copy: null stays null, Strings get fresh characters, arrays are copied element by
     * element (Object[] deeply); other objects are shared.
     */
    static Object copyPayload(Object o) {
        if (o instanceof String) {
            return new String(((String) o).toCharArray());
        }
        if (o instanceof int[]) {
            int[] a = (int[]) o;
            int[] copy = new int[a.length];
            System.arraycopy(a, 0, copy, 0, a.length);
            return copy;
        }
        if (o instanceof Object[]) {
            Object[] a = (Object[]) o;
            Object[] copy = new Object[a.length];
            for (int i = 0; i < a.length; i++) {
                copy[i] = copyPayload(a[i]);
            }
            return copy;
        }
        return o;
    }
}
