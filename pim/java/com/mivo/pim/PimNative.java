package com.mivo.pim;

import java.io.ByteArrayInputStream;
import java.io.DataInputStream;
import java.io.IOException;
import java.util.TimeZone;

import javax.microedition.pim.PIMException;

import com.mivo.vm.AsyncNative;

/**
 * The door to the PIM store (natives in pim/native): the store connection, the lists' opens
 * and closes, the capability tables, and the items, read as vCard 2.1 or vCalendar 1.0 records
 * and committed as field records. Every call that may wait runs under the AsyncNative loop.
 */
final class PimNative {
    /** The store's one failure answer. */
    static final int FAILURE = -128;

    static {
        reset(); // once per VM life, before any other native of the store
    }

    private PimNative() {
    }

    private static native void reset();

    static native int initialize();

    static native void release();

    static native byte[] listNames(int type);

    private static native int openList(int type, String name);

    static native String listName(int handle);

    static native int closeList(int handle);

    static native int[] supportedFields(int type);

    static native int maxValues(int type, int field);

    static native int[] supportedAttributes(int type, int field);

    static native int[] supportedArrayElements(int type, int field);

    static native int[] supportedRepeatRuleFields(int type, int frequency);

    private static native byte[] nextItem(int handle, String uid, int zoneOffset);

    private static native int removeItem(int handle, String uid);

    private static native byte[] commitItem(int handle, String uid, byte[] records);

    /**
     * Opens the list of the type (null: the type's own list): its handle. Waits while another
     * thread holds the same list open.
     */
    static int open(int type, String name) throws PIMException {
        int handle = FAILURE;
        while (AsyncNative.step()) {
            handle = openList(type, name);
        }
        if (handle <= 0) {
            throw new PIMException();
        }
        return handle;
    }

    /** The record of the item after the one with the UID (null: the first), or null. */
    static byte[] next(int handle, String uid) {
        return nextItem(handle, uid, TimeZone.getDefault().getRawOffset());
    }

    static void remove(int handle, String uid) throws PIMException {
        if (uid == null || uid.length() == 0 || removeItem(handle, uid) != 0) {
            throw new PIMException();
        }
    }

    /** Commits the records: {revision, UID} as {Long, String}. */
    static Object[] commit(int handle, String uid, byte[] records) throws PIMException {
        byte[] answer = commitItem(handle, uid, records);
        if (answer == null || answer.length < 9) {
            throw new PIMException();
        }
        try {
            long revision = new DataInputStream(new ByteArrayInputStream(answer)).readLong();
            String id = new String(answer, 8, answer.length - 9, "UTF-8");
            return new Object[] {new Long(revision), id};
        } catch (IOException e) {
            throw new PIMException();
        }
    }
}
