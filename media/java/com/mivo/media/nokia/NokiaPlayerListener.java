package com.mivo.media.nokia;

import javax.microedition.media.Player;
import javax.microedition.media.PlayerListener;

import com.nokia.mid.sound.Sound;
import com.nokia.mid.sound.SoundListener;

/** Turns the events of a Sound's player into SoundListener calls. */
public final class NokiaPlayerListener implements PlayerListener {
    SoundListener soundListener;
    Sound sound;
    boolean enabled = true;

    public void setSoundListener(Sound s, SoundListener l) {
        sound = s;
        soundListener = l;
        enabled = true;
    }

    public boolean hasListener() {
        return soundListener != null;
    }

    public void notifyState(int state) {
        if (soundListener != null) {
            soundListener.soundStateChanged(sound, state);
        }
    }

    public void disable() {
        enabled = false;
    }

    public void enable() {
        enabled = true;
    }

    public void playerUpdate(Player player, String event, Object data) {
        if (!enabled || soundListener == null) {
            return;
        }
        if (event.equals(PlayerListener.STARTED)) {
            soundListener.soundStateChanged(sound, Sound.SOUND_PLAYING);
        } else if (event.equals(PlayerListener.STOPPED) || event.equals(PlayerListener.END_OF_MEDIA)) {
            soundListener.soundStateChanged(sound, Sound.SOUND_STOPPED);
        } else if (event.equals(PlayerListener.CLOSED)) {
            soundListener.soundStateChanged(sound, Sound.SOUND_UNINITIALIZED);
        }
    }
}
