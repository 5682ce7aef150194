package com.mivo.vm;

/** Keeps the one event dispatcher of a VM life, made at its first use. */
public final class EventDispatcherHolder {
    private static final EventDispatcherHolder INSTANCE = new EventDispatcherHolder();

    private EventDispatcher dispatcher;

    private EventDispatcherHolder() {
    }

    static EventDispatcherHolder instance() {
        return INSTANCE;
    }

    /** The dispatcher, created and initialised on the first call. */
    public synchronized EventDispatcher getDispatcher(NativeEventQueueHandle handle) {
        if (dispatcher == null) {
            EventDispatcher d = new EventDispatcher();
            d.init(handle);
            dispatcher = d;
        }
        return dispatcher;
    }
}
