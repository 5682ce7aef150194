package com.mivo.midp.lcdui;

/**
 * Where an Alert's sound goes: the media component, which sits above the user interface, plays
 * the tones and installs its player here when its classes start. Without a player an alert is
 * silent (AlertType.playSound answers false).
 */
public final class AlertTones {
    /** Plays one tone: a MIDI note, its length in ms and a volume 0..100. */
    public interface Player {
        void playTone(int note, int durationMs, int volume) throws Exception;
    }

    private static Player player;

    private AlertTones() {
    }

    public static synchronized void setPlayer(Player p) {
        player = p;
    }

    /** Plays the tone; false when there is no player or it refused. */
    public static boolean play(int note, int durationMs, int volume) {
        Player p;
        synchronized (AlertTones.class) {
            p = player;
        }
        if (p == null) {
            return false;
        }
        try {
            p.playTone(note, durationMs, volume);
            return true;
        } catch (Throwable t) {
            return false;  // no sound to be had: the user was not alerted
        }
    }
}
