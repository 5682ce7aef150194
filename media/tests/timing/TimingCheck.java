import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;

import javax.microedition.media.Manager;
import javax.microedition.media.Player;
import javax.microedition.media.PlayerListener;
import javax.microedition.media.control.ToneControl;

/**
 * The pitch, timing and length of what plays, through the WAV-file sink, each sound writing its
 * own file (timing_check.py listens to them, with these tables): first Manager.playTone of every
 * note of NOTES for 300 ms at volume 100 (note 0, of 8 Hz, for a second), then A4 for each of
 * DURATIONS ms, then A4 for 300 ms at each of VOLUMES; then SEQUENCE through ToneControl; a MIDI
 * file of format 1 (formatOneMidi); a WAV file whose data chunk claims more than the file holds
 * (shortWav); a MIDI file of 2 s looped three times (loopingMidi); then players started, stopped
 * and closed from two threads at once (races, which write files the check does not read).
 */
public class TimingCheck {
    static final int[] NOTES = {0, 21, 33, 45, 57, 60, 69, 81, 93, 100, 105, 108, 112, 113, 116, 120, 124, 127};
    static final int[] DURATIONS = {1, 10, 50, 100, 250, 1002};
    static final int[] VOLUMES = {100, 75, 50, 25, 10, 0};

    /**
     * At 240 beats a minute and 32 units a whole note (a unit of 31.25 ms): C5 for 250 ms at
     * volume 100, a rest of 125 ms, E5 for 250 ms at volume 50, G5 three times 2 units (187 ms),
     * and a block of C6 for 125 ms played twice: 1062 ms.
     */
    static final byte[] SEQUENCE = {ToneControl.VERSION, 1, ToneControl.TEMPO, 60, ToneControl.RESOLUTION, 32,
        ToneControl.SET_VOLUME, 100, 72, 8, ToneControl.SILENCE, 4, ToneControl.SET_VOLUME, 50, 76, 8, ToneControl.REPEAT, 3, 79, 2,
        ToneControl.BLOCK_START, 0, 84, 4, ToneControl.BLOCK_END, 0, ToneControl.PLAY_BLOCK, 0,
        ToneControl.PLAY_BLOCK, 0};

    /**
     * Format 1 at 480 ticks a beat: a tempo track (120 beats a minute, 240 from tick 960), an
     * empty track (no events, not even its end), and a flute's A4 for 500 ms from 0 and E5 for
     * 960 ticks from tick 960, 500 ms at the faster tempo: 1500 ms.
     */
    static byte[] formatOneMidi() {
        byte[] tempos = {0, (byte) 0xFF, 0x51, 3, 0x07, (byte) 0xA1, 0x20, (byte) 0x87, 0x40, (byte) 0xFF, 0x51, 3,
            0x03, (byte) 0xD0, (byte) 0x90, 0, (byte) 0xFF, 0x2F, 0};
        byte[] notes = {0, (byte) 0xC0, 73, 0, (byte) 0x90, 69, 100, (byte) 0x83, 0x60, (byte) 0x80, 69, 64,
            (byte) 0x83, 0x60, (byte) 0x90, 76, 100, (byte) 0x87, 0x40, (byte) 0x80, 76, 64, 0, (byte) 0xFF, 0x2F, 0};
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        ascii(out, "MThd");
        be32(out, 6);
        be16(out, 1);
        be16(out, 3);
        be16(out, 480);
        track(out, tempos);
        track(out, new byte[0]);
        track(out, notes);
        return out.toByteArray();
    }

    /**
     * Format 0 at 480 ticks a beat and 120 beats a minute: A5 at full velocity for 300 ms, then E3
     * held to 1900 ms, its release ringing past the end of the track at 2000 ms.
     */
    static byte[] loopingMidi() {
        byte[] notes = {0, (byte) 0x90, 81, 127, (byte) 0x82, 0x20, (byte) 0x80, 81, 0, 0, (byte) 0x90, 52, 90,
            (byte) 0x8C, 0x00, (byte) 0x80, 52, 0, 0x60, (byte) 0xFF, 0x2F, 0};
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        ascii(out, "MThd");
        be32(out, 6);
        be16(out, 0);
        be16(out, 1);
        be16(out, 480);
        track(out, notes);
        return out.toByteArray();
    }

    /**
     * Plays loopingMidi three times over: the events in order with their times, whether getState
     * read anything but STARTED while a next pass was to come, and whether the media time sat at
     * the end (a tenth of a second or more of polls) instead of going back to 0.
     */
    static void loop() throws Exception {
        final Player p = Manager.createPlayer(new ByteArrayInputStream(loopingMidi()), "audio/midi");
        final StringBuffer events = new StringBuffer();
        final int[] ends = {0};
        p.addPlayerListener(new PlayerListener() {
            public void playerUpdate(Player player, String event, Object data) {
                synchronized (ends) {
                    events.append(' ').append(event).append(' ').append(((Long) data).longValue() / 1000);
                    ends[0] += event == PlayerListener.END_OF_MEDIA ? 1 : 0;
                    ends.notifyAll();
                }
            }
        });
        p.setLoopCount(3);
        p.start();
        int notStarted = 0;
        int atEnd = 0;
        long deadline = System.currentTimeMillis() + 60000;
        while (System.currentTimeMillis() < deadline) {
            synchronized (ends) {
                if (ends[0] == 3) {
                    break;
                }
                // The last pass ends as a single one does, after its release, and stops.
                long t = p.getMediaTime();
                boolean looping = ends[0] < 2 || t < 1500000;
                notStarted += looping && p.getState() != Player.STARTED ? 1 : 0;
                atEnd += ends[0] < 2 && t == 2000000 ? 1 : 0;
                ends.wait(20);
            }
        }
        Thread.sleep(200);
        System.out.println("midi loop:" + events);
        System.out.println("midi loop: other states while looping " + notStarted + ", media time held at the end "
            + (atEnd >= 5) + ", state after " + p.getState());
        p.close();
    }

    /**
     * 16-bit stereo at 22050 Hz, 500 Hz left and 1000 Hz right, whose RIFF and data chunk claim
     * a second while the file holds half of it and one byte more (a file cut short).
     */
    static byte[] shortWav() {
        int frames = 22050;
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        ascii(out, "RIFF");
        le32(out, 36 + 4 * frames);
        ascii(out, "WAVEfmt ");
        le32(out, 16);
        le16(out, 1);
        le16(out, 2);
        le32(out, 22050);
        le32(out, 4 * 22050);
        le16(out, 4);
        le16(out, 16);
        ascii(out, "data");
        le32(out, 4 * frames);
        for (int i = 0; i < frames / 2; i++) {
            le16(out, (int) Math.floor(12000 * Math.sin(2 * Math.PI * 500 * i / 22050) + 0.5));
            le16(out, (int) Math.floor(12000 * Math.sin(2 * Math.PI * 1000 * i / 22050) + 0.5));
        }
        out.write(0x55);
        return out.toByteArray();
    }

    static void track(ByteArrayOutputStream out, byte[] events) {
        ascii(out, "MTrk");
        be32(out, events.length);
        out.write(events, 0, events.length);
    }

    static void ascii(ByteArrayOutputStream out, String s) {
        for (int i = 0; i < s.length(); i++) {
            out.write(s.charAt(i));
        }
    }

    static void be32(ByteArrayOutputStream out, int v) {
        be16(out, v >> 16);
        be16(out, v);
    }

    static void be16(ByteArrayOutputStream out, int v) {
        out.write(v >> 8);
        out.write(v);
    }

    static void le32(ByteArrayOutputStream out, int v) {
        le16(out, v);
        le16(out, v >> 16);
    }

    static void le16(ByteArrayOutputStream out, int v) {
        out.write(v);
        out.write(v >> 8);
    }

    /** Plays the player to its end: its duration and whether the end came, on the console. */
    static void play(Player p, String what) throws Exception {
        p.realize();
        Ended ended = new Ended();
        p.addPlayerListener(ended);
        System.out.println(what + ": duration " + p.getDuration() / 1000 + " ms");
        p.start();
        System.out.println(what + ": ended " + ended.await());
        p.close();
    }

    /** The events a listener heard, in order. */
    static class Trace implements PlayerListener {
        final StringBuffer events = new StringBuffer();

        public synchronized void playerUpdate(Player p, String event, Object data) {
            events.append(event).append(' ');
        }

        synchronized String text() {
            return events.toString().trim();
        }
    }

    /**
     * A WAV player started and stopped over and over by one thread while another closes it
     * after a while: each round ends CLOSED, both threads end, and the events keep their order
     * (STARTED and STOPPED, or END_OF_MEDIA, take turns; CLOSED once and last).
     */
    static void races() throws Exception {
        int rounds = 20;
        int ordered = 0;
        int ended = 0;
        String odd = "";
        for (int k = 0; k < rounds; k++) {
            final Player p = Manager.createPlayer(new ByteArrayInputStream(shortWav()), "audio/x-wav");
            Trace trace = new Trace();
            p.addPlayerListener(trace);
            p.prefetch();
            Thread cycler = new Thread() {
                public void run() {
                    try {
                        for (int i = 0; i < 10; i++) {
                            p.start();
                            p.stop();
                        }
                    } catch (IllegalStateException closed) {
                        // closed by the other thread
                    } catch (Exception e) {
                        System.out.println("start and stop: " + e);
                    }
                }
            };
            final int delay = k * 5;
            Thread closer = new Thread() {
                public void run() {
                    try {
                        Thread.sleep(delay);
                    } catch (InterruptedException e) {
                        // closes now
                    }
                    p.close();
                }
            };
            cycler.start();
            closer.start();
            cycler.join();
            closer.join();
            // The events of the last calls are delivered on the event thread.
            Thread.sleep(200);
            ended += p.getState() == Player.CLOSED ? 1 : 0;
            String heard = trace.text();
            if (inOrder(heard)) {
                ordered++;
            } else if (odd.length() == 0) {
                odd = " (" + heard + ")";
            }
        }
        System.out.println("start, stop and close from two threads: " + rounds + " rounds, closed " + ended
            + ", events in order " + ordered + odd);
    }

    static boolean inOrder(String events) {
        String expected = PlayerListener.STARTED;
        int closed = events.indexOf(PlayerListener.CLOSED);
        if (closed < 0 || closed + PlayerListener.CLOSED.length() != events.length()) {
            return false;
        }
        String[] words = com.mivo.util.StringUtil.split(events.substring(0, closed).trim(), ' ', false);
        for (int i = 0; i < words.length; i++) {
            if (words[i].length() == 0) {
                continue;
            }
            // A start may play to the end before its stop comes: its end of media stops it.
            boolean ended = expected.equals(PlayerListener.STOPPED) && words[i].equals(PlayerListener.END_OF_MEDIA);
            if (!words[i].equals(expected) && !ended) {
                return false;
            }
            expected = expected.equals(PlayerListener.STARTED) ? PlayerListener.STOPPED : PlayerListener.STARTED;
        }
        return true;
    }

    static void tone(int note, int ms, int volume) throws Exception {
        Manager.playTone(note, ms, volume);
        // One tone at a time: the check reads the files in this order either way, and the
        // machine is spared a chord of clock threads.
        Thread.sleep(ms + 150);
    }

    static class Ended implements PlayerListener {
        boolean ended;

        public synchronized void playerUpdate(Player p, String event, Object data) {
            if (event == PlayerListener.END_OF_MEDIA) {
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

    public static void main(String[] args) throws Exception {
        for (int i = 0; i < NOTES.length; i++) {
            tone(NOTES[i], NOTES[i] == 0 ? 1000 : 300, 100);
        }
        for (int i = 0; i < DURATIONS.length; i++) {
            tone(69, DURATIONS[i], 100);
        }
        for (int i = 0; i < VOLUMES.length; i++) {
            tone(69, 300, VOLUMES[i]);
        }
        Player p = Manager.createPlayer(Manager.TONE_DEVICE_LOCATOR);
        p.realize();
        ((ToneControl) p.getControl("ToneControl")).setSequence(SEQUENCE);
        play(p, "sequence");
        play(Manager.createPlayer(new ByteArrayInputStream(formatOneMidi()), "audio/midi"), "midi format 1");
        play(Manager.createPlayer(new ByteArrayInputStream(shortWav()), "audio/x-wav"), "wav cut short");
        loop();
        races();
        System.out.println("done");
    }
}
