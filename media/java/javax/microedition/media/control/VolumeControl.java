package javax.microedition.media.control;

import javax.microedition.media.Control;

/** The audio volume of a Player, 0 to 100, and its mute state. */
public interface VolumeControl extends Control {
    void setMute(boolean mute);

    boolean isMuted();

    int setLevel(int level);

    int getLevel();
}
