import java.io.ByteArrayInputStream;

import javax.microedition.media.Control;
import javax.microedition.media.Manager;
import javax.microedition.media.MediaException;
import javax.microedition.media.Player;
import javax.microedition.media.PlayerListener;
import javax.microedition.media.control.MIDIControl;
import javax.microedition.media.control.StopTimeControl;
import javax.microedition.media.control.ToneControl;
import javax.microedition.media.control.VolumeControl;

import javax.microedition.media.protocol.SourceStream;

import com.mivo.media.CoreBasicPlayer;
import com.mivo.media.MediaManager;
import com.mivo.media.MultiStreamSource;
import com.mivo.media.StreamingPlayerPeer;

/** Manager's tables and the player state machine over a scripted peer. */
public class PlayerCheck {
    /** Records events as "name" or "name=data" lines, and lets the test wait for one. */
    static class Recorder implements PlayerListener {
        final StringBuffer events = new StringBuffer();
        boolean throwing;

        public synchronized void playerUpdate(Player p, String event, Object data) {
            events.append(event);
            if (data instanceof String || data == null) {
                events.append('=').append(data);
            }
            events.append(' ');
            notifyAll();
            if (throwing) {
                throw new RuntimeException("listener fails");
            }
        }

        /** The events since the last await, once count of event came (or after a minute). */
        synchronized String await(String event, int count) {
            waitFor(event, count);
            String s = events.toString().trim();
            events.setLength(0);
            return s;
        }

        /** Waits for count of event among the events since the last await, keeping them. */
        synchronized void waitFor(String event, int count) {
            long end = System.currentTimeMillis() + 60000;
            while (occurrences(event) < count && System.currentTimeMillis() < end) {
                try {
                    wait(50);
                } catch (InterruptedException e) {
                    // again
                }
            }
        }

        int occurrences(String event) {
            int n = 0;
            String s = events.toString();
            for (int i = s.indexOf(event); i >= 0; i = s.indexOf(event, i + 1)) {
                n++;
            }
            return n;
        }
    }

    static void show(String what, Object o) {
        System.out.println(what + ": " + o);
    }

    static String names(String[] a) {
        StringBuffer b = new StringBuffer("{");
        for (int i = 0; i < a.length; i++) {
            b.append(i > 0 ? " " : "").append(a[i]);
        }
        return b.append('}').toString();
    }

    static String failure(Throwable t) {
        String name = t.getClass().getName();
        return name.substring(name.lastIndexOf('.') + 1) + ": " + t.getMessage();
    }

    static void locators() {
        String[] cases = {"http://host/a.mp3", "rtsp://host/a.wav", "capture://audio", "capture://video",
            "http://host/noext", "file:///x.amr", null};
        for (int i = 0; i < cases.length; i++) {
            try {
                Manager.createPlayer(cases[i]);
                show(cases[i], "created");
            } catch (Throwable t) {
                show(cases[i], failure(t));
            }
        }
        Object[][] streams = {{"video/vnd.brolland.capture"}, {"audio/mpeg"}, {null}, {"AUDIO/X-WAV"}};
        for (int i = 0; i < streams.length; i++) {
            try {
                Player p = Manager.createPlayer(new ByteArrayInputStream(new byte[4]), (String) streams[i][0]);
                show("stream " + streams[i][0], "state " + p.getState());
            } catch (Throwable t) {
                show("stream " + streams[i][0], failure(t));
            }
        }
        try {
            Manager.createPlayer((java.io.InputStream) null, "audio/x-wav");
        } catch (Throwable t) {
            show("stream null", failure(t));
        }
        show("types null", names(Manager.getSupportedContentTypes(null)));
        show("types device", names(Manager.getSupportedContentTypes("device")));
        show("types capture", names(Manager.getSupportedContentTypes("capture")));
        show("protocols audio/x-midi", names(Manager.getSupportedProtocols("audio/x-midi")));
        show("protocols null", names(Manager.getSupportedProtocols(null)));
        show("protocols audio/amr", names(Manager.getSupportedProtocols("audio/amr")));
        int[][] tones = {{128, 100, 50}, {-1, 100, 50}, {60, 0, 50}, {60, -5, 50}};
        for (int i = 0; i < tones.length; i++) {
            try {
                Manager.playTone(tones[i][0], tones[i][1], tones[i][2]);
            } catch (Throwable t) {
                show("playTone " + tones[i][0] + " " + tones[i][1], failure(t));
            }
        }
    }

    static String controlNames(Player p) {
        Control[] cs = p.getControls();
        StringBuffer b = new StringBuffer();
        for (int i = 0; i < cs.length; i++) {
            String n = cs[i].getClass().getName();
            b.append(i > 0 ? " " : "").append(n.substring(n.lastIndexOf('.') + 1));
        }
        return b.toString();
    }

    static void devicePlayers() throws Exception {
        Player tone = Manager.createPlayer("device://tone");
        show("tone state", new Integer(tone.getState()));
        try {
            tone.getControl("VolumeControl");
        } catch (IllegalStateException e) {
            show("control while UNREALIZED", failure(e));
        }
        tone.realize();
        show("tone type", tone.getContentType());
        show("tone controls", controlNames(tone));
        show("same control", new Boolean(tone.getControl("VolumeControl")
                == tone.getControl("javax.microedition.media.control.VolumeControl")));
        show("other package", tone.getControl("com.example.VolumeControl"));
        show("video control", tone.getControl("VideoControl"));
        try {
            tone.getControl(null);
        } catch (IllegalArgumentException e) {
            show("null control", failure(e));
        }
        Recorder r = new Recorder();
        tone.addPlayerListener(r);
        tone.start();  // no sequence: started and at once at its end
        show("tone without sequence", r.await("endOfMedia", 1));
        show("tone state after", new Integer(tone.getState()));
        ToneControl tc = (ToneControl) tone.getControl("ToneControl");
        try {
            tc.setSequence(new byte[] {-2, 1, 60, 8});
        } catch (IllegalStateException e) {
            show("setSequence PREFETCHED", failure(e));
        }
        try {
            tc.setSequence(null);
        } catch (IllegalArgumentException e) {
            show("setSequence null", failure(e));
        }
        tone.close();
        tone.close();
        show("closed twice", r.await("closed", 1));
        try {
            tone.start();
        } catch (IllegalStateException e) {
            show("start CLOSED", failure(e));
        }
        Player midi = Manager.createPlayer("device://midi");
        midi.realize();
        show("midi device controls", controlNames(midi));
        midi.close();
    }

    static CoreBasicPlayer scripted(ScriptedPeer peer) throws Exception {
        peer.attach();
        return new CoreBasicPlayer(peer, 1120);
    }

    static void stateMachine() throws Exception {
        // start from UNREALIZED realizes and prefetches silently.
        ScriptedPeer peer = new ScriptedPeer();
        CoreBasicPlayer p = scripted(peer);
        Recorder r = new Recorder();
        p.addPlayerListener(r);
        p.start();
        show("start from UNREALIZED", r.await("started", 1) + " / " + peer.takeLog());
        p.setMediaTime(-5);
        show("setMediaTime(-5) ops", peer.takeLog());
        p.setMediaTime(5000000);
        show("setMediaTime beyond", peer.takeLog());
        try {
            p.setLoopCount(2);
        } catch (IllegalStateException e) {
            show("setLoopCount STARTED", failure(e));
        }
        p.stop();
        show("stop", r.await("stopped", 1) + " / " + peer.takeLog());
        int[] counts = {0, -2};
        for (int i = 0; i < counts.length; i++) {
            try {
                p.setLoopCount(counts[i]);
            } catch (IllegalArgumentException e) {
                show("setLoopCount " + counts[i], failure(e));
            }
        }
        p.deallocate();
        show("deallocate", new Integer(p.getState()) + " " + peer.takeLog());
        p.close();
        show("close", r.await("closed", 1) + " state " + p.getState());

        // Loop count 3: two restarts, then PREFETCHED.
        peer = new ScriptedPeer();
        p = scripted(peer);
        r = new Recorder();
        p.addPlayerListener(r);
        p.setLoopCount(3);
        p.start();
        r.await("started", 1);
        // Each end of media once the restart after the one before was seen; the last one ends it.
        for (int i = 0; i < 3; i++) {
            peer.postEvent(3, 0);
            if (i < 2) {
                r.waitFor("started", i + 1);
            }
        }
        show("loop 3", r.await("endOfMedia", 3) + " state " + p.getState());
        p.close();

        // Loop count -1 restarts for ever.
        peer = new ScriptedPeer();
        p = scripted(peer);
        r = new Recorder();
        p.addPlayerListener(r);
        p.setLoopCount(-1);
        p.start();
        r.await("started", 1);
        for (int i = 0; i < 5; i++) {
            peer.postEvent(3, 0);
            r.waitFor("started", i + 1);
        }
        show("loop -1", r.await("started", 5) + " state " + p.getState());
        p.close();

        // An unseekable source still loops (the media-time step fails on its own).
        peer = new ScriptedPeer();
        peer.failOn = "seek0";
        p = scripted(peer);
        r = new Recorder();
        p.addPlayerListener(r);
        p.setLoopCount(2);
        p.start();
        r.await("started", 1);
        peer.postEvent(3, 0);
        r.waitFor("started", 1);
        peer.postEvent(3, 0);
        show("loop 2, seek failing", r.await("endOfMedia", 2) + " state " + p.getState());
        p.close();

        // Failures: realize closes the player; prefetch leaves it REALIZED.
        peer = new ScriptedPeer();
        p = scripted(peer);
        r = new Recorder();
        p.addPlayerListener(r);
        peer.failOn = "open";
        try {
            p.realize();
        } catch (MediaException e) {
            show("realize failing", failure(e) + " state " + p.getState() + " " + r.await("error", 1));
        }
        peer = new ScriptedPeer();
        p = scripted(peer);
        r = new Recorder();
        p.addPlayerListener(r);
        peer.failOn = "prefetch";
        try {
            p.prefetch();
        } catch (MediaException e) {
            show("prefetch failing", failure(e) + " state " + p.getState() + " " + r.await("error", 1));
        }
        p.close();

        // A listener that throws does not stop the others.
        peer = new ScriptedPeer();
        p = scripted(peer);
        Recorder bad = new Recorder();
        bad.throwing = true;
        r = new Recorder();
        p.addPlayerListener(bad);
        p.addPlayerListener(r);
        p.start();
        p.stop();
        show("after a throwing listener", r.await("stopped", 1));
        p.close();

        // Stop time: stoppedAtTime near the stop time; a second set while STARTED fails.
        peer = new ScriptedPeer();
        p = scripted(peer);
        r = new Recorder();
        p.addPlayerListener(r);
        p.realize();
        StopTimeControl stc = (StopTimeControl) p.getControl("StopTimeControl");
        show("stop time unset", new Long(stc.getStopTime()));
        stc.setStopTime(300000);
        p.start();
        try {
            stc.setStopTime(400000);
        } catch (IllegalStateException e) {
            show("second stop time", failure(e));
        }
        String events = r.await("stoppedAtTime", 1);
        show("stop time", events + " state " + p.getState());
        long stoppedAt = p.getMediaTime();
        // How late after it depends on the machine's load; not before it, within the stop's tolerance.
        show("stopped at 300 ms, not before", new Boolean(stoppedAt >= 250000));
        stc.setStopTime(StopTimeControl.RESET);
        show("stop time reset", new Long(stc.getStopTime()));
        p.close();
    }

    static void volume() throws Exception {
        ScriptedPeer peer = new ScriptedPeer();
        CoreBasicPlayer p = scripted(peer);
        Recorder r = new Recorder();
        p.addPlayerListener(r);
        p.prefetch();
        VolumeControl vc = (VolumeControl) p.getControl("VolumeControl");
        show("setLevel(150)", new Integer(vc.setLevel(150)));
        show("setLevel(-3)", new Integer(vc.setLevel(-3)));
        show("setLevel same", new Integer(vc.setLevel(0)));
        vc.setLevel(40);
        vc.setMute(true);
        vc.setMute(true);
        show("muted level", new Integer(vc.getLevel()) + " " + vc.isMuted());
        show("volume events", r.await("volumeChanged", 3));
        p.close();
    }

    /** Files the parsers refuse fail realize with MediaException, and the player is CLOSED. */
    static void refusedFiles() throws Exception {
        byte[] adpcm = {'R', 'I', 'F', 'F', 40, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 2, 0, 1, 0,
            0x40, 0x1F, 0, 0, (byte) 0xA0, 0x0F, 0, 0, 0, 1, 4, 0, 'd', 'a', 't', 'a', 4, 0, 0, 0, 0, 0, 0, 0};
        byte[] division0 = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 0, 'M', 'T', 'r', 'k', 0, 0, 0, 4, 0,
            (byte) 0xFF, 0x2F, 0};
        Object[][] cases = {{"audio/x-wav", adpcm}, {"audio/midi", division0}};
        for (int i = 0; i < cases.length; i++) {
            Player p = Manager.createPlayer(new ByteArrayInputStream((byte[]) cases[i][1]), (String) cases[i][0]);
            try {
                p.realize();
                show("refused " + cases[i][0], "realized");
            } catch (MediaException e) {
                show("refused " + cases[i][0], failure(e) + ", state " + p.getState());
            }
        }
    }

    /** 8-bit mono PCM at 8000 Hz: n samples as a WAV file. */
    static byte[] wavFile(int n) {
        byte[] f = new byte[44 + n];
        byte[] head = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0,
            0x40, 0x1F, 0, 0, 0x40, 0x1F, 0, 0, 1, 0, 8, 0, 'd', 'a', 't', 'a'};
        System.arraycopy(head, 0, f, 0, head.length);
        int riff = 36 + n;
        for (int i = 0; i < 4; i++) {
            f[4 + i] = (byte) (riff >> (8 * i));
            f[40 + i] = (byte) (n >> (8 * i));
        }
        for (int i = 0; i < n; i++) {
            f[44 + i] = (byte) (128 + (i % 16) * 4);
        }
        return f;
    }

    /** Players over an application's DataSource, and the byte source its one stream becomes. */
    static void dataSources() throws Exception {
        try {
            Manager.createPlayer((javax.microedition.media.protocol.DataSource) null);
        } catch (Throwable t) {
            show("data source null", failure(t));
        }
        Object[][] refused = {{"audio/mpeg", new Integer(1)}, {null, new Integer(1)}, {"audio/x-wav", new Integer(2)}};
        for (int i = 0; i < refused.length; i++) {
            try {
                Manager.createPlayer(new ByteDataSource((String) refused[i][0], wavFile(8),
                    SourceStream.RANDOM_ACCESSIBLE, ((Integer) refused[i][1]).intValue()));
                show("data source " + refused[i][0], "created");
            } catch (Throwable t) {
                show("data source " + refused[i][0] + " x" + refused[i][1], failure(t));
            }
        }
        // 2400 samples: 300 ms, more than one window of the media source. A stream that cannot
        // seek plays too: what the parser reads is kept for its look back and the player's rewind.
        int[] seekTypes = {SourceStream.RANDOM_ACCESSIBLE, SourceStream.SEEKABLE_TO_START, SourceStream.NOT_SEEKABLE};
        for (int i = 0; i < seekTypes.length; i++) {
            ByteDataSource ds = new ByteDataSource("audio/x-wav", wavFile(2400), seekTypes[i], 1);
            Player p = Manager.createPlayer(ds);
            Recorder r = new Recorder();
            p.addPlayerListener(r);
            p.realize();
            String line = "started " + ds.started + ", duration " + p.getDuration();
            p.setLoopCount(2);
            p.start();
            show("data source wav seek type " + seekTypes[i], line + ", " + r.await("endOfMedia", 2));
            p.close();
        }
        // The byte source itself: forward reads stand in for a seek the stream cannot make.
        ByteDataSource ds = new ByteDataSource("audio/x-wav", wavFile(3000), SourceStream.SEEKABLE_TO_START, 1);
        ds.connect();
        MultiStreamSource ms = new MultiStreamSource(ds);
        byte[] one = new byte[1];
        ms.seek(1500);
        ms.read(one, 0, 1);
        StringBuffer b = new StringBuffer("at 1500: " + one[0]);
        ms.seek(100);
        ms.read(one, 0, 1);
        b.append(", back at 100: " + one[0] + ", block " + ms.blockSize());
        try {
            ms.seek(5000);
        } catch (java.io.IOException e) {
            b.append(", past the end: " + failure(e));
        }
        show("seekable to start", b.toString());
        // A stream that cannot seek is never asked to: a seek where it stands is none, a look
        // back reads what was kept, a look ahead reads on.
        ds = new ByteDataSource("audio/x-wav", wavFile(100), SourceStream.NOT_SEEKABLE, 1);
        ds.connect();
        ms = new MultiStreamSource(ds);
        b = new StringBuffer();
        try {
            ms.seek(0);
            ms.reset();
            byte[] four = new byte[4];
            ms.read(four, 0, 4);
            b.append(new String(four));
            ms.seek(4);
            ms.seek(60);
            ms.read(one, 0, 1);
            b.append(", at 60: " + one[0]);
            ms.reset();
            ms.read(four, 0, 4);
            b.append(", again " + new String(four));
            ms.seek(50);
            ms.read(one, 0, 1);
            b.append(", back at 50: " + one[0]);
            ms.seek(200);
        } catch (java.io.IOException e) {
            b.append(", " + failure(e));
        }
        show("not seekable", b.toString());
        dataSourceLifeCycle();
    }

    /**
     * The DataSource's own order: connect() before its content type and streams, start() before
     * reading, stop() and disconnect() when the player closes; whichever call throws, the player
     * is refused with the documented exception (or closes all the same) and the source is let go.
     */
    static void dataSourceLifeCycle() throws Exception {
        String[] failing = {"", "connect", "getStreams", "start", "stop", "disconnect"};
        for (int i = 0; i < failing.length; i++) {
            ByteDataSource ds = new ByteDataSource("audio/x-wav", wavFile(800), SourceStream.NOT_SEEKABLE, 1);
            ds.failOn = failing[i];
            String outcome;
            try {
                Player p = Manager.createPlayer(ds);
                Recorder r = new Recorder();
                p.addPlayerListener(r);
                p.start();
                r.await("endOfMedia", 1);
                p.close();
                outcome = "played, state " + p.getState();
            } catch (Throwable t) {
                outcome = failure(t);
            }
            show("data source failing " + (failing[i].length() == 0 ? "nothing" : failing[i]),
                outcome + " / " + ds.calls);
        }
        // A stream that fails while its sound plays (after the player's first block): the sound
        // ends there and the player still closes.
        ByteDataSource ds = new ByteDataSource("audio/x-wav", wavFile(24000), SourceStream.NOT_SEEKABLE, 1);
        ds.streams[0].failAt = 23000;
        try {
            Player p = Manager.createPlayer(ds);
            Recorder r = new Recorder();
            p.addPlayerListener(r);
            p.start();
            String events = r.await("endOfMedia", 1);
            p.close();
            show("data source failing a read while playing", events + ", state " + p.getState() + " / " + ds.calls);
        } catch (Throwable t) {
            show("data source failing a read while playing", failure(t));
        }
        // A stream whose read answers more bytes than it was asked for, at its first read and at
        // a later one, recorded (it cannot seek) or read straight: the player is refused with
        // the exception its API declares, never with a bounds error of the copy.
        int[][] lies = {{SourceStream.NOT_SEEKABLE, 0}, {SourceStream.NOT_SEEKABLE, 300},
            {SourceStream.RANDOM_ACCESSIBLE, 0}, {SourceStream.RANDOM_ACCESSIBLE, 300}};
        for (int i = 0; i < lies.length; i++) {
            ds = new ByteDataSource("audio/x-wav", wavFile(2400), lies[i][0], 1);
            ds.streams[0].lieFrom = lies[i][1];
            String outcome;
            try {
                Player p = Manager.createPlayer(ds);
                try {
                    p.realize();
                    p.prefetch();
                    outcome = "prefetched";
                } finally {
                    p.close();
                }
            } catch (Throwable t) {
                outcome = failure(t);
            }
            show("data source whose read answers too many, seek type " + lies[i][0] + " from " + lies[i][1], outcome);
        }
        String outcome;
        try {
            final byte[] wav = wavFile(2400);
            Player p = Manager.createPlayer(new java.io.InputStream() {
                int at;
                public int read() {
                    return at < wav.length ? wav[at++] & 0xFF : -1;
                }
                public int read(byte[] b, int off, int len) {
                    int n = Math.min(len, wav.length - at);
                    if (n <= 0) {
                        return -1;
                    }
                    System.arraycopy(wav, at, b, off, n);
                    at += n;
                    return len + 7;
                }
            }, "audio/x-wav");
            p.realize();
            p.close();
            outcome = "realized";
        } catch (Throwable t) {
            outcome = failure(t);
        }
        show("input stream whose read answers too many", outcome);
    }

    /**
     * The host's media source events (kind 8 of its event queue) go to the player whose id is the
     * source; a source that names no player changes nothing.
     */
    static void sourceEvents() throws Exception {
        Player p = Manager.createPlayer(new ByteArrayInputStream(wavFile(80000)), "audio/x-wav");  // 10 s
        Recorder r = new Recorder();
        p.addPlayerListener(r);
        p.prefetch();
        int id = ((StreamingPlayerPeer) ((CoreBasicPlayer) p).getPeer()).getNativeId();
        p.start();
        r.waitFor("started", 1);
        MediaManager.dispatchEvent(id + 1, 3, 0);
        MediaManager.dispatchEvent(16, 3, 0);
        MediaManager.dispatchEvent(-1, 3, 0);
        Thread.sleep(200);
        String before = r.await("started", 1);
        MediaManager.dispatchEvent(id, 3, 0);
        show("source event to player " + (id < 16 ? "below 16" : "" + id),
            "others: " + before + ", its own: " + r.await("endOfMedia", 1) + ", state " + p.getState());
        p.close();
    }

    /** A call of MIDIControl as a line: "a b c" numbers, the method chosen by its name. */
    static String midiCall(MIDIControl mc, String method, int[] a) {
        try {
            if (method.equals("setProgram")) {
                mc.setProgram(a[0], a[1], a[2]);
            } else if (method.equals("setChannelVolume")) {
                mc.setChannelVolume(a[0], a[1]);
            } else if (method.equals("getChannelVolume")) {
                mc.getChannelVolume(a[0]);
            } else if (method.equals("shortMidiEvent")) {
                mc.shortMidiEvent(a[0], a[1], a[2]);
            } else if (method.equals("getProgram")) {
                mc.getProgram(a[0]);
            } else {
                byte[] data = {(byte) 0x90, 64, 100, (byte) 0x80};
                return "answer " + mc.longMidiEvent(a[0] < 0 ? null : data, a[1], a[2]);
            }
            return "ok";
        } catch (Throwable t) {
            return failure(t);
        }
    }

    /** MIDIControl of the live MIDI device: range checks in their order, and the events sent. */
    static void midiControl() throws Exception {
        RecordingMidiPeer peer = new RecordingMidiPeer();
        CoreBasicPlayer p = new CoreBasicPlayer(peer, 1026);
        p.realize();
        MIDIControl mc = (MIDIControl) p.getControl("MIDIControl");
        show("midi before prefetch", midiCall(mc, "shortMidiEvent", new int[] {0x90, 60, 100}) + " / "
            + midiCall(mc, "setProgram", new int[] {0, -1, 5}) + " / " + peer.take());
        p.prefetch();
        Object[][] calls = {
            {"setProgram", new int[] {0, -1, 5}}, {"setProgram", new int[] {0, 200, 5}},
            {"setProgram", new int[] {15, 16383, 127}}, {"setProgram", new int[] {16, 0, 0}},
            {"setProgram", new int[] {0, -2, 0}}, {"setProgram", new int[] {0, 16384, 0}},
            {"setProgram", new int[] {0, 0, 128}}, {"setChannelVolume", new int[] {9, 127}},
            {"setChannelVolume", new int[] {16, 10}}, {"setChannelVolume", new int[] {-1, 10}},
            {"setChannelVolume", new int[] {0, 128}}, {"getChannelVolume", new int[] {16}},
            {"shortMidiEvent", new int[] {0x90, 60, 100}}, {"shortMidiEvent", new int[] {0xEF, 0, 127}},
            {"shortMidiEvent", new int[] {0xF8, 0, 0}}, {"shortMidiEvent", new int[] {0xFF, 0, 0}},
            {"shortMidiEvent", new int[] {0xF0, 0, 0}}, {"shortMidiEvent", new int[] {0x7F, 0, 0}},
            {"shortMidiEvent", new int[] {0x100, 0, 0}}, {"shortMidiEvent", new int[] {0x80, 128, 0}},
            {"shortMidiEvent", new int[] {0x80, 0, -1}}, {"getProgram", new int[] {0}},
            {"longMidiEvent", new int[] {0, 1, 2}}, {"longMidiEvent", new int[] {0, 0, 0}},
            {"longMidiEvent", new int[] {0, -1, 1}}, {"longMidiEvent", new int[] {0, 0, -1}},
            {"longMidiEvent", new int[] {0, 2, 3}}, {"longMidiEvent", new int[] {-1, 0, 1}}};
        for (int i = 0; i < calls.length; i++) {
            int[] a = (int[]) calls[i][1];
            StringBuffer args = new StringBuffer();
            for (int j = 0; j < a.length; j++) {
                args.append(j > 0 ? "," : "").append(a[j]);
            }
            String result = midiCall(mc, (String) calls[i][0], a);
            show("midi " + calls[i][0] + "(" + args + ")", result + " / " + peer.take());
        }
        p.close();
    }

    public static void main(String[] args) throws Exception {
        midiControl();
        dataSources();
        sourceEvents();
        refusedFiles();
        locators();
        devicePlayers();
        stateMachine();
        volume();
        System.out.println("done");
        System.exit(0);
    }
}
