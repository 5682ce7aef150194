package javax.microedition.media.control;

import javax.microedition.media.Control;

/** Stops a Player at a preset media time. */
public interface StopTimeControl extends Control {
    long RESET = Long.MAX_VALUE;

    void setStopTime(long stopTime);

    long getStopTime();
}
