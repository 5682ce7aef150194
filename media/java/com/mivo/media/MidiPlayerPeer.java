package com.mivo.media;

/** The peer of MIDI content: the whole file goes to the native synthesizer player. */
public class MidiPlayerPeer extends MidiRateBase {
    int pitch;
    final int maxPitch;
    final int minPitch;
    int tempo = 120000;

    public MidiPlayerPeer() {
        super(2);
        maxPitch = MediaNatives.capability(handle, 200);
        minPitch = MediaNatives.capability(handle, 201);
    }

    protected void prefetchNative() throws MediaLayerException {
        super.prefetchNative();
        pitch = command(100, pitch, true);
        tempo = command(104, tempo, true);
    }

    public int setPitch(int p) {
        if (p > maxPitch) {
            p = maxPitch;
        }
        if (p < minPitch) {
            p = minPitch;
        }
        pitch = p;
        if (nativeState >= 3) {
            try {
                command(100, p, true);
            } catch (MediaLayerException e) {
                // the stored value stands
            }
        }
        return pitch;
    }

    public int getPitch() {
        if (nativeState >= 3) {
            pitch = commandQuiet(101, 0);
        }
        return pitch;
    }

    public int getMaxPitch() {
        return maxPitch;
    }

    public int getMinPitch() {
        return minPitch;
    }

    public int setTempo(int t) {
        try {
            tempo = command(104, t, true);
        } catch (MediaLayerException e) {
            // keeps the old tempo
        }
        return tempo;
    }

    public int getTempo() {
        if (nativeState >= 2) {
            tempo = commandQuiet(105, 0);
        }
        return tempo;
    }

    /** The MIDI operation with one argument: its answer, 0 on failure. */
    public int midiQuery(int a) {
        int r = commandQuiet(106, a);
        return r < 0 ? 0 : r;
    }

    /** The synthesizer starts each next pass at the file's length while the last one rings out. */
    public boolean repeatNatively(int passes) {
        return commandQuiet(13, passes) == 0;
    }

    public void shortMidiEvent(int type, int data1, int data2) {
        MediaNatives.shortEvent(getNativeId(), type, data1, data2);
    }

    public int longMidiEvent(byte[] data, int offset, int length) {
        return MediaNatives.longEventCall(getNativeId(), data, offset, length);
    }

    protected int queryDuration() throws MediaLayerException {
        if (source == null) {
            return 0;
        }
        return super.queryDuration();
    }
}
