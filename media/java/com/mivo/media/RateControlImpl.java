package com.mivo.media;

import javax.microedition.media.control.RateControl;

/** RateControl over the MIDI peer's rate. */
class RateControlImpl implements RateControl {
    final CoreBasicPlayer player;
    final MidiRateBase rates;

    RateControlImpl(CoreBasicPlayer player, MidiRateBase rates) {
        this.player = player;
        this.rates = rates;
    }

    public int setRate(int millirate) {
        return rates.setRate(millirate);
    }

    public int getRate() {
        return rates.getRate();
    }

    public int getMaxRate() {
        return rates.getMaxRate();
    }

    public int getMinRate() {
        return rates.getMinRate();
    }
}
