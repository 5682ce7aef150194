package com.mivo.io;

import java.io.IOException;
import java.io.OutputStream;

/** A writer into a byte array of fixed capacity; a full buffer gives ArrayIndexOutOfBoundsException. */
public class ByteBufferOutputStream extends BinaryOutputStream {
    /** The next write index, also the number of valid bytes. */
    protected int position;
    protected final byte[] buffer;

    public ByteBufferOutputStream(int capacity) {
        buffer = new byte[capacity];
    }

    public void write(int b) {
        buffer[position++] = (byte) b;
    }

    public void write(byte[] b, int off, int len) {
        if (off < 0 || len < 0 || off + len > b.length || off + len < 0 || position + len > buffer.length) {
            throw new ArrayIndexOutOfBoundsException();
        }
        System.arraycopy(b, off, buffer, position, len);
        position += len;
    }

    public void flush() {
    }

    public void close() {
    }

    public int length() {
        return position;
    }

    public int position() {
        return position;
    }

    public void setPosition(int pos) {
        position = pos;
    }

    /** Byte by byte, so running out of room leaves the bytes before it written. */
    public void writeShort(int v, boolean bigEndian) {
        if (bigEndian) {
            buffer[position++] = (byte) (v >> 8);
            buffer[position++] = (byte) v;
        } else {
            buffer[position++] = (byte) v;
            buffer[position++] = (byte) (v >> 8);
        }
    }

    public void writeInt(int v, boolean bigEndian) {
        for (int i = 0; i < 4; i++) {
            buffer[position++] = (byte) (v >> (bigEndian ? 24 - 8 * i : 8 * i));
        }
    }

    public void writeInts(int[] src, int off, int n, boolean bigEndian) {
        if (off < 0 || n < 0 || off + n > src.length || off + n < 0 || n > (buffer.length - position) / 4) {
            throw new ArrayIndexOutOfBoundsException();
        }
        for (int i = 0; i < n; i++) {
            writeInt(src[off + i], bigEndian);
        }
    }

    public void writeShortLE(int v) {
        writeShort(v, false);
    }

    public void writeIntBE(int v) {
        writeInt(v, true);
    }

    public void putIntLE(int v) {
        writeInt(v, false);
    }

    /** Hands the valid bytes to out; with reset the buffer is empty afterwards. */
    public void writeTo(OutputStream out, boolean reset) throws IOException {
        out.write(buffer, 0, position);
        if (reset) {
            position = 0;
        }
    }

    /** "Data:\n" and the bytes as signed hexadecimal ("0x7f, 0xffffff80;\n"). */
    public String toString() {
        StringBuffer sb = new StringBuffer("Data:\n");
        int n = position == 0 ? 1 : position;
        for (int i = 0; i < n && i < buffer.length; i++) {
            sb.append("0x").append(Integer.toHexString(buffer[i]));
            sb.append(i == n - 1 ? ";\n" : ", ");
        }
        return sb.toString();
    }
}
