import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;

import javax.microedition.media.Manager;
import javax.microedition.media.Player;
import javax.microedition.media.control.MIDIControl;
import javax.microedition.media.control.ToneControl;
import javax.microedition.media.control.VolumeControl;

import com.mivo.media.CoreBasicPlayer;

/**
 * Sound through the sinks: each player below writes its own WAV file (sink_check.py compares
 * them): 0001 playTone(69, 100, 100); 0002 a three-note sequence; 0003 a WAV file of several chunks; 0004 a
 * one-second MIDI file; 0005 the WAV file with loop count 2; 0006 notes played live on the MIDI
 * device through MIDIControl; 0007-0009 the WAV file and 0010-0012 the MIDI file at levels 100, 50
 * and 25; 0013 one bass drum at full velocity on the MIDI device, 0014 four drums at once; 0015
 * the WAV file and 0016 the MIDI file read from a live DataSource (a stream that cannot seek).
 */
public class SoundCheck {
    /** 1.5 s of 16-bit mono 8000 Hz (several chunks): sample i is (i * 37) & 0x7FFF, as sink_check.py expects. */
    static byte[] wavFile() {
        int samples = 12000;
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        int[] header = {'R', 'I', 'F', 'F'};
        for (int i = 0; i < 4; i++) {
            out.write(header[i]);
        }
        le32(out, 36 + 2 * samples);
        ascii(out, "WAVEfmt ");
        le32(out, 16);
        le16(out, 1);
        le16(out, 1);
        le32(out, 8000);
        le32(out, 16000);
        le16(out, 2);
        le16(out, 16);
        ascii(out, "data");
        le32(out, 2 * samples);
        for (int i = 0; i < samples; i++) {
            le16(out, (i * 37) & 0x7FFF);
        }
        return out.toByteArray();
    }

    /** One track: a note of 1000 ticks (one second at division 500 and the default tempo). */
    static byte[] midiFile() {
        return new byte[] {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 1, (byte) 0xF4, 'M', 'T', 'r', 'k', 0, 0,
            0, 16, 0, (byte) 0xC0, 0, 0, (byte) 0x90, 60, 100, (byte) 0x87, 0x68, (byte) 0x80, 60, 64, 0,
            (byte) 0xFF, 0x2F, 0};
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

    static void play(Player p, String what, int loops) throws Exception {
        PlayerEvents e = new PlayerEvents();
        p.addPlayerListener(e);
        p.realize();
        System.out.println(what + ": duration " + p.getDuration() / 1000 + " ms");
        if (loops > 1) {
            p.setLoopCount(loops);
        }
        p.start();
        e.await("endOfMedia", loops, 60000);
        Thread.sleep(400);  // a second end of media would come within this
        System.out.println(what + ": " + e.count("started") + " started, " + e.count("endOfMedia")
                + " endOfMedia, state " + p.getState());
        p.close();
    }

    /** A chord held on the MIDI device until the synthesizer has played 500 ms of it. */
    static void liveMidi() throws Exception {
        Player p = Manager.createPlayer(Manager.MIDI_DEVICE_LOCATOR);
        p.prefetch();
        MIDIControl mc = (MIDIControl) p.getControl("MIDIControl");
        mc.setProgram(0, -1, 0);
        mc.setChannelVolume(0, 127);
        mc.shortMidiEvent(MIDIControl.NOTE_ON, 60, 100);
        int taken = mc.longMidiEvent(new byte[] {(byte) 0x90, 64, 100, (byte) 0x90, 67, 100}, 0, 6);
        // The device's clock: what the native player has played so far, in ms.
        com.mivo.media.NativePlayerPeer peer = ((CoreBasicPlayer) p).getPeer();
        long end = System.currentTimeMillis() + 20000;
        while (peer.command(7, 0, false) < 500 && System.currentTimeMillis() < end) {
            Thread.sleep(20);
        }
        mc.shortMidiEvent(0x80, 60, 0);
        System.out.println("live midi: long event took " + taken + ", played " + (peer.command(7, 0, false) >= 500));
        p.close();
    }

    /** The player at a volume level. */
    static Player atLevel(Player p, int level) throws Exception {
        p.realize();
        ((VolumeControl) p.getControl("VolumeControl")).setLevel(level);
        return p;
    }

    /** Percussion notes struck together at full velocity on the MIDI device, heard for 500 ms. */
    static void drums(int[] notes) throws Exception {
        Player p = Manager.createPlayer(Manager.MIDI_DEVICE_LOCATOR);
        p.prefetch();
        MIDIControl mc = (MIDIControl) p.getControl("MIDIControl");
        for (int i = 0; i < notes.length; i++) {
            mc.shortMidiEvent(0x99, notes[i], 127);  // note on, channel 10 (percussion)
        }
        com.mivo.media.NativePlayerPeer peer = ((CoreBasicPlayer) p).getPeer();
        long end = System.currentTimeMillis() + 20000;
        while (peer.command(7, 0, false) < 500 && System.currentTimeMillis() < end) {
            Thread.sleep(20);
        }
        System.out.println("drums x" + notes.length + ": played " + (peer.command(7, 0, false) >= 500));
        p.close();
    }

    public static void main(String[] args) throws Exception {
        Manager.playTone(69, 100, 100);
        Thread.sleep(600);

        Player tone = Manager.createPlayer(Manager.TONE_DEVICE_LOCATOR);
        tone.realize();
        ((ToneControl) tone.getControl("ToneControl")).setSequence(new byte[] {ToneControl.VERSION, 1,
            ToneControl.C4, 8, (byte) (ToneControl.C4 + 4), 8, (byte) (ToneControl.C4 + 7), 8});
        play(tone, "tone sequence", 1);

        play(Manager.createPlayer(new ByteArrayInputStream(wavFile()), "audio/x-wav"), "wav", 1);
        play(Manager.createPlayer(new ByteArrayInputStream(midiFile()), "audio/midi"), "midi", 1);
        play(Manager.createPlayer(new ByteArrayInputStream(wavFile()), "audio/x-wav"), "wav looped", 2);
        liveMidi();

        int[] levels = {100, 50, 25};
        for (int i = 0; i < levels.length; i++) {
            play(atLevel(Manager.createPlayer(new ByteArrayInputStream(wavFile()), "audio/x-wav"), levels[i]),
                "wav at level " + levels[i], 1);
        }
        for (int i = 0; i < levels.length; i++) {
            play(atLevel(Manager.createPlayer(new ByteArrayInputStream(midiFile()), "audio/midi"), levels[i]),
                "midi at level " + levels[i], 1);
        }
        drums(new int[] {36});
        drums(new int[] {35, 36, 38, 49});

        play(Manager.createPlayer(new LiveDataSource("audio/x-wav", wavFile())), "wav from a live source", 1);
        play(Manager.createPlayer(new LiveDataSource("audio/midi", midiFile())), "midi from a live source", 1);
        System.out.println("done");
        System.exit(0);
    }
}
