package com.mivo.vm;

/** The heap allocator's services used by the class library. */
public final class HeapAllocator {
    private HeapAllocator() {
    }

    /** Runs the registered collector. */
    public static native void runCollector();

    /** Bytes not in use. */
    public static native int freeMemory();

    /** Bytes of the heap. */
    public static native int totalMemory();

    /**
     * Shortens a primitive array in place to newLength elements and gives the spare granules back
     * to the heap; answers the array (null for null, a non-array unchanged).
     */
    public static native Object shrinkArray(Object array, int newLength);

    /**
     * Lengthens the array in place to newLength elements, the new ones zero, when the memory right
     * after it is free and next in line for allocation (as the last object allocated usually
     * is); false, with nothing changed, otherwise. Never collects.
     */
    public static native boolean growArray(Object array, int newLength);

    /**
     * A String over its own char[n] holding the first n elements of units, the two carved in one
     * step from the heap's allocation window; null when units is null, n lies outside 0..length or
     * the window cannot take both (the caller then allocates the ordinary way). Never collects.
     */
    public static native String newStringCopy(char[] units, int n);

    /** Makes the next allocation come out pinned: that object never moves. */
    public static native void setPinnedMode();

    /** True when the object never moves (pinned or never moved, image objects included). */
    public static native boolean isPinned(Object o);
}
