package com.mivo.media;

/** One note of a tone sequence: note -1 is silence; duration in ms; volume 0..100. */
public final class ToneNote {
    public final int note;
    public final int duration;
    public final int volume;

    ToneNote(int note, int duration, int volume) {
        this.note = note;
        this.duration = duration;
        this.volume = volume;
    }
}
