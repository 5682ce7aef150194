package com.mivo.vm;

/**
 * Raw memory access for the few classes whose storage is not expressed in Java fields (String
 * literals of the run-time image live in the image's UTF-16 pool, not in a char[]).
 *
 * An address is always given as a base object and a byte offset from its start; a null base
 * stands for address 0, so the offset is then absolute. Keeping the base as an object (instead
 * of a computed address) lets the collector move it between two calls.
 */
public final class RawMemory {
    /** Byte offset of an array's first element from the array's start (records/object.h). */
    public static final int ARRAY_ELEMENTS = 16;

    private RawMemory() {
    }

    /** The unsigned 16-bit unit at base + offset. */
    public static native char loadChar(Object base, int offset);

    /** The 32-bit word at base + offset (offset a multiple of 4). */
    public static native int loadInt(Object base, int offset);

    /** Whether the n units at a + aOffset equal the n at b + bOffset (true when n <= 0). */
    public static native boolean sameUnits(Object a, int aOffset, Object b, int bOffset, int n);

    /** The sum of unit[i] x 31^(n-1-i) over the n units at base + offset (String's hash). */
    public static native int hashUnits(Object base, int offset, int n);

    /** The index of the first of the n units at base + offset that equals ch, or -1. */
    public static native int indexOfUnit(Object base, int offset, int n, int ch);

    /** Stores the low byte of value at base + offset. */
    public static native void storeByte(Object base, int offset, int value);

    /** Copies n bytes upwards; safe for overlapping ranges when the destination is below. */
    public static native void copy(Object src, int srcOffset, Object dst, int dstOffset, int n);

    /** Copies n bytes from the end downwards, for overlapping ranges with the destination above. */
    public static native void copyBackward(Object src, int srcOffset, Object dst, int dstOffset, int n);
}
