import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.InputStream;
import javax.microedition.media.Manager;
import javax.microedition.media.Player;
import javax.microedition.media.control.ToneControl;

/**
 * Sound a hostile MIDlet or server hands the media API, crafted rather than random (the seeded
 * damage is media_fuzz's): WAV chunks that lie about their sizes or carry formats no sink can
 * play (a RIFF or data length a streaming tool left at 0, 0xFFFFFFFF or too large plays the data
 * to the end of the file; only a file with no data to play is refused), MIDI files with lying track lengths, running status at the start, endless meta events
 * and a tempo of 0, tone sequences out of every range and blocks nested until their length
 * passes 64 bits, and playTone at the ends of its arguments. Each case goes through realize,
 * prefetch, start, stop and close and prints the duration it got or the exception the API
 * documents (MediaException, IllegalArgumentException); a hang, a VM that dies or any other
 * exception fails the expectation.
 */
public class MediaHostile extends HostileCases {

    static final class Bytes {
        final ByteArrayOutputStream out = new ByteArrayOutputStream();

        Bytes put(int b) {
            out.write(b);
            return this;
        }

        Bytes chars(String s) {
            for (int i = 0; i < s.length(); i++) {
                out.write(s.charAt(i));
            }
            return this;
        }

        Bytes le32(int v) {
            return put(v).put(v >> 8).put(v >> 16).put(v >>> 24);
        }

        Bytes le16(int v) {
            return put(v).put(v >> 8);
        }

        Bytes be32(int v) {
            return put(v >>> 24).put(v >> 16).put(v >> 8).put(v);
        }

        Bytes be16(int v) {
            return put(v >> 8).put(v);
        }

        Bytes zeros(int n) {
            for (int i = 0; i < n; i++) {
                out.write(0);
            }
            return this;
        }

        byte[] done() {
            return out.toByteArray();
        }

        byte[] done2(byte[] tail) {
            out.write(tail, 0, tail.length);
            return done();
        }
    }

    /** Plays the content through every state and answers its duration in ms (-1 unknown). */
    static Object play(byte[] content, String type) throws Exception {
        Player p = Manager.createPlayer(new ByteArrayInputStream(content), type);
        try {
            return play(p);
        } finally {
            p.close();
        }
    }

    static Object play(Player p) throws Exception {
        p.realize();
        p.prefetch();
        p.start();
        Thread.sleep(20);
        long duration = p.getDuration();
        p.stop();
        return "duration " + (duration < 0 ? duration : duration / 1000);
    }

    /** Plays each row's content (name, bytes) as type. */
    static void playAll(Object[][] table, final String type) {
        for (int i = 0; i < table.length; i++) {
            final byte[] content = (byte[]) table[i][1];
            check((String) table[i][0], new Case() {
                public Object run() throws Exception {
                    return play(content, type);
                }
            });
        }
    }

    // ---- WAV

    static Bytes fmt(Bytes b, int tag, int channels, int rate, int byteRate, int align, int bits) {
        return b.chars("fmt ").le32(16).le16(tag).le16(channels).le32(rate).le32(byteRate).le16(align).le16(bits);
    }

    /** A RIFF file claiming riffLength, a format, and a data chunk claiming dataLength over data bytes. */
    static byte[] wav(int riffLength, int channels, int rate, int align, int bits, int dataLength, int data) {
        Bytes b = new Bytes().chars("RIFF").le32(riffLength).chars("WAVE");
        fmt(b, 1, channels, rate, rate * align, align, bits);
        return b.chars("data").le32(dataLength).zeros(data).done();
    }

    static byte[] wavInfoEntry(int entryLength) {
        Bytes b = new Bytes().chars("RIFF").le32(0x7ffffff0).chars("WAVE");
        b.chars("LIST").le32(0x7fffff00).chars("INFO").chars("INAM").le32(entryLength).chars("title");
        return b.done();
    }

    static void wavs() {
        Object[][] table = {
            {"wav plain", wav(36 + 2205, 1, 22050, 1, 8, 2205, 2205)},
            {"wav data length 2^31-1, 100 bytes there", wav(0x7fffffff, 1, 8000, 1, 8, 0x7fffffff, 100)},
            {"wav riff length -1", wav(-1, 1, 8000, 1, 8, 100, 100)},
            {"wav riff and data length 0 (streamed), 100 bytes there", wav(0, 1, 8000, 1, 8, 0, 100)},
            {"wav riff and data length 0xFFFFFFFF, 100 bytes there", wav(-1, 1, 8000, 1, 8, -1, 100)},
            {"wav data length past a true riff length", wav(36 + 100, 1, 8000, 1, 8, 1000, 100)},
            {"wav data to the file end in whole frames (16-bit stereo, 4003 bytes)",
                wav(-1, 2, 8000, 4, 16, -1, 4003)},
            {"wav data length 0 in a true riff length, a chunk after it", wavEmptyDataThenJunk()},
            {"wav data length 0xFFFFFFFF, nothing after the header", wav(-1, 1, 8000, 1, 8, -1, 0)},
            {"wav zero channels", wav(136, 0, 8000, 1, 8, 100, 100)},
            {"wav zero rate", wav(136, 1, 0, 1, 8, 100, 100)},
            {"wav rate 2^31-1", wav(136, 1, 0x7fffffff, 2, 16, 100, 100)},
            {"wav 65535 channels", wav(136, 65535, 8000, 2, 16, 100, 100)},
            {"wav block align 0", wav(136, 1, 8000, 0, 8, 100, 100)},
            {"wav block align lies (1 for 16-bit stereo)", wav(36 + 4000, 2, 8000, 1, 16, 4000, 4000)},
            {"wav 12 bits", wav(136, 1, 8000, 2, 12, 100, 100)},
            {"wav fmt chunk length 2^31-1", wavFormatOfLength2To31()},
            {"wav chunk of length -8", wavChunkOfLengthMinus8()},
            {"wav cut in the format", wavCutInTheFormat()},
            {"wav info entry of 2^31-16 bytes", wavInfoEntry(0x7ffffff0)},
            {"wav info entry of 8 MB, 5 there", wavInfoEntry(8 << 20)},
            {"wav 10000 empty chunks", wavOf10000EmptyChunks()},
        };
        playAll(table, "audio/x-wav");
        check("wav data length 0xFFFFFFFF from a stream of unknown length, realized", new Case() {
            public Object run() throws Exception {
                final ByteArrayInputStream bytes = new ByteArrayInputStream(wav(-1, 1, 8000, 1, 8, -1, 100));
                // Not a ByteArrayInputStream: the player cannot ask it for its length.
                InputStream stream = new InputStream() {
                    public int read() {
                        return bytes.read();
                    }

                    public int read(byte[] b, int off, int len) {
                        return bytes.read(b, off, len);
                    }
                };
                Player p = Manager.createPlayer(stream, "audio/x-wav");
                try {
                    p.realize();
                    return "duration " + p.getDuration() / 1000;
                } finally {
                    p.close();
                }
            }
        });
    }

    /** An empty data chunk and a chunk of 100 bytes after it, the RIFF length true: none of it plays. */
    static byte[] wavEmptyDataThenJunk() {
        Bytes b = new Bytes().chars("RIFF").le32(4 + 24 + 8 + 108).chars("WAVE");
        fmt(b, 1, 1, 8000, 8000, 1, 8).chars("data").le32(0);
        return b.chars("junk").le32(100).zeros(100).done();
    }

    static byte[] wavFormatOfLength2To31() {
        Bytes b = new Bytes().chars("RIFF").le32(0x7fffffff).chars("WAVE");
        b.chars("fmt ").le32(0x7fffffff).le16(1).le16(1).le32(8000).le32(8000).le16(1).le16(8);
        return b.chars("data").le32(100).zeros(100).done();
    }

    static byte[] wavChunkOfLengthMinus8() {
        Bytes b = new Bytes().chars("RIFF").le32(1000).chars("WAVE").chars("junk").le32(-8);
        return fmt(b, 1, 1, 8000, 8000, 1, 8).chars("data").le32(100).zeros(100).done();
    }

    static byte[] wavCutInTheFormat() {
        byte[] whole = wav(136, 1, 8000, 1, 8, 100, 100);
        byte[] cut = new byte[30];
        System.arraycopy(whole, 0, cut, 0, cut.length);
        return cut;
    }

    static byte[] wavOf10000EmptyChunks() {
        Bytes b = new Bytes().chars("RIFF").le32(4 + 80000 + 24 + 108).chars("WAVE");
        for (int i = 0; i < 10000; i++) {
            b.chars("junk").le32(0);
        }
        return fmt(b, 1, 1, 8000, 8000, 1, 8).chars("data").le32(100).zeros(100).done();
    }

    // ---- MIDI

    static Bytes midiHeader(int format, int tracks, int division) {
        return new Bytes().chars("MThd").be32(6).be16(format).be16(tracks).be16(division);
    }

    static byte[] midi(int division, byte[] track, int claimedLength) {
        return midiHeader(0, 1, division).chars("MTrk").be32(claimedLength).done2(track);
    }

    static void midis() {
        final byte[] notes = {0, (byte) 0x90, 60, 100, 0x60, (byte) 0x80, 60, 0, 0, (byte) 0xFF, 0x2F, 0};
        Object[][] table = {
            {"midi plain", midi(96, notes, notes.length)},
            {"midi track length 2^31-1", midi(96, notes, 0x7fffffff)},
            {"midi track length -1", midi(96, notes, -1)},
            {"midi 65535 tracks, one there", midiHeader(1, 65535, 96).chars("MTrk").be32(notes.length).done2(notes)},
            {"midi running status at the start", midiRunningStatusFirst()},
            {"midi tempo 0", midiTempo0()},
            {"midi division 0", midi(0, notes, notes.length)},
            {"midi 20000 meta events, no end of track", midiEndlessMeta()},
            {"midi meta event of length 2^28-1", midiHugeMeta()},
            {"midi delta times of 2^28-1 a note", midiHugeDeltas()},
        };
        playAll(table, "audio/midi");
    }

    static byte[] midiRunningStatusFirst() {
        byte[] track = {0, 60, 100, 0x60, 60, 0, 0, (byte) 0xFF, 0x2F, 0};
        return midi(96, track, track.length);
    }

    static byte[] midiTempo0() {
        byte[] track = {0, (byte) 0xFF, 0x51, 3, 0, 0, 0, 0, (byte) 0x90, 60, 100, 0x60, (byte) 0x80, 60, 0,
            0, (byte) 0xFF, 0x2F, 0};
        return midi(96, track, track.length);
    }

    static byte[] midiEndlessMeta() {
        Bytes b = new Bytes();
        for (int i = 0; i < 20000; i++) {
            b.put(0).put(0xFF).put(0x01).put(1).put('x');
        }
        byte[] track = b.done();
        return midi(96, track, track.length);
    }

    static byte[] midiHugeMeta() {
        byte[] track = {0, (byte) 0xFF, 0x01, (byte) 0xFF, (byte) 0xFF, (byte) 0xFF, 0x7F, 'x'};
        return midi(96, track, track.length);
    }

    static byte[] midiHugeDeltas() {
        Bytes b = new Bytes();
        for (int i = 0; i < 64; i++) {
            b.put(0xFF).put(0xFF).put(0xFF).put(0x7F).put(0x90).put(60).put(100);
        }
        byte[] track = b.put(0).put(0xFF).put(0x2F).put(0).done();
        return midi(1, track, track.length);
    }

    // ---- tone sequences

    static final byte V = ToneControl.VERSION;
    static final byte T = ToneControl.TEMPO;
    static final byte R = ToneControl.RESOLUTION;
    static final byte BS = ToneControl.BLOCK_START;
    static final byte BE = ToneControl.BLOCK_END;
    static final byte PB = ToneControl.PLAY_BLOCK;
    static final byte SV = ToneControl.SET_VOLUME;
    static final byte RP = ToneControl.REPEAT;
    static final byte C4 = ToneControl.C4;

    /** Plays a sequence through a tone player's ToneControl. */
    static Object tones(byte[] seq) throws Exception {
        Player p = Manager.createPlayer(Manager.TONE_DEVICE_LOCATOR);
        try {
            p.realize();
            ((ToneControl) ((javax.microedition.media.Controllable) p).getControl("ToneControl")).setSequence(seq);
            return play(p);
        } finally {
            p.close();
        }
    }

    /** Blocks 0..depth-1, each playing the one before it 60 times: 127 x 127 x 60^depth units. */
    static byte[] nested(int depth) {
        Bytes b = new Bytes().put(V).put(1).put(BS).put(0).put(RP).put(127).put(C4).put(127).put(BE).put(0);
        for (int k = 1; k < depth; k++) {
            b.put(BS).put(k);
            for (int i = 0; i < 60; i++) {
                b.put(PB).put(k - 1);
            }
            b.put(BE).put(k);
        }
        return b.put(PB).put(depth - 1).done();
    }

    static void sequences() {
        Object[][] table = {
            {"tone plain", new byte[] {V, 1, T, 30, C4, 8, SV, 50, ToneControl.SILENCE, 8}},
            {"tone empty", new byte[0]},
            {"tone version only", new byte[] {V, 1}},
            {"tone version 2", new byte[] {V, 2, C4, 8}},
            {"tone no version", new byte[] {C4, 8, C4, 8}},
            {"tone tempo 4", new byte[] {V, 1, T, 4, C4, 8}},
            {"tone tempo -128", new byte[] {V, 1, T, -128, C4, 8}},
            {"tone resolution 0", new byte[] {V, 1, R, 0, C4, 8}},
            {"tone resolution 127, tempo 5, 127 x 127", new byte[] {V, 1, T, 5, R, 1, RP, 127, C4, 127}},
            {"tone duration 0", new byte[] {V, 1, C4, 0}},
            {"tone volume 101", new byte[] {V, 1, SV, 101, C4, 8}},
            {"tone repeat 1", new byte[] {V, 1, RP, 1, C4, 8}},
            {"tone repeat of a block", new byte[] {V, 1, BS, 0, C4, 8, BE, 0, RP, 5, PB, 0}},
            {"tone repeat at the end", new byte[] {V, 1, C4, 8, RP, 5}},
            {"tone block plays itself", new byte[] {V, 1, BS, 0, C4, 8, PB, 0, BE, 0, PB, 0}},
            {"tone block never ended", new byte[] {V, 1, BS, 0, C4, 8, C4, 8}},
            {"tone block ends another", new byte[] {V, 1, BS, 0, C4, 8, BE, 1, PB, 0}},
            {"tone block nested", new byte[] {V, 1, BS, 0, BS, 1, C4, 8, BE, 1, BE, 0}},
            {"tone block undefined", new byte[] {V, 1, PB, 9}},
            {"tone block defined twice", new byte[] {V, 1, BS, 0, C4, 8, BE, 0, BS, 0, C4, 8, BE, 0}},
            {"tone block id -1", new byte[] {V, 1, BS, -1, C4, 8, BE, -1}},
            {"tone end without block", new byte[] {V, 1, C4, 8, BE, 0}},
            {"tone command -10", new byte[] {V, 1, -10, 8}},
            {"tone odd byte at the end", new byte[] {V, 1, C4, 8, C4}},
            {"tone blocks nested 7 deep (2^48 units)", nested(7)},
            {"tone blocks nested 12 deep (past 2^64 units)", nested(12)},
        };
        for (int i = 0; i < table.length; i++) {
            final byte[] seq = (byte[]) table[i][1];
            check((String) table[i][0], new Case() {
                public Object run() throws Exception {
                    return tones(seq);
                }
            });
        }
        check("tone sequence as a stream, nested 12 deep", new Case() {
            public Object run() throws Exception {
                return play(nested(12), "audio/x-tone-seq");
            }
        });
    }

    static void playTones() {
        final int[][] table = {
            {60, 50, 100}, {-1, 50, 50}, {128, 50, 50}, {0, 50, 50}, {127, 50, 50}, {60, 0, 50},
            {60, -1, 50}, {60, 1, 50}, {60, 50, -5}, {60, 50, 1000}, {60, Integer.MAX_VALUE, 0},
            {Integer.MIN_VALUE, 1, 1}};
        for (int i = 0; i < table.length; i++) {
            final int[] a = table[i];
            check("playTone " + a[0] + " " + a[1] + " " + a[2], new Case() {
                public Object run() throws Exception {
                    Manager.playTone(a[0], a[1], a[2]);
                    return null;
                }
            });
        }
    }

    public static void main(String[] args) {
        wavs();
        midis();
        sequences();
        playTones();
        System.out.println("done");
    }
}
