import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;

import com.mivo.media.CoreBasicPlayer;
import com.mivo.media.MediaSource;
import com.mivo.media.MetaDataEntry;
import com.mivo.media.MidiParser;
import com.mivo.media.ToneNote;
import com.mivo.media.ToneSequence;
import com.mivo.media.WavParser;

/** Tone sequences, WAV and MIDI files, and the media source's reading and rewinding. */
public class FormatCheck {
    static String failure(Throwable t) {
        String name = t.getClass().getName();
        return name.substring(name.lastIndexOf('.') + 1) + ": " + t.getMessage();
    }

    static byte[] b(int[] v) {
        byte[] r = new byte[v.length];
        for (int i = 0; i < v.length; i++) {
            r[i] = (byte) v[i];
        }
        return r;
    }

    // --- tone sequences

    static void tones() throws IOException {
        int[][] cases = {
            {-2, 1, 60, 64},                          // 2000 ms
            {-2, 1, -3, 30, 60, 16},                  // tempo 120: 500 ms
            {-2, 1, -4, 32, 60, 16},                  // resolution 32: 1000 ms
            {-2, 1, -9, 3, 60, 16, 62, 16},           // repeat: 4 x 500 ms
            {-2, 1, -5, 0, 60, 16, -6, 0, -7, 0, -7, 0},  // a block played twice: 1000 ms
            {-2, 1, -8, 0, 60, 8, -1, 8},
            {-2, 1, -3, 4, 60, 8},
            {-2, 2},
            {-2},
            {1, 1, 60, 8},
            {-2, 1, -9, 2, -8, 50, 60, 8},
            {-2, 1, -5, 3, -7, 3, -6, 3},
            {-2, 1, -5, 1, 60, 8},
            {-2, 1, -6, 1},
            {-2, 1, -5, 1, -6, 2},
            {-2, 1, -5, 1, -5, 2},
            {-2, 1, -5, 1, -6, 1, -5, 1, -6, 1},
            {-2, 1, 60, 0},
            {-2, 1, -10, 5},
            {-2, 1, 60, 8, -9, 4},
            {-2, 1, -4, 0, 60, 8},
            {-2, 1, -2, 1},
        };
        for (int i = 0; i < cases.length; i++) {
            ToneSequence s = new ToneSequence();
            s.setBuffer(b(cases[i]), "audio/x-tone-seq");
            try {
                s.parse();
                StringBuffer notes = new StringBuffer();
                for (ToneNote n = s.nextNote(); n != null; n = s.nextNote()) {
                    notes.append(' ').append(n.note).append('/').append(n.duration).append('/').append(n.volume);
                }
                System.out.println("tone " + i + ": " + s.totalMs() + " ms," + notes);
            } catch (IllegalArgumentException e) {
                System.out.println("tone " + i + ": " + failure(e));
            }
        }
        int[][] single = {{69, 100}, {69, 5000}, {60, 1}, {60, 600000}};
        for (int i = 0; i < single.length; i++) {
            ToneSequence s = new ToneSequence();
            s.makeSingleNote(single[i][0], single[i][1]);
            byte[] bytes = s.getBuffer();
            StringBuffer hex = new StringBuffer();
            for (int k = 0; k < bytes.length && k < 12; k++) {
                hex.append(' ').append(bytes[k]);
            }
            System.out.println("single " + single[i][0] + " " + single[i][1] + ": " + s.totalMs() + " ms," + hex
                    + (bytes.length > 12 ? " ... (" + bytes.length + " bytes)" : ""));
        }
        // Full volume: the peak must stay the loudest sample of its sign, never wrap.
        ToneSequence s = new ToneSequence();
        s.setBuffer(b(new int[] {-2, 1, -8, 100, 40, 32}), "audio/x-tone-seq");
        s.parse();
        ToneNote n = s.nextNote();
        byte[] pcm = new byte[2 * 32 * n.duration];  // 32 samples a millisecond
        int got = s.render(pcm, 0, pcm.length, n);
        int min = 0;
        int max = 0;
        int wraps = 0;
        int prev = 0;
        for (int k = 0; k + 1 < got; k += 2) {
            int v = (short) ((pcm[k] & 0xFF) | (pcm[k + 1] << 8));
            min = Math.min(min, v);
            max = Math.max(max, v);
            if (Math.abs(v - prev) > 30000) {
                wraps++;
            }
            prev = v;
        }
        System.out.println("full volume: " + got + " bytes, max " + max + ", min " + min + ", jumps " + wraps);
        // A 40 s note still rises to its level (the attack step is at least 1).
        s = new ToneSequence();
        s.setBuffer(b(new int[] {-2, 1, -3, 5, -4, 1, 69, 4}), "audio/x-tone-seq");  // 4 units at tempo 20: 48 s
        s.parse();
        n = s.nextNote();
        pcm = new byte[2 * 32 * 6000];  // the first 6 s (32 samples a millisecond)
        got = s.render(pcm, 0, pcm.length, n);
        max = 0;
        for (int k = pcm.length - 2000; k + 1 < got; k += 2) {
            max = Math.max(max, (short) ((pcm[k] & 0xFF) | (pcm[k + 1] << 8)));
        }
        System.out.println("long note " + n.duration + " ms: loud after 6 s " + (max > 10000));
    }

    // --- WAV

    static ByteArrayOutputStream out;

    static void u32(int v) {
        out.write(v);
        out.write(v >> 8);
        out.write(v >> 16);
        out.write(v >> 24);
    }

    static void u16(int v) {
        out.write(v);
        out.write(v >> 8);
    }

    static void chars(String s) {
        for (int i = 0; i < s.length(); i++) {
            out.write(s.charAt(i));
        }
    }

    static void fmt(int tag, int channels, int rate, int byteRate, int align, int bits, int length) {
        chars("fmt ");
        u32(length);
        u16(tag);
        u16(channels);
        u32(rate);
        u32(byteRate);
        u16(align);
        u16(bits);
        for (int i = 16; i < length; i++) {
            out.write(0);
        }
    }

    /** A RIFF file around the body written by the callback; length -1 computes it. */
    static byte[] riff(String kind, int declared) {
        ByteArrayOutputStream body = out;
        byte[] inner = body.toByteArray();
        out = new ByteArrayOutputStream();
        chars("RIFF");
        u32(declared >= 0 ? declared : inner.length + 4);
        chars(kind);
        out.write(inner, 0, inner.length);
        return out.toByteArray();
    }

    static byte[] wav(int variant) {
        out = new ByteArrayOutputStream();
        switch (variant) {
            case 0:  // 1 s of 16-bit mono 8000 Hz, with INFO before and after the data
                chars("LIST");
                u32(4 + 8 + 5 + 1);
                chars("INFO");
                chars("INAM");
                u32(5);
                chars("Song");
                out.write(0);
                out.write(0);
                fmt(1, 1, 8000, 16000, 2, 16, 16);
                chars("data");
                u32(16000);
                for (int i = 0; i < 16000; i++) {
                    out.write(i);
                }
                chars("LIST");
                u32(4 + 8 + 4);
                chars("INFO");
                chars("IART");
                u32(4);
                chars("Band");
                break;
            case 1:  // data before fmt
                chars("data");
                u32(2);
                u16(0);
                fmt(1, 1, 8000, 16000, 2, 16, 16);
                break;
            case 2:
                fmt(1, 1, 8000, 16000, 2, 16, 14);
                break;
            case 3:  // a chunk past the end
                fmt(1, 1, 8000, 16000, 2, 16, 16);
                chars("junk");
                u32(1000);
                break;
            case 4:  // ADPCM
                fmt(2, 1, 8000, 4000, 256, 4, 20);
                chars("data");
                u32(4);
                u32(0);
                break;
            case 5:  // mu-law
                fmt(7, 1, 8000, 8000, 1, 8, 16);
                chars("data");
                u32(4);
                u32(0);
                break;
            case 6:  // block align 0
                fmt(1, 1, 8000, 16000, 0, 16, 16);
                chars("data");
                u32(4);
                u32(0);
                break;
            case 7:  // rate 0
                fmt(1, 1, 0, 0, 2, 16, 16);
                chars("data");
                u32(4);
                u32(0);
                break;
            case 8:  // 300 s of 44.1 kHz stereo: the byte counts pass 2^31 when multiplied by 1000
                fmt(1, 2, 44100, 176400, 4, 16, 16);
                chars("data");
                u32(176400 * 300);
                break;
            case 9:  // two fmt chunks
                fmt(1, 1, 8000, 16000, 2, 16, 16);
                fmt(1, 1, 8000, 16000, 2, 16, 16);
                break;
            default:
                break;
        }
        if (variant == 10) {
            return riff("WAVX", -1);
        }
        return riff("WAVE", variant == 8 ? 36 + 176400 * 300 : -1);
    }

    static void wavs() throws Exception {
        for (int v = 0; v <= 10; v++) {
            WavParser p = new WavParser("audio/x-wav");
            byte[] file = wav(v);
            p.setBuffer(file, "audio/x-wav");
            if (v == 8) {
                // The header only: the data is declared, not present.
                byte[] head = new byte[44];
                System.arraycopy(file, 0, head, 0, 44);
                p = new WavParser("audio/x-wav");
                p.setStream(new ByteArrayInputStream(head), "audio/x-wav", 36 + 176400 * 300 + 8);
            }
            CoreBasicPlayer meta = null;
            if (v == 0) {
                meta = new CoreBasicPlayer(new NullPeer(), 1);
                meta.realize();
            }
            try {
                p.setPlayer(meta);
                p.parseHeader();
                String line = "wav " + v + ": " + p.durationMs() + " ms, " + p.dataLength() + " bytes, "
                        + p.channels + "x" + p.bitsPerSample + " at " + p.sampleRate;
                if (v == 0) {
                    byte[] data = new byte[20000];
                    int total = 0;
                    int r;
                    while ((r = p.read(data, total, data.length - total)) > 0) {
                        total += r;
                    }
                    line += ", read " + total + " ending " + (data[total - 1] & 0xFF);
                    p.seekTime(500);
                    r = p.read(data, 0, 1);
                    line += ", at 500 ms byte " + (data[0] & 0xFF);

                }
                System.out.println(line);
                if (v == 0) {
                    javax.microedition.media.control.MetaDataControl mc =
                            (javax.microedition.media.control.MetaDataControl) meta.getControl("MetaDataControl");
                    String title = mc.getKeyValue("title");
                    System.out.println("  title of " + title.length() + " chars starting '" + title.substring(0, 4)
                            + "', last char " + (int) title.charAt(title.length() - 1) + ", author '"
                            + mc.getKeyValue("author") + "'");
                    try {
                        mc.getKeyValue("date");
                    } catch (IllegalArgumentException e) {
                        System.out.println("  " + failure(e));
                    }
                }
            } catch (IllegalArgumentException e) {
                System.out.println("wav " + v + ": " + failure(e));
            }
        }
        WavParser synth = new WavParser(1, 11025, 16, 1000, new com.mivo.media.ByteSource() {
            public void reset() {
            }

            public int read(byte[] buffer, int offset, int length) {
                return -1;
            }

            public int blockSize() {
                return 1024;
            }

            public void seek(int position) {
            }

            public void close() {
            }
        });
        System.out.println("synthesized 1000 ms: " + synth.dataLength() + " bytes");
    }

    // --- MIDI

    static void vlq(int v) {
        if (v >= 0x200000) {
            out.write(0x80 | (v >> 21));
        }
        if (v >= 0x4000) {
            out.write(0x80 | ((v >> 14) & 0x7F));
        }
        if (v >= 0x80) {
            out.write(0x80 | ((v >> 7) & 0x7F));
        }
        out.write(v & 0x7F);
    }

    static void be32(int v) {
        out.write(v >> 24);
        out.write(v >> 16);
        out.write(v >> 8);
        out.write(v);
    }

    static void be16(int v) {
        out.write(v >> 8);
        out.write(v);
    }

    static void meta(int delta, int type, String text) {
        vlq(delta);
        out.write(0xFF);
        out.write(type);
        vlq(text.length());
        chars(text);
    }

    static byte[] track(byte[] body) {
        ByteArrayOutputStream saved = out;
        out = new ByteArrayOutputStream();
        chars("MTrk");
        be32(body.length);
        out.write(body, 0, body.length);
        byte[] r = out.toByteArray();
        out = saved;
        return r;
    }

    static byte[] smf(int format, int tracks, int division, byte[][] bodies) {
        ByteArrayOutputStream file = new ByteArrayOutputStream();
        out = file;
        chars("MThd");
        be32(6);
        be16(format);
        be16(tracks);
        be16(division);
        for (int i = 0; i < bodies.length; i++) {
            byte[] t = track(bodies[i]);
            file.write(t, 0, t.length);
        }
        return file.toByteArray();
    }

    static byte[] body(int variant, int n) {
        out = new ByteArrayOutputStream();
        switch (variant) {
            case 0:  // names, a note with running status, lyrics
                meta(0, 3, "Track " + n);
                meta(0, 1, "@TFirst");
                meta(0, 1, "@TSecond");
                meta(0, 1, "plain text");
                meta(0, 5, "la ");
                vlq(0);
                out.write(0x90);
                out.write(60);
                out.write(100);
                vlq(480);
                out.write(60);
                out.write(0);
                meta(0, 5, "di");
                meta(0, 0x2F, "");
                break;
            case 1:  // a delta of five continuation bytes
                out.write(0x81);
                out.write(0x81);
                out.write(0x81);
                out.write(0x81);
                out.write(0x01);
                out.write(0x90);
                break;
            case 2:  // a bad tempo event
                vlq(0);
                out.write(0xFF);
                out.write(0x51);
                out.write(2);
                out.write(0);
                out.write(0);
                break;
            default:
                meta(0, 0x2F, "");
                break;
        }
        return out.toByteArray();
    }

    static void midis() throws Exception {
        Object[][] cases = {
            {"three named tracks", smf(1, 3, 480, new byte[][] {body(0, 1), body(0, 2), body(0, 3)})},
            {"format 0, 2 tracks", smf(0, 2, 480, new byte[][] {body(3, 1), body(3, 2)})},
            {"format 3", smf(3, 1, 480, new byte[][] {body(3, 1)})},
            {"long delta", smf(0, 1, 480, new byte[][] {body(1, 1)})},
            {"bad tempo", smf(0, 1, 480, new byte[][] {body(2, 1)})},
            {"division 0", smf(0, 1, 0, new byte[][] {body(3, 1)})},
            {"SMPTE, 0 ticks a frame", smf(0, 1, 0xE700, new byte[][] {body(3, 1)})},
            {"SMPTE 25 x 40", smf(0, 1, 0xE728, new byte[][] {body(3, 1)})},
            {"not MIDI", "RIFF....WAVE".getBytes()},
            {"truncated track", new byte[] {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 1, (byte) 0xE0, 'M', 'T',
                'r', 'k', 0, 0, 0, 50, 0}},
        };
        for (int i = 0; i < cases.length; i++) {
            MidiParser p = new MidiParser();
            p.setBuffer((byte[]) cases[i][1], "audio/midi");
            CoreBasicPlayer player = new CoreBasicPlayer(new NullPeer(), 1);
            player.realize();
            p.setPlayer(player);
            try {
                p.parseAll();
                javax.microedition.media.control.MetaDataControl mc =
                        (javax.microedition.media.control.MetaDataControl) player.getControl("MetaDataControl");
                String[] keys = mc.getKeys();
                sort(keys);
                StringBuffer line = new StringBuffer();
                for (int k = 0; k < keys.length; k++) {
                    line.append(' ').append(keys[k]).append("='").append(mc.getKeyValue(keys[k])).append('\'');
                }
                System.out.println("midi " + cases[i][0] + ": ticks 480 = " + p.ticksToMs(480) + " ms," + line);
            } catch (IllegalArgumentException e) {
                System.out.println("midi " + cases[i][0] + ": " + failure(e));
            }
        }
    }

    static void sort(String[] a) {
        for (int i = 1; i < a.length; i++) {
            for (int j = i; j > 0 && a[j - 1].compareTo(a[j]) > 0; j--) {
                String t = a[j];
                a[j] = a[j - 1];
                a[j - 1] = t;
            }
        }
    }

    // --- the media source

    /** A stream that cannot reset. */
    static class OneWay extends InputStream {
        int next;
        final int length;

        OneWay(int length) {
            this.length = length;
        }

        public int read() {
            return next < length ? (next++ & 0xFF) : -1;
        }

        public synchronized void reset() throws IOException {
            throw new IOException("cannot reset");
        }
    }

    static void sources() throws IOException {
        MediaSource s = new MediaSource("x/y");
        s.setStream(new OneWay(3000), "x/y", -1);
        byte[] buf = new byte[5000];
        int r = s.read(buf, 0, 100);
        s.rewind();  // before the end: the rest is read into the record first
        int total = 0;
        while ((r = s.read(buf, total, buf.length - total)) > 0) {
            total += r;
        }
        System.out.println("rewound one-way stream: " + total + " bytes, byte 2999 = " + (buf[2999] & 0xFF));
        s.rewind();
        s.seek(1500);
        System.out.println("after rewind and seek 1500: " + s.readUnsignedByte() + " at end " + s.isAtEnd());
        s = new MediaSource("x/y");
        s.setStream(new ByteArrayInputStream(new byte[77]), "x/y", -1);
        System.out.println("ByteArrayInputStream length: " + s.getLength());
        s = new MediaSource("x/y");
        s.setBuffer(new byte[] {1, 2, 3}, "x/y");
        try {
            s.readInt(true);
        } catch (IOException e) {
            System.out.println("readInt on 3 bytes: " + failure(e));
        }
        try {
            s.setBuffer(new byte[1], "a/b");
        } catch (IllegalArgumentException e) {
            System.out.println("other type: " + failure(e));
        }
        try {
            s.setStream(null, "x/y", -1);
        } catch (IllegalArgumentException e) {
            System.out.println("null stream: " + failure(e));
        }
        System.out.println(new MetaDataEntry(1, null, "2009") + " / " + new MetaDataEntry(4, "lyrics", "la"));
    }

    // --- the MIDI writer and the ringing-tone converter

    static String hex(byte[] a) {
        if (a == null) {
            return "null";
        }
        StringBuffer b = new StringBuffer();
        for (int i = 0; i < a.length; i++) {
            int v = a[i] & 0xFF;
            b.append(i > 0 ? " " : "").append("0123456789ABCDEF".charAt(v >> 4)).append("0123456789ABCDEF".charAt(v & 15));
        }
        return b.toString();
    }

    static void writer() {
        com.mivo.media.MidiFileWriter w = new com.mivo.media.MidiFileWriter(1);
        w.controlChange(0, 7, 127);
        w.programChange(0, 75);
        w.note(0, 69, 64, 1000);
        System.out.println("writer tone: " + hex(w.toByteArray()));
        int[] deltas = {128, 0x0FFFFFFF, 0x10000000};
        for (int i = 0; i < deltas.length; i++) {
            w = new com.mivo.media.MidiFileWriter(1);
            w.note(0, -1, 64, deltas[i]);
            w.programChange(0, 1);
            byte[] b = w.toByteArray();
            byte[] track = new byte[b.length - 22 - 4];
            System.arraycopy(b, 22, track, 0, track.length);
            System.out.println("delta " + deltas[i] + ": " + hex(track));
        }
        w = new com.mivo.media.MidiFileWriter(2);
        w.note(0, -1, 64, 200);
        w.note(0, -1, 64, 200);
        w.note(0, 60, 64, 10);
        w.note(1, 60, 200, 10);   // velocity out of range: ignored
        w.note(2, 60, 64, 10);    // no such track: ignored
        w.note(1, 62, 64, 5);
        w.note(1, -1, 64, 500);   // a rest at the end is not written
        System.out.println("two tracks: " + hex(w.toByteArray()));
        System.out.println("no tracks: " + hex(new com.mivo.media.MidiFileWriter(0).toByteArray()));
        int[] hz = {440, 450, 453, 5, 20000, 8, 12544, 261};
        StringBuffer notes = new StringBuffer("noteForFrequency:");
        for (int i = 0; i < hz.length; i++) {
            notes.append(' ').append(hz[i]).append('=').append(com.mivo.media.MidiFileWriter.noteForFrequency(hz[i]));
        }
        System.out.println(notes);
    }

    /** Bits, most significant first, packed into bytes (zero padded). */
    static byte[] bits(String s) {
        StringBuffer clean = new StringBuffer();
        for (int i = 0; i < s.length(); i++) {
            if (s.charAt(i) == '0' || s.charAt(i) == '1') {
                clean.append(s.charAt(i));
            }
        }
        byte[] r = new byte[(clean.length() + 7) / 8];
        for (int i = 0; i < clean.length(); i++) {
            if (clean.charAt(i) == '1') {
                r[i / 8] |= (byte) (0x80 >> (i % 8));
            }
        }
        return r;
    }

    static void ringtones() {
        // commands 2: ringing-tone programming (0100101, aligned), sound (0011101) of a basic song
        // (001) titled "A" (0001 01000001), one pattern: header 000 00 0011 (loop 3, unused)
        // 00000000, then instructions.
        String head = "00000010 0100101 0 0011101 001 0001 01000001 00000001 000 00 0011 00000000 ";
        String[][] cases = {
            {"quarter A at default tempo, pause, full note at tempo 0",
                head + "001 1010 010 00  001 0000 011 00  100 00000  001 0001 000 00  000"},
            {"notes only at volume 0", head + "101 0000  001 0001 010 00  000"},
            {"scale 3, volume back up", head + "101 0000  001 0001 010 00  101 0111  010 11  001 1100 010 00  000"},
            {"ends inside the pattern", "00000001 0011101 010 00000001 000 00 0000 00000000 001 0001 010 00 0"},
            {"no command", "00000000"},
        };
        for (int i = 0; i < cases.length; i++) {
            try {
                byte[] midi = new com.mivo.media.nokia.NokiaToneToMidi().convert(bits(cases[i][1]));
                byte[] track = new byte[midi.length - 22 - 4];
                System.arraycopy(midi, 22, track, 0, track.length);
                System.out.println("ringtone " + cases[i][0] + ": " + hex(track));
            } catch (IllegalArgumentException e) {
                System.out.println("ringtone " + cases[i][0] + ": " + failure(e));
            }
        }
    }

    public static void main(String[] args) throws Exception {
        writer();
        ringtones();
        tones();
        wavs();
        midis();
        sources();
        System.out.println("done");
        System.exit(0);
    }
}
