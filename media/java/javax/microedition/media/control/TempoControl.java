package javax.microedition.media.control;

/** The tempo of a MIDI song in milli-beats per minute. */
public interface TempoControl extends RateControl {
    int setTempo(int millitempo);

    int getTempo();
}
