package com.mivo.media;

/** A block of a tone sequence: where its events start, and its duration (units, then ms). */
final class ToneBlock {
    final int start;
    long duration;

    ToneBlock(int start) {
        this.start = start;
    }
}
