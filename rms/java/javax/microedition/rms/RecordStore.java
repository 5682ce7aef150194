package javax.microedition.rms;

import com.mivo.rms.RecordStoreImpl;
import com.mivo.rms.SuiteStorage;
import com.mivo.util.UnsyncVector;

/**
 * A record store of a MIDlet suite. One object stands for each open (owner suite, name) pair
 * and is shared, with an open count, by everyone who opens that store; it leaves the registry
 * when the count drops to 0.
 *
 * Locks: the class for opening, deleting and listing (and for the open count); the store's lock
 * object for record operations, which also call the listeners; the object itself only for the
 * listener list, which is copied on change so that a notification walks a list nobody alters.
 * A closing store takes its lock, then the class.
 *
 * Whose the caller is: the suite current at the call (SuiteStorage). Only the owning suite may
 * write to a store or change its mode, unless the store is AUTHMODE_ANY and writable.
 */
public class RecordStore {
    public static final int AUTHMODE_PRIVATE = 0;
    public static final int AUTHMODE_ANY = 1;

    private static final int MAX_NAME_LENGTH = 32;

    /** The open stores; an empty slot is reused by the next one. */
    private static final UnsyncVector openStores = new UnsyncVector(4, 4);

    private RecordStoreImpl impl;
    private final Object lock = new Object();
    private String opener;
    private String owner;
    private String name;
    private int openCount;
    private int writeMode;
    private UnsyncVector listeners = new UnsyncVector(3, 0);

    static {
        SuiteStorage.setStoreCloser(new Runnable() {
            public void run() {
                closeAllOpen();
            }
        });
    }

    private RecordStore() {
    }

    /**
     * Closes every store still open, whatever its open count: the suite whose code opened them
     * has ended. A later use of such an object finds it closed.
     */
    static void closeAllOpen() {
        RecordStore[] open;
        synchronized (openStores) {
            open = new RecordStore[openStores.size()];
            openStores.copyInto(open);
        }
        for (int i = 0; i < open.length; i++) {
            RecordStore rs = open[i];
            if (rs == null) {
                continue;
            }
            synchronized (rs.lock) {
                synchronized (RecordStore.class) {
                    if (rs.openCount > 0) {
                        rs.openCount = 1;
                        try {
                            rs.closeRecordStore();
                        } catch (RecordStoreException e) {
                            // Every change was committed when it was made: nothing is lost.
                        }
                    }
                }
            }
        }
    }

    // --- opening, deleting, listing

    public static RecordStore openRecordStore(String recordStoreName, boolean createIfNecessary)
        throws RecordStoreException, RecordStoreFullException, RecordStoreNotFoundException {
        return open(recordStoreName, null, createIfNecessary, AUTHMODE_PRIVATE);
    }

    public static RecordStore openRecordStore(String recordStoreName, boolean createIfNecessary, int authmode,
                                              boolean writable)
        throws RecordStoreException, RecordStoreFullException, RecordStoreNotFoundException {
        checkAuthmode(authmode);
        return open(recordStoreName, null, createIfNecessary, storedMode(authmode, writable));
    }

    public static RecordStore openRecordStore(String recordStoreName, String vendorName, String suiteName)
        throws RecordStoreException, RecordStoreNotFoundException {
        if (vendorName == null || suiteName == null) {
            throw new IllegalArgumentException();
        }
        String owner = SuiteStorage.prefixOf(suiteName, vendorName);
        if (owner == null) {
            throw new RecordStoreNotFoundException();
        }
        return open(recordStoreName, owner, false, AUTHMODE_PRIVATE);
    }

    /** The shared open: the registered object of (owner, name), or the store opened anew. */
    private static synchronized RecordStore open(String name, String owner, boolean create, int mode)
        throws RecordStoreException {
        checkName(name);
        String opener = SuiteStorage.currentPrefix();
        if (owner == null) {
            owner = opener;
        }
        int freeSlot = -1;
        synchronized (openStores) {
            for (int i = 0; i < openStores.size(); i++) {
                RecordStore rs = (RecordStore) openStores.elementAt(i);
                if (rs == null) {
                    if (freeSlot < 0) {
                        freeSlot = i;
                    }
                } else if (rs.owner.equals(owner) && rs.name.equals(name)) {
                    if (!opener.equals(owner) && rs.impl.getMode() == AUTHMODE_PRIVATE) {
                        throw new SecurityException();
                    }
                    rs.openCount++;
                    return rs;
                }
            }
        }
        RecordStoreImpl impl = RecordStoreImpl.open(opener, owner, name, create, mode);
        RecordStore rs = new RecordStore();
        rs.impl = impl;
        rs.opener = opener;
        rs.owner = owner;
        rs.name = name;
        rs.openCount = 1;
        rs.writeMode = impl.getMode();
        synchronized (openStores) {
            if (freeSlot >= 0) {
                openStores.setElementAt(rs, freeSlot);
            } else {
                openStores.addElement(rs);
            }
        }
        return rs;
    }

    public static synchronized void deleteRecordStore(String recordStoreName)
        throws RecordStoreException, RecordStoreNotFoundException {
        String prefix = SuiteStorage.currentPrefix();
        synchronized (openStores) {
            for (int i = 0; i < openStores.size(); i++) {
                RecordStore rs = (RecordStore) openStores.elementAt(i);
                if (rs != null && rs.owner.equals(prefix) && rs.name.equals(recordStoreName)) {
                    throw new RecordStoreException();
                }
            }
        }
        RecordStoreImpl.deleteStore(prefix, recordStoreName);
    }

    /** The names of the calling suite's stores, or null when it has none (or they cannot be read). */
    public static synchronized String[] listRecordStores() {
        try {
            return RecordStoreImpl.listStores(SuiteStorage.currentPrefix());
        } catch (RecordStoreException e) {
            return null;
        }
    }

    private static void checkName(String name) {
        int length = name.length();  // null: NullPointerException
        if (length == 0 || length > MAX_NAME_LENGTH) {
            throw new IllegalArgumentException();
        }
        // The store file ends a shorter name with a 0 unit: a name holding one would be written,
        // then never found again (its records lost, and a new file at every creation).
        if (name.indexOf('\u0000') >= 0) {
            throw new IllegalArgumentException();
        }
    }

    private static void checkAuthmode(int authmode) {
        if (authmode != AUTHMODE_PRIVATE && authmode != AUTHMODE_ANY) {
            throw new IllegalArgumentException();
        }
    }

    private static int storedMode(int authmode, boolean writable) {
        return authmode == AUTHMODE_ANY && !writable ? RecordStoreImpl.AUTHMODE_ANY_READ_ONLY : authmode;
    }

    // --- the store

    public void closeRecordStore() throws RecordStoreNotOpenException, RecordStoreException {
        synchronized (lock) {
            synchronized (RecordStore.class) {
                checkOpen();
                if (--openCount > 0) {
                    return;
                }
                synchronized (openStores) {
                    int i = openStores.indexOfIdentity(this, 0);
                    if (i >= 0) {
                        openStores.setElementAt(null, i);
                    }
                }
                impl.close();
            }
        }
    }

    public void setMode(int authmode, boolean writable) throws RecordStoreException {
        if (!isOwner()) {
            throw new SecurityException();
        }
        checkAuthmode(authmode);
        synchronized (lock) {
            checkOpen();
            int mode = storedMode(authmode, writable);
            impl.setMode(mode);
            // The checks of this object follow the store's mode from now on.
            writeMode = mode;
        }
    }

    public String getName() throws RecordStoreNotOpenException {
        checkOpen();
        return name;
    }

    public int getVersion() throws RecordStoreNotOpenException {
        checkOpen();
        return impl.getVersion();
    }

    public int getNumRecords() throws RecordStoreNotOpenException {
        checkOpen();
        return impl.getNumRecords();
    }

    public int getSize() throws RecordStoreNotOpenException {
        checkOpen();
        return impl.getEndOfBlocks();
    }

    public int getSizeAvailable() throws RecordStoreNotOpenException {
        synchronized (lock) {
            checkOpen();
            try {
                return impl.getSizeAvailable();
            } catch (RecordStoreException e) {
                return 0;
            }
        }
    }

    public long getLastModified() throws RecordStoreNotOpenException {
        checkOpen();
        return impl.getLastModified();
    }

    public int getNextRecordID() throws RecordStoreNotOpenException, RecordStoreException {
        checkOpen();
        return impl.getNextRecordId();
    }

    public void addRecordListener(RecordListener listener) {
        if (listener == null) {
            return;
        }
        synchronized (this) {
            if (listeners.contains(listener)) {
                return;
            }
            UnsyncVector copy = (UnsyncVector) listeners.clone();
            copy.addElement(listener);
            listeners = copy;
        }
    }

    public void removeRecordListener(RecordListener listener) {
        synchronized (this) {
            int i = listeners.indexOfIdentity(listener, 0);
            if (i < 0) {
                return;
            }
            UnsyncVector copy = (UnsyncVector) listeners.clone();
            copy.removeElementAt(i);
            listeners = copy;
        }
    }

    public int addRecord(byte[] data, int offset, int numBytes)
        throws RecordStoreNotOpenException, RecordStoreException, RecordStoreFullException {
        if (numBytes != 0) {
            int length = data.length;  // null: NullPointerException
            if (offset < 0 || numBytes < 0 || offset >= length || offset > length - numBytes) {
                throw new ArrayIndexOutOfBoundsException();
            }
        }
        synchronized (lock) {
            checkOpen();
            checkWritable();
            int id = impl.addRecord(data, offset, numBytes);
            notifyListeners(ADDED, id);
            return id;
        }
    }

    public void deleteRecord(int recordId)
        throws RecordStoreNotOpenException, InvalidRecordIDException, RecordStoreException {
        synchronized (lock) {
            checkOpen();
            checkWritable();
            impl.deleteRecord(recordId);
            notifyListeners(DELETED, recordId);
        }
    }

    public int getRecordSize(int recordId)
        throws RecordStoreNotOpenException, InvalidRecordIDException, RecordStoreException {
        synchronized (lock) {
            checkOpen();
            return impl.getRecordSize(recordId);
        }
    }

    public int getRecord(int recordId, byte[] buffer, int offset)
        throws RecordStoreNotOpenException, InvalidRecordIDException, RecordStoreException {
        synchronized (lock) {
            checkOpen();
            return impl.getRecord(recordId, buffer, offset);
        }
    }

    public byte[] getRecord(int recordId)
        throws RecordStoreNotOpenException, InvalidRecordIDException, RecordStoreException {
        synchronized (lock) {
            checkOpen();
            return impl.getRecord(recordId);
        }
    }

    public void setRecord(int recordId, byte[] newData, int offset, int numBytes)
        throws RecordStoreNotOpenException, InvalidRecordIDException, RecordStoreException,
               RecordStoreFullException {
        synchronized (lock) {
            checkOpen();
            checkWritable();
            if (newData == null) {
                if (numBytes >= 1) {
                    throw new NullPointerException();
                }
            } else if (offset < 0 || numBytes < 0 || offset > newData.length - numBytes) {
                throw new ArrayIndexOutOfBoundsException();
            }
            if (numBytes < 0) {
                throw new ArrayIndexOutOfBoundsException();
            }
            impl.setRecord(recordId, newData, offset, numBytes);
            notifyListeners(CHANGED, recordId);
        }
    }

    public RecordEnumeration enumerateRecords(RecordFilter filter, RecordComparator comparator,
                                              boolean keepUpdated) throws RecordStoreNotOpenException {
        checkOpen();
        return new RecordEnumerationImpl(this, filter, comparator, keepUpdated);
    }

    // --- for the enumeration

    boolean isOpen() {
        return openCount > 0;
    }

    /** The ids of all records in chain order; an empty array once the store is closed. */
    int[] getRecordIDs() throws RecordStoreException {
        synchronized (lock) {
            int[] ids = isOpen() ? impl.getRecordIDs() : null;
            return ids != null ? ids : new int[0];
        }
    }

    Object getLock() {
        return lock;
    }

    // --- checks and notifications

    private void checkOpen() throws RecordStoreNotOpenException {
        if (openCount <= 0) {
            throw new RecordStoreNotOpenException();
        }
    }

    private boolean isOwner() {
        return SuiteStorage.currentPrefix().equals(owner);
    }

    private void checkWritable() {
        if (writeMode != AUTHMODE_ANY && !isOwner()) {
            throw new SecurityException();
        }
    }

    private static final int ADDED = 0;
    private static final int CHANGED = 1;
    private static final int DELETED = 2;

    /** Tells every listener, in order; a listener's Throwable is dropped and the walk goes on. */
    private void notifyListeners(int change, int recordId) {
        UnsyncVector list = listeners;
        for (int i = 0; i < list.size(); i++) {
            RecordListener l = (RecordListener) list.elementAt(i);
            try {
                if (change == ADDED) {
                    l.recordAdded(this, recordId);
                } else if (change == CHANGED) {
                    l.recordChanged(this, recordId);
                } else {
                    l.recordDeleted(this, recordId);
                }
            } catch (Throwable t) {
                SuiteStorage.callbackFailed(t);
            }
        }
    }
}
