package com.mivo.media.nokia;

import java.util.Vector;

import com.mivo.media.MidiFileWriter;

/**
 * Turns a Smart Messaging ringing tone (the binary FORMAT_TONE data) into a one-track Standard
 * MIDI File: programming commands, basic and temporary songs, patterns with their note, scale,
 * style, tempo and volume instructions. Every pattern plays once.
 */
public final class NokiaToneToMidi {
    static final int[] DURATION_32NDS = {32, 16, 8, 4, 2, 1, 0, 0};
    static final int[] TEMPO_MS = {2400, 2142, 1935, 1714, 1500, 1333, 1200, 1071, 952, 857, 750, 666, 600, 535, 480,
        428, 375, 333, 300, 266, 240, 210, 187, 169, 150, 133, 120, 106, 94, 83, 75, 66};
    static final int[] BIT_MASKS = {0, 1, 3, 7, 15, 31, 63, 127, 255};

    static final int COMMAND_CANCEL = 5;
    static final int COMMAND_SOUND = 29;
    static final int COMMAND_UNICODE = 34;
    static final int COMMAND_PROGRAMMING = 37;
    static final int SONG_BASIC = 1;
    static final int SONG_TEMPORARY = 2;
    static final int INSTRUCTION_NOTE = 1;
    static final int INSTRUCTION_SCALE = 2;
    static final int INSTRUCTION_STYLE = 3;
    static final int INSTRUCTION_TEMPO = 4;
    static final int INSTRUCTION_VOLUME = 5;
    static final int DEFAULT_MS_PER_BEAT = 952;  // tempo code 8, 63 beats a minute

    int msPerBeat = DEFAULT_MS_PER_BEAT;
    byte[] data;
    int length;
    int byteIndex;
    byte bitOffset;
    Vector notes;

    public byte[] convert(byte[] tone) {
        data = tone;
        length = tone.length;
        byteIndex = 0;
        bitOffset = 0;
        notes = null;
        parse();
        if (notes == null || notes.isEmpty()) {
            throw new IllegalArgumentException(
                    "The Nokia Ringing Tone data is illegal, There is no note in it for playing");
        }
        MidiFileWriter writer = new MidiFileWriter(1);
        for (int i = 0; i < notes.size(); i++) {
            NoteRecord r = (NoteRecord) notes.elementAt(i);
            writer.note(0, r.getNote(), 64, r.getDurationMs());
        }
        return writer.toByteArray();
    }

    /** The next n bits (1..8), most significant first; bits beyond the data read as 0. */
    int readBits(int n) {
        int v = peekBits(n);
        int pos = bitOffset + n;
        byteIndex += pos >> 3;
        bitOffset = (byte) (pos & 7);
        return v;
    }

    int peekBits(int n) {
        int first = byteAt(byteIndex);
        int second = byteAt(byteIndex + 1);
        int word = (first << 8) | second;
        return (word >> (16 - bitOffset - n)) & BIT_MASKS[n];
    }

    private int byteAt(int i) {
        return i < length ? data[i] & 0xFF : 0;
    }

    void alignToByte() {
        if (bitOffset != 0 && byteIndex + 1 < length) {
            byteIndex++;
            bitOffset = 0;
        } else if (bitOffset != 0) {
            byteIndex = length;
            bitOffset = 0;
        }
    }

    private boolean atEnd() {
        return byteIndex >= length;
    }

    private void parse() {
        alignToByte();
        int commands = readBits(8);
        for (int c = 0; c < commands && !atEnd(); c++) {
            alignToByte();
            int command = readBits(7);
            if (command == COMMAND_CANCEL) {
                readBits(7);
            } else if (command == COMMAND_SOUND) {
                int songType = readBits(3);
                if (songType == SONG_BASIC) {
                    int titleLength = readBits(4);
                    for (int i = 0; i < titleLength; i++) {
                        readBits(8);
                    }
                    song();
                } else if (songType == SONG_TEMPORARY) {
                    song();
                } else {
                    return;
                }
            } else if (command != COMMAND_UNICODE && command != COMMAND_PROGRAMMING) {
                return;
            }
        }
    }

    private void song() {
        int patterns = readBits(8);
        for (int p = 0; p < patterns && !atEnd(); p++) {
            int perBeat = msPerBeat;
            int scale = 1;
            int volume = 7;
            readBits(3);  // pattern header id
            readBits(2);  // pattern id
            readBits(4);  // loop value: every pattern plays once
            readBits(8);  // instruction count
            for (;;) {
                if (atEnd()) {
                    return;
                }
                int id = peekBits(3);
                if (id == INSTRUCTION_NOTE) {
                    readBits(3);
                    int value = readBits(4);
                    int code = readBits(3);
                    readBits(2);  // duration specifier
                    int note = value >= 1 && value <= 12 ? value + 12 * scale + 59 : 0;
                    int ms = perBeat * DURATION_32NDS[code] / 8;
                    if (volume != 0) {
                        NoteRecord r = new NoteRecord();
                        r.setNote((byte) Math.min(note, 127));
                        r.setDurationMs(ms);
                        if (notes == null) {
                            notes = new Vector();
                        }
                        notes.addElement(r);
                    }
                } else if (id == INSTRUCTION_SCALE) {
                    readBits(3);
                    scale = readBits(2);
                } else if (id == INSTRUCTION_STYLE) {
                    readBits(3);
                    readBits(2);
                } else if (id == INSTRUCTION_TEMPO) {
                    readBits(3);
                    perBeat = TEMPO_MS[readBits(5)];
                } else if (id == INSTRUCTION_VOLUME) {
                    readBits(3);
                    volume = readBits(4);
                } else {
                    break;
                }
            }
        }
    }
}
