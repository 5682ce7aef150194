package com.mivo.io;

import com.mivo.vm.HeapAllocator;
import java.io.DataInput;
import java.io.DataOutput;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;

/**
 * UTF-8 with four-byte forms and surrogate pairs, as strict as the desktop's decoder: an overlong
 * form (C0 AF for '/'), an encoded surrogate or a code point beyond U+10FFFF is a damaged sequence,
 * never the character it spells, so that text checked for a '/' cannot smuggle one in. The
 * modified UTF-8 of class files and DataInputStream.readUTF (C0 80 for U+0000) has decoders of
 * its own.
 *
 * Reader state in the caller's buffer: buf[0] 0 nothing pending; 1-3 that many bytes of a cut
 * sequence in buf[1..3], lead first; 4 the low surrogate of a supplementary character waiting in
 * buf[1] (high byte) and buf[2]. The bytes of a pass go after the pending ones.
 *
 * Writer state: a high surrogate that ended a write waits in the buffer's last two bytes (high
 * byte last; never 0 for a surrogate, so a nonzero last byte marks it); encoded output never
 * reaches them.
 */
public class CharConvUTF8 extends CharConv {
    /** decode's status in the bits above the index: 1-3 a cut sequence of that many bytes. */
    private static final int STATUS_SHIFT = 28;
    private static final int INDEX_MASK = (1 << STATUS_SHIFT) - 1;
    private static final int INVALID = 5;
    private static final char REPLACEMENT = '\uFFFD';
    private static final int WAITING_LOW = 4;
    /** Room the encoder keeps free at the end of its buffer: the longest form and the pending pair. */
    private static final int ENCODE_RESERVE = 5;

    public CharConvUTF8() {
    }

    public int read(char[] cbuf, int off, int len, InputStream in, DataInput din, byte[] buf) throws IOException {
        checkRange(cbuf.length, off, len);
        if (len == 0) {
            return 0;
        }
        int state = buf[0];
        int pos = off;
        int end = off + len;
        while (pos < end) {
            int room = end - pos;
            if (state == WAITING_LOW) {
                cbuf[pos++] = (char) (((buf[1] & 0xFF) << 8) | (buf[2] & 0xFF));
                state = 0;
                if (pos == end) {
                    buf[0] = 0;
                    return 1;
                }
                continue;
            }
            int n = room;
            boolean completion = false;
            if (state > 0) {
                int need = sequenceLength(buf[1] & 0xFF);
                if (need <= state) {
                    throw new IOException();
                }
                if (need == 4 && room == 1) {
                    completion = true;
                    n = 4 - state;
                } else {
                    // The pending sequence makes one character of need bytes (two for four).
                    n = room - (need == 4 ? 2 : 1) + need - state;
                }
            }
            if (n > buf.length - 4) {
                n = buf.length - 4;
            }
            int got;
            if (in == null) {
                din.readFully(buf, state + 1, n);
                got = n;
            } else {
                got = in.read(buf, state + 1, n);
                if (got > n) {
                    throw new IOException();
                }
                if (got <= 0) {
                    if (pos > off) {
                        buf[0] = (byte) state;
                        return pos - off;
                    }
                    if (got == -1 && state == 0) {
                        return -1;
                    }
                    throw new IOException();
                }
            }
            int total = state + got;
            if (completion) {
                if (total == 4) {
                    decodePending(cbuf, pos, buf);
                    return pos + 1 - off;
                }
                state = total;
                continue;
            }
            int r = decode(buf, 1, total, cbuf, pos, null);
            int status = r >>> STATUS_SHIFT;
            if (status == INVALID) {
                throw new IOException();
            }
            for (int i = 0; i < status; i++) {
                buf[1 + i] = buf[1 + total - status + i];
            }
            state = status;
            pos = r & INDEX_MASK;
        }
        buf[0] = (byte) state;
        return pos - off;
    }

    /** The length of the sequence a lead byte starts; 0 for a byte that cannot lead one. */
    private static int sequenceLength(int b) {
        if (b < 0x80) {
            return 1;
        }
        if ((b & 0xE0) == 0xC0) {
            return 2;
        }
        if ((b & 0xF0) == 0xE0) {
            return 3;
        }
        if ((b & 0xF8) == 0xF0) {
            return 4;
        }
        return 0;
    }

    /** Completes a four-byte sequence held in buf[1..4] into one character or a pair's first half. */
    private static void decodePending(char[] cbuf, int pos, byte[] buf) throws IOException {
        for (int i = 2; i <= 4; i++) {
            if ((buf[i] & 0xC0) != 0x80) {
                throw new IOException();
            }
        }
        int cp = ((buf[1] & 7) << 18) | ((buf[2] & 0x3F) << 12) | ((buf[3] & 0x3F) << 6) | (buf[4] & 0x3F);
        if (cp >= 0x10000 && cp <= 0x10FFFF) {
            int v = cp - 0x10000;
            cbuf[pos] = (char) (0xD800 | (v >> 10));
            buf[0] = WAITING_LOW;
            buf[1] = (byte) (0xDC | ((v >> 8) & 3));
            buf[2] = (byte) v;
        } else {
            throw new IOException();
        }
    }

    /**
     * Decodes src[from .. from + count - 1] into dst from at. Answers the index after the last
     * character written, with the status above STATUS_SHIFT: 0 all used, 1-3 the last that many
     * bytes are a cut sequence, 5 an invalid sequence (decoding stopped there); stop[0], when
     * stop is given, the index of the byte it stopped at.
     */
    static int decode(byte[] src, int from, int count, char[] dst, int at, int[] stop) {
        int i = from;
        int end = from + count;
        while (i < end) {
            int b0 = src[i] & 0xFF;
            if (b0 < 0x80) {
                dst[at++] = (char) b0;
                i++;
                continue;
            }
            int need = sequenceLength(b0);
            int left = end - i;
            if (need > left || need == 0 && left < 4) {
                // Cut by the end of the range (an invalid lead there counts as cut too).
                return stopped(stop, i, at | (left << STATUS_SHIFT));
            }
            if (need == 0) {
                return stopped(stop, i, at | (INVALID << STATUS_SHIFT));
            }
            if (sequencePart(src, i, end) < need) {
                return stopped(stop, i, at | (INVALID << STATUS_SHIFT));
            }
            if (need == 2) {
                dst[at++] = (char) (((b0 & 0x1F) << 6) | (src[i + 1] & 0x3F));
            } else if (need == 3) {
                int c = ((b0 & 0x0F) << 12) | ((src[i + 1] & 0x3F) << 6) | (src[i + 2] & 0x3F);
                if (c >= 0xD800 && c <= 0xDFFF) {
                    return stopped(stop, i, at | (INVALID << STATUS_SHIFT));
                }
                dst[at++] = (char) c;
            } else {
                int v = (((b0 & 7) << 18) | ((src[i + 1] & 0x3F) << 12) | ((src[i + 2] & 0x3F) << 6)
                        | (src[i + 3] & 0x3F)) - 0x10000;
                dst[at++] = (char) (0xD800 | (v >> 10));
                dst[at++] = (char) (0xDC00 | (v & 0x3FF));
            }
            i += need;
        }
        return stopped(stop, i, at);
    }

    /**
     * How many bytes from src[i] (before end) the desktop's decoder takes as one sequence: the
     * lead and the continuations that follow it in their ranges (the second byte's narrowed so
     * that no overlong form nor a code point beyond U+10FFFF passes); at least 1. A complete
     * sequence needs all its bytes here; a damaged one is replaced by one U+FFFD for this many.
     * An encoded surrogate passes here, then is refused whole, as that decoder refuses it.
     */
    private static int sequencePart(byte[] src, int i, int end) {
        int b0 = src[i] & 0xFF;
        int need = sequenceLength(b0);
        if (need < 2 || b0 < 0xC2 || b0 > 0xF4) {
            return 1;
        }
        int low = b0 == 0xE0 ? 0xA0 : b0 == 0xF0 ? 0x90 : 0x80;
        int high = b0 == 0xF4 ? 0x8F : 0xBF;
        int k = 1;
        while (k < need && i + k < end) {
            int b = src[i + k] & 0xFF;
            if (b < low || b > high) {
                break;
            }
            low = 0x80;
            high = 0xBF;
            k++;
        }
        return k;
    }

    private static int stopped(int[] stop, int i, int result) {
        if (stop != null) {
            stop[0] = i;
        }
        return result;
    }

    /**
     * A damaged sequence becomes one U+FFFD for the bytes the desktop's decoder replaces together
     * (a byte that starts no sequence alone), as a sequence cut by the end of the range does, and the conversion goes on after it:
     * a damaged byte in a message loses that character, not the rest of the text.
     */
    public char[] bytesToChars(byte[] b, int off, int len) {
        checkRange(b.length, off, len);
        char[] chars = new char[len];
        int[] stop = new int[1];
        int end = off + len;
        int n = 0;
        for (int pos = off; pos < end; pos = stop[0] + sequencePart(b, stop[0], end)) {
            int r = decode(b, pos, end - pos, chars, n, stop);
            n = r & INDEX_MASK;
            if ((r >>> STATUS_SHIFT) == 0) {
                break;
            }
            chars[n++] = REPLACEMENT;
        }
        return n == len ? chars : (char[]) HeapAllocator.shrinkArray(chars, n);
    }

    public void write(char[] cbuf, int off, int len, OutputStream out, DataOutput dout, byte[] buf) throws IOException {
        checkRange(cbuf.length, off, len);
        int[] next = new int[1];
        int from = off;
        int to = off + len;
        while (from < to) {
            int n = encode(cbuf, from, to, buf, next);
            if (n > 0) {
                if (out != null) {
                    out.write(buf, 0, n);
                } else {
                    dout.write(buf, 0, n);
                }
            }
            from = next[0];
        }
    }

    /**
     * A trailing lone high surrogate is a '?', as every other lone half is (it was once dropped,
     * the text losing a character the desktop's encoder keeps as '?').
     */
    public byte[] charsToBytes(char[] c, int off, int len, boolean terminate) {
        checkRange(c.length, off, len);
        byte[] bytes = new byte[3 * len + 4 + ENCODE_RESERVE];
        int[] next = new int[1];
        int n = encode(c, off, off + len, bytes, next);
        if (bytes[bytes.length - 1] != 0) {
            bytes[n++] = (byte) '?';
        }
        bytes[bytes.length - 1] = 0;
        bytes[bytes.length - 2] = 0;
        int size = terminate ? n + 1 : n;
        return (byte[]) HeapAllocator.shrinkArray(bytes, size);
    }

    /** Writes '?' for a high surrogate that was still waiting for its partner. */
    public void finish(OutputStream out, DataOutput dout, int pendingFlag) throws IOException {
        if (pendingFlag != 0) {
            if (out != null) {
                out.write('?');
            } else {
                dout.write('?');
            }
        }
    }

    /**
     * Encodes src[from .. to - 1] into buf from 0 while room remains; answers the bytes written,
     * next[0] the source index reached. A high surrogate ending the source waits in buf's last
     * two bytes.
     */
    private static int encode(char[] src, int from, int to, byte[] buf, int[] next) {
        int last = buf.length - 1;
        int limit = buf.length - ENCODE_RESERVE;
        int n = 0;
        while (from < to && n < limit) {
            int c;
            if (buf[last] != 0) {
                c = ((buf[last] & 0xFF) << 8) | (buf[last - 1] & 0xFF);
                buf[last] = 0;
                buf[last - 1] = 0;
            } else {
                c = src[from++];
            }
            if (c < 0x80) {
                buf[n++] = (byte) c;
            } else if (c < 0x800) {
                buf[n++] = (byte) (0xC0 | (c >> 6));
                buf[n++] = (byte) (0x80 | (c & 0x3F));
            } else if (c >= 0xD800 && c <= 0xDBFF) {
                if (from == to) {
                    buf[last] = (byte) (c >> 8);
                    buf[last - 1] = (byte) c;
                    break;
                }
                int low = src[from];
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    from++;
                    int cp = (c << 10) + low - 0x35FDC00;
                    buf[n++] = (byte) (0xF0 | (cp >> 18));
                    buf[n++] = (byte) (0x80 | ((cp >> 12) & 0x3F));
                    buf[n++] = (byte) (0x80 | ((cp >> 6) & 0x3F));
                    buf[n++] = (byte) (0x80 | (cp & 0x3F));
                } else {
                    buf[n++] = (byte) '?';
                }
            } else if (c >= 0xDC00 && c <= 0xDFFF) {
                buf[n++] = (byte) '?';
            } else {
                buf[n++] = (byte) (0xE0 | (c >> 12));
                buf[n++] = (byte) (0x80 | ((c >> 6) & 0x3F));
                buf[n++] = (byte) (0x80 | (c & 0x3F));
            }
        }
        next[0] = from;
        return n;
    }
}
