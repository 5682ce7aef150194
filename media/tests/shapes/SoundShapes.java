import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;

import javax.microedition.media.Manager;
import javax.microedition.media.MediaException;
import javax.microedition.media.Player;
import javax.microedition.media.control.ToneControl;
import javax.microedition.media.control.VolumeControl;

import com.nokia.mid.sound.Sound;
import com.nokia.mid.sound.SoundListener;

/**
 * Sound in the shapes games hand the API, each player writing its own sink file (shapes_check.py
 * analyses them): 0001-0006 WAV files of 8 and 16 bits, mono and stereo, at 8, 11, 22 and 44 kHz;
 * 0007 a 16-bit WAV read through a stream that answers 333 bytes a read, at level 50; 0008 a tone
 * sequence with a block, a repeat and a volume change; 0009 a MIDI file with running status,
 * a program change, a drum on channel 10, a note ended by velocity 0 and a tempo change; 0010
 * a WAV muted while it plays; 0011 a WAV looped three times; 0012 and 0013 two players at once, one
 * stopped from another thread and started again; 0014 and 0015 Nokia sounds; 0016 an effect
 * replayed from its start the way games do it; 0017-0019 levels changed while a WAV, a MIDI
 * file and a tone sequence sound; 0020 an effect deallocated and started again; 0021-0023
 * players closed while they sound and from their own listener. The console has the durations
 * and the listeners' events, and the "measured" lines the times the check needs.
 */
public class SoundShapes {
    /** A sine wave of the given frequencies (one a channel) as a WAV file. */
    static byte[] sineWav(int bits, int rate, int[] hz, int ms) {
        ByteArrayOutputStream pcm = new ByteArrayOutputStream();
        sine(pcm, bits, rate, hz, ms);
        return wav(bits, rate, hz.length, pcm.toByteArray());
    }

    /** Sine pieces one after another, {hz, ms} each, as one 16-bit mono WAV file. */
    static byte[] piecesWav(int rate, int[][] pieces) {
        ByteArrayOutputStream pcm = new ByteArrayOutputStream();
        for (int i = 0; i < pieces.length; i++) {
            sine(pcm, 16, rate, new int[] {pieces[i][0]}, pieces[i][1]);
        }
        return wav(16, rate, 1, pcm.toByteArray());
    }

    static byte[] wav(int bits, int rate, int channels, byte[] pcm) {
        int bytes = pcm.length;
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        ascii(out, "RIFF");
        le(out, 36 + bytes, 4);
        ascii(out, "WAVEfmt ");
        le(out, 16, 4);
        le(out, 1, 2);
        le(out, channels, 2);
        le(out, rate, 4);
        le(out, rate * channels * bits / 8, 4);
        le(out, channels * bits / 8, 2);
        le(out, bits, 2);
        ascii(out, "data");
        le(out, bytes, 4);
        out.write(pcm, 0, bytes);
        return out.toByteArray();
    }

    static void sine(ByteArrayOutputStream out, int bits, int rate, int[] hz, int ms) {
        int channels = hz.length;
        int frames = rate * ms / 1000;
        for (int i = 0; i < frames; i++) {
            for (int c = 0; c < channels; c++) {
                double v = Math.sin(2 * Math.PI * hz[c] * i / rate) * 0.5;
                if (bits == 8) {
                    out.write(128 + (int) (v * 127));
                } else {
                    le(out, (int) (v * 32767), 2);
                }
            }
        }
    }

    static void le(ByteArrayOutputStream o, int v, int n) {
        for (int i = 0; i < n; i++) {
            o.write((v >> (8 * i)) & 0xFF);
        }
    }

    static void ascii(ByteArrayOutputStream o, String s) {
        for (int i = 0; i < s.length(); i++) {
            o.write(s.charAt(i));
        }
    }

    /** A stream that answers at most 333 bytes a read, as a slow source may. */
    static class Trickle extends ByteArrayInputStream {
        Trickle(byte[] b) {
            super(b);
        }

        public synchronized int read(byte[] b, int off, int len) {
            return super.read(b, off, Math.min(len, 333));
        }
    }

    static PlayerEvents playToEnd(Player p, String what) throws Exception {
        return playToEnd(p, what, 1);
    }

    static PlayerEvents playToEnd(Player p, String what, int passes) throws Exception {
        PlayerEvents e = new PlayerEvents();
        p.addPlayerListener(e);
        p.prefetch();
        System.out.println(what + ": duration " + (p.getDuration() + 500) / 1000 + " ms");
        p.start();
        e.await("endOfMedia", passes, 60000);
        p.close();
        e.await("closed", 1, 5000);
        System.out.println(what + ": " + e.seen.toString().trim());
        return e;
    }

    static void wavFormats() throws Exception {
        int[][] shapes = {
            {8, 8000, 440}, {8, 11025, 1000, 2000}, {16, 22050, 500}, {16, 44100, 3000, 750}, {16, 8000, 300, 600},
            {8, 22050, 1500},
        };
        for (int i = 0; i < shapes.length; i++) {
            int[] s = shapes[i];
            int[] hz = new int[s.length - 2];
            System.arraycopy(s, 2, hz, 0, hz.length);
            byte[] wav = sineWav(s[0], s[1], hz, 400);
            playToEnd(Manager.createPlayer(new ByteArrayInputStream(wav), "audio/x-wav"),
                "wav " + s[0] + " bit " + hz.length + " channel " + s[1] + " Hz");
        }
    }

    static void trickleAtHalf() throws Exception {
        Player p = Manager.createPlayer(new Trickle(sineWav(16, 11025, new int[] {700}, 1500)), "audio/x-wav");
        p.realize();
        ((VolumeControl) p.getControl("VolumeControl")).setLevel(50);
        playToEnd(p, "trickled wav at level 50");
    }

    static void toneSequence() throws Exception {
        byte[] seq = {
            ToneControl.VERSION, 1, ToneControl.TEMPO, 30, ToneControl.RESOLUTION, 64,
            ToneControl.BLOCK_START, 0, 69, 8, ToneControl.SILENCE, 8, ToneControl.BLOCK_END, 0,
            ToneControl.PLAY_BLOCK, 0,
            ToneControl.REPEAT, 3, 81, 8,
            ToneControl.SET_VOLUME, 25, 69, 16,
        };
        Player p = Manager.createPlayer(Manager.TONE_DEVICE_LOCATOR);
        p.realize();
        ((ToneControl) p.getControl("ToneControl")).setSequence(seq);
        playToEnd(p, "tone sequence");
    }

    /**
     * At division 96: A4 on a flute for a beat (its note-off a note-on of velocity 0, by running
     * status), a beat of rest, a closed hi-hat on channel 10, then the tempo halves and E5 on a second
     * flute sounds for a beat, now a second.
     */
    static byte[] midiFile() {
        byte[] track = {
            0, (byte) 0xFF, 0x51, 3, 0x07, (byte) 0xA1, 0x20,        // 500000 us a beat
            0, (byte) 0xC0, 73,                                       // flute: it sounds until the note ends
            0, (byte) 0x90, 69, 100,
            0x60, 69, 0,                                              // running status: velocity 0 ends it
            (byte) 0x81, 0x40, (byte) 0x99, 42, 100,                  // a beat and a half later, the hi-hat
            0x30, 42, 0,
            0, (byte) 0xFF, 0x51, 3, 0x0F, 0x42, 0x40,               // 1000000 us a beat
            0, (byte) 0xC1, 73,                                       // flute
            0, (byte) 0x91, 76, 100,
            0x60, (byte) 0x81, 76, 64,
            0, (byte) 0xFF, 0x2F, 0,
        };
        return midiTrack(track);
    }

    static void midi() throws Exception {
        playToEnd(Manager.createPlayer(new ByteArrayInputStream(midiFile()), "audio/midi"), "midi");
    }

    /** 2 s of 440 Hz, muted at 0.5 s: silence from there on. */
    static void muted() throws Exception {
        Player p = Manager.createPlayer(new ByteArrayInputStream(sineWav(16, 8000, new int[] {440}, 2000)), "audio/x-wav");
        PlayerEvents e = new PlayerEvents();
        p.addPlayerListener(e);
        p.realize();
        VolumeControl v = (VolumeControl) p.getControl("VolumeControl");
        p.start();
        while (p.getMediaTime() < 500000) {
            Thread.sleep(20);
        }
        v.setMute(true);
        e.await("endOfMedia", 1, 60000);
        p.close();
        System.out.println("muted: mute " + v.isMuted() + " level " + v.getLevel());
    }

    /** A stream that fails after the header and part of the data. */
    static void failingStream() throws Exception {
        final byte[] wav = sineWav(16, 8000, new int[] {440}, 1000);
        InputStream in = new InputStream() {
            int pos;

            public int read() throws IOException {
                if (pos >= 3000) {
                    throw new IOException("gone");
                }
                return wav[pos++] & 0xFF;
            }
        };
        try {
            Player p = Manager.createPlayer(in, "audio/x-wav");
            PlayerEvents e = new PlayerEvents();
            p.addPlayerListener(e);
            p.start();
            e.await("endOfMedia", 1, 20000);
            p.close();
            System.out.println("failing stream: " + e.seen.toString().trim());
        } catch (MediaException e) {
            System.out.println("failing stream: MediaException");
        }
    }

    /** 0011: 300 ms of 1000 Hz played three times: each pass ends with endOfMedia, the next one starts. */
    static void loops() throws Exception {
        Player p = Manager.createPlayer(new ByteArrayInputStream(sineWav(16, 8000, new int[] {1000}, 300)), "audio/x-wav");
        try {
            p.setLoopCount(0);
        } catch (IllegalArgumentException e) {
            System.out.println("setLoopCount(0): IllegalArgumentException");
        }
        p.setLoopCount(3);
        playToEnd(p, "three loops", 3);
    }

    /**
     * 0012 and 0013: two players sounding together, 400 Hz for 1.2 s and 1600 Hz for 0.6 s; the
     * first one stopped from another thread half way and started again (from where it stopped),
     * then deallocated and closed twice.
     */
    static void twoAtOnce() throws Exception {
        final Player low = Manager.createPlayer(new ByteArrayInputStream(sineWav(16, 8000, new int[] {400}, 1200)), "audio/x-wav");
        Player high = Manager.createPlayer(new ByteArrayInputStream(sineWav(16, 8000, new int[] {1600}, 600)), "audio/x-wav");
        PlayerEvents e = new PlayerEvents();
        low.addPlayerListener(e);
        low.start();
        high.start();
        while (low.getMediaTime() < 600000) {
            Thread.sleep(20);
        }
        Thread stopper = new Thread() {
            public void run() {
                try {
                    low.stop();
                    low.stop();
                } catch (MediaException ignored) {
                    System.out.println("stop: MediaException");
                }
            }
        };
        stopper.start();
        stopper.join();
        long stoppedAt = low.getMediaTime();
        Thread.sleep(300);
        System.out.println("stopped from another thread: state " + low.getState() + ", media time still "
            + (low.getMediaTime() == stoppedAt));
        try {
            low.setMediaTime(300000);
        } catch (MediaException x) {
            // A WAV player streams: it is not repositioned, and resumes where it stopped.
            System.out.println("setMediaTime on a WAV: MediaException");
        }
        low.start();
        e.await("endOfMedia", 1, 60000);
        low.deallocate();
        System.out.println("deallocated: state " + low.getState());
        low.close();
        low.close();
        e.await("closed", 1, 5000);
        System.out.println("two at once: " + e.seen.toString().trim());
        high.close();
    }

    static class Heard implements SoundListener {
        final StringBuffer states = new StringBuffer();

        public synchronized void soundStateChanged(Sound sound, int event) {
            states.append(event).append(' ');
            notifyAll();
        }

        synchronized void awaitStopped(long ms) throws InterruptedException {
            long end = System.currentTimeMillis() + ms;
            while (states.toString().indexOf(String.valueOf(Sound.SOUND_STOPPED)) < 0 && System.currentTimeMillis() < end) {
                wait(50);
            }
        }
    }

    /** Bits, most significant first, packed into bytes (zero padded). */
    static byte[] bits(String s) {
        byte[] r = new byte[(s.length() + 7) / 8];
        int n = 0;
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            if (c == '1') {
                r[n / 8] |= (byte) (0x80 >> (n % 8));
            }
            if (c == '0' || c == '1') {
                n++;
            }
        }
        return r;
    }

    /**
     * 0014: a Nokia Sound of 880 Hz for 500 ms; 0015: a Smart Messaging ringing tone of one
     * quarter A of scale 2 (880 Hz) at its default tempo of 63 beats a minute, about 950 ms.
     */
    static void nokia() throws Exception {
        Sound[] sounds = {new Sound(880, 500), new Sound(bits("00000010 0100101 0 0011101 001 0001 01000001 00000001"
            + " 000 00 0011 00000001 001 1010 010 00 000"), Sound.FORMAT_TONE)};
        String[] names = {"nokia tone", "nokia ringing tone"};
        for (int i = 0; i < sounds.length; i++) {
            Heard h = new Heard();
            sounds[i].setSoundListener(h);
            sounds[i].play(1);
            h.awaitStopped(30000);
            System.out.println(names[i] + ": states " + h.states.toString().trim());
            sounds[i].release();
        }
    }

    static void awaitMediaTime(Player p, long us) throws InterruptedException {
        long end = System.currentTimeMillis() + 30000;
        while (p.getMediaTime() < us && System.currentTimeMillis() < end) {
            Thread.sleep(10);
        }
    }

    /**
     * 0016: an effect (1200 Hz 100 ms, 600 Hz 500 ms, 900 Hz 300 ms) played once, then sent back
     * to its start in each state a game does it in: the idiom (stop, time 0, start) while it
     * sounds, after its end and after a stop, and a time of 0 alone while it sounds. Each pass
     * after the first is cut in its 600 Hz part (the 900 Hz part, in the feeder's second chunk,
     * must never be heard from a cut pass) and heard again from its 1200 Hz head.
     */
    static void replays() throws Exception {
        Player p = Manager.createPlayer(new ByteArrayInputStream(piecesWav(22050,
            new int[][] {{1200, 100}, {600, 500}, {900, 300}})), "audio/x-wav");
        PlayerEvents e = new PlayerEvents();
        p.addPlayerListener(e);
        p.start();
        e.await("endOfMedia", 1, 60000);
        // {start and cut at 200 ms first, stop and wait first, the idiom (else time 0 alone)}
        String[] names = {"while started", "after end of media", "after stop", "time 0 while started"};
        int[][] cases = {{1, 0, 1}, {0, 0, 1}, {1, 1, 1}, {1, 0, 0}};
        for (int i = 0; i < cases.length; i++) {
            int from = e.seen.length();
            int ends = e.count("endOfMedia");
            if (cases[i][0] == 1) {
                p.start();
                awaitMediaTime(p, 200000);
            }
            if (cases[i][1] == 1) {
                p.stop();
                Thread.sleep(300);
            }
            String set;
            if (cases[i][2] == 1) {
                try {
                    p.stop();
                    set = p.setMediaTime(0) + ", then " + p.getMediaTime();
                    p.start();
                } catch (Exception x) {
                    set = x.toString();  // as games catch it: the effect is never heard again
                }
            } else {
                // Playing on meanwhile: the time has only just left 0.
                set = p.setMediaTime(-20) + ", then " + (p.getMediaTime() < 200000 ? "below 200 ms" : "not back");
            }
            e.await("endOfMedia", ends + 1, 60000);
            System.out.println("replay " + names[i] + ": set " + set + "; state " + p.getState() + "; "
                + e.seen.toString().substring(from).trim());
        }
        try {
            p.setMediaTime(100000);
        } catch (MediaException x) {
            System.out.println("replay: time 100 ms refused");
        }
        p.close();
    }

    /** A line the check takes out of the console: a time measured while playing (it varies run to run). */
    static void measured(String what) {
        System.out.println("measured " + what);
    }

    static final int MUTE = -1;
    static final int UNMUTE = -2;

    /**
     * Plays p to its end, changing its level at the given media times ({ms, level, MUTE or
     * UNMUTE}); each change is measured (the level heard from then on, the media time just
     * before and just after the call) for the check, which hears the new level from there on.
     */
    static void levelChanges(Player p, String name, int[][] steps) throws Exception {
        PlayerEvents e = new PlayerEvents();
        p.addPlayerListener(e);
        p.prefetch();
        VolumeControl v = (VolumeControl) p.getControl("VolumeControl");
        p.start();
        for (int i = 0; i < steps.length; i++) {
            awaitMediaTime(p, steps[i][0] * 1000L);
            long before = p.getMediaTime();
            if (steps[i][1] == MUTE) {
                v.setMute(true);
            } else if (steps[i][1] == UNMUTE) {
                v.setMute(false);
            } else {
                v.setLevel(steps[i][1]);
            }
            long after = p.getMediaTime();
            measured(name + " " + (v.isMuted() ? 0 : v.getLevel()) + " " + before / 1000 + " " + after / 1000);
        }
        e.await("endOfMedia", 1, 60000);
        p.close();
        e.await("closed", 1, 5000);
        System.out.println(name + ": " + e.seen.toString().trim());
    }

    /**
     * A MIDI file of one track (of up to 65535 bytes) at division 96 (500000 us a beat unless it
     * sets a tempo), from its events.
     */
    static byte[] midiTrack(byte[] track) {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        ascii(out, "MThd");
        out.write(new byte[] {0, 0, 0, 6, 0, 0, 0, 1, 0, 96}, 0, 10);
        ascii(out, "MTrk");
        le(out, 0, 2);
        out.write(track.length >> 8);
        out.write(track.length);
        out.write(track, 0, track.length);
        return out.toByteArray();
    }

    /**
     * 0017: 3.5 s of 440 Hz, 8-bit mono at 8 kHz (its first chunk lasts 2.76 s), its level stepped
     * down to 0, up again, muted and unmuted; 0018: a 3.5 s organ note in MIDI, at level 30 from 1 s
     * and muted at 2 s; 0019: a tone sequence's 4 s A4, the same way.
     */
    static void levelsHeard() throws Exception {
        levelChanges(Manager.createPlayer(new ByteArrayInputStream(sineWav(8, 8000, new int[] {440}, 3500)), "audio/x-wav"),
            "wav levels", new int[][] {{300, 75}, {600, 50}, {900, 25}, {1200, 0}, {1500, 100}, {1800, MUTE},
                {2100, UNMUTE}, {2400, 40}});
        byte[] organ = midiTrack(new byte[] {
            0, (byte) 0xC0, 16, 0, (byte) 0x90, 69, 100, (byte) 0x85, 0x20, (byte) 0x80, 69, 64, 0, (byte) 0xFF, 0x2F, 0});
        levelChanges(Manager.createPlayer(new ByteArrayInputStream(organ), "audio/midi"), "midi levels",
            new int[][] {{1000, 30}, {2000, MUTE}});
        Player tone = Manager.createPlayer(Manager.TONE_DEVICE_LOCATOR);
        tone.realize();
        ((ToneControl) tone.getControl("ToneControl")).setSequence(new byte[] {
            ToneControl.VERSION, 1, ToneControl.TEMPO, 15, ToneControl.RESOLUTION, 64, 69, 64});
        levelChanges(tone, "tone levels", new int[][] {{1000, 30}, {2000, MUTE}});
    }

    /**
     * 0020: the effect of replays, cut at 200 ms by stop and deallocate, then started again (after
     * a prefetch, then without): each start plays it from its head, nothing of the cut pass's
     * rest; the time after deallocate is where the next start plays from.
     */
    static void deallocateCycles() throws Exception {
        Player p = Manager.createPlayer(new ByteArrayInputStream(piecesWav(22050,
            new int[][] {{1200, 100}, {600, 500}, {900, 300}})), "audio/x-wav");
        PlayerEvents e = new PlayerEvents();
        p.addPlayerListener(e);
        boolean[] prefetchFirst = {true, false};
        for (int i = 0; i < prefetchFirst.length; i++) {
            p.start();
            awaitMediaTime(p, 200000);
            p.stop();
            measured("deallocate cut " + p.getMediaTime() / 1000);
            p.deallocate();
            String after = "state " + p.getState() + ", time " + p.getMediaTime();
            if (prefetchFirst[i]) {
                p.prefetch();
            }
            p.start();
            e.await("endOfMedia", i + 1, 60000);
            System.out.println("deallocated: " + after + (prefetchFirst[i] ? ", prefetched" : "") + ", started");
        }
        p.close();
        e.await("closed", 1, 5000);
        System.out.println("deallocate cycles: " + e.seen.toString().trim());
    }

    /** Closes its player on end of media, as games free an effect once it has sounded. */
    static class Closer extends PlayerEvents {
        public void playerUpdate(Player p, String event, Object data) {
            super.playerUpdate(p, event, data);
            if (event == END_OF_MEDIA) {
                p.close();
            }
        }
    }

    /**
     * 0021: a WAV closed while it sounds (its sound ends there); 0022 and 0023: a WAV looped twice
     * and a MIDI file closed from their own listener at end of media.
     */
    static void closings() throws Exception {
        Player p = Manager.createPlayer(new ByteArrayInputStream(sineWav(16, 8000, new int[] {500}, 1500)), "audio/x-wav");
        PlayerEvents e = new PlayerEvents();
        p.addPlayerListener(e);
        p.start();
        awaitMediaTime(p, 300000);
        measured("closed before " + p.getMediaTime() / 1000);
        p.close();
        e.await("closed", 1, 5000);
        System.out.println("closed while playing: state " + p.getState() + ", " + e.seen.toString().trim());
        Player[] players = {
            Manager.createPlayer(new ByteArrayInputStream(sineWav(16, 8000, new int[] {800}, 300)), "audio/x-wav"),
            Manager.createPlayer(new ByteArrayInputStream(midiTrack(new byte[] {
                0, (byte) 0x90, 72, 100, 0x30, (byte) 0x80, 72, 64, 0, (byte) 0xFF, 0x2F, 0})), "audio/midi"),
        };
        players[0].setLoopCount(2);
        String[] names = {"wav looped twice", "midi"};
        for (int i = 0; i < players.length; i++) {
            Closer c = new Closer();
            players[i].addPlayerListener(c);
            players[i].start();
            c.await("closed", 1, 30000);
            System.out.println(names[i] + " closed by its listener: state " + players[i].getState() + ", "
                + c.seen.toString().trim());
        }
    }

    /**
     * 0024-0223: a game's hits, each a fresh Player over a 40 ms effect, started and closed by its
     * listener at end of media, up to four sounding at once: 200 players through a table of 64
     * native ones, every one heard, none left (the VM's threads as many as before).
     */
    static void hitEffects() throws Exception {
        byte[] hit = sineWav(16, 8000, new int[] {1000}, 40);
        int threads = Thread.activeCount();
        Closer[] sounding = new Closer[4];
        int failed = 0;
        for (int i = 0; i < 200; i++) {
            Closer slot = sounding[i % sounding.length];
            if (slot != null) {
                slot.await("closed", 1, 30000);
            }
            try {
                Player p = Manager.createPlayer(new ByteArrayInputStream(hit), "audio/x-wav");
                sounding[i % sounding.length] = new Closer();
                p.addPlayerListener(sounding[i % sounding.length]);
                p.start();
            } catch (MediaException e) {
                failed++;
            }
        }
        for (int i = 0; i < sounding.length; i++) {
            sounding[i].await("closed", 1, 30000);
        }
        long end = System.currentTimeMillis() + 10000;
        while (Thread.activeCount() > threads && System.currentTimeMillis() < end) {
            Thread.sleep(100);
        }
        System.out.println("hit effects: " + failed + " refused, threads as before " + (Thread.activeCount() <= threads));
    }

    /**
     * Times while each type plays: the duration known before the start, the media time rising
     * within it, and end of media at it. 0224 a WAV of 600 ms, 0225 a MIDI note of 750 ms, 0226 a
     * tone sequence of 500 ms.
     */
    static void timesWhilePlaying() throws Exception {
        Player tone = Manager.createPlayer(Manager.TONE_DEVICE_LOCATOR);
        tone.realize();
        ((ToneControl) tone.getControl("ToneControl")).setSequence(new byte[] {
            ToneControl.VERSION, 1, ToneControl.TEMPO, 30, 72, 16});
        Player[] players = {
            Manager.createPlayer(new ByteArrayInputStream(sineWav(16, 11025, new int[] {600}, 600)), "audio/x-wav"),
            Manager.createPlayer(new ByteArrayInputStream(midiTrack(new byte[] {
                0, (byte) 0x90, 67, 100, (byte) 0x81, 0x10, (byte) 0x80, 67, 64, 0, (byte) 0xFF, 0x2F, 0})), "audio/midi"),
            tone,
        };
        String[] names = {"wav", "midi", "tone sequence"};
        for (int i = 0; i < players.length; i++) {
            Player p = players[i];
            PlayerEvents e = new PlayerEvents();
            p.addPlayerListener(e);
            p.prefetch();
            long d = p.getDuration();
            p.start();
            long last = 0;
            boolean rising = true;
            while (e.count("endOfMedia") == 0) {
                long t = p.getMediaTime();
                rising &= t >= last && t <= d;
                last = t;
                Thread.sleep(30);
            }
            long atEnd = p.getMediaTime();
            p.close();
            e.await("closed", 1, 5000);
            System.out.println(names[i] + " times: duration " + d / 1000 + " ms, rising within it " + rising
                + ", at end of media within 30 ms of it " + (Math.abs(atEnd - d) <= 30000) + "; " + e.seen.toString().trim());
        }
    }

    /**
     * 0227: a MIDI file's A4 for 2 s, bent up two semitones after 1 s (pitch bend at its full
     * range), then at 2.5 s a drum on channel 10 after a program change there (still a drum kit);
     * 0228: a tone played by Manager.playTone while it sounds, heard beside it.
     */
    static void midiShapes() throws Exception {
        byte[] bent = midiTrack(new byte[] {
            0, (byte) 0xC0, 73, 0, (byte) 0xE0, 0, 0x40, 0, (byte) 0x90, 69, 100,
            (byte) 0x81, 0x40, (byte) 0xE0, 0x7F, 0x7F,
            (byte) 0x81, 0x40, (byte) 0x80, 69, 64,
            0, (byte) 0xC9, 25, 0x60, (byte) 0x99, 38, 120, 0x30, (byte) 0x89, 38, 0,
            0x30, (byte) 0xFF, 0x2F, 0});
        Player p = Manager.createPlayer(new ByteArrayInputStream(bent), "audio/midi");
        PlayerEvents e = new PlayerEvents();
        p.addPlayerListener(e);
        p.start();
        awaitMediaTime(p, 400000);
        Manager.playTone(84, 400, 100);
        e.await("endOfMedia", 1, 60000);
        p.close();
        e.await("closed", 1, 5000);
        System.out.println("bent midi with a tone beside it: " + e.seen.toString().trim());
    }

    /**
     * 0229: a tone sequence of every block form at 120 beats a minute, eighths of 250 ms: block 0
     * (C5, a volume of 50, C6) played by block 1 (block 0, a rest), then G5 repeated twice and
     * block 0 again, the volume it set still standing.
     */
    static void toneBlocks() throws Exception {
        byte[] seq = {
            ToneControl.VERSION, 1, ToneControl.TEMPO, 30, ToneControl.RESOLUTION, 64,
            ToneControl.BLOCK_START, 0, 72, 8, ToneControl.SET_VOLUME, 50, 84, 8, ToneControl.BLOCK_END, 0,
            ToneControl.BLOCK_START, 1, ToneControl.PLAY_BLOCK, 0, ToneControl.SILENCE, 8, ToneControl.BLOCK_END, 1,
            ToneControl.SET_VOLUME, 100, ToneControl.PLAY_BLOCK, 1, ToneControl.REPEAT, 2, 79, 8, ToneControl.PLAY_BLOCK, 0,
        };
        Player p = Manager.createPlayer(Manager.TONE_DEVICE_LOCATOR);
        p.realize();
        ((ToneControl) p.getControl("ToneControl")).setSequence(seq);
        playToEnd(p, "tone blocks");
    }

    /**
     * 0230: a MIDI file of ten minutes (a C4 every half second), its time set 2 s before its end:
     * the duration from its tempo map, the time reached, and those last 2 s heard.
     */
    static void longMidi() throws Exception {
        int notes = 1200;
        byte[] track = new byte[notes * 8 + 4];
        for (int i = 0; i < notes; i++) {
            byte[] note = {(byte) (i == 0 ? 0 : 0x30), (byte) 0x90, 60, 100, 0x30, (byte) 0x80, 60, 0};
            System.arraycopy(note, 0, track, i * 8, 8);
        }
        System.arraycopy(new byte[] {0, (byte) 0xFF, 0x2F, 0}, 0, track, notes * 8, 4);
        Player p = Manager.createPlayer(new ByteArrayInputStream(midiTrack(track)), "audio/midi");
        PlayerEvents e = new PlayerEvents();
        p.addPlayerListener(e);
        p.prefetch();
        long set = p.setMediaTime(p.getDuration() - 2000000);
        p.start();
        e.await("endOfMedia", 1, 60000);
        System.out.println("long midi: duration " + p.getDuration() / 1000 + " ms, set to " + set / 1000 + " ms, at end "
            + p.getMediaTime() / 1000 + " ms; " + e.seen.toString().trim());
        p.close();
    }

    /**
     * 0231: two players made from one stream, as a game that keeps its resource stream does. A
     * player reads its stream when it is realized: the first one realized has it, the second
     * finds it read and is refused; the first plays whole.
     */
    static void sameStreamTwice() throws Exception {
        InputStream in = new ByteArrayInputStream(sineWav(16, 8000, new int[] {700}, 400));
        Player first = Manager.createPlayer(in, "audio/x-wav");
        first.realize();
        Player second = Manager.createPlayer(in, "audio/x-wav");
        try {
            second.realize();
            System.out.println("second player of one stream: realized");
        } catch (MediaException e) {
            System.out.println("second player of one stream: MediaException, state " + second.getState());
        }
        playToEnd(first, "first player of one stream");
    }

    public static void main(String[] args) throws Exception {
        wavFormats();
        trickleAtHalf();
        toneSequence();
        midi();
        muted();
        failingStream();
        loops();
        twoAtOnce();
        nokia();
        replays();
        levelsHeard();
        deallocateCycles();
        closings();
        hitEffects();
        timesWhilePlaying();
        midiShapes();
        toneBlocks();
        longMidi();
        sameStreamTwice();
        System.out.println("done");
    }
}
