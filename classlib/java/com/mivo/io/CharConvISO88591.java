package com.mivo.io;

import java.io.DataInput;
import java.io.DataOutput;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;

/**
 * ISO-8859-1: one byte is one character. Characters above U+00FF are written as '?'. No state
 * survives a call. A subclass may have fewer characters (US-ASCII): a byte above its highest
 * one reads as U+FFFD, a character above it is written as '?'.
 */
public class CharConvISO88591 extends CharConv {
    private static final byte UNMAPPABLE = (byte) '?';
    private static final char REPLACEMENT = '\uFFFD';

    /** The highest character one byte stands for. */
    private final int highest;

    public CharConvISO88591() {
        this(0xFF);
    }

    protected CharConvISO88591(int highest) {
        this.highest = highest;
    }

    /** Keeps reading until len characters are stored or the input ends. */
    public int read(char[] cbuf, int off, int len, InputStream in, DataInput din, byte[] buf)
            throws IOException {
        if (len == 0) {
            return 0;
        }
        int stored = 0;
        int top = highest;
        while (stored < len) {
            int n = len - stored;
            if (n > buf.length) {
                n = buf.length;
            }
            int got;
            if (in != null) {
                got = in.read(buf, 0, n);
                if (got > n) {
                    throw new IOException();
                }
                if (got < 0) {
                    break;
                }
                if (got == 0) {
                    // A stream that delivers nothing would make this loop spin for ever.
                    if (stored > 0) {
                        break;
                    }
                    throw new IOException();
                }
            } else {
                din.readFully(buf, 0, n);
                got = n;
            }
            for (int i = 0; i < got; i++) {
                int c = buf[i] & 0xFF;
                cbuf[off + stored + i] = c <= top ? (char) c : REPLACEMENT;
            }
            stored += got;
        }
        return stored == 0 ? -1 : stored;
    }

    public char[] bytesToChars(byte[] b, int off, int len) {
        checkRange(b.length, off, len);
        char[] chars = new char[len];
        int top = highest;
        for (int i = 0; i < len; i++) {
            int c = b[off + i] & 0xFF;
            chars[i] = c <= top ? (char) c : REPLACEMENT;
        }
        return chars;
    }

    /** Collects bytes in buf and writes each full buffer at once, the rest at the end. */
    public void write(char[] cbuf, int off, int len, OutputStream out, DataOutput dout, byte[] buf)
            throws IOException {
        int n = 0;
        int top = highest;
        for (int i = 0; i < len; i++) {
            char c = cbuf[off + i];
            buf[n++] = c > top ? UNMAPPABLE : (byte) c;
            if (n == buf.length) {
                emit(buf, n, out, dout);
                n = 0;
            }
        }
        if (n > 0) {
            emit(buf, n, out, dout);
        }
    }

    private static void emit(byte[] buf, int n, OutputStream out, DataOutput dout) throws IOException {
        if (out != null) {
            out.write(buf, 0, n);
        } else {
            dout.write(buf, 0, n);
        }
    }

    public byte[] charsToBytes(char[] c, int off, int len, boolean terminate) {
        checkRange(c.length, off, len);
        byte[] bytes = new byte[terminate ? len + 1 : len];
        int top = highest;
        for (int i = 0; i < len; i++) {
            char ch = c[off + i];
            bytes[i] = ch > top ? UNMAPPABLE : (byte) ch;
        }
        return bytes;
    }

    public void finish(OutputStream out, DataOutput dout, int pendingFlag) {
    }
}
