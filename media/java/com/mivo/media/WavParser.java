package com.mivo.media;

import java.io.IOException;

/**
 * The media source of "audio/x-wav": walks the RIFF/WAVE chunks, keeps the format and the place of
 * the PCM data, hands LIST/INFO metadata to the player and serves the PCM bytes. The synthesized
 * form wraps rendered PCM (tone sequences) with a format given directly.
 *
 * Only plain PCM of 8 or 16 bits is accepted: other encodings (ADPCM, mu-law, ...) would play as
 * noise, and a format with no frame size or rate has no timing.
 *
 * Lengths that lie: tools that write a WAV as they record or stream it leave the RIFF and data
 * lengths at 0, at 0xFFFFFFFF or at a guess too large, and a file may be cut short. A RIFF length
 * below 4 or past the end of the file bounds nothing: the chunks are walked to the file's end. A
 * data length past the RIFF length or the file, 0xFFFFFFFF, or 0 when the RIFF length lies too,
 * means the data runs to the end of the file, in whole frames, as desktop players take it; while
 * a stream's end is not known yet the duration is unknown. A file refused is one with no data to
 * play: no format or data chunk, or no frame after the data chunk's header.
 */
public class WavParser extends MediaParser {
    static final int PCM_TAG = 1;
    // The longest INFO text kept (a title, an artist): longer ones are skipped unread.
    static final int MAX_INFO_TEXT = 4096;
    // The most channels and the highest rate played: 7.1 sound and twice the studio rate of
    // 192 kHz. A file beyond them was made to lie (65535 channels make frames of 128 KB, which no
    // chunk the feeder hands over holds whole).
    static final int MAX_CHANNELS = 8;
    static final int MAX_SAMPLE_RATE = 384000;

    int metadataRemaining;
    CoreBasicPlayer player;
    int riffRemaining;
    boolean formatSeen;
    boolean dataSeen;
    public int channels;
    public int sampleRate;
    int byteRate;
    int blockAlign;
    public int bitsPerSample;
    int dataLength;
    int dataStart;
    // The data runs to the end of the file (its length lied), which a stream may not know yet.
    boolean dataToFileEnd;
    // The RIFF length could be true (at least 4, and not past a known end of the file).
    boolean riffLengthTrue;
    boolean synthesized;
    int synthesizedMs;

    public WavParser(String type) {
        super(type);
    }

    /** The synthesized form: PCM of the given format made by source. */
    public WavParser(int channels, int sampleRate, int bits, int durationMs, ByteSource source) {
        super("audio/x-wav");
        this.channels = channels;
        this.sampleRate = sampleRate;
        bitsPerSample = bits;
        int bytesPerSample = (bits + 7) >> 3;
        byteRate = bytesPerSample * sampleRate;
        blockAlign = bytesPerSample;
        dataStart = 0;
        // A tone sequence of more than nine hours has more bytes than an int counts: it
        // plays that many (whole frames), its duration stays the one it was given.
        long bytes = (long) byteRate * durationMs / 1000;
        dataLength = bytes > Integer.MAX_VALUE ? Integer.MAX_VALUE - Integer.MAX_VALUE % blockAlign : (int) bytes;
        synthesizedMs = durationMs;
        formatSeen = true;
        dataSeen = true;
        synthesized = true;
        setByteSource(source, "audio/x-wav");
    }

    public void setPlayer(CoreBasicPlayer p) {
        if (!synthesized) {
            player = p;
            metadataRemaining = 0;
        }
    }

    public void parseHeader() throws IOException {
        if (!synthesized) {
            formatSeen = false;
            ensureParsed();
        }
    }

    void ensureParsed() throws IOException {
        if (!formatSeen || !dataSeen) {
            parseFileHeader();
        }
        if (!formatSeen || !dataSeen) {
            throw formatError("no wav format and/or data in wav file");
        }
    }

    private void parseFileHeader() {
        try {
            seek(0);
            formatSeen = false;
            dataSeen = false;
            riffRemaining = 0;
            if (!read4Chars().equals("RIFF")) {
                throw formatError("expected RIFF header");
            }
            int length = readInt(false);
            if (!read4Chars().equals("WAVE")) {
                throw formatError("expected WAVE header");
            }
            int rest = bytesToFileEnd();
            riffLengthTrue = length >= 4 && length - 4 <= rest;
            riffRemaining = riffLengthTrue ? length - 4 : rest;
            walkChunks(false);
        } catch (IOException e) {
            throw formatError("unexpected end of data");
        }
    }

    /** Walks chunks until the data chunk (before it) or the first INFO list (after it). */
    private void walkChunks(boolean afterData) throws IOException {
        while (riffRemaining >= 8) {
            String id = read4Chars();
            int length = readInt(false);
            riffRemaining -= 8;
            int bodyLength = length;
            if ((length & 1) != 0 && length >= 0 && length < riffRemaining) {
                length++;
            }
            if ((length < 0 || length > riffRemaining) && !id.equals("data")) {
                throw formatError("chunk extends past file end");  // the data's own end is the file's
            }
            if (id.equals("LIST")) {
                String listType = read4Chars();
                if (listType.equals("INFO")) {
                    metadataRemaining = length - 4;
                    riffRemaining -= length;
                    if (afterData) {
                        return;  // parseStep reads the entries one by one
                    }
                    while (metadataRemaining > 0) {
                        MetaDataEntry e = readEntry();
                        if (player != null) {
                            deliver(player, e);
                        }
                    }
                } else {
                    if (!skip(length - 4)) {
                        throw formatError("expected " + (length - 4) + " bytes in LIST chunk");
                    }
                    riffRemaining -= length;
                }
            } else if (id.equals("fmt ")) {
                if (formatSeen) {
                    throw formatError("only one format chunk allowed");
                }
                if (bodyLength < 16) {
                    throw formatError("malformed format chunk");
                }
                int tag = readShort(false);
                channels = readShort(false);
                sampleRate = readInt(false);
                byteRate = readInt(false);
                blockAlign = readShort(false);
                bitsPerSample = readShort(false);
                if (!skip(length - 16)) {
                    throw new IOException();
                }
                riffRemaining -= length;
                checkFormat(tag);
                formatSeen = true;
            } else if (id.equals("data")) {
                if (!formatSeen) {
                    throw formatError("no format chunk before the data chunk");
                }
                if (dataSeen) {
                    throw formatError("only one data chunk allowed");
                }
                dataStart = position;
                dataToFileEnd = length < 0 || length > riffRemaining || (length == 0 && !riffLengthTrue);
                if (dataToFileEnd) {
                    dataLength = wholeFrames(bytesToFileEnd());
                    riffRemaining = 0;
                    if (dataLength == 0) {
                        throw formatError("no data in wav file");
                    }
                } else {
                    dataLength = bodyLength;
                    riffRemaining -= length;
                }
                dataSeen = true;
                return;
            } else {
                if (!skip(length)) {
                    throw formatError("expected " + length + " bytes in " + id + " chunk");
                }
                riffRemaining -= length;
            }
        }
    }

    /**
     * The bytes from the position to the end of the file, or, while a stream's length is not
     * known, as many as an int counts from it.
     */
    private int bytesToFileEnd() {
        int total = getLength();
        return total >= 0 ? Math.max(total - position, 0) : Integer.MAX_VALUE - position;
    }

    private int wholeFrames(int bytes) {
        return bytes - bytes % blockAlign;
    }

    /**
     * The data cut to the frames the file holds, once its end is known (a stream's when it has
     * been read to it): a file cut short plays, and lasts, what is there.
     */
    private void settleDataEnd() {
        int total = getLength();
        if (!synthesized && total >= 0) {
            dataLength = Math.min(dataLength, wholeFrames(Math.max(total - dataStart, 0)));
        }
    }

    private void checkFormat(int tag) {
        if (tag != PCM_TAG) {
            throw formatError("unsupported wav encoding " + tag);
        }
        if (bitsPerSample != 8 && bitsPerSample != 16) {
            throw formatError("unsupported sample size " + bitsPerSample);
        }
        if (channels <= 0 || sampleRate <= 0 || blockAlign <= 0 || byteRate <= 0) {
            throw formatError("malformed format chunk");
        }
        if (channels > MAX_CHANNELS || sampleRate > MAX_SAMPLE_RATE) {
            throw formatError("unsupported format: " + channels + " channels at " + sampleRate + " Hz");
        }
        // The sink plays frames of the channels' samples at the rate: a frame size or byte rate
        // that says otherwise would time the duration and seeks apart from the sound.
        blockAlign = channels * (bitsPerSample >> 3);
        byteRate = blockAlign * sampleRate;
    }

    /** One INFO entry, or null when only filler is left. */
    private MetaDataEntry readEntry() throws IOException {
        while (metadataRemaining >= 4 && ensure(1) && window[windowIndex] == 0) {
            skip(1);
            metadataRemaining--;
        }
        if (metadataRemaining < 8) {
            if (metadataRemaining > 0 && !skip(metadataRemaining)) {
                throw formatError("truncated file in metadata");
            }
            metadataRemaining = 0;
            return null;
        }
        String id = read4Chars();
        int length = readInt(false);
        metadataRemaining -= 8;
        if (length < 0 || length > metadataRemaining) {
            throw formatError("expected " + length + " characters of metadata");
        }
        if (length > MAX_INFO_TEXT) {
            // Read whole, its length claimed would be a window of that many bytes.
            if (!skip(length)) {
                throw formatError("expected " + length + " characters of metadata");
            }
            metadataRemaining -= length;
            skipPad(length);
            return null;
        }
        if (!ensure(length)) {
            throw formatError("expected " + length + " characters of metadata");
        }
        char[] text = new char[length];
        for (int i = 0; i < length; i++) {
            text[i] = (char) (window[windowIndex + i] & 0xFF);
        }
        skip(length);
        metadataRemaining -= length;
        skipPad(length);
        String value = new String(text);
        if (id.equals("IART")) {
            return new MetaDataEntry(MetaDataEntry.AUTHOR, null, value);
        } else if (id.equals("ICRD")) {
            return new MetaDataEntry(MetaDataEntry.DATE, null, value);
        } else if (id.equals("ICOP")) {
            return new MetaDataEntry(MetaDataEntry.COPYRIGHT, null, value);
        } else if (id.equals("INAM")) {
            return new MetaDataEntry(MetaDataEntry.TITLE, null, value);
        }
        return new MetaDataEntry(MetaDataEntry.OTHER, id, value);
    }

    private void skipPad(int length) throws IOException {
        if ((length & 1) != 0 && metadataRemaining > 0) {
            if (!skip(1)) {
                throw formatError("expected 1 characters of alignment after metadata");
            }
            metadataRemaining--;
        }
    }

    public boolean parseStep() throws IOException {
        if (synthesized) {
            return false;
        }
        if (metadataRemaining > 0) {
            deliver(player, readEntry());
            return true;
        }
        if (dataSeen && position == dataStart && riffRemaining > 0) {
            skipDataAndWalk();
            if (metadataRemaining > 0) {
                deliver(player, readEntry());
                return true;
            }
        }
        return false;
    }

    private void skipDataAndWalk() throws IOException {
        int padded = dataLength + (dataLength & 1);
        if (!skip(padded)) {
            riffRemaining = 0;
            return;
        }
        try {
            walkChunks(true);
        } catch (IOException e) {
            riffRemaining = 0;
        }
    }

    public int durationMs() throws IOException {
        if (synthesized) {
            return synthesizedMs;  // exact: the byte count was rounded down from it
        }
        ensureParsed();
        settleDataEnd();
        if (dataToFileEnd && getLength() < 0) {
            return -1;  // the stream's end is not known yet
        }
        return (int) ((long) (dataLength / blockAlign) * 1000 / sampleRate);
    }

    public int dataLength() throws IOException {
        ensureParsed();
        settleDataEnd();
        return dataLength;
    }

    /** Moves to the first data byte of the frame that plays at ms; answers ms. */
    public int seekTime(int ms) throws IOException {
        ensureParsed();
        long offset = (long) byteRate * ms / 1000;
        offset -= offset % blockAlign;
        if (offset > dataLength) {
            offset = dataLength;
        }
        seek(dataStart + (int) offset);
        return ms;
    }

    /** PCM bytes of the data chunk; at its end the chunks after it are walked for metadata. */
    public int read(byte[] b, int off, int len) throws IOException {
        int n = Math.min(len, dataStart + dataLength - position);
        int r = -1;
        if (n > 0) {
            r = super.read(b, off, n);
        }
        if (r <= 0 && riffRemaining > 0 && !synthesized && position >= dataStart + dataLength) {
            // Metadata after the data: a damaged tail does not stop the sound that played.
            try {
                if ((dataLength & 1) != 0) {
                    skip(1);
                }
                walkChunks(true);
                while (metadataRemaining > 0) {
                    deliver(player, readEntry());
                }
            } catch (IOException ignored) {
                // nothing more to read
            } catch (IllegalArgumentException ignored) {
                // nothing more to read
            }
            riffRemaining = 0;
        }
        return r > 0 ? r : -1;
    }
}
