package com.mivo.vm;

/** One registration of a listener for an event id, chained in its hash bucket. */
final class NativeEventListener {
    int eventId;
    int sourceKey;  // always 0 in this system
    int slot;       // of the listener in the registry's arrays
    NativeEventListener nextInBucket;

    NativeEventListener(int eventId, int slot) {
        this.eventId = eventId;
        this.slot = slot;
    }
}
