package com.mivo.media;

import java.io.IOException;

/**
 * The media source of MIDI content: checks the Standard MIDI File header and walks the tracks
 * for metadata (title, copyright, track and instrument names, lyrics). The music itself is the
 * native player's.
 */
public final class MidiParser extends MediaParser {
    static final int SCALE = 256;

    final byte[] channels = new byte[16];
    int tempo = 500;  // ms per quarter note
    int tracksRemaining;
    int trackNumber;
    int format;
    int division;
    int timeScale;  // ms per tick times 256
    int tempoTick;
    int tempoTime;
    StringBuffer lyrics;
    int titleCount;
    CoreBasicPlayer player;
    MidiTrack track;

    public MidiParser() {
        super("audio/midi");
        for (int i = 0; i < 16; i++) {
            channels[i] = -1;
        }
    }

    public void setPlayer(CoreBasicPlayer p) {
        lyrics = null;
        titleCount = 1;
        player = p;
    }

    public void parseHeader() throws IOException {
        try {
            seek(0);
            tempoTick = 0;
            tempoTime = 0;
            tempo = 500;
            track = null;
            if (!read4Chars().equals("MThd")) {
                throw formatError("expected MIDI header");
            }
            if (readInt(true) != 6) {
                throw formatError("malformed MIDI header");
            }
            format = readShort(true);
            if (format < 0 || format > 2) {
                throw formatError("bad MIDI format " + format);
            }
            tracksRemaining = readShort(true);
            trackNumber = 0;
            if (format == 0 && tracksRemaining != 1) {
                throw formatError("too many tracks MIDI format 0");
            }
            division = readShort(true);
            computeTimeScale();
        } catch (IOException e) {
            throw formatError("unexpected end of data");
        }
    }

    private void computeTimeScale() {
        if ((division & 0x8000) == 0) {
            if (division == 0) {
                throw formatError("bad MIDI division 0");
            }
            timeScale = (int) ((long) tempo * SCALE * SCALE / ((long) division * SCALE));
        } else {
            int fps = -(byte) (division >> 8);
            int perFrame = division & 0xFF;
            if (fps <= 0 || perFrame == 0) {
                throw formatError("bad MIDI division " + division);
            }
            timeScale = (int) ((long) SCALE * 1000 * SCALE / ((long) fps * perFrame * SCALE));
        }
    }

    public int ticksToMs(int tick) {
        return tempoTime + (int) (((long) (tick - tempoTick) * timeScale) >> 8);
    }

    private boolean readTrack() throws IOException {
        if (tracksRemaining <= 0) {
            return false;
        }
        String id = read4Chars();
        if (!id.equals("MTrk")) {
            throw formatError("expected MIDI track, got '" + id + "'");
        }
        trackNumber++;
        int length = readInt(true);
        if (length < 0 || (totalLength >= 0 && length > totalLength)) {
            throw formatError("truncated MIDI track");
        }
        byte[] bytes = new byte[length];
        int got = 0;
        while (got < length) {
            int r = read(bytes, got, length - got);
            if (r <= 0) {
                throw formatError("truncated MIDI track");
            }
            got += r;
        }
        track = new MidiTrack(trackNumber, bytes);
        return true;
    }

    public boolean parseStep() throws IOException {
        for (;;) {
            if (track == null) {
                if (!readTrack()) {
                    break;
                }
            }
            while (track.hasEvents()) {
                MetaDataEntry e = eventStep(track);
                if (e != null) {
                    deliver(player, e);
                    return true;
                }
            }
            tracksRemaining--;
            track = null;
            if (tracksRemaining <= 0) {
                break;
            }
        }
        if (lyrics != null) {
            MetaDataEntry e = new MetaDataEntry(MetaDataEntry.OTHER, "lyrics", lyrics.toString());
            lyrics = null;
            deliver(player, e);
            return true;
        }
        return false;
    }

    /** Reads events until one yields an entry or the track ends. */
    private MetaDataEntry eventStep(MidiTrack t) {
        t.tick += t.readVarLength();
        int b = t.next();
        int status;
        if ((b & 0x80) != 0) {
            status = b;
            t.status = b;
        } else {
            status = t.status;
            t.position--;  // running status: the byte is data
            if (status < 0x80) {
                throw formatError("expected MIDI event");
            }
        }
        if (status == 0xF0 || status == 0xF7) {
            int len = t.readVarLength();
            if (len > t.length - t.position) {
                throw formatError("expected sysex event data");
            }
            t.position += len;
            return null;
        }
        if (status == 0xFF) {
            int type = t.next();
            int len = t.readVarLength();
            if (len < 0 || len > t.length - t.position) {
                throw formatError("truncated midi meta data");
            }
            int start = t.position;
            t.position += len;
            t.status = 0;  // meta events cancel running status
            if (type == 0x2F) {
                t.status = MidiTrack.ENDED;
                return null;
            }
            if (type == 0x51) {
                if (len != 3) {
                    throw formatError("bad tempo event");
                }
                int us = (t.data[start] & 0xFF) << 16 | (t.data[start + 1] & 0xFF) << 8 | (t.data[start + 2] & 0xFF);
                tempoTime = ticksToMs(t.tick);
                tempoTick = t.tick;
                tempo = us / 1000;
                if ((division & 0x8000) == 0) {
                    computeTimeScale();
                }
                return null;
            }
            if (type == 0x58) {
                if (len != 4) {
                    throw formatError("bad time signature event");
                }
                return null;
            }
            return textEntry(t, type, new String(t.data, start, len));
        }
        int kind = status & 0xF0;
        t.position += kind == 0xC0 || kind == 0xD0 ? 1 : 2;
        if (t.position > t.length) {
            throw formatError("expected MIDI event");
        }
        return null;
    }

    private MetaDataEntry textEntry(MidiTrack t, int type, String text) {
        switch (type) {
            case 0:
                if (t.tick > 0) {
                    throw formatError("sequence number after time zero");
                }
                return null;
            case 1:
                if (text.length() >= 2 && text.charAt(0) == '@') {
                    char c = text.charAt(1);
                    String rest = text.substring(2);
                    if (c == 'T') {
                        if (titleCount == 1) {
                            titleCount++;
                            return new MetaDataEntry(MetaDataEntry.TITLE, null, rest);
                        }
                        return new MetaDataEntry(MetaDataEntry.OTHER, "title" + titleCount++, rest);
                    }
                    if (c == 'L') {
                        return new MetaDataEntry(MetaDataEntry.OTHER, "language", rest);
                    }
                    return new MetaDataEntry(MetaDataEntry.OTHER, "@" + Character.toUpperCase(c), rest);
                }
                return null;
            case 2:
                return new MetaDataEntry(MetaDataEntry.COPYRIGHT, null, text);
            case 3:
                return new MetaDataEntry(MetaDataEntry.OTHER, "track" + t.number, text);
            case 4:
                return new MetaDataEntry(MetaDataEntry.OTHER, "instrument" + t.number, text);
            case 5:
                if (lyrics == null) {
                    lyrics = new StringBuffer();
                }
                lyrics.append(text);
                return null;
            case 8:
                return new MetaDataEntry(MetaDataEntry.OTHER, "patch" + t.number, text);
            case 9:
                return new MetaDataEntry(MetaDataEntry.OTHER, "device" + t.number, text);
            default:
                return null;
        }
    }
}
