package com.mivo.vm;

/**
 * The start-up block of the run-time image: 124 bytes from byte 16 of the image header, never
 * written at run time. Words are read through word(offset); the three that hold image objects
 * come through their own natives, which answer them as references.
 */
public final class VmStartupParams {
    /** Word 0: the static-area start, the base that relocate biases. */
    private static final int STATIC_AREA = 0;
    private static final int CODE_IMAGE = 44;
    /** Word 28: the entry main's code address (this image builder's use of a free word). */
    private static final int ENTRY_ADDRESS = 28;
    private static final int ROM_LOCK_COUNT = 92;
    private static final int THREAD_TABLE_LENGTH = 108;
    private static final int TICK_PERIOD = 112;
    /** Compiled code addresses statics from the static-area start + 4095. */
    private static final int STATIC_BIAS = 4095;
    private static final int PROPERTY_BUCKETS = 16;

    private VmStartupParams() {
    }

    /** The word at the given byte offset of the block (0 to 120); 0 for any other offset. */
    public static native int word(int offset);

    /** The address of the block inside the image. */
    public static native int hostBlock();

    /** The image's constant-string table, a String[] whose length is a power of two (word 32). */
    public static native Object stringParam();

    /** The image's class table, a Class[] (word 36). */
    public static native Object classParam();

    /** The image's property table, a String[][] of 16 buckets of key, value pairs (word 104). */
    public static native Object propertyTable();

    /** The image identity word that stored code images record. */
    public static int codeImageParam() {
        return word(CODE_IMAGE);
    }

    public static int romLockCount() {
        return word(ROM_LOCK_COUNT);
    }

    public static int threadTableLength() {
        return word(THREAD_TABLE_LENGTH);
    }

    /** The scheduler tick in microseconds. */
    public static int tickPeriod() {
        return word(TICK_PERIOD);
    }

    /** The code address of the entry class's main(String[]), 0 when the image names none. */
    public static int entryAddress() {
        return word(ENTRY_ADDRESS);
    }

    /** A 12-bit static offset of a stored code image as an address of the static area. */
    public static int relocate(int value) {
        return value + word(STATIC_AREA) - STATIC_BIAS;
    }

    /** The value of key in the image's property table, or null when the table, bucket or key is missing. */
    public static String getProperty(String key) {
        String[][] table = (String[][]) propertyTable();
        if (table == null || table.length < PROPERTY_BUCKETS) {
            return null;
        }
        String[] bucket = table[key.hashCode() & (PROPERTY_BUCKETS - 1)];
        if (bucket == null) {
            return null;
        }
        for (int i = 0; i + 1 < bucket.length; i += 2) {
            if (key.equals(bucket[i])) {
                return bucket[i + 1];
            }
        }
        return null;
    }
}
