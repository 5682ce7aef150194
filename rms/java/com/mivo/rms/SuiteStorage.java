package com.mivo.rms;

import com.mivo.io.FileUtil;

/**
 * The MIDlet suite whose record stores the running code sees: its storage prefix (the base
 * directory followed by the suite's storage name), its MIDlet-Name and its MIDlet-Vendor. The
 * application manager sets it when it schedules a suite and clears it when the suite has ended,
 * and installs the SuiteLocator through which a store of another installed suite is found.
 *
 * Without a scheduled suite (a program started on its own, or a test) the stores belong to the
 * storage name DEFAULT_STORAGE_NAME under the base directory, with an empty name and vendor.
 */
public final class SuiteStorage {
    /** The storage name of code that runs outside any suite. */
    public static final String DEFAULT_STORAGE_NAME = "nosuite_";

    private static String prefix;
    private static String suiteName;
    private static String vendorName;
    private static SuiteLocator locator;
    /** Closes the stores still open (installed by RecordStore, which keeps the registry of them). */
    private static Runnable storeCloser;

    private SuiteStorage() {
    }

    /** Makes the suite with this storage prefix, name and vendor the current one. */
    public static synchronized void setCurrent(String storagePrefix, String name, String vendor) {
        if (storagePrefix == null || name == null || vendor == null) {
            throw new NullPointerException();
        }
        prefix = storagePrefix;
        suiteName = name;
        vendorName = vendor;
    }

    /**
     * Back to no suite: the default storage. The suite has ended, so the stores its code left
     * open are closed (their files' handles are the VM's, shared by every suite of its life).
     */
    public static void clearCurrent() {
        Runnable closer;
        synchronized (SuiteStorage.class) {
            closer = storeCloser;
        }
        if (closer != null) {
            closer.run();
        }
        synchronized (SuiteStorage.class) {
            prefix = null;
            suiteName = null;
            vendorName = null;
        }
    }

    /** Installs what closes every open store when the suite ends. */
    public static synchronized void setStoreCloser(Runnable closer) {
        storeCloser = closer;
    }

    /** The storage prefix of the current suite; every store file of it begins with this. */
    public static synchronized String currentPrefix() {
        return prefix != null ? prefix : FileUtil.absolutePath(DEFAULT_STORAGE_NAME);
    }

    public static synchronized String currentName() {
        return suiteName != null ? suiteName : "";
    }

    public static synchronized String currentVendor() {
        return vendorName != null ? vendorName : "";
    }

    /** Installs the lookup of installed suites (null: only the current suite is known). */
    public static synchronized void setLocator(SuiteLocator l) {
        locator = l;
    }

    /** The storage prefix of the suite with that name and vendor, or null when there is none. */
    public static String prefixOf(String name, String vendor) {
        SuiteLocator l;
        synchronized (SuiteStorage.class) {
            if (name.equals(currentName()) && vendor.equals(currentVendor())) {
                return currentPrefix();
            }
            l = locator;
        }
        return l == null ? null : l.storagePrefixOf(name, vendor);
    }

    /**
     * Where a Throwable of the application's own callbacks (record listeners, filters and
     * comparators) ends: it is dropped, so that the application's fault never stops the store's
     * work or the caller's operation.
     */
    public static void callbackFailed(Throwable t) {
        // Nothing to do: the failure belongs to the application, and the operation goes on.
    }
}
