package com.mivo.zip;

import java.io.IOException;
import java.io.InputStream;

/**
 * A ZIP/JAR archive file, read by the C++ reader (loader/zip) that this object names by handle.
 * Entries are found by their exact name and read whole, CRC-32 checked, into a byte array that
 * the Java heap owns: a stream handed out holds nothing native, so a caller that never closes it
 * (resource streams of applications often are not) leaks nothing, and one that closes it gives
 * the array back at once.
 */
public final class ZipArchive {
    /** The reader's handle of the open archive; 0 once closed. */
    private int handle;

    private ZipArchive(int handle) {
        this.handle = handle;
    }

    /**
     * Opens the archive file at path: IOException without message when there is no such file,
     * with the reader's message when its central directory cannot be read.
     */
    public static ZipArchive openFile(String path) throws IOException {
        if (path == null) {
            throw new NullPointerException();
        }
        return new ZipArchive(open(path));
    }

    /**
     * The data of the entry of exactly that name, or null when there is none (or the archive is
     * closed). IOException for data that cannot be read or fails its CRC-32, and for a declared
     * size the archive's bytes cannot hold; OutOfMemoryError for an entry larger than the heap
     * can hold.
     */
    public byte[] readEntryBytes(String name) throws IOException {
        return readEntryBytes(name, Integer.MAX_VALUE);
    }

    /**
     * The same for a reader that takes at most maxSize bytes: a larger entry fails with
     * IOException before anything of its size is allocated.
     */
    public byte[] readEntryBytes(String name, int maxSize) throws IOException {
        if (name == null) {
            throw new NullPointerException();
        }
        int size = entrySize(handle, name);
        if (size < 0) {
            return null;
        }
        if (size > maxSize) {
            throw new IOException(name + " is larger than " + maxSize + " bytes");
        }
        byte[] data = new byte[size];
        readEntry(handle, name, data);
        return data;
    }

    /** True when the archive has an entry of exactly that name. */
    public boolean contains(String name) throws IOException {
        if (name == null) {
            throw new NullPointerException();
        }
        return entrySize(handle, name) >= 0;
    }

    /**
     * A stream over the data of the entry of exactly that name, or null when there is none; its
     * close lets go of the data (EntryInputStream).
     */
    public InputStream getInputStream(String name) throws IOException {
        byte[] data = readEntryBytes(name);
        return data == null ? null : new EntryInputStream(data);
    }

    /** Releases the archive; later lookups find nothing. Closing twice does nothing. */
    public void close() {
        int h = handle;
        handle = 0;
        if (h != 0) {
            release(h);
        }
    }

    private static native int open(String path) throws IOException;

    /**
     * The entry's uncompressed size (at most Integer.MAX_VALUE), -1 when there is no entry;
     * IOException for a size the archive cannot hold.
     */
    private static native int entrySize(int handle, String name) throws IOException;

    /** Fills data, exactly the entry's size, with the entry's checked data. */
    private static native void readEntry(int handle, String name, byte[] data) throws IOException;

    private static native void release(int handle);

    /**
     * The CRC-32 (ISO 3309, as zlib's crc32) of b[off .. off + len - 1]; a range outside b gives
     * IndexOutOfBoundsException.
     */
    public static native int crc32(byte[] b, int off, int len);
}
