package com.mivo.vm;

/** Values of the start-up block of the run-time image. */
public final class VmStartupParams {
    private VmStartupParams() {
    }

    /** The image's constant-string table, a String[] whose length is a power of two. */
    public static native Object stringParam();

    /** The value of key in the image's property table, or null. */
    public static native String getProperty(String key);
}
