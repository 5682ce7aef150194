import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.util.Random;
import javax.microedition.media.Manager;
import javax.microedition.media.MediaException;
import javax.microedition.media.Player;
import javax.microedition.media.control.MIDIControl;

/**
 * Sound files a game could ship damaged: a MIDI file and a WAV file with bytes changed by a
 * seeded loop, each played through the whole Player (realized, prefetched, started, moved in
 * time, its MIDI control fed hostile events) and closed. A file may be refused with a
 * MediaException (and a control call with an IllegalArgumentException); anything else, a hang or
 * a VM that dies is a fault.
 */
public class MediaFuzz {
    static int refused;
    static int played;
    static int failures;

    public static void main(String[] args) throws Exception {
        int rounds = args.length > 0 ? Integer.parseInt(args[0]) : 200;
        Random rng = new Random(args.length > 1 ? Long.parseLong(args[1]) : 20261215);
        byte[] midi = midi();
        byte[] wav = wav();
        for (int round = 0; round < rounds; round++) {
            boolean isMidi = rng.nextInt(3) != 0;
            byte[] file = damage(rng, isMidi ? midi : wav);
            try {
                play(rng, file, isMidi ? "audio/midi" : "audio/x-wav");
                played++;
            } catch (MediaException e) {
                refused++;
            } catch (Throwable t) {
                failures++;
                System.out.println("FAILED round " + round + ": " + t);
            }
        }
        System.out.println((failures == 0 ? "ok" : "FAILED")
            + " damaged sound files: each played or refused with a MediaException");
        System.out.println((refused > 0 && played > 0 ? "ok" : "FAILED") + " some played, some refused");
    }

    static void play(Random rng, byte[] file, String type) throws Exception {
        Player p = Manager.createPlayer(new ByteArrayInputStream(file), type);
        try {
            p.realize();
            p.prefetch();
            p.start();
            Thread.sleep(rng.nextInt(30));
            p.setMediaTime(rng.nextInt(3) == 0 ? 0x7fffffffL * 1000 : rng.nextInt(4000000));
            MIDIControl c = (MIDIControl) p.getControl("MIDIControl");
            if (c != null) {
                hostileEvents(rng, c);
            }
            p.stop();
            p.getDuration();
        } finally {
            p.close();
        }
    }

    static void hostileEvents(Random rng, MIDIControl c) {
        for (int i = 0; i < 4; i++) {
            try {
                c.shortMidiEvent(0x80 + rng.nextInt(0x80), rng.nextInt(256) - 64, rng.nextInt(256) - 64);
            } catch (IllegalArgumentException e) {
                // out of the event's range
            }
            byte[] data = new byte[rng.nextInt(12)];
            for (int k = 0; k < data.length; k++) {
                data[k] = (byte) rng.nextInt(256);
            }
            if (data.length > 0 && rng.nextInt(2) == 0) {
                data[0] = (byte) 0xF0;  // a system-exclusive message, maybe never ended
            }
            try {
                c.longMidiEvent(data, 0, data.length);
            } catch (IllegalArgumentException e) {
                // refused
            }
        }
    }

    static byte[] damage(Random rng, byte[] pristine) {
        byte[] b = new byte[pristine.length];
        System.arraycopy(pristine, 0, b, 0, b.length);
        for (int n = 1 + rng.nextInt(4); n > 0; n--) {
            int at = rng.nextInt(b.length);
            int kind = rng.nextInt(4);
            if (kind == 0) {
                b[at] ^= (byte) (1 << rng.nextInt(8));
            } else if (kind == 1) {
                b[at] = (byte) rng.nextInt(256);
            } else if (kind == 2) {
                // a length or count to an edge value
                int[] edges = {0, 0xff, 0x7f, 0x80};
                for (int k = 0; k < 4 && at + k < b.length; k++) {
                    b[at + k] = (byte) edges[rng.nextInt(edges.length)];
                }
            } else if (at > 0) {
                byte[] cut = new byte[at];
                System.arraycopy(b, 0, cut, 0, at);
                b = cut;
            }
        }
        return b;
    }

    static ByteArrayOutputStream out;

    static void be(int v, int bytes) {
        for (int i = bytes - 1; i >= 0; i--) {
            out.write(v >> (8 * i));
        }
    }

    static void chars(String s) {
        for (int i = 0; i < s.length(); i++) {
            out.write(s.charAt(i));
        }
    }

    /** Two tracks: a tempo map and names; notes, programs, controllers, a bend and a SysEx. */
    static byte[] midi() {
        int[] conductor = {0, 0xFF, 0x51, 3, 0x07, 0xA1, 0x20, 0, 0xFF, 0x03, 4, 'S', 'o', 'n', 'g',
            0x60, 0xFF, 0x51, 3, 0x03, 0xD0, 0x90, 0, 0xFF, 0x2F, 0};
        int[] notes = {0, 0xC0, 5, 0, 0xB0, 7, 100, 0, 0xF0, 5, 0x7E, 0x7F, 9, 1, 0xF7,
            0, 0x90, 60, 100, 0x30, 64, 90, 0x30, 0xE0, 0, 0x50, 0x30, 0x80, 60, 0, 0, 64, 0,
            0x81, 0x00, 0x99, 36, 120, 0x20, 36, 0, 0, 0xA0, 60, 10, 0, 0xD0, 20, 0, 0xFF, 0x2F, 0};
        out = new ByteArrayOutputStream();
        chars("MThd");
        be(6, 4);
        be(1, 2);
        be(2, 2);
        be(96, 2);
        track(conductor);
        track(notes);
        return out.toByteArray();
    }

    static void track(int[] body) {
        chars("MTrk");
        be(body.length, 4);
        for (int i = 0; i < body.length; i++) {
            out.write(body[i]);
        }
    }

    /** A quarter second of 16-bit mono 8000 Hz PCM, with an INFO list. */
    static byte[] wav() {
        out = new ByteArrayOutputStream();
        chars("RIFF");
        be(0, 4);  // mended below
        chars("WAVE");
        chars("LIST");
        le(16);
        chars("INFOINAM");
        le(4);
        chars("Hum\0");
        chars("fmt ");
        le(16);
        out.write(1);
        out.write(0);
        out.write(1);
        out.write(0);
        le(8000);
        le(16000);
        out.write(2);
        out.write(0);
        out.write(16);
        out.write(0);
        chars("data");
        le(4000);
        for (int i = 0; i < 4000; i++) {
            out.write(i * 37);
        }
        byte[] b = out.toByteArray();
        int riff = b.length - 8;
        for (int k = 0; k < 4; k++) {
            b[4 + k] = (byte) (riff >> (8 * k));
        }
        return b;
    }

    static void le(int v) {
        for (int i = 0; i < 4; i++) {
            out.write(v >> (8 * i));
        }
    }
}
