package javax.microedition.rms;

import com.mivo.rms.SuiteStorage;

/**
 * The records of a store chosen by an optional filter and ordered by an optional comparator: an
 * array of ids and a cursor into it. Kept updated, it listens to the store and inserts, moves
 * and removes ids as records change.
 *
 * Without a comparator the ids are in the store's chain order, newest block first. A failure of
 * the application's filter or comparator while the ids are chosen (enumerateRecords, rebuild,
 * keepUpdated) reaches that call's caller, and the ids stay as they were: an enumeration left
 * empty or unsorted would pass for a whole one. While a kept-updated enumeration follows a
 * change, its caller is the store's change, so a failure there is dropped
 * (SuiteStorage.callbackFailed) and the record taken as accepted. A record that cannot be read
 * is left out.
 *
 * Locks: the cursor operations, destroy and the listener calls hold the enumeration; rebuild and
 * insert hold the store's lock. Records are read only under the store's lock or outside the
 * enumeration's, so the two are always taken store first.
 */
final class RecordEnumerationImpl implements RecordEnumeration, RecordListener {
    private RecordStore store;
    private RecordFilter filter;
    private RecordComparator comparator;
    private boolean keepUpdated;
    private int nextIndex;
    private int previousIndex;
    private int[] ids;

    RecordEnumerationImpl(RecordStore store, RecordFilter filter, RecordComparator comparator, boolean keepUpdated) {
        this.store = store;
        this.filter = filter;
        this.comparator = comparator;
        this.ids = new int[0];
        this.nextIndex = -1;
        this.previousIndex = -1;
        try {
            keepUpdated(keepUpdated);
            if (!keepUpdated) {
                rebuild();
            }
        } catch (RuntimeException e) {
            forget(store);
            throw e;
        } catch (Error e) {
            forget(store);
            throw e;
        }
    }

    /** A build that failed leaves no listener behind: the caller never got the enumeration. */
    private void forget(RecordStore s) {
        if (keepUpdated) {
            s.removeRecordListener(this);
        }
    }

    private void checkDestroyed() {
        if (store == null) {
            throw new IllegalStateException();
        }
    }

    public synchronized int numRecords() {
        checkDestroyed();
        return ids.length;
    }

    public synchronized int nextRecordId() throws InvalidRecordIDException {
        checkDestroyed();
        int i = Math.max(nextIndex, 0);
        if (i >= ids.length) {
            throw new InvalidRecordIDException();
        }
        nextIndex = i + 1;
        previousIndex = i - 1;
        return ids[i];
    }

    public byte[] nextRecord() throws InvalidRecordIDException, RecordStoreNotOpenException, RecordStoreException {
        RecordStore s = storeOrFail();
        return s.getRecord(nextRecordId());
    }

    public synchronized int previousRecordId() throws InvalidRecordIDException {
        checkDestroyed();
        int i = nextIndex >= 0 ? previousIndex : ids.length - 1;
        if (i < 0) {
            throw new InvalidRecordIDException();
        }
        previousIndex = i - 1;
        nextIndex = i + 1;
        return ids[i];
    }

    public byte[] previousRecord() throws InvalidRecordIDException, RecordStoreNotOpenException, RecordStoreException {
        RecordStore s = storeOrFail();
        return s.getRecord(previousRecordId());
    }

    private synchronized RecordStore storeOrFail() {
        checkDestroyed();
        return store;
    }

    public boolean hasNextElement() {
        RecordStore s = storeOrFail();
        if (!s.isOpen()) {
            return false;
        }
        int[] a = ids;
        return a.length > 0 && nextIndex < a.length;
    }

    public boolean hasPreviousElement() {
        RecordStore s = storeOrFail();
        if (!s.isOpen()) {
            return false;
        }
        return ids.length > 0 && (nextIndex < 0 || previousIndex >= 0);
    }

    public void reset() {
        checkDestroyed();
        nextIndex = -1;
        previousIndex = -1;
    }

    public void rebuild() {
        RecordStore s = storeOrFail();
        synchronized (s.getLock()) {
            int[] all;
            try {
                all = s.getRecordIDs();
            } catch (RecordStoreException e) {
                all = new int[0];
            }
            if (filter != null) {
                all = filtered(s, all);
            }
            if (comparator != null) {
                sort(s, all, 0, all.length - 1);
            }
            ids = all;
        }
        reset();
    }

    public void keepUpdated(boolean keepUpdated) {
        RecordStore s = storeOrFail();
        if (keepUpdated == this.keepUpdated) {
            return;
        }
        this.keepUpdated = keepUpdated;
        if (keepUpdated) {
            s.addRecordListener(this);
        } else {
            s.removeRecordListener(this);
        }
        rebuild();
    }

    public boolean isKeptUpdated() {
        checkDestroyed();
        return keepUpdated;
    }

    public synchronized void destroy() {
        checkDestroyed();
        if (keepUpdated) {
            store.removeRecordListener(this);
        }
        store = null;
        filter = null;
        comparator = null;
        ids = null;
    }

    // --- following the store

    public synchronized void recordAdded(RecordStore recordStore, int recordId) {
        checkDestroyed();
        synchronized (store.getLock()) {
            insert(recordId);
        }
    }

    public synchronized void recordChanged(RecordStore recordStore, int recordId) {
        checkDestroyed();
        // A record the filter rejected before may match now: it is inserted like a new one.
        int at = indexOf(recordId);
        if (at >= 0) {
            remove(at);
        }
        synchronized (store.getLock()) {
            insert(recordId);
        }
    }

    public synchronized void recordDeleted(RecordStore recordStore, int recordId) {
        checkDestroyed();
        int at = indexOf(recordId);
        if (at >= 0) {
            remove(at);
        }
    }

    /** Puts id in its place: at the front, then moved towards the end while it follows its neighbour. */
    private void insert(int id) {
        if (filter != null) {
            byte[] record;
            try {
                record = store.getRecord(id);
            } catch (RecordStoreException e) {
                return;
            }
            try {
                if (!filter.matches(record)) {
                    return;
                }
            } catch (Throwable t) {
                SuiteStorage.callbackFailed(t);  // taken as accepted
            }
        }
        int[] a = new int[ids.length + 1];
        a[0] = id;
        System.arraycopy(ids, 0, a, 1, ids.length);
        ids = a;
        int at = 0;
        if (comparator != null) {
            int i = 0;
            while (i + 1 < a.length) {
                int order;
                try {
                    order = comparator.compare(store.getRecord(a[i]), store.getRecord(a[i + 1]));
                } catch (RecordStoreException e) {
                    i = 0;
                    break;
                } catch (Throwable t) {
                    SuiteStorage.callbackFailed(t);
                    i++;
                    continue;
                }
                if (order != RecordComparator.FOLLOWS) {
                    break;
                }
                int t = a[i];
                a[i] = a[i + 1];
                a[i + 1] = t;
                i++;
            }
            at = i;
        }
        if (previousIndex >= at) {
            nextIndex++;
            previousIndex++;
        }
    }

    /** Drops the id at position at; the cursor indexes at or past it move down. */
    private void remove(int at) {
        int[] a = new int[ids.length - 1];
        System.arraycopy(ids, 0, a, 0, at);
        System.arraycopy(ids, at + 1, a, at, a.length - at);
        ids = a;
        if (nextIndex >= at) {
            nextIndex--;
        }
        if (previousIndex >= at) {
            previousIndex--;
        }
    }

    private int indexOf(int id) {
        for (int i = ids.length - 1; i >= 0; i--) {
            if (ids[i] == id) {
                return i;
            }
        }
        return -1;
    }

    // --- rebuilding

    /** The ids, in order, whose records the filter accepts. */
    private int[] filtered(RecordStore s, int[] all) {
        int[] kept = new int[all.length];
        int n = 0;
        for (int i = 0; i < all.length; i++) {
            try {
                if (filter.matches(s.getRecord(all[i]))) {
                    kept[n++] = all[i];
                }
            } catch (RecordStoreException e) {
                // a record that cannot be read is left out
            }
        }
        int[] result = new int[n];
        System.arraycopy(kept, 0, result, 0, n);
        return result;
    }

    /**
     * Quicksort of a[low .. high] by the records' order; false when a record could not be read,
     * which ends the whole sort with the order reached. What the comparator throws ends the sort
     * and reaches the caller.
     */
    private boolean sort(RecordStore s, int[] a, int low, int high) {
        if (high <= low) {
            return true;
        }
        try {
            byte[] pivot = s.getRecord(a[(low + high) / 2]);
            int left = low;
            int right = high;
            while (left <= right) {
                while (left < high && comparator.compare(s.getRecord(a[left]), pivot) == RecordComparator.PRECEDES) {
                    left++;
                }
                while (right > low && comparator.compare(s.getRecord(a[right]), pivot) == RecordComparator.FOLLOWS) {
                    right--;
                }
                if (left <= right) {
                    int t = a[left];
                    a[left] = a[right];
                    a[right] = t;
                    left++;
                    right--;
                }
            }
            if (low < right && !sort(s, a, low, right)) {
                return false;
            }
            return left >= high || sort(s, a, left, high);
        } catch (RecordStoreException e) {
            return false;
        }
    }
}
