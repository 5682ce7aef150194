package com.mivo.media;

/**
 * Writes simple note lists as a Standard MIDI File: division 500 and no tempo event, so with
 * the default tempo (500000 microseconds a quarter note) one tick is one millisecond.
 */
public final class MidiFileWriter {
    static final byte[] HEADER = {0x4D, 0x54, 0x68, 0x64, 0, 0, 0, 6, 0, 0, 0, 1, 0x01, (byte) 0xF4};
    static final byte[] TRACK_HEADER = {0x4D, 0x54, 0x72, 0x6B, 0, 0, 0, 0};
    static final byte[] END_OF_TRACK = {0, (byte) 0xFF, 0x2F, 0};
    static final int TICKS_PER_QUARTER = 500;
    static final int MAX_DELTA = 0x0FFFFFFF;  // four bytes of variable-length quantity

    /** Whole-Hz frequencies of MIDI notes 0..127 (note 69 = 440). */
    static final int[] NOTE_FREQUENCIES = {8, 8, 9, 9, 10, 10, 11, 12, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 23, 24,
        25, 27, 29, 30, 32, 34, 36, 38, 41, 43, 46, 48, 51, 55, 58, 61, 65, 69, 73, 77, 82, 87, 92, 97, 103, 110, 116,
        123, 130, 138, 146, 155, 164, 174, 185, 196, 207, 220, 233, 246, 261, 277, 293, 311, 329, 349, 370, 392, 415,
        440, 466, 493, 523, 554, 587, 622, 659, 698, 740, 784, 830, 880, 932, 987, 1046, 1108, 1174, 1244, 1318, 1396,
        1480, 1568, 1661, 1760, 1864, 1975, 2093, 2217, 2349, 2489, 2637, 2793, 2960, 3136, 3322, 3520, 3729, 3951,
        4186, 4434, 4698, 4978, 5274, 5587, 5920, 6272, 6644, 7040, 7458, 7902, 8372, 8870, 9397, 9956, 10548, 11175,
        11840, 12544};

    final int trackCount;
    byte[][] trackData;
    int[] trackLength;
    int[] pendingDelta;

    public MidiFileWriter(int tracks) {
        trackCount = tracks < 1 ? 0 : tracks;
        if (trackCount == 0) {
            return;
        }
        trackData = new byte[trackCount][];
        trackLength = new int[trackCount];
        pendingDelta = new int[trackCount];
        for (int i = 0; i < trackCount; i++) {
            trackData[i] = new byte[32];
            System.arraycopy(TRACK_HEADER, 0, trackData[i], 0, TRACK_HEADER.length);
            trackLength[i] = TRACK_HEADER.length;
        }
    }

    private boolean validTrack(int track) {
        return track >= 0 && track < trackCount;
    }

    private void room(int track, int needed) {
        while (trackLength[track] + needed > trackData[track].length) {
            byte[] grown = new byte[trackData[track].length * 2];
            System.arraycopy(trackData[track], 0, grown, 0, trackLength[track]);
            trackData[track] = grown;
        }
    }

    private void put(int track, int b) {
        trackData[track][trackLength[track]++] = (byte) b;
    }

    /** The track's pending delta as a variable-length quantity, then none pending. */
    private void delta(int track) {
        int v = pendingDelta[track];
        pendingDelta[track] = 0;
        if (v <= 0) {
            put(track, 0);
            return;
        }
        if (v > MAX_DELTA) {
            v = MAX_DELTA;
        }
        boolean started = false;
        for (int shift = 21; shift > 0; shift -= 7) {
            int group = (v >> shift) & 0x7F;
            if (group != 0 || started) {
                put(track, group | 0x80);
                started = true;
            }
        }
        put(track, v & 0x7F);
    }

    public void note(int track, int note, int velocity, int durationMs) {
        if (!validTrack(track) || note < -1 || note > 127 || velocity < 0 || velocity > 127 || durationMs <= 0) {
            return;
        }
        int ticks = (int) ((long) durationMs * TICKS_PER_QUARTER / 500);
        if (note == -1) {
            long d = (long) pendingDelta[track] + ticks;
            pendingDelta[track] = d > MAX_DELTA ? MAX_DELTA : (int) d;
            return;
        }
        room(track, 14);
        delta(track);
        put(track, 0x90);
        put(track, note);
        put(track, velocity);
        pendingDelta[track] = ticks;
        delta(track);
        put(track, 0x80);
        put(track, note);
        put(track, velocity);
    }

    public void controlChange(int track, int controller, int value) {
        if (!validTrack(track) || controller < 0 || controller > 127 || value < 0 || value > 127) {
            return;
        }
        room(track, 7);
        delta(track);
        put(track, 0xB0);
        put(track, controller);
        put(track, value);
    }

    public void programChange(int track, int program) {
        if (!validTrack(track) || program < 0 || program > 127) {
            return;
        }
        room(track, 6);
        delta(track);
        put(track, 0xC0);
        put(track, program);
    }

    public byte[] toByteArray() {
        if (trackCount == 0) {
            return null;
        }
        int total = HEADER.length;
        for (int i = 0; i < trackCount; i++) {
            int length = trackLength[i] - TRACK_HEADER.length + END_OF_TRACK.length;
            trackData[i][4] = (byte) (length >> 24);
            trackData[i][5] = (byte) (length >> 16);
            trackData[i][6] = (byte) (length >> 8);
            trackData[i][7] = (byte) length;
            total += trackLength[i] + END_OF_TRACK.length;
        }
        byte[] out = new byte[total];
        System.arraycopy(HEADER, 0, out, 0, HEADER.length);
        int pos = HEADER.length;
        for (int i = 0; i < trackCount; i++) {
            System.arraycopy(trackData[i], 0, out, pos, trackLength[i]);
            pos += trackLength[i];
            System.arraycopy(END_OF_TRACK, 0, out, pos, END_OF_TRACK.length);
            pos += END_OF_TRACK.length;
        }
        if (trackCount > 1) {
            out[9] = 1;
            out[10] = (byte) (trackCount >> 8);
            out[11] = (byte) trackCount;
        }
        return out;
    }

    /** The MIDI note nearest to hz (a tie goes to the higher note). */
    public static int noteForFrequency(int hz) {
        if (hz <= NOTE_FREQUENCIES[0]) {
            return 0;
        }
        if (hz >= NOTE_FREQUENCIES[127]) {
            return 127;
        }
        int lo = 0;
        int hi = 127;
        while (lo <= hi) {
            int mid = (lo + hi) >>> 1;
            int f = NOTE_FREQUENCIES[mid];
            if (f == hz) {
                return mid;
            }
            if (f < hz) {
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        // Now NOTE_FREQUENCIES[hi] < hz < NOTE_FREQUENCIES[lo].
        return hz - NOTE_FREQUENCIES[hi] < NOTE_FREQUENCIES[lo] - hz ? hi : lo;
    }
}
