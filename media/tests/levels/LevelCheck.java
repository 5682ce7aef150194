import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;

import javax.microedition.media.Manager;
import javax.microedition.media.Player;
import javax.microedition.media.PlayerListener;
import javax.microedition.media.control.VolumeControl;

import com.nokia.mid.sound.Sound;
import com.nokia.mid.sound.SoundListener;

/**
 * The four kinds of sound a game mixes, each at levels 100 and 50, one after the other, so that
 * each writes its own WAV file (levels_check.py compares their loudness): 0001-0002 a WAV file
 * (a 440 Hz sine of amplitude 16000, RMS 11314), 0003-0004 Manager.playTone of middle C at
 * volume 100 and 50, 0005-0006 a MIDI file of a C-major chord at velocity 100, 0007-0008 a Nokia
 * Sound tone of middle C at gains 255 and 128.
 */
public class LevelCheck {
    static final int RATE = 11025;

    static class Ended implements PlayerListener, SoundListener {
        boolean ended;

        public synchronized void playerUpdate(Player p, String event, Object data) {
            if (event == PlayerListener.END_OF_MEDIA) {
                ended = true;
                notifyAll();
            }
        }

        public synchronized void soundStateChanged(Sound sound, int event) {
            if (event == Sound.SOUND_STOPPED) {
                ended = true;
                notifyAll();
            }
        }

        synchronized boolean await() throws InterruptedException {
            long end = System.currentTimeMillis() + 30000;
            while (!ended && System.currentTimeMillis() < end) {
                wait(100);
            }
            return ended;
        }
    }

    static byte[] sineWav() {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        int samples = RATE;
        ascii(out, "RIFF");
        le32(out, 36 + 2 * samples);
        ascii(out, "WAVEfmt ");
        le32(out, 16);
        le16(out, 1);
        le16(out, 1);
        le32(out, RATE);
        le32(out, 2 * RATE);
        le16(out, 2);
        le16(out, 16);
        ascii(out, "data");
        le32(out, 2 * samples);
        for (int i = 0; i < samples; i++) {
            le16(out, (int) Math.floor(16000 * Math.sin(2 * Math.PI * 440 * i / RATE) + 0.5));
        }
        return out.toByteArray();
    }

    /** One second of C4, E4 and G4 together on the piano at velocity 100 (division 500, 120 bpm). */
    static byte[] chordMidi() {
        byte[] track = {0, (byte) 0xC0, 0, 0, (byte) 0x90, 60, 100, 0, 64, 100, 0, 67, 100,
            (byte) 0x87, 0x68, (byte) 0x80, 60, 64, 0, 64, 64, 0, 67, 64, 0, (byte) 0xFF, 0x2F, 0};
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        ascii(out, "MThd");
        be32(out, 6);
        out.write(0);
        out.write(0);
        out.write(0);
        out.write(1);
        out.write(1);
        out.write(0xF4);
        ascii(out, "MTrk");
        be32(out, track.length);
        out.write(track, 0, track.length);
        return out.toByteArray();
    }

    static void be32(ByteArrayOutputStream o, int v) {
        o.write(v >> 24);
        o.write(v >> 16);
        o.write(v >> 8);
        o.write(v);
    }

    static void le32(ByteArrayOutputStream o, int v) {
        le16(o, v);
        le16(o, v >> 16);
    }

    static void le16(ByteArrayOutputStream o, int v) {
        o.write(v);
        o.write(v >> 8);
    }

    static void ascii(ByteArrayOutputStream o, String s) {
        for (int i = 0; i < s.length(); i++) {
            o.write(s.charAt(i));
        }
    }

    static void play(byte[] data, String type, int level, String what) throws Exception {
        Player p = Manager.createPlayer(new ByteArrayInputStream(data), type);
        Ended e = new Ended();
        p.addPlayerListener(e);
        p.realize();
        ((VolumeControl) p.getControl("VolumeControl")).setLevel(level);
        p.start();
        System.out.println(what + " at level " + level + ": ended " + e.await());
        p.close();
    }

    public static void main(String[] args) throws Exception {
        byte[] wav = sineWav();
        play(wav, "audio/x-wav", 100, "wav");
        play(wav, "audio/x-wav", 50, "wav");
        for (int volume = 100; volume >= 50; volume -= 50) {
            Manager.playTone(60, 1000, volume);
            Thread.sleep(1500);  // the tone's own stream has ended
            System.out.println("tone at volume " + volume);
        }
        byte[] chord = chordMidi();
        play(chord, "audio/midi", 100, "midi chord");
        play(chord, "audio/midi", 50, "midi chord");
        int[] gains = {255, 128};
        for (int i = 0; i < gains.length; i++) {
            Sound s = new Sound(262, 1000);
            Ended e = new Ended();
            s.setSoundListener(e);
            s.setGain(gains[i]);
            s.play(1);
            System.out.println("nokia tone at gain " + gains[i] + ": ended " + e.await());
            s.release();
        }
        System.out.println("done");
    }
}
