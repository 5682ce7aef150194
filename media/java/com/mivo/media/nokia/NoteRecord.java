package com.mivo.media.nokia;

/** One note of a converted ringing tone: the MIDI note (0 for a pause) and its length. */
public final class NoteRecord {
    private byte note;
    private int durationMs;

    public void setNote(byte note) {
        this.note = note;
    }

    public byte getNote() {
        return note;
    }

    public void setDurationMs(int durationMs) {
        this.durationMs = durationMs;
    }

    public int getDurationMs() {
        return durationMs;
    }
}
