package com.mivo.io;

import java.io.IOException;

/**
 * A reader of a window of a NativeFile: from start up to end, or up to the file's current length
 * when end is -1 (so bytes appended after the stream was made are seen). Reads go through the
 * file's positioned read, so several streams may share one file and one native handle; each
 * counts in the file's open readers until it is closed. Positions and seek are relative to the
 * window's start.
 */
public class FileInputStreamImpl extends BinaryInputStream {
    private final NativeFile file;
    private final int start;
    private final int end;
    private int position;  // absolute; -1 once closed

    /** The whole file. */
    public FileInputStreamImpl(NativeFile file) {
        this.file = file;
        this.start = 0;
        this.end = -1;
        this.position = 0;
        file.readerOpened();
    }

    /** The bytes start .. end - 1; the window must lie within the file. */
    public FileInputStreamImpl(NativeFile file, int start, int end) throws IOException {
        if (start < 0 || start > end || end > file.length()) {
            throw new IOException();
        }
        this.file = file;
        this.start = start;
        this.end = end;
        this.position = start;
        file.readerOpened();
    }

    private void ensureOpen() throws IOException {
        if (position == -1) {
            throw new IOException(file.nativePath());
        }
    }

    private int limit() throws IOException {
        return end == -1 ? file.length() : end;
    }

    public int read(byte[] b, int off, int len) throws IOException {
        ensureOpen();
        if (len == 0) {
            return file.readAt(position, b, off, 0);  // checks the range, answers 0
        }
        int limit = limit();
        if (position >= limit) {
            return -1;
        }
        int n = file.readAt(position, b, off, Math.min(len, limit - position));
        if (n > 0) {
            position += n;
        }
        return n;
    }

    public long skip(long n) throws IOException {
        ensureOpen();
        if (n <= 0) {
            return 0;
        }
        // The room left, not position + n: skip(Long.MAX_VALUE), the idiom for "to the end",
        // overflowed that sum past a first byte read and moved nowhere.
        int room = limit() - position;
        if (room <= 0) {
            return 0;  // at the end, or the file shrank below the position: stay
        }
        int moved = n < room ? (int) n : room;
        position += moved;
        return moved;
    }

    public int available() throws IOException {
        if (position == -1) {
            return 0;
        }
        return Math.max(0, limit() - position);
    }

    public void close() throws IOException {
        if (position != -1) {
            position = -1;
            file.streamClosed(this);
        }
    }

    /** The file was deleted or renamed under the stream: later reads fail. */
    void detach() {
        position = -1;
    }

    // --- window operations

    public int length() {
        try {
            return limit() - start;
        } catch (IOException e) {
            return -1;
        }
    }

    public void seek(int offset) throws IOException {
        ensureOpen();
        if (offset < 0 || offset > limit() - start) {
            throw new IOException();
        }
        position = start + offset;
    }

    public int position() {
        return position == -1 ? -1 : position - start;
    }

    public boolean isSeekable() {
        return true;
    }

    /** A new stream over length bytes at offset of this window. */
    public FileInputStreamImpl window(int offset, int length) throws IOException {
        ensureOpen();
        if (offset < 0 || length < 0 || offset > limit() - start - length) {
            throw new IOException();
        }
        return new FileInputStreamImpl(file, start + offset, start + offset + length);
    }
}
