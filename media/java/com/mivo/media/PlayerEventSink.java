package com.mivo.media;

/** Where a peer reports its events: the player, a relay, or the end handler of playTone. */
public interface PlayerEventSink {
    void onEvent(Object source, int code, Object argument);
}
