package com.mivo.vm;

/** The native-event registries, driven from main (the program lives in their package). */
public class RegistryCheck {
    static StringBuffer log = new StringBuffer();

    static void flush(String title) {
        System.out.println(title + ": " + log.toString().trim());
        log.setLength(0);
    }

    static String describe(Object o) {
        if (o instanceof Object[]) {
            Object[] a = (Object[]) o;
            StringBuffer s = new StringBuffer("[");
            for (int i = 0; i < a.length; i++) {
                s.append(i == 0 ? "" : ",").append(describe(a[i]));
            }
            return s.append("]").toString();
        }
        if (o instanceof int[]) {
            return "int[" + ((int[]) o).length + "]";
        }
        return String.valueOf(o);
    }

    static class Recorder implements EventListener {
        final String name;
        Object lastPayload;

        Recorder(String name) {
            this.name = name;
        }

        public void handleEvent(int id, int code, Object payload, Object extra) {
            log.append(name).append('(').append(id).append(',').append(code).append(',')
                .append(describe(payload)).append(") ");
            lastPayload = payload;
            if (code == 99) {
                throw new RuntimeException("listener failure");
            }
        }

        public void handleRequest(NativeEvent event) {
        }
    }

    static void deliverAll(EventListenerRegistry r) {
        while (r.ringTake != r.ringPut) {
            r.deliver(r.take());
        }
    }

    public static void main(String[] args) {
        EventListenerRegistry r = EventListenerRegistry.getInstance();
        r.unregister(1501);  // nothing registered: nothing changes
        log.append("count=" + r.count + " ");
        flush("empty");

        // Two listeners of 201: one root event reaches both, the later first, each with its own copy.
        Recorder first = new Recorder("first");
        Recorder second = new Recorder("second");
        r.register(201, first);
        r.register(201, second);
        Object[] payload = {"MemoryCard/", "Storage Card/"};
        NativeEventRegistry.post(-1, 201, 0, payload);
        NativeEventRegistry.post(-1, 777, 0, null);  // no registration: nothing
        deliverAll(r);
        log.append("copies=" + (first.lastPayload != second.lastPayload && first.lastPayload != payload) + " ");
        log.append("stringsCopied=" + (((Object[]) first.lastPayload)[0] != payload[0]));
        flush("two");

        // A listener that throws loses only that event; an event queued for a listener removed
        // before delivery is not delivered, even when a new listener took the same slot.
        NativeEventRegistry.post(-1, 201, 99, null);
        deliverAll(r);
        NativeEventRegistry.post(-1, 201, 1, new int[3]);
        r.unregister(201);  // the later registration: second
        Recorder third = new Recorder("third");
        r.register(301, third);  // reuses the slot of second
        NativeEventRegistry.post(-1, 301, 5, "x");
        deliverAll(r);
        flush("removed");

        // Growth: the 17th listener takes slot 16 of arrays grown to 32; after a removal the
        // lowest free slot is reused.
        for (int i = 0; i < 14; i++) {
            r.register(1000 + i, new Recorder("r" + i));
        }
        r.register(2000, new Recorder("seventeenth"));
        log.append("length=" + r.listeners.length + " slot=" + r.registrations[16].slot + " ");
        r.unregister(1003);
        r.register(2001, new Recorder("reuse"));
        log.append("reused=" + (r.listeners[5] instanceof Recorder && ((Recorder) r.listeners[5]).name.equals("reuse")));
        flush("growth");

        // The table doubles when the registrations made so far reach five a bucket.
        int made = NativeEventRegistry.registered;
        for (int i = made; i < 79; i++) {
            NativeEventRegistry.add(5000 + i, 0);
        }
        log.append("before=" + NativeEventRegistry.buckets.length + " ");
        NativeEventRegistry.add(6000, 0);
        log.append("after=" + NativeEventRegistry.buckets.length + " ");
        NativeEventRegistry.post(-1, 301, 6, "still found");
        deliverAll(r);
        flush("buckets");

        // The ring: 15 events fit the first 16 slots; the 16th doubles it with the order kept,
        // also when it had wrapped.
        for (int i = 0; i < 7; i++) {
            NativeEventRegistry.post(-1, 2000, i, null);
        }
        deliverAll(r);  // the ring's indices now stand at 7
        log.setLength(0);
        for (int i = 0; i < 15; i++) {
            NativeEventRegistry.post(-1, 2000, i, null);
        }
        log.append("ring=" + r.ring.length + " ");
        NativeEventRegistry.post(-1, 2000, 15, null);
        log.append("ring=" + r.ring.length + " ");
        StringBuffer order = new StringBuffer();
        while (r.ringTake != r.ringPut) {
            order.append(r.take().code).append(',');
        }
        log.append("order=" + order);
        flush("ring");

        // 2047 events pending fill the largest ring; the next one is dropped, and the VM goes on.
        for (int i = 0; i < 2048; i++) {
            NativeEventRegistry.post(-1, 2000, i, null);
        }
        log.append("ring=" + r.ring.length + " dropped=" + r.dropped);
        flush("full");
    }
}
