package com.mivo.rms;

import java.io.IOException;
import javax.microedition.rms.InvalidRecordIDException;
import javax.microedition.rms.RecordStoreException;
import javax.microedition.rms.RecordStoreFullException;
import javax.microedition.rms.RecordStoreNotFoundException;

/**
 * One open record store: the store header kept in memory, blocks allocated first-fit from the
 * free list, records read and written, and the file compacted when its last user closes it.
 *
 * Invariants, at the end of every operation: the blocks tile the data area from the start of
 * blocks to the end of blocks; the chain runs from the chain end back to the first block through
 * each block's predecessor; every free block except possibly the chain end is on the free list;
 * the store header on disk describes exactly this. Each operation is one transaction of the
 * file (RecordStoreFile.commit), so a crash leaves the state before or after it; an operation
 * that fails is dropped whole and the state is read back from the file.
 *
 * Not synchronised: RecordStore calls it under the store's lock.
 */
public final class RecordStoreImpl {
    public static final int AUTHMODE_PRIVATE = 0;
    public static final int AUTHMODE_ANY = 1;
    public static final int AUTHMODE_ANY_READ_ONLY = 2;

    /** The data of moved blocks passes through this buffer during compaction. */
    private static final byte[] copyBuffer = new byte[128];

    private final String name;
    private final String ownerPrefix;
    private int referenceCount;
    private RecordStoreFile file;
    private RecordHeaderCache cache;
    /** Where each record's block lies; null until a lookup needs it, or after a failure. */
    private RecordIndex index;
    private int nextRecordId;
    private int version;
    private int mode;
    private int numRecords;
    private long lastModified;
    private int chainEnd;
    private int freeHead;
    private int blocksStart;
    private int blocksEnd;
    private final byte[] headerBuffer = new byte[StoreFormat.STORE_HEADER_SIZE];

    private RecordStoreImpl(String name, String ownerPrefix) {
        this.name = name;
        this.ownerPrefix = ownerPrefix;
        nextRecordId = 1;
        blocksStart = StoreFormat.BLOCKS_START;
        blocksEnd = StoreFormat.BLOCKS_START;
    }

    /**
     * Opens the store name of the suite ownerPrefix for the suite callerPrefix; with create a
     * missing store is made with mode. RecordStoreNotFoundException without it; SecurityException
     * when the store is private to another suite.
     */
    public static RecordStoreImpl open(String callerPrefix, String ownerPrefix, String name, boolean create, int mode)
        throws RecordStoreException {
        RecordStoreImpl store = new RecordStoreImpl(name, ownerPrefix);
        RecordStoreFile file = new RecordStoreFile();
        try {
            file.open(ownerPrefix, name, create);
        } catch (RecordStoreException e) {
            throw e;
        } catch (IOException e) {
            throw new RecordStoreException(e.getMessage());
        }
        if (!file.wasFound() && !create) {
            throw new RecordStoreNotFoundException();
        }
        store.file = file;
        store.cache = new RecordHeaderCache();
        try {
            if (file.wasFound()) {
                store.readStoreHeader();
            } else {
                store.mode = mode;
                store.writeStoreHeader();
                file.commit();
            }
        } catch (IOException e) {
            store.closeFile();
            throw new RecordStoreException(e.getMessage());
        } catch (RecordStoreException e) {
            store.closeFile();
            throw e;
        }
        store.referenceCount = 1;
        if (store.mode == AUTHMODE_PRIVATE && !callerPrefix.equals(ownerPrefix)) {
            store.close();
            throw new SecurityException();
        }
        return store;
    }

    // --- the store header

    private void readStoreHeader() throws IOException, RecordStoreException {
        byte[] b = headerBuffer;
        if (file.read(0, b, 0, b.length) != b.length) {
            throw new RecordStoreException();
        }
        numRecords = StoreFormat.getInt(b, StoreFormat.NUM_RECORDS_AT);
        mode = StoreFormat.getInt(b, StoreFormat.MODE_AT);
        version = StoreFormat.getInt(b, StoreFormat.VERSION_AT);
        nextRecordId = StoreFormat.getInt(b, StoreFormat.NEXT_ID_AT);
        chainEnd = StoreFormat.getInt(b, StoreFormat.CHAIN_END_AT);
        freeHead = StoreFormat.getInt(b, StoreFormat.FREE_HEAD_AT);
        lastModified = StoreFormat.getLong(b, StoreFormat.LAST_MODIFIED_AT);
        blocksStart = StoreFormat.getInt(b, StoreFormat.BLOCKS_START_AT);
        blocksEnd = StoreFormat.getInt(b, StoreFormat.BLOCKS_END_AT);
        if (blocksStart != StoreFormat.BLOCKS_START || blocksEnd < blocksStart || !aligned(blocksEnd)
            || (chainEnd != 0 && !inBlocks(chainEnd)) || (freeHead != 0 && !inBlocks(freeHead))
            || numRecords < 0 || nextRecordId < 1) {
            throw new RecordStoreException();
        }
    }

    /** Stamps the time and queues the store header. */
    private void writeStoreHeader() throws IOException {
        lastModified = System.currentTimeMillis();
        byte[] b = headerBuffer;
        StoreFormat.putInt(b, StoreFormat.NUM_RECORDS_AT, numRecords);
        StoreFormat.putInt(b, StoreFormat.MODE_AT, mode);
        StoreFormat.putInt(b, StoreFormat.VERSION_AT, version);
        StoreFormat.putInt(b, StoreFormat.NEXT_ID_AT, nextRecordId);
        StoreFormat.putInt(b, StoreFormat.CHAIN_END_AT, chainEnd);
        StoreFormat.putInt(b, StoreFormat.FREE_HEAD_AT, freeHead);
        StoreFormat.putLong(b, StoreFormat.LAST_MODIFIED_AT, lastModified);
        StoreFormat.putInt(b, StoreFormat.BLOCKS_START_AT, blocksStart);
        StoreFormat.putInt(b, StoreFormat.BLOCKS_END_AT, blocksEnd);
        file.write(0, b, 0, b.length);
    }

    /** Makes the operation's changes; nothing of them before this returns. */
    private void commit() throws IOException {
        file.commit();
    }

    /**
     * Drops the changes of a failed operation and takes the state back from the file, so that
     * no block leaves the free list, and no record id is used up, by an operation that failed.
     */
    private void rollBack() {
        file.abort();
        cache = new RecordHeaderCache();
        index = null;
        try {
            readStoreHeader();
        } catch (Exception e) {
            // The file cannot be read now: the next operation reports it.
        }
    }

    /**
     * What a change that needed room reports when it failed: RecordStoreFullException where the
     * volume had no room for it, RecordStoreException with the cause where something else
     * refused it (its journal could not be opened: no file handle left).
     */
    private static RecordStoreException failedWrite(IOException e) {
        if (e instanceof JournaledFile.JournalUnavailableException) {
            return new RecordStoreException(e.getMessage());
        }
        return new RecordStoreFullException(e.getMessage());
    }

    // --- blocks

    private boolean aligned(int offset) {
        return (offset - StoreFormat.BLOCKS_START) % StoreFormat.BLOCK_ALIGNMENT == 0;
    }

    private boolean inBlocks(int offset) {
        return offset >= blocksStart && offset <= blocksEnd - StoreFormat.BLOCK_HEADER_SIZE && aligned(offset);
    }

    /** The header of the block at offset, checked against the data area. */
    private RecordHeader readHeader(int offset) throws IOException, RecordStoreException {
        if (!inBlocks(offset)) {
            throw new RecordStoreException();
        }
        RecordHeader h = RecordHeader.read(file, offset);
        if (h == null || h.size < StoreFormat.BLOCK_HEADER_SIZE || h.size % StoreFormat.BLOCK_ALIGNMENT != 0
            || h.size > blocksEnd - offset || h.previous < 0 || h.previous >= offset) {
            throw new RecordStoreException();
        }
        // A used block's record lies inside it: a damaged length would otherwise reach the MIDlet
        // as a negative size or an array the heap cannot hold.
        if (!h.isFree() && (h.lengthOrNextFree < 0 || h.lengthOrNextFree > h.size - StoreFormat.BLOCK_HEADER_SIZE)) {
            throw new RecordStoreException();
        }
        return h;
    }

    /** The most blocks the data area can hold: a bound for every walk over a chain or list. */
    private int maxBlocks() {
        return (blocksEnd - blocksStart) / StoreFormat.BLOCK_ALIGNMENT + 1;
    }

    /** The block of record id, from the cache or through the index. */
    private RecordHeader find(int id, boolean keep) throws IOException, RecordStoreException {
        if (id < 1) {
            throw new InvalidRecordIDException();
        }
        RecordHeader h = cache.get(id);
        if (h != null) {
            return h;
        }
        int offset = index().get(id);
        if (offset == 0) {
            throw new InvalidRecordIDException();
        }
        h = readHeader(offset);
        if (h.id != id) {
            index = null;
            throw new RecordStoreException();
        }
        if (keep) {
            cache.put(h);
        }
        return h;
    }

    /** The index of the records' blocks, built by one walk of the chain when missing. */
    private RecordIndex index() throws IOException, RecordStoreException {
        if (index == null) {
            int[] ids = new int[numRecords + 8];
            int[] offsets = new int[ids.length];
            int n = 0;
            int steps = maxBlocks();
            RecordHeader h;
            for (int offset = chainEnd; offset != 0; offset = h.previous) {
                if (--steps < 0) {
                    throw new RecordStoreException();
                }
                h = readHeader(offset);
                if (h.isFree()) {
                    continue;
                }
                if (n == ids.length) {
                    int[] more = new int[n * 2];
                    System.arraycopy(ids, 0, more, 0, n);
                    ids = more;
                    more = new int[n * 2];
                    System.arraycopy(offsets, 0, more, 0, n);
                    offsets = more;
                }
                ids[n] = h.id;
                offsets[n] = offset;
                n++;
            }
            index = new RecordIndex(ids, offsets, n);
        }
        return index;
    }

    /** A block for record id with n data bytes: the first free block that fits, or a new one. */
    private RecordHeader allocate(int id, int n) throws IOException, RecordStoreException {
        int size = StoreFormat.blockSize(n);
        RecordHeader before = null;
        int steps = maxBlocks();
        for (int offset = freeHead; offset != 0;) {
            if (--steps < 0) {
                throw new RecordStoreException();
            }
            RecordHeader h = readHeader(offset);
            if (h.size >= size) {
                if (!h.isFree()) {
                    throw new RecordStoreException();
                }
                if (before == null) {
                    freeHead = h.lengthOrNextFree;
                } else {
                    before.lengthOrNextFree = h.lengthOrNextFree;
                    before.write(file);
                }
                h.id = id;
                if (h.size - size >= StoreFormat.MIN_SPLIT_REMAINDER) {
                    split(h, size);
                }
                h.lengthOrNextFree = n;
                h.write(file);
                return h;
            }
            before = h;
            offset = h.lengthOrNextFree;
        }
        if (blocksEnd > Integer.MAX_VALUE - StoreFormat.FILE_HEADER_SIZE - size) {
            throw new RecordStoreFullException();
        }
        RecordHeader h = new RecordHeader(blocksEnd, id, chainEnd, size, n);
        h.write(file);
        chainEnd = h.offset;
        blocksEnd += size;
        return h;
    }

    /** Cuts block h to size s; the rest becomes a free block (or, at the chain end, nothing). */
    private void split(RecordHeader h, int s) throws IOException, RecordStoreException {
        int oldEnd = h.end();
        h.size = s;
        if (h.offset == chainEnd) {
            blocksEnd = h.end();
            return;
        }
        RecordHeader rest = new RecordHeader(h.end(), StoreFormat.FREE_ID, h.offset, oldEnd - h.end(), 0);
        free(rest);
        RecordHeader next = readHeader(oldEnd);
        next.previous = rest.offset;
        next.write(file);
        cache.remove(next.id);
        writeStoreHeader();
    }

    /** Gives block h back: the chain end shrinks the data area, any other block joins the free list. */
    private void free(RecordHeader h) throws IOException {
        if (h.offset == chainEnd) {
            chainEnd = h.previous;
            blocksEnd = h.offset;
            return;
        }
        h.id = StoreFormat.FREE_ID;
        h.lengthOrNextFree = freeHead;
        freeHead = h.offset;
        h.write(file);
    }

    // --- records

    public int addRecord(byte[] data, int offset, int length) throws RecordStoreException {
        if (nextRecordId == Integer.MAX_VALUE) {
            throw new RecordStoreFullException();
        }
        int id = nextRecordId;
        boolean done = false;
        try {
            RecordHeader h = allocate(id, length);
            if (data != null && length > 0) {
                file.write(h.dataOffset(), data, offset, length);
            }
            nextRecordId++;
            numRecords++;
            version++;
            writeStoreHeader();
            commit();
            cache.put(h);
            if (index != null) {
                index.put(id, h.offset);
            }
            done = true;
            return id;
        } catch (IOException e) {
            throw failedWrite(e);
        } finally {
            if (!done) {
                rollBack();
            }
        }
    }

    public void deleteRecord(int id) throws RecordStoreException {
        boolean done = false;
        try {
            RecordHeader h = find(id, false);
            cache.remove(id);
            free(h);
            numRecords--;
            version++;
            writeStoreHeader();
            commit();
            if (index != null) {
                index.remove(id);
            }
            done = true;
        } catch (IOException e) {
            throw new RecordStoreException(e.getMessage());
        } finally {
            if (!done) {
                rollBack();
            }
        }
    }

    public int getRecordSize(int id) throws RecordStoreException {
        try {
            return find(id, true).lengthOrNextFree;
        } catch (IOException e) {
            throw new RecordStoreException();
        }
    }

    /** Copies record id into buffer at offset; the record's length. */
    public int getRecord(int id, byte[] buffer, int offset) throws RecordStoreException {
        try {
            RecordHeader h = find(id, true);
            int length = h.lengthOrNextFree;
            if (offset < 0 || length > buffer.length - offset) {
                throw new ArrayIndexOutOfBoundsException();
            }
            if (file.read(h.dataOffset(), buffer, offset, length) != length) {
                throw new RecordStoreException();
            }
            return length;
        } catch (IOException e) {
            throw new RecordStoreException();
        }
    }

    /** Record id in a new array, or null for an empty record. */
    public byte[] getRecord(int id) throws RecordStoreException {
        int length = getRecordSize(id);
        if (length == 0) {
            return null;
        }
        byte[] data = new byte[length];
        getRecord(id, data, 0);
        return data;
    }

    public void setRecord(int id, byte[] data, int offset, int length) throws RecordStoreException {
        boolean moving = false;
        boolean done = false;
        try {
            RecordHeader h = find(id, false);
            if (length > h.size - StoreFormat.BLOCK_HEADER_SIZE) {
                moving = true;
                RecordHeader moved = allocate(id, length);
                if (data != null && length > 0) {
                    file.write(moved.dataOffset(), data, offset, length);
                }
                // Read the old block again: a split while allocating may have changed its predecessor.
                free(readHeader(h.offset));
                version++;
                writeStoreHeader();
                commit();
                cache.put(moved);
                if (index != null) {
                    index.put(id, moved.offset);
                }
            } else {
                int size = StoreFormat.blockSize(length);
                if (h.size - size >= StoreFormat.MIN_SPLIT_REMAINDER) {
                    split(h, size);
                }
                h.lengthOrNextFree = length;
                h.write(file);
                if (data != null && length > 0) {
                    file.write(h.dataOffset(), data, offset, length);
                }
                version++;
                writeStoreHeader();
                commit();
                cache.put(h);
            }
            done = true;
        } catch (IOException e) {
            if (moving) {
                throw failedWrite(e);
            }
            throw new RecordStoreException(e.getMessage());
        } finally {
            if (!done) {
                rollBack();
            }
        }
    }

    /** The ids of all records in chain order (last block first); null once the file is closed. */
    public int[] getRecordIDs() throws RecordStoreException {
        if (file == null) {
            return null;
        }
        int[] ids = new int[numRecords];
        int n = 0;
        try {
            int steps = maxBlocks();
            RecordHeader h;
            for (int offset = chainEnd; offset != 0 && n < ids.length; offset = h.previous) {
                if (--steps < 0) {
                    throw new RecordStoreException();
                }
                h = readHeader(offset);
                if (!h.isFree()) {
                    ids[n++] = h.id;
                }
            }
        } catch (IOException e) {
            throw new RecordStoreException();
        }
        if (n < ids.length) {
            int[] shorter = new int[n];
            System.arraycopy(ids, 0, shorter, 0, n);
            ids = shorter;
        }
        return ids;
    }

    public void setMode(int newMode) throws RecordStoreException {
        int oldMode = mode;
        try {
            mode = newMode;
            writeStoreHeader();
            commit();
        } catch (IOException e) {
            mode = oldMode;
            rollBack();
            throw new RecordStoreException();
        }
    }

    // --- closing and compaction

    /** One user fewer; the last one compacts the file when it has free blocks, and closes it. */
    public void close() throws RecordStoreException {
        if (--referenceCount > 0 || file == null) {
            return;
        }
        try {
            if (freeHead != 0) {
                compact();
                file.truncate(blocksEnd);
                commit();
            }
        } catch (Exception e) {
            // The store stays as it is, free blocks and all: still whole, only not compacted.
            file.abort();
        }
        closeFile();
    }

    private void closeFile() {
        RecordStoreFile f = file;
        file = null;
        cache = null;
        index = null;
        try {
            f.close();
        } catch (IOException e) {
            // Every change was committed: nothing is lost with the handle.
        }
    }

    /**
     * Moves the used blocks down over the free ones, in file order, so that the blocks end
     * where the last used one ends. Each block moved keeps its header except the predecessor,
     * and its whole data area is copied. One transaction: a crash keeps all of it or none.
     */
    private void compact() throws IOException, RecordStoreException {
        boolean gap = false;
        int keptEnd = blocksStart;
        int lastKept = 0;
        int steps = maxBlocks();
        RecordHeader h;
        for (int offset = blocksStart; offset < blocksEnd; offset += h.size) {
            if (--steps < 0) {
                throw new RecordStoreException();
            }
            h = readHeader(offset);
            if (h.isFree()) {
                gap = true;
                continue;
            }
            if (offset != keptEnd) {
                move(h, keptEnd, lastKept);
            }
            lastKept = keptEnd;
            keptEnd += h.size;
        }
        if (gap) {
            // With no block kept the chain is empty: chain end 0, blocks ending where they start.
            chainEnd = lastKept;
            blocksEnd = keptEnd;
            freeHead = 0;
            writeStoreHeader();
        }
        cache = new RecordHeaderCache();
        index = null;
    }

    private void move(RecordHeader h, int to, int previous) throws IOException, RecordStoreException {
        int from = h.dataOffset();
        int dataSize = h.size - StoreFormat.BLOCK_HEADER_SIZE;
        h.offset = to;
        h.previous = previous;
        h.write(file);
        synchronized (copyBuffer) {
            for (int done = 0; done < dataSize;) {
                int n = Math.min(copyBuffer.length, dataSize - done);
                // The unused end of the last block may lie past the end of the file: zeros.
                for (int i = file.read(from + done, copyBuffer, 0, n); i < n; i++) {
                    copyBuffer[i] = 0;
                }
                file.write(h.dataOffset() + done, copyBuffer, 0, n);
                done += n;
            }
        }
    }

    // --- the store's figures

    /** Bytes a record could still use: free space of the volume plus the file's slack. */
    public int getSizeAvailable() throws RecordStoreException {
        try {
            long available = (long) file.availableSpace() + file.length() - StoreFormat.FILE_HEADER_SIZE - blocksEnd;
            if (available < 32) {
                return 0;
            }
            return available > Integer.MAX_VALUE ? Integer.MAX_VALUE : (int) available;
        } catch (IOException e) {
            throw new RecordStoreException();
        }
    }

    public int getVersion() {
        return version;
    }

    public int getNumRecords() {
        return numRecords;
    }

    public int getNextRecordId() {
        return nextRecordId;
    }

    public long getLastModified() {
        return lastModified;
    }

    /** The end of the blocks: the store's size as RecordStore.getSize reports it. */
    public int getEndOfBlocks() {
        return blocksEnd;
    }

    public int getMode() {
        return mode;
    }

    public String getName() {
        return name;
    }

    public String getOwnerPrefix() {
        return ownerPrefix;
    }

    /** Deletes the store name of the suite prefix; RecordStoreNotFoundException when it has none. */
    public static void deleteStore(String prefix, String name) throws RecordStoreException {
        RecordStoreFile file = new RecordStoreFile();
        try {
            file.open(prefix, name, false);
            if (!file.wasFound()) {
                throw new RecordStoreNotFoundException();
            }
            file.delete();
        } catch (IOException e) {
            throw new RecordStoreException(e.getMessage());
        }
    }

    /** The names of the suite's stores, or null when it has none. */
    public static String[] listStores(String prefix) throws RecordStoreException {
        try {
            return RecordStoreFile.list(prefix);
        } catch (IOException e) {
            throw new RecordStoreException(e.getMessage());
        }
    }

    public boolean equals(Object o) {
        if (!(o instanceof RecordStoreImpl)) {
            return false;
        }
        RecordStoreImpl other = (RecordStoreImpl) o;
        return name.equals(other.name) && ownerPrefix.equals(other.ownerPrefix);
    }

    public int hashCode() {
        return name.hashCode() ^ ownerPrefix.hashCode();
    }
}
