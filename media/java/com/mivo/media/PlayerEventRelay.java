package com.mivo.media;

/** Passes the events of an inner peer on as events of its outer peer. */
final class PlayerEventRelay implements PlayerEventSink {
    final NativePlayerPeer outer;

    PlayerEventRelay(NativePlayerPeer outer) {
        this.outer = outer;
    }

    public void onEvent(Object source, int code, Object argument) {
        outer.deliverEvent(code, argument);
    }
}
