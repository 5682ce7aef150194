package com.mivo.vm;

/** A listener of native events of one id. */
public interface EventListener {
    void handleEvent(int id, int code, Object payload, Object extra);

    /** The blocking request path, which nothing in this system takes. */
    void handleRequest(NativeEvent event);
}
