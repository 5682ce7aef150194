package com.mivo.media;

/** The sink of a playTone peer: at the end of the tone the peer lets go of everything. */
final class ToneEndHandler implements PlayerEventSink {
    final NativePlayerPeer peer;

    ToneEndHandler(NativePlayerPeer peer) {
        this.peer = peer;
    }

    public void onEvent(Object source, int code, Object argument) {
        if (code != 3) {
            return;
        }
        try {
            peer.release();
            peer.close();
        } catch (MediaLayerException ignored) {
            // released as far as it goes
        }
        peer.dropSource();
    }
}
