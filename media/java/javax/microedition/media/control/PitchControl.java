package javax.microedition.media.control;

import javax.microedition.media.Control;

/** The pitch shift in milli-semitones. */
public interface PitchControl extends Control {
    int setPitch(int millisemitones);

    int getPitch();

    int getMaxPitch();

    int getMinPitch();
}
