package com.mivo.io;

import com.mivo.vm.HeapAllocator;
import java.io.DataInput;
import java.io.DataOutput;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;

/**
 * A code-page converter: the ISO 8859 pages, Thai, Big5 and GB2312 on tables compiled into the
 * natives, selected by codePage. Undecodable bytes become U+FFFD and unmappable characters '?'.
 *
 * The stream reader carries at most one byte between calls, in the last two bytes of the work
 * buffer (the byte and a nonzero mark): the byte after a broken double-byte sequence that did
 * not fit the request. On well-formed input nothing is ever carried, as a call reads at most as
 * many bytes as characters are still wanted.
 */
public abstract class CharConvCodePage extends CharConv {
    private static final char REPLACEMENT = '\uFFFD';

    /** The key of the tables in the natives. */
    protected int codePage;
    /** The most bytes one character takes (1 or 2). */
    protected int bytesPerChar;

    protected CharConvCodePage(int codePage, int bytesPerChar) {
        this.codePage = codePage;
        this.bytesPerChar = bytesPerChar;
    }

    /**
     * Decodes src[srcOff ..] into at most dstLen characters from dst[dstOff]; consumed[0] gets the
     * bytes used (a lead byte ending the range stays unused). Answers the characters written, -1
     * for an unknown code page.
     */
    private static native int decode(int codePage, byte[] src, int srcOff, int srcLen, char[] dst, int dstOff,
            int dstLen, int[] consumed);

    /** Encodes whole characters while their bytes fit dst from dstOff; answers the bytes written. */
    private static native int encode(int codePage, char[] src, int srcOff, int srcLen, byte[] dst, int dstOff);

    public int read(char[] cbuf, int off, int len, InputStream in, DataInput din, byte[] buf)
            throws IOException {
        checkRange(cbuf.length, off, len);
        if (len == 0) {
            return 0;
        }
        int[] consumed = new int[1];
        int pos = off;
        int end = off + len;
        int capacity = buf.length - 2;
        int kept = 0;
        if (buf[buf.length - 1] != 0) {
            buf[0] = buf[buf.length - 2];
            buf[buf.length - 1] = 0;
            kept = 1;
        }
        boolean ended = false;
        while (pos < end) {
            int avail = kept;
            if (!ended) {
                int n = Math.min(end - pos, capacity - kept);
                if (in != null) {
                    int got = in.read(buf, kept, n);
                    if (got > n) {
                        throw new IOException();
                    }
                    if (got < 0) {
                        ended = true;
                    } else if (got == 0) {
                        // A stream that delivers nothing would make this loop spin for ever.
                        if (pos > off) {
                            break;
                        }
                        throw new IOException();
                    } else {
                        avail += got;
                    }
                } else {
                    din.readFully(buf, kept, n);
                    avail += n;
                }
            }
            if (avail == 0) {
                break;
            }
            int written = decode(codePage, buf, 0, avail, cbuf, pos, end - pos, consumed);
            if (written < 0) {
                throw new IOException();
            }
            pos += written;
            int used = consumed[0];
            if (written == 0 && ended) {
                // A lead byte at the end of the input.
                cbuf[pos++] = REPLACEMENT;
                used = 1;
            }
            kept = avail - used;
            if (kept > 0) {
                System.arraycopy(buf, used, buf, 0, kept);
            }
        }
        if (kept > 0) {
            buf[buf.length - 2] = buf[0];
            buf[buf.length - 1] = 1;
        }
        return pos == off ? -1 : pos - off;
    }

    public char[] bytesToChars(byte[] b, int off, int len) {
        checkRange(b.length, off, len);
        char[] out = new char[len];
        int[] consumed = new int[1];
        int n = decode(codePage, b, off, len, out, 0, len, consumed);
        if (consumed[0] < len) {
            // A lead byte cut by the end of the range.
            out[n++] = REPLACEMENT;
        }
        return n < len ? (char[]) HeapAllocator.shrinkArray(out, n) : out;
    }

    public void write(char[] cbuf, int off, int len, OutputStream out, DataOutput dout, byte[] buf)
            throws IOException {
        checkRange(cbuf.length, off, len);
        int pos = off;
        int end = off + len;
        int most = buf.length / 2;
        while (pos < end) {
            int chunk = Math.min(end - pos, most);
            int n = encode(codePage, cbuf, pos, chunk, buf, 0);
            if (n <= 0) {
                throw new IOException();
            }
            if (out != null) {
                out.write(buf, 0, n);
            } else {
                dout.write(buf, 0, n);
            }
            pos += chunk;
        }
    }

    public byte[] charsToBytes(char[] c, int off, int len, boolean terminate) {
        checkRange(c.length, off, len);
        byte[] out = new byte[bytesPerChar * len + 1];
        int n = encode(codePage, c, off, len, out, 0);
        return (byte[]) HeapAllocator.shrinkArray(out, terminate ? n + 1 : n);
    }

    public void finish(OutputStream out, DataOutput dout, int pendingFlag) {
    }
}
