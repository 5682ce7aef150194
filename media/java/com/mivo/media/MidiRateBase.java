package com.mivo.media;

/** The rate side of the MIDI peer (thousandths of a percent; 100000 = normal). */
public abstract class MidiRateBase extends StreamingPlayerPeer {
    int rate = 100000;
    final int maxRate;
    final int minRate;

    MidiRateBase(int typeCode) {
        super(typeCode);
        maxRate = MediaNatives.capability(handle, 202);
        minRate = MediaNatives.capability(handle, 203);
    }

    protected void prefetchNative() throws MediaLayerException {
        super.prefetchNative();
        rate = command(102, rate, true);
    }

    public int setRate(int r) {
        if (r > maxRate) {
            r = maxRate;
        }
        if (r < minRate) {
            r = minRate;
        }
        if (nativeState < 3) {
            rate = r;
        } else {
            try {
                rate = command(102, r, true);
            } catch (MediaLayerException e) {
                // keeps the old rate
            }
        }
        return rate;
    }

    public int getRate() {
        if (nativeState >= 3) {
            rate = commandQuiet(103, 0);
        }
        return rate;
    }

    public int getMaxRate() {
        return maxRate;
    }

    public int getMinRate() {
        return minRate;
    }
}
