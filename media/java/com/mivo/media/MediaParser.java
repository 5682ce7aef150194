package com.mivo.media;

import java.io.IOException;

/** A media source that understands its format: header first, then metadata step by step. */
public abstract class MediaParser extends MediaSource {
    protected MediaParser(String type) {
        super(type);
    }

    public abstract void setPlayer(CoreBasicPlayer player);

    public abstract void parseHeader() throws IOException;

    /** One metadata step: true while entries keep coming. */
    public abstract boolean parseStep() throws IOException;

    /** The whole pass: header, every step, finish. */
    public void parseAll() throws IOException {
        parseHeader();
        while (parseStep()) {
        }
        finish();
    }

    /** Hands an entry to the player, when there is one. */
    protected static void deliver(CoreBasicPlayer player, MetaDataEntry entry) {
        if (player != null && entry != null) {
            player.putMetadata(entry);
        }
    }
}
