package com.mivo.media;

import java.io.IOException;
import java.util.Hashtable;
import java.util.Stack;

/**
 * A tone sequence ("audio/x-tone-seq", the ToneControl byte format): validated and measured by
 * parse, walked note by note by the cursor (blocks, repeats, volume changes), and rendered by
 * software as a triangle wave with an attack and a release into 32000 Hz 16-bit mono PCM: a rate
 * above twice the highest note's pitch (note 127, 12544 Hz), so that every note sounds at its own
 * pitch rather than folded below the rate's half, and a whole number of samples a millisecond, so
 * that every note lasts exactly its time.
 *
 * Integer arithmetic only: 12 fractional bits in the oscillator, 15 in the envelope. Times that
 * can pass 2^31 (units times 240000, samples of long notes) are computed in 64 bits.
 */
public final class ToneSequence extends MediaSource {
    static final int SAMPLE_RATE = 32000;
    static final int SAMPLES_PER_MS = SAMPLE_RATE / 1000;
    static final int DEFAULT_TEMPO_RESOLUTION = 7680;  // 120 beats a minute x 64 units a whole note
    static final long UNITS_TO_MS = 240000;            // 4 beats a whole note x 60000 ms a minute
    // Where a sequence's length in units stops growing: blocks that play blocks that play blocks
    // multiply it past 64 bits in a few hundred bytes, and any length from here on is more
    // milliseconds than an int holds, whatever the tempo.
    static final long MAX_UNITS = Long.MAX_VALUE / UNITS_TO_MS;
    static final int FULL_GAIN = 32768;
    // The envelope's gain counts in 2^-16 steps of FULL_GAIN's units: a whole step a sample
    // would stretch the attack of a long note (a tenth of it) and cut short its fall (its last
    // quarter), which then ends in a step to silence, heard as a click.
    static final int GAIN_FRACTION = 16;
    static final long FULL_GAIN_FINE = (long) FULL_GAIN << GAIN_FRACTION;

    static final byte VERSION = -2;
    static final byte TEMPO = -3;
    static final byte RESOLUTION = -4;
    static final byte BLOCK_START = -5;
    static final byte BLOCK_END = -6;
    static final byte PLAY_BLOCK = -7;
    static final byte SET_VOLUME = -8;
    static final byte REPEAT = -9;
    static final byte SILENCE = -1;

    // playTone's single note: tempo modifier 125 (500 beats a minute) and a resolution of 120
    // units a whole note make a unit of 4 ms, the finest the format can count, where the
    // default's 31.25 ms would lengthen a tone of 100 ms to 125.
    static final int SINGLE_NOTE_TEMPO = 125;
    static final int SINGLE_NOTE_RESOLUTION = 120;

    // A triangle's third harmonic lies past half the rate for notes of a period below 6 samples
    // (note 113 on): sampled, its corners fold back as tones of their own, stronger than the note
    // near a third of the rate. Those notes sound as their fundamental alone, a sine of the
    // triangle's fundamental amplitude (8 / pi^2 of its peak), as loud as the triangle.
    static final int SINE_BELOW_PERIOD = 6 * 2048;
    static final int SINE_STEPS = 1024;
    static final int[] SINE = new int[SINE_STEPS];

    /** The period of MIDI note n in samples at SAMPLE_RATE, times 2048 (note 69 = 440 Hz). */
    static final int[] PERIODS = new int[128];

    static {
        int[] low = {8015853, 7565957, 7141313, 6740502, 6362187, 6005104, 5668064, 5349940, 5049671, 4766255,
            4498745, 4246250};
        for (int n = 0; n < 128; n++) {
            PERIODS[n] = n < 12 ? low[n] : PERIODS[n - 12] >> 1;
        }
        for (int i = 0; i < SINE_STEPS; i++) {
            SINE[i] = (int) Math.floor(32767 * 8 / (Math.PI * Math.PI) * Math.sin(2 * Math.PI * i / SINE_STEPS) + 0.5);
        }
    }

    byte[] seq;
    int totalMs = -1;
    Hashtable blocks;
    Stack returns;
    int tempoResolution = DEFAULT_TEMPO_RESOLUTION;
    int sequenceStart;
    int cursor;
    int volume = 80;
    int eventStart;
    long samplesDone;

    // Synthesis state of the note being rendered.
    boolean rising;
    long value;
    long step;
    boolean sine;      // a note too high for a triangle: its fundamental alone
    int phase;         // the sine's place in its period, a whole period 2^32
    int phaseStep;
    long peak;
    long gain;
    long releaseStart;
    long attackStep;
    long releaseStep;

    public ToneSequence() {
        super("audio/x-tone-seq");
    }

    /** The sequence's bytes (a stream source is read whole once). */
    byte[] bytes() throws IOException {
        if (seq == null) {
            if (buffer != null) {
                seq = buffer;
            } else {
                java.io.ByteArrayOutputStream all = new java.io.ByteArrayOutputStream();
                byte[] b = new byte[512];
                int r;
                rewind();
                while ((r = read(b, 0, b.length)) > 0) {
                    all.write(b, 0, r);
                }
                seq = all.toByteArray();
            }
        }
        return seq;
    }

    public void setBuffer(byte[] bytes, String type) {
        super.setBuffer(bytes, type);
        seq = null;
        totalMs = -1;
    }

    public int totalMs() {
        return totalMs;
    }

    private static void range(int v, int low, int high, String name) {
        if (v < low || v > high) {
            throw formatError("invalid " + name + " (" + v + ")");
        }
    }

    public void parse() throws IOException {
        byte[] s = bytes();
        int n = s.length;
        long total = 0;
        blocks = new Hashtable();
        returns = new Stack();
        int pos = 0;
        if (n - pos < 2) {
            throw formatError("sequence truncated");
        }
        if (s[0] != VERSION) {
            throw formatError("VERSION expected");
        }
        if (s[1] != 1) {
            throw formatError("invalid version number");
        }
        pos = 2;
        if (n - pos < 2) {
            throw formatError("sequence truncated");
        }
        int tempo = 120;
        if (s[pos] == TEMPO) {
            int t = s[pos + 1];
            range(t, 5, 127, "tempo modifier");
            tempo = 4 * t;
            pos += 2;
            if (n - pos < 2) {
                throw formatError("sequence truncated");
            }
        }
        int resolution = 64;
        if (s[pos] == RESOLUTION) {
            int r = s[pos + 1];
            range(r, 1, 127, "resolution unit");
            resolution = r;
            pos += 2;
            if (n - pos < 2) {
                throw formatError("sequence truncated");
            }
        }
        sequenceStart = pos;
        int multiplier = 1;
        int open = -1;        // the block being defined
        ToneBlock openBlock = null;
        while (n - pos >= 2) {
            int e = s[pos++];
            range(e, -9, 127, "note/command");
            if (e >= 0 || e == SILENCE) {
                int d = s[pos++];
                range(d, 1, 127, "duration");
                // Notes of a definition count when the block plays, not where it is defined.
                if (openBlock != null) {
                    openBlock.duration = addUnits(openBlock.duration, (long) d * multiplier);
                } else {
                    total = addUnits(total, (long) d * multiplier);
                }
                multiplier = 1;
            } else if (e == REPEAT) {
                int count = s[pos++];
                range(count, 2, 127, "repeat count");
                if (pos >= n) {
                    throw formatError("sequence end with repeat");
                }
                int next = s[pos];
                if (next < 0 && next != SILENCE) {
                    throw formatError("invalid repeat of non-note command");
                }
                multiplier = count;
            } else if (e == SET_VOLUME) {
                range(s[pos++], 0, 100, "volume");
            } else if (e == PLAY_BLOCK) {
                int id = s[pos++];
                ToneBlock b = (ToneBlock) blocks.get(new Integer(id));
                if (b == null || id == open) {
                    throw formatError("invalid block play request");
                }
                if (openBlock != null) {
                    openBlock.duration = addUnits(openBlock.duration, b.duration);
                } else {
                    total = addUnits(total, b.duration);
                }
            } else if (e == BLOCK_END) {
                int id = s[pos++];
                if (open < 0) {
                    throw formatError("invalid block end not in block");
                }
                if (id != open) {
                    throw formatError("invalid block end of wrong block");
                }
                open = -1;
                openBlock = null;
            } else if (e == BLOCK_START) {
                if (open >= 0) {
                    throw formatError("invalid nested block definition");
                }
                int id = s[pos++];
                range(id, 0, 127, "block ID");
                if (blocks.containsKey(new Integer(id))) {
                    throw formatError("invalid block redefinition");
                }
                openBlock = new ToneBlock(pos);
                blocks.put(new Integer(id), openBlock);
                open = id;
            } else {
                throw formatError("invalid command");
            }
        }
        if (open >= 0) {
            throw formatError("invalid block definition not ended");
        }
        tempoResolution = tempo * resolution;
        totalMs = unitsToMs(total);
        for (java.util.Enumeration en = blocks.elements(); en.hasMoreElements();) {
            ToneBlock b = (ToneBlock) en.nextElement();
            b.duration = unitsToMs(b.duration);
        }
        resetCursor();
    }

    private static long addUnits(long a, long b) {
        return a + b > MAX_UNITS ? MAX_UNITS : a + b;
    }

    private int unitsToMs(long units) {
        long ms = units * UNITS_TO_MS / tempoResolution;
        return ms > Integer.MAX_VALUE ? Integer.MAX_VALUE : (int) ms;
    }

    public void resetCursor() {
        if (totalMs < 0) {
            try {
                parse();
            } catch (IOException e) {
                throw formatError("unexpected end of data");
            }
            return;  // parse resets the cursor
        }
        returns.removeAllElements();
        volume = 80;
        cursor = sequenceStart;
        eventStart = sequenceStart;
    }

    public ToneNote nextNote() {
        byte[] s = seq;
        int n = s.length;
        eventStart = cursor;
        int multiplier = 1;
        while (n - cursor >= 2) {
            int e = s[cursor++];
            if (e == REPEAT) {
                multiplier = s[cursor++];
            } else if (e == SET_VOLUME) {
                volume = s[cursor++];
                eventStart = cursor;
            } else if (e == PLAY_BLOCK) {
                ToneBlock b = (ToneBlock) blocks.get(new Integer(s[cursor++]));
                returns.push(new Integer(cursor));
                cursor = b.start;
                eventStart = cursor;
            } else if (e == BLOCK_END) {
                cursor++;
                if (!returns.empty()) {
                    cursor = ((Integer) returns.pop()).intValue();
                }
                eventStart = cursor;
            } else if (e == BLOCK_START) {
                cursor++;
                while (n - cursor >= 2 && s[cursor] != BLOCK_END) {
                    cursor += 2;
                }
                cursor += 2;
                eventStart = cursor;
            } else if (e == TEMPO || e == RESOLUTION || e == VERSION) {
                cursor++;
                eventStart = cursor;
            } else {
                int d = s[cursor++];
                return new ToneNote(e, unitsToMs((long) d * multiplier), volume);
            }
        }
        return null;
    }

    /** Moves the cursor before the note that plays at ms: that note's start time (or the total). */
    public int seekTime(int ms) {
        resetCursor();
        long t = 0;
        for (;;) {
            ToneNote note = nextNote();
            if (note == null) {
                return totalMs;
            }
            if (t + note.duration > ms) {
                cursor = eventStart;
                return (int) t;
            }
            t += note.duration;
        }
    }

    /** A one-note sequence of the note for ms, to the nearest 4 ms (long notes as repeats of shorter ones). */
    public void makeSingleNote(int note, int ms) {
        long unitMs = UNITS_TO_MS / (4 * SINGLE_NOTE_TEMPO * SINGLE_NOTE_RESOLUTION);
        long u = (ms + unitMs / 2) / unitMs;
        if (u < 1) {
            u = 1;
        }
        java.io.ByteArrayOutputStream out = new java.io.ByteArrayOutputStream();
        out.write(VERSION);
        out.write(1);
        out.write(TEMPO);
        out.write(SINGLE_NOTE_TEMPO);
        out.write(RESOLUTION);
        out.write(SINGLE_NOTE_RESOLUTION);
        // The longest single event: 127 repeats of 127 units.
        while (u > 127L * 127) {
            out.write(REPEAT);
            out.write(127);
            out.write(note);
            out.write(127);
            u -= 127L * 127;
        }
        if (u <= 127) {
            out.write(note);
            out.write((int) u);
        } else {
            int m = (int) (u >> 7) + 1;
            int d = (int) (u / m);
            out.write(REPEAT);
            out.write(m);
            out.write(note);
            out.write(d);
        }
        setBuffer(out.toByteArray(), "audio/x-tone-seq");
        try {
            parse();
        } catch (IOException ignored) {
            // a byte array cannot fail to read
        }
    }

    /** Sets the synthesis state for the start of a note. */
    void startNote(ToneNote note) {
        long t = (long) SAMPLES_PER_MS * note.duration;
        if (t < 1) {
            t = 1;
        }
        peak = (((long) note.volume << 24) / 100) << 3;
        releaseStart = (3 * t) / 4;
        attackStep = Math.max(1, FULL_GAIN_FINE * 10 / t);
        releaseStep = Math.max(1, FULL_GAIN_FINE * 4 / t);
        gain = 0;
        int period = note.note >= 0 && note.note < 128 ? PERIODS[note.note] : PERIODS[69];
        step = ((long) note.volume << 40) / ((long) period * 100);
        rising = true;
        value = 0;
        sine = period < SINE_BELOW_PERIOD;
        phase = 0;
        phaseStep = (int) ((1L << 43) / period);
    }

    /** Writes samples of the note into buffer from offset: the bytes written (even). */
    public int render(byte[] buffer, int offset, int length, ToneNote note) {
        long t = (long) SAMPLES_PER_MS * note.duration;
        int end = Math.min(offset + length, buffer.length);
        long limitL = Math.min(end, offset + 2 * (t - samplesDone));
        int limit = offset + (((int) limitL - offset) & ~1);  // whole samples only
        if (limit <= offset) {
            samplesDone = 0;
            return 0;
        }
        if (note.note == SILENCE || note.volume == 0) {
            for (int p = offset; p < limit; p++) {
                buffer[p] = 0;
            }
        } else {
            if (samplesDone == 0) {
                startNote(note);
            }
            long sample = samplesDone;
            for (int p = offset; p < limit; p += 2, sample++) {
                long s;
                if (sine) {
                    s = (SINE[phase >>> 22] * (peak >> 12)) >> 15;
                    phase += phaseStep;
                } else {
                    s = value >> 12;
                    value += rising ? step : -step;
                    while (value > peak || value < -peak) {
                        value = value > 0 ? 2 * peak - value : -2 * peak - value;
                        rising = !rising;
                    }
                }
                if (sample > releaseStart) {
                    s = ((gain >> GAIN_FRACTION) * s) >> 15;
                    gain -= releaseStep;
                    if (gain < 0) {
                        gain = 0;
                    }
                } else if (gain < FULL_GAIN_FINE) {
                    s = ((gain >> GAIN_FRACTION) * s) >> 15;
                    gain += attackStep;
                    if (gain > FULL_GAIN_FINE) {
                        gain = FULL_GAIN_FINE;
                    }
                }
                // A full-scale peak must not wrap to the other extreme.
                if (s > 32767) {
                    s = 32767;
                } else if (s < -32768) {
                    s = -32768;
                }
                buffer[p] = (byte) s;
                buffer[p + 1] = (byte) (s >> 8);
            }
        }
        samplesDone += (limit - offset) / 2;
        if (samplesDone >= t) {
            samplesDone = 0;
        }
        return limit - offset;
    }

    /** The rendered form: a synthesized WAV source over this sequence. */
    public WavParser toWav() throws IOException {
        if (totalMs < 0) {
            parse();
        }
        WavParser wav = new WavParser(1, SAMPLE_RATE, 16, totalMs, new ToneAudioSource(this));
        return wav;
    }
}
