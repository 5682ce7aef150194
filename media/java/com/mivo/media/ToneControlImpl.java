package com.mivo.media;

import java.io.IOException;

import javax.microedition.media.Player;
import javax.microedition.media.control.ToneControl;

/** Sets the sequence of a tone player. */
final class ToneControlImpl implements ToneControl {
    final CoreBasicPlayer player;

    ToneControlImpl(CoreBasicPlayer player) {
        this.player = player;
    }

    public void setSequence(byte[] sequence) {
        if (sequence == null) {
            throw new IllegalArgumentException("null sequence");
        }
        synchronized (player) {
            int state = player.getState();
            if (state == Player.PREFETCHED) {
                throw new IllegalStateException("PREFETCHED");
            }
            if (state == Player.STARTED) {
                throw new IllegalStateException("STARTED");
            }
            ToneSequence source = (ToneSequence) MediaManager.createSource("audio/x-tone-seq");
            source.setBuffer(sequence, "audio/x-tone-seq");
            try {
                source.parse();
            } catch (IOException ignored) {
                // a byte array cannot fail to read
            }
            try {
                player.peer.setSource(source);
                if (state == Player.REALIZED) {
                    player.realizeSteps();
                }
            } catch (MediaLayerException ignored) {
                // the next prefetch reports it
            }
        }
    }
}
