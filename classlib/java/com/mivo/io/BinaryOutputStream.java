package com.mivo.io;

import java.io.IOException;
import java.io.OutputStream;

/**
 * Base of the system's byte-order-aware output streams. Virtual slots after OutputStream's (0-7),
 * in declaration order: 8 length, 9 position, 10 setPosition, 11 setLength, 12 writeShort,
 * 13 writeInt, 14 writeInts, 15 writeShortLE, 16 writeIntBE.
 */
public abstract class BinaryOutputStream extends OutputStream {
    protected final byte[] scratch = new byte[8];

    /** -1 when unknown. */
    public int length() {
        return -1;
    }

    /** -1 when unknown. */
    public int position() {
        return -1;
    }

    public void setPosition(int pos) throws IOException {
        throw new IOException();
    }

    public void setLength(int length) throws IOException {
        throw new IOException();
    }

    public void writeShort(int v, boolean bigEndian) throws IOException {
        put16(scratch, 0, v, bigEndian);
        write(scratch, 0, 2);
    }

    public void writeInt(int v, boolean bigEndian) throws IOException {
        put32(scratch, 0, v, bigEndian);
        write(scratch, 0, 4);
    }

    public void writeInts(int[] src, int off, int n, boolean bigEndian) throws IOException {
        for (int i = 0; i < n; i++) {
            writeInt(src[off + i], bigEndian);
        }
    }

    public void writeShortLE(int v) throws IOException {
        writeShort(v, false);
    }

    public void writeIntBE(int v) throws IOException {
        writeInt(v, true);
    }

    public void write(int b) throws IOException {
        scratch[0] = (byte) b;
        write(scratch, 0, 1);
    }

    static void put16(byte[] b, int at, int v, boolean bigEndian) {
        if (bigEndian) {
            b[at] = (byte) (v >> 8);
            b[at + 1] = (byte) v;
        } else {
            b[at] = (byte) v;
            b[at + 1] = (byte) (v >> 8);
        }
    }

    static void put32(byte[] b, int at, int v, boolean bigEndian) {
        for (int i = 0; i < 4; i++) {
            b[at + (bigEndian ? 3 - i : i)] = (byte) (v >> (8 * i));
        }
    }
}
