package com.mivo.io;

import com.mivo.vm.NativeCleanup;
import java.io.IOException;
import java.io.InputStream;

/**
 * Decompresses raw deflate data (no zlib header, no checksum) read from a source stream, through
 * the native zlib stream whose handle it holds. The natives write the byte counts of each call
 * into consumed and produced: the field order below is the layout they rely on (inflater at byte
 * 52, consumed 56, produced 60). Reads after close() fail with IOException. A stream dropped
 * unclosed is finalisable: the collector ends and frees its zlib stream (and the end of a VM life
 * does so for every one still open).
 */
public class InflatingInputStream extends BinaryInputStream implements NativeCleanup {
    private static final int BUFFER_SIZE = 256;

    private final byte[] input = new byte[BUFFER_SIZE];
    private int inputPos;
    private int inputEnd;
    private final byte[] output = new byte[BUFFER_SIZE];
    private int outputPos;
    private int outputEnd;
    private boolean finished;
    /** The compressed bytes; null once it has ended. */
    private InputStream source;
    /** The native zlib stream, 0 once released. */
    private int inflater;
    private int consumed;
    private int produced;

    public InflatingInputStream(InputStream source) throws IOException {
        this.source = source;
        inflater = newInflater();
        if (inflater == 0) {
            throw new IOException();
        }
        watch(this, inflater);
    }

    public int read() throws IOException {
        if (outputPos >= outputEnd) {
            fillOutput(true);
        }
        if (outputPos < outputEnd) {
            return output[outputPos++] & 0xFF;
        }
        if (finished) {
            return -1;
        }
        throw new IOException();
    }

    /** Waits for the source only when nothing could be delivered from what is at hand. */
    public int read(byte[] b, int off, int len) throws IOException {
        if (len == 0) {
            return 0;
        }
        int copied = copyOutput(b, off, len);
        int rest = len - copied;
        if (rest > 0) {
            boolean mayBlock = copied == 0;
            if (rest >= BUFFER_SIZE) {
                copied += inflateInto(b, off + copied, rest, mayBlock);
            } else {
                fillOutput(mayBlock);
                copied += copyOutput(b, off + copied, rest);
            }
        }
        return copied == 0 ? -1 : copied;
    }

    /** Closes the source (again on a second call) and releases the native stream once. */
    public void close() throws IOException {
        if (source != null) {
            source.close();
        }
        cleanup();
    }

    /** Ends and frees the zlib stream once; close() and the collector come here. */
    public void cleanup() {
        if (inflater != 0) {
            int stream = inflater;
            inflater = 0;
            endInflater(stream);
        }
    }

    private int copyOutput(byte[] b, int off, int len) {
        int n = outputEnd - outputPos;
        if (n > len) {
            n = len;
        }
        if (n > 0) {
            System.arraycopy(output, outputPos, b, off, n);
            outputPos += n;
        }
        return n;
    }

    private void fillOutput(boolean mayBlock) throws IOException {
        outputPos = 0;
        outputEnd = 0;
        outputEnd = inflateInto(output, 0, BUFFER_SIZE, mayBlock);
    }

    /** Inflates into dst; with mayBlock, reads the source until something comes out or it ends. */
    private int inflateInto(byte[] dst, int off, int len, boolean mayBlock) throws IOException {
        produced = 0;
        if (finished) {
            return 0;
        }
        if (inflater == 0) {
            throw new IOException("Stream closed");
        }
        while (true) {
            int result = inflate(inflater, input, inputPos, inputEnd - inputPos, dst, off, len);
            if (result != 0 && result != 1) {
                throw new IOException("inflate failed");
            }
            inputPos += consumed;
            if (result == 1) {
                finished = true;
                return produced;
            }
            if (produced > 0 || inputPos < inputEnd) {
                return produced;
            }
            // All input used and nothing made: more input is needed.
            if (refill(mayBlock) == 0 || !mayBlock) {
                return produced;
            }
        }
    }

    private int refill(boolean mayBlock) throws IOException {
        inputPos = 0;
        inputEnd = 0;
        if (source == null) {
            return 0;
        }
        int n = BUFFER_SIZE;
        if (!mayBlock) {
            int ready = source.available();
            if (ready < n) {
                n = ready;
            }
            if (n <= 0) {
                return 0;
            }
        }
        int got = source.read(input, 0, n);
        if (got > 0) {
            inputEnd = got;
        } else {
            source.close();
            source = null;
        }
        return inputEnd;
    }

    private static native int newInflater();

    /** 1 at the end of the deflate stream, 0 when it needs input or room, -1 on bad data. */
    private native int inflate(int stream, byte[] in, int inOff, int inLen, byte[] out, int outOff, int outLen);

    private static native void endInflater(int stream);

    /** Has the collector end the zlib stream held in the inflater field when stream is dropped. */
    private static native void watch(Object stream, int inflater);
}
