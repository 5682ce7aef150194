package com.mivo.io;

/**
 * Ints and unsigned shorts assembled from bytes in either byte order: the one reader behind the
 * byte-order-aware streams and the media parsers' source. The caller has checked that the bytes
 * are there (each reader reports a short input its own way).
 */
public final class ByteOrder {
    private ByteOrder() {
    }

    /** The int of the four bytes at b[at], most significant first when bigEndian. */
    public static int getInt(byte[] b, int at, boolean bigEndian) {
        int b0 = b[at] & 0xFF;
        int b1 = b[at + 1] & 0xFF;
        int b2 = b[at + 2] & 0xFF;
        int b3 = b[at + 3] & 0xFF;
        return bigEndian ? (b0 << 24) | (b1 << 16) | (b2 << 8) | b3 : b0 | (b1 << 8) | (b2 << 16) | (b3 << 24);
    }

    /** The unsigned 16-bit value of the two bytes at b[at], most significant first when bigEndian. */
    public static int getUnsignedShort(byte[] b, int at, boolean bigEndian) {
        int b0 = b[at] & 0xFF;
        int b1 = b[at + 1] & 0xFF;
        return bigEndian ? (b0 << 8) | b1 : b0 | (b1 << 8);
    }
}
