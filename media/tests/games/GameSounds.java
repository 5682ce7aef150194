import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;

import javax.microedition.media.Manager;
import javax.microedition.media.Player;
import javax.microedition.media.PlayerListener;

import com.nokia.mid.sound.Sound;
import com.nokia.mid.sound.SoundListener;

/**
 * Sound in the shapes games give it, each stream writing its own file through the WAV-file sink
 * (games_check.py listens to them in this order): 0001 a playTone of 10 s, which sounds on under
 * everything after it; 0002 a MIDI file and 0003 a WAV file looped twice and started again
 * (four passes each); 0004 a WAV file and 0005 a MIDI file stopped and started again, each
 * resuming where it stopped; 0006 a MIDI file sent to a later time while it plays; 0007 a WAV
 * file whose listener traces its events and the thread they come on; 0008 a Nokia Sound of WAV
 * bytes; 0009 a MIDI loop with eight WAV effects at once over it, 0010-0017; then, once the long
 * tone has ended, 65 players prefetched at once (0018-0081, never started) and a playTone.
 */
public class GameSounds {
    /** Four notes of 250 ms (C5 E5 G5 C6) on a flute: 1 s. */
    static final int[] SCALE = {72, 76, 79, 84};
    /** The WAV pieces of 200 ms each, in Hz. */
    static final int[] PIECES = {400, 600, 800, 1000};
    static final int[] EFFECTS = {300, 450, 600, 800, 1000, 1300, 1700, 2200};

    public static void main(String[] args) throws Exception {
        long longToneEnds = System.currentTimeMillis() + 10000;
        Manager.playTone(69, 10000, 100);
        loopsAgain(Manager.createPlayer(new ByteArrayInputStream(midi(new int[] {81}, 200, 600)), "audio/midi"), "midi");
        loopsAgain(Manager.createPlayer(new ByteArrayInputStream(piecesWav(new int[] {1000}, 300)), "audio/x-wav"),
            "wav");
        resumes(Manager.createPlayer(new ByteArrayInputStream(piecesWav(PIECES, 200)), "audio/x-wav"), "wav", 300);
        resumes(Manager.createPlayer(new ByteArrayInputStream(midi(SCALE, 250, 1000)), "audio/midi"), "midi", 375);
        seekWhilePlaying();
        listenerThread();
        nokiaWav();
        effectsOverMusic();
        // The long tone's file is whole once it has played to its end, and its native player
        // is free again once the end was told.
        while (System.currentTimeMillis() < longToneEnds + 2000) {
            Thread.sleep(100);
        }
        allPlayersBusy();
        System.out.println("done");
    }

    /** Loop count 2 played to its end, then started again: the second start plays two passes too. */
    static void loopsAgain(Player p, String what) throws Exception {
        PlayerEvents e = new PlayerEvents();
        p.addPlayerListener(e);
        p.setLoopCount(2);
        p.start();
        e.await(PlayerListener.END_OF_MEDIA, 2, 30000);
        awaitState(p, Player.PREFETCHED);
        p.start();
        e.await(PlayerListener.END_OF_MEDIA, 4, 30000);
        awaitState(p, Player.PREFETCHED);
        p.close();
        e.await(PlayerListener.CLOSED, 1, 5000);
        System.out.println(what + " looped twice, started again: " + e.seen.toString().trim());
    }

    /** Stopped after ms of play and started again 300 ms later: it plays on from where it stopped. */
    static void resumes(Player p, String what, int ms) throws Exception {
        PlayerEvents e = new PlayerEvents();
        p.addPlayerListener(e);
        p.start();
        Thread.sleep(ms);
        p.stop();
        long at = p.getMediaTime();
        Thread.sleep(300);
        boolean held = p.getMediaTime() == at;
        p.start();
        e.await(PlayerListener.END_OF_MEDIA, 1, 30000);
        p.close();
        e.await(PlayerListener.CLOSED, 1, 5000);
        System.out.println(what + " stopped and started again: time held while stopped " + held + "; "
            + e.seen.toString().trim());
    }

    /** The scale sent to 740 ms after 150 ms of play: C5, then C6 from its start, nothing between. */
    static void seekWhilePlaying() throws Exception {
        Player p = Manager.createPlayer(new ByteArrayInputStream(midi(SCALE, 250, 1000)), "audio/midi");
        PlayerEvents e = new PlayerEvents();
        p.addPlayerListener(e);
        p.start();
        Thread.sleep(150);
        long set = p.setMediaTime(740000);
        boolean after = p.getMediaTime() >= 740000;
        e.await(PlayerListener.END_OF_MEDIA, 1, 30000);
        p.close();
        e.await(PlayerListener.CLOSED, 1, 5000);
        System.out.println("midi sent to 740 ms while playing: set " + set / 1000 + " ms, time from there " + after
            + "; " + e.seen.toString().trim());
    }

    /** Events of a start, stop, start, end and close: in that order, all on one thread, not the caller's. */
    static void listenerThread() throws Exception {
        Player p = Manager.createPlayer(new ByteArrayInputStream(piecesWav(new int[] {700}, 400)), "audio/x-wav");
        final Thread caller = Thread.currentThread();
        final Thread[] first = new Thread[1];
        final boolean[] same = {true};
        final boolean[] callers = {false};
        PlayerEvents e = new PlayerEvents() {
            public synchronized void playerUpdate(Player player, String event, Object data) {
                Thread t = Thread.currentThread();
                if (first[0] == null) {
                    first[0] = t;
                }
                same[0] &= t == first[0];
                callers[0] |= t == caller;
                super.playerUpdate(player, event, data);
            }
        };
        p.addPlayerListener(e);
        p.start();
        Thread.sleep(100);
        p.stop();
        p.start();
        e.await(PlayerListener.END_OF_MEDIA, 1, 30000);
        p.close();
        e.await(PlayerListener.CLOSED, 1, 5000);
        synchronized (e) {
            System.out.println("listener: " + e.seen.toString().trim() + "; one thread " + same[0]
                + ", the caller's " + callers[0]);
        }
    }

    /** A Nokia Sound of WAV bytes: 1000 Hz for 300 ms, its listener told of its start, stop and release. */
    static void nokiaWav() throws Exception {
        Sound s = new Sound(piecesWav(new int[] {1000}, 300), Sound.FORMAT_WAV);
        final StringBuffer states = new StringBuffer();
        s.setSoundListener(new SoundListener() {
            public void soundStateChanged(Sound sound, int event) {
                synchronized (states) {
                    states.append(event).append(' ');
                    states.notifyAll();
                }
            }
        });
        s.play(1);
        long end = System.currentTimeMillis() + 30000;
        synchronized (states) {
            while (states.toString().indexOf(String.valueOf(Sound.SOUND_STOPPED)) < 0
                    && System.currentTimeMillis() < end) {
                states.wait(50);
            }
        }
        s.release();
        System.out.println("nokia wav: states " + states.toString().trim());
    }

    /** Eight effects of 250 ms started at once over a MIDI loop: every one plays to its end. */
    static void effectsOverMusic() throws Exception {
        Player music = Manager.createPlayer(new ByteArrayInputStream(midi(new int[] {57}, 450, 500)), "audio/midi");
        music.setLoopCount(-1);
        music.start();
        Thread.sleep(300);
        Player[] effects = new Player[EFFECTS.length];
        PlayerEvents[] heard = new PlayerEvents[EFFECTS.length];
        for (int i = 0; i < effects.length; i++) {
            effects[i] = Manager.createPlayer(new ByteArrayInputStream(piecesWav(new int[] {EFFECTS[i]}, 250)),
                "audio/x-wav");
            heard[i] = new PlayerEvents();
            effects[i].addPlayerListener(heard[i]);
            effects[i].start();
        }
        int ended = 0;
        for (int i = 0; i < effects.length; i++) {
            heard[i].await(PlayerListener.END_OF_MEDIA, 1, 30000);
            ended += heard[i].count(PlayerListener.END_OF_MEDIA);
            effects[i].close();
        }
        boolean musicOn = music.getState() == Player.STARTED;
        music.close();
        System.out.println("effects over music: " + ended + " of " + effects.length + " ended, music playing " + musicOn);
    }

    /**
     * 65 players prefetched at once, one more than the native players: the last is refused with
     * MediaException, and so is a playTone while all are held (never dropped without a word);
     * once one is closed, a playTone plays.
     */
    static void allPlayersBusy() throws Exception {
        Player[] held = new Player[65];
        int prefetched = 0;
        String last = "prefetched";
        for (int i = 0; i < held.length; i++) {
            held[i] = Manager.createPlayer(new ByteArrayInputStream(piecesWav(new int[] {500}, 50)), "audio/x-wav");
            try {
                held[i].prefetch();
                prefetched++;
            } catch (javax.microedition.media.MediaException e) {
                last = "MediaException, state " + held[i].getState();
            }
        }
        String busy = playTone();
        held[0].close();
        String free = playTone();
        for (int i = 0; i < held.length; i++) {
            held[i].close();
        }
        System.out.println("65 players at once: " + prefetched + " prefetched, the last " + last + "; playTone "
            + busy + ", after one closed " + free);
    }

    static String playTone() {
        try {
            Manager.playTone(60, 100, 50);
            return "played";
        } catch (javax.microedition.media.MediaException e) {
            return "MediaException";
        }
    }

    static void awaitState(Player p, int state) throws InterruptedException {
        long end = System.currentTimeMillis() + 10000;
        while (p.getState() != state && System.currentTimeMillis() < end) {
            Thread.sleep(20);
        }
    }

    /** 16-bit mono WAV at 8000 Hz: a sine piece of ms for each frequency, one after another. */
    static byte[] piecesWav(int[] hz, int ms) {
        int rate = 8000;
        ByteArrayOutputStream pcm = new ByteArrayOutputStream();
        for (int k = 0; k < hz.length; k++) {
            int frames = rate * ms / 1000;
            for (int i = 0; i < frames; i++) {
                int v = (int) Math.floor(12000 * Math.sin(2 * Math.PI * hz[k] * i / rate) + 0.5);
                pcm.write(v);
                pcm.write(v >> 8);
            }
        }
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        ascii(out, "RIFF");
        le(out, 36 + pcm.size(), 4);
        ascii(out, "WAVEfmt ");
        le(out, 16, 4);
        le(out, 1, 2);
        le(out, 1, 2);
        le(out, rate, 4);
        le(out, rate * 2, 4);
        le(out, 2, 2);
        le(out, 16, 2);
        ascii(out, "data");
        le(out, pcm.size(), 4);
        byte[] bytes = pcm.toByteArray();
        out.write(bytes, 0, bytes.length);
        return out.toByteArray();
    }

    /**
     * Format 0 at 480 ticks a beat and 120 beats a minute (a tick of about 1 ms) on a flute: the
     * notes one after another, each sounding noteMs, every note starting stepMs after the one
     * before, the track ending stepMs after the last note's start.
     */
    static byte[] midi(int[] notes, int noteMs, int stepMs) {
        if (notes.length > 1) {
            stepMs = noteMs;
        }
        ByteArrayOutputStream track = new ByteArrayOutputStream();
        int[] head = {0, 0xC0, 73};
        for (int i = 0; i < head.length; i++) {
            track.write(head[i]);
        }
        int noteTicks = noteMs * 480 / 500;
        int restTicks = (stepMs - noteMs) * 480 / 500;
        for (int i = 0; i < notes.length; i++) {
            track.write(0);
            track.write(0x90);
            track.write(notes[i]);
            track.write(100);
            varLength(track, noteTicks);
            track.write(0x80);
            track.write(notes[i]);
            track.write(0);
        }
        varLength(track, restTicks);
        track.write(0xFF);
        track.write(0x2F);
        track.write(0);
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        ascii(out, "MThd");
        be(out, 6, 4);
        be(out, 0, 2);
        be(out, 1, 2);
        be(out, 480, 2);
        ascii(out, "MTrk");
        be(out, track.size(), 4);
        byte[] bytes = track.toByteArray();
        out.write(bytes, 0, bytes.length);
        return out.toByteArray();
    }

    static void varLength(ByteArrayOutputStream out, int v) {
        if (v >= 128) {
            out.write(0x80 | (v >> 7));
        }
        out.write(v & 0x7F);
    }

    static void ascii(ByteArrayOutputStream out, String s) {
        for (int i = 0; i < s.length(); i++) {
            out.write(s.charAt(i));
        }
    }

    static void le(ByteArrayOutputStream out, int v, int n) {
        for (int i = 0; i < n; i++) {
            out.write(v >> (8 * i));
        }
    }

    static void be(ByteArrayOutputStream out, int v, int n) {
        for (int i = n - 1; i >= 0; i--) {
            out.write(v >> (8 * i));
        }
    }
}
