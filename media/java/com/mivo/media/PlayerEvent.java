package com.mivo.media;

import javax.microedition.media.PlayerListener;

/** One queued delivery of a player event to one listener. */
final class PlayerEvent {
    final Object player;
    final PlayerListener listener;
    final String event;
    final Object data;

    PlayerEvent(Object player, PlayerListener listener, String event, Object data) {
        this.player = player;
        this.listener = listener;
        this.event = event;
        this.data = data;
    }
}
