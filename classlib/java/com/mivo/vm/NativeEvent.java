package com.mivo.vm;

/** One delivered native event: the sub-code and a private copy of the payload. */
public final class NativeEvent {
    int code;
    Object payload;
    boolean expectsReply;
    NativeEventListener registration;
    int replySlot = -1;

    NativeEvent(int code, Object payload, NativeEventListener registration) {
        this.code = code;
        this.payload = payload;
        this.registration = registration;
    }

    public int getCode() {
        return code;
    }

    public Object getPayload() {
        return payload;
    }
}
