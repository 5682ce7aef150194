package com.mivo.io;

import com.mivo.vm.NativeCleanup;
import java.io.IOException;
import java.io.OutputStream;

/**
 * Compresses what is written into raw deflate data (level 3, a 16 KB window, no zlib header) for
 * a target stream, through the native zlib stream whose handle it holds. The natives write the
 * byte counts of each call into consumed and produced: the field order below is the layout they
 * rely on (deflater at byte 32, consumed 36, produced 40). close() writes the final block and
 * leaves the target open; writes after close() fail with IOException. A stream dropped unclosed
 * is finalisable: the collector ends and frees its zlib stream without writing anything.
 */
public class DeflatingOutputStream extends BinaryOutputStream implements NativeCleanup {
    private static final int BUFFER_SIZE = 256;
    private static final int NO_FLUSH = 0;
    private static final int FULL_FLUSH = 3;
    private static final int FINISH = 4;

    /** Two words the layout keeps before the buffer; nothing reads them. */
    private int reserved1;
    private int reserved2;
    private final byte[] output = new byte[BUFFER_SIZE];
    private final OutputStream target;
    /** The native zlib stream, 0 once released. */
    private int deflater;
    private int consumed;
    private int produced;
    /** Compressed bytes handed to the target so far. */
    private int totalOut;

    public DeflatingOutputStream(OutputStream target) throws IOException {
        this.target = target;
        deflater = newDeflater();
        if (deflater == 0) {
            throw new IOException();
        }
        watch(this, deflater);
    }

    public void write(byte[] b, int off, int len) throws IOException {
        while (len > 0) {
            int n = deflateStep(NO_FLUSH, b, off, len);
            off += n;
            len -= n;
        }
    }

    /** Flushes the compressor (a full flush); the target itself is not flushed. */
    public void flush() throws IOException {
        deflateStep(FULL_FLUSH, output, 0, 0);
    }

    public void close() throws IOException {
        if (deflater != 0) {
            deflateStep(FINISH, output, 0, 0);
            cleanup();
        }
    }

    /** Ends and frees the zlib stream once, writing nothing; close() and the collector come here. */
    public void cleanup() {
        if (deflater != 0) {
            int stream = deflater;
            deflater = 0;
            endDeflater(stream);
        }
    }

    /** The compressed bytes handed to the target so far. */
    public int position() {
        return totalOut;
    }

    /** One or more deflate calls until the output array no longer comes back full. */
    private int deflateStep(int flushMode, byte[] in, int off, int len) throws IOException {
        if (deflater == 0) {
            throw new IOException("Stream closed");
        }
        int used = 0;
        do {
            int result = deflate(deflater, in, off, len, output, flushMode);
            if (result != 0 && result != 1) {
                throw new IOException("deflate failed");
            }
            off += consumed;
            len -= consumed;
            used += consumed;
            if (produced > 0) {
                target.write(output, 0, produced);
                totalOut += produced;
            }
        } while (produced == BUFFER_SIZE);
        return used;
    }

    private static native int newDeflater();

    /** One deflate call over in[off .. off+len-1] into the whole of out: 1 at the end, 0, or -1. */
    private native int deflate(int stream, byte[] in, int off, int len, byte[] out, int flushMode);

    private static native void endDeflater(int stream);

    /** Has the collector end the zlib stream held in the deflater field when stream is dropped. */
    private static native void watch(Object stream, int deflater);
}
