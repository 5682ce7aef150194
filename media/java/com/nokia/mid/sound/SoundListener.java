package com.nokia.mid.sound;

/** Receives the state changes of a Sound. */
public interface SoundListener {
    void soundStateChanged(Sound sound, int event);
}
