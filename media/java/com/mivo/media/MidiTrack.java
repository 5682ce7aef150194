package com.mivo.media;

/** One track of a MIDI file being walked for metadata. */
final class MidiTrack {
    static final int NONE_YET = -2;
    static final int ENDED = -1;

    int tick;
    int status = NONE_YET;
    final int length;
    final int number;
    final byte[] data;
    int position;

    MidiTrack(int number, byte[] data) {
        this.number = number;
        this.data = data;
        length = data.length;
    }

    boolean hasEvents() {
        return status != ENDED && length - position >= 2;
    }

    int next() {
        if (position >= length) {
            throw MediaSource.formatError("expected MIDI event");
        }
        return data[position++] & 0xFF;
    }

    /** A variable-length quantity: 7 bits a byte, at most 4 bytes. */
    int readVarLength() {
        int v = 0;
        for (int i = 0; i < 4; i++) {
            int b = next();
            v = (v << 7) | (b & 0x7F);
            if ((b & 0x80) == 0) {
                return v;
            }
        }
        throw MediaSource.formatError("malformed multibyte value");
    }
}
