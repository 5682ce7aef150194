package com.mivo.media;

import com.mivo.io.ByteOrder;

import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;

/**
 * The bytes of one piece of content, from an InputStream, a byte array or a ByteSource, read
 * through a window with an absolute position. While recording, every byte read from a stream is
 * kept, so that a stream that cannot reset can still be rewound: once it has been read to its end
 * the recorded bytes replace it (a rewind before that end reads the rest into the record first).
 *
 * Byte-array sources read straight from the array (the window is the array itself).
 */
public class MediaSource extends MediaObject {
    static final int WINDOW = 1024;
    static final int DRAIN_STEP = 512;

    InputStream stream;
    int totalLength = -1;
    byte[] buffer;
    ByteSource byteSource;
    byte[] window;
    int windowFill;
    int windowIndex;
    int position;
    boolean atEnd;
    ByteArrayOutputStream recorder;
    boolean recording = true;
    /** Bytes taken from the stream or byte source so far (the window may hold some of them). */
    int sourcePosition;

    public MediaSource() {
    }

    public MediaSource(String type) {
        contentType = type;
    }

    private void clearInputs(String type) {
        if (contentType != null && type != null && !contentType.equals(type)) {
            throw new IllegalArgumentException("media type mismatch");
        }
        stream = null;
        buffer = null;
        byteSource = null;
        window = null;
        windowFill = 0;
        windowIndex = 0;
        position = 0;
        sourcePosition = 0;
        atEnd = false;
    }

    public void setStream(InputStream in, String type, int length) {
        if (in == null) {
            throw new IllegalArgumentException("stream: null");
        }
        clearInputs(type);
        stream = in;
        totalLength = length;
        if (recording) {
            recorder = new ByteArrayOutputStream(32);
        }
        if (length == -1 && in.getClass().getName().equals("java.io.ByteArrayInputStream")) {
            try {
                totalLength = in.available();
            } catch (IOException ignored) {
                // length stays unknown
            }
        }
    }

    public void setByteSource(ByteSource source, String type) {
        if (source == null) {
            throw new IllegalArgumentException("helper: null");
        }
        clearInputs(type);
        byteSource = source;
        totalLength = -1;
    }

    public void setBuffer(byte[] bytes, String type) {
        if (bytes == null) {
            throw new IllegalArgumentException("buffer: null");
        }
        clearInputs(type);
        useBuffer(bytes);
    }

    private void useBuffer(byte[] bytes) {
        buffer = bytes;
        totalLength = bytes.length;
        stream = new ByteArrayInputStream(bytes);
        window = bytes;
        windowFill = bytes.length;
        windowIndex = position;
    }

    private boolean isBufferSource() {
        return buffer != null && window == buffer;
    }

    public byte[] getBuffer() {
        return buffer;
    }

    public int getLength() {
        return totalLength;
    }

    public int getPosition() {
        return position;
    }

    public boolean isAtEnd() {
        return atEnd;
    }

    public void clearMark() {
        recording = false;
        recorder = null;
    }

    public void rewind() throws IOException {
        if (position == 0 && sourcePosition == 0) {
            return;
        }
        if (isBufferSource()) {
            windowIndex = 0;
        } else {
            resetInput();
            windowFill = 0;
            windowIndex = 0;
        }
        atEnd = false;
        position = 0;
    }

    public void close() {
        if (byteSource != null) {
            byteSource.close();
        }
        if (stream != null) {
            try {
                stream.close();
            } catch (IOException ignored) {
                // closing anyway
            }
        }
        stream = null;
        buffer = null;
        byteSource = null;
        window = null;
        windowFill = 0;
        windowIndex = 0;
        recorder = null;
    }

    public int blockSize() {
        if (byteSource != null) {
            return byteSource.blockSize();
        }
        return WINDOW;
    }

    /**
     * The count an application's stream answered for a read of asked bytes. More than asked (or
     * below -1) would have every caller copy bytes that are not there: the stream is broken, and
     * the player's creation or realize fails with the exception its API declares.
     */
    static int checkedCount(int count, int asked) throws IOException {
        if (count > asked || count < -1) {
            throw new IOException("stream read answered " + count + " for " + asked + " bytes asked");
        }
        return count;
    }

    /** Reads from the input itself (not the window), recording what a stream gives. */
    int readRaw(byte[] b, int off, int len) throws IOException {
        int r;
        if (byteSource != null) {
            r = byteSource.read(b, off, len);
        } else if (stream != null) {
            r = checkedCount(stream.read(b, off, len), len);
        } else {
            r = -1;
        }
        if (r < 0) {
            atEnd = true;
            if (recorder != null && stream != null && byteSource == null) {
                // The whole stream is recorded now: it becomes a buffer that can be re-read.
                byte[] all = recorder.toByteArray();
                recorder = null;
                try {
                    stream.close();
                } catch (IOException ignored) {
                    // replaced anyway
                }
                buffer = all;
                totalLength = all.length;
                stream = new ByteArrayInputStream(all);
                long skipped = stream.skip(sourcePosition);
                if (skipped != sourcePosition) {
                    throw new IOException("seek past end of stream");
                }
            }
            return -1;
        }
        if (recorder != null && r > 0) {
            recorder.write(b, off, r);
        }
        sourcePosition += r;
        return r;
    }

    /** Moves the input back to its start. */
    private void resetInput() throws IOException {
        if (byteSource != null) {
            byteSource.reset();
        } else if (stream != null) {
            if (recorder != null && !(stream instanceof ByteArrayInputStream)) {
                drain();  // the record then holds the whole stream
            } else if (recorder != null) {
                // A byte array's stream reads its bytes again from its start: so does the record,
                // or at the end it would hold them twice, the bytes read before the reset first,
                // and be played on from there as the rest of the stream.
                recorder.reset();
            }
            stream.reset();
        }
        sourcePosition = 0;
        atEnd = false;
    }

    private void drain() throws IOException {
        byte[] scratch = new byte[DRAIN_STEP];
        while (recorder != null && readRaw(scratch, 0, scratch.length) >= 0) {
        }
    }

    public int read(byte[] b, int off, int len) throws IOException {
        if (len <= 0) {
            return 0;
        }
        int done = 0;
        if (window != null && windowIndex < windowFill) {
            int n = Math.min(len, windowFill - windowIndex);
            System.arraycopy(window, windowIndex, b, off, n);
            windowIndex += n;
            position += n;
            done = n;
            off += n;
            len -= n;
            if (isBufferSource()) {
                if (windowIndex >= windowFill) {
                    atEnd = true;
                }
                return done;
            }
        } else if (isBufferSource()) {
            atEnd = true;
            return -1;
        }
        if (window != null && windowIndex >= windowFill) {
            windowFill = 0;
            windowIndex = 0;
            if (sourcePosition != position) {
                reposition(position);
            }
        }
        if (len > 0) {
            int r = readRaw(b, off, len);
            if (r > 0) {
                position += r;
                done += r;
            }
        }
        return done > 0 ? done : -1;
    }

    /** True when n bytes stand in the window (reading them in when needed). */
    public boolean ensure(int n) throws IOException {
        if (window != null && windowFill - windowIndex >= n) {
            return true;
        }
        if (isBufferSource()) {
            return false;
        }
        int have = window == null ? 0 : windowFill - windowIndex;
        byte[] w = window;
        if (w == null || w.length < n) {
            w = new byte[Math.max(WINDOW, n)];
        }
        if (have > 0) {
            System.arraycopy(window, windowIndex, w, 0, have);
        }
        window = w;
        windowIndex = 0;
        windowFill = have;
        if (sourcePosition != position + have) {
            reposition(position + have);
        }
        while (windowFill < n) {
            int r = readRaw(window, windowFill, window.length - windowFill);
            if (r <= 0) {
                return false;
            }
            windowFill += r;
        }
        return true;
    }

    public void seek(int pos) throws IOException {
        if (isBufferSource()) {
            windowIndex = Math.min(Math.max(pos, 0), windowFill);
        } else {
            int windowStart = position - windowIndex;
            if (window != null && pos >= windowStart && pos < windowStart + windowFill) {
                windowIndex = pos - windowStart;
            } else {
                reposition(pos);
                windowFill = 0;
                windowIndex = 0;
            }
        }
        position = pos;
        atEnd = false;
    }

    /** Moves the input itself to pos. */
    void reposition(int pos) throws IOException {
        if (byteSource != null) {
            byteSource.seek(pos);
            sourcePosition = pos;
            return;
        }
        if (pos < sourcePosition) {
            resetInput();
        }
        byte[] scratch = null;
        while (sourcePosition < pos) {
            if (recorder != null) {
                // Skipped bytes must be recorded too: read them.
                if (scratch == null) {
                    scratch = new byte[DRAIN_STEP];
                }
                if (readRaw(scratch, 0, Math.min(scratch.length, pos - sourcePosition)) <= 0) {
                    throw new IOException("seek past end of stream");
                }
            } else {
                long s = stream == null ? 0 : stream.skip(pos - sourcePosition);
                if (s <= 0) {
                    throw new IOException("seek past end of stream");
                }
                sourcePosition += (int) s;
            }
        }
    }

    /** Consumes n bytes; false when the data ends first. */
    public boolean skip(int n) throws IOException {
        while (n > 0) {
            int avail = window == null ? 0 : windowFill - windowIndex;
            if (avail >= n) {
                windowIndex += n;
                position += n;
                return true;
            }
            windowIndex += avail;
            position += avail;
            n -= avail;
            if (!ensure(Math.min(n, WINDOW))) {
                avail = window == null ? 0 : windowFill - windowIndex;
                int take = Math.min(avail, n);
                windowIndex += take;
                position += take;
                return false;
            }
        }
        return true;
    }

    /** Reads a recording stream to its end (so it can be re-read), then drops the window. */
    public void finish() {
        if (recorder != null && stream != null) {
            try {
                drain();
            } catch (IOException ignored) {
                // what was read stays recorded
            }
        }
        if (!isBufferSource()) {
            window = null;
            windowFill = 0;
            windowIndex = 0;
            if (buffer != null) {
                useBuffer(buffer);
                windowIndex = position;
            }
        }
    }

    public int readUnsignedByte() throws IOException {
        if (!ensure(1)) {
            throw new IOException("expected 1 byte");
        }
        position++;
        return window[windowIndex++] & 0xFF;
    }

    public int readInt(boolean bigEndian) throws IOException {
        if (!ensure(4)) {
            throw new IOException("expected 4 byte int");
        }
        int i = windowIndex;
        windowIndex += 4;
        position += 4;
        return ByteOrder.getInt(window, i, bigEndian);
    }

    public int readShort(boolean bigEndian) throws IOException {
        if (!ensure(2)) {
            throw new IOException("expected 2 byte short");
        }
        int i = windowIndex;
        windowIndex += 2;
        position += 2;
        return ByteOrder.getUnsignedShort(window, i, bigEndian);
    }

    public String read4Chars() throws IOException {
        if (!ensure(4)) {
            throw new IOException("expected 4 chars");
        }
        char[] c = new char[4];
        for (int k = 0; k < 4; k++) {
            c[k] = (char) (window[windowIndex + k] & 0xFF);
        }
        windowIndex += 4;
        position += 4;
        return new String(c);
    }

    public static IllegalArgumentException formatError(String text) {
        return new IllegalArgumentException("Media format Error: " + text);
    }
}
