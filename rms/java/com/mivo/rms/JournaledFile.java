package com.mivo.rms;

import com.mivo.io.NativeFile;
import java.io.IOException;
import java.util.Vector;

/**
 * A file changed only in whole transactions, so that a crash at any moment leaves it with either
 * the state before a transaction or the state after it.
 *
 * Writes, extensions and truncations are not made in the file at once: they are queued as the
 * pending transaction, whose entries go to a journal beside the file (path + ".jnl"), and every
 * read sees them through an overlay. commit() writes the journal's header last (magic, entry
 * count, body length, CRC-32 of the body); only a journal with that header and a body matching
 * its CRC is committed. Then the entries are applied to the file and the journal's magic is
 * cleared. A crash before the header is written leaves the file as it was; a crash after it
 * leaves a committed journal that recover() applies again before the file is next opened.
 * Applying an entry twice gives the same bytes, so a crash during recovery does no harm either.
 *
 * A file that does not exist yet is created only when its first transaction is applied, so a
 * creation cut short leaves no file behind.
 *
 * What this protects against is the death of the process at any point: what it wrote the kernel
 * keeps, in order. A power cut is covered only for files closed since (close flushes): ordering
 * the writes on the medium would take a flush per transaction, which costs milliseconds each.
 *
 * Not synchronised: the record store's lock serialises every use of one instance.
 */
final class JournaledFile {
    static final String JOURNAL_SUFFIX = ".jnl";

    /** "RMSJ". */
    private static final int JOURNAL_MAGIC = 0x524D534A;
    private static final int MAGIC_AT = 0;
    private static final int COUNT_AT = 4;
    private static final int BODY_LENGTH_AT = 8;
    private static final int CRC_AT = 12;
    private static final int JOURNAL_HEADER_SIZE = 16;
    /** An entry: the file offset (or a kind below 0) and a length, then the bytes of a write. */
    private static final int ENTRY_HEADER_SIZE = 8;
    private static final int KIND_TRUNCATE = -1;
    private static final int KIND_EXTEND = -2;
    /** Body bytes kept in memory before they go to the journal file (a compaction can be large). */
    private static final int BUFFER_LIMIT = 4096;
    private static final int COPY_CHUNK = 512;

    /**
     * The journal could not be opened for a transaction (the file layer's handles, shared by the
     * whole VM, are all in use, or the file is refused): a failure that is not a full volume,
     * which the record store reports as such.
     */
    static final class JournalUnavailableException extends IOException {
        JournalUnavailableException(String journalPath) {
            super("cannot open the journal " + journalPath + ": too many files open, or the file is refused");
        }
    }

    /** Paths of the files open through an instance: recovery leaves their journals alone. */
    private static final Vector openPaths = new Vector(4);

    private final String path;
    private final String journalPath;
    private NativeFile file;
    private NativeFile journal;
    /** The file's length on disk (0 while it does not exist). */
    private int fileLength;
    /** A committed transaction could not be applied whole: apply it again before any use. */
    private boolean needsReplay;

    // The pending transaction.
    private int count;
    private int[] entryOffset = new int[8];
    private int[] entryLength = new int[8];
    private int[] entryBodyAt = new int[8];
    private int bodyLength;
    private int crc;
    private byte[] buffer = new byte[256];
    /** Body position of buffer[0]; the body before it is in the journal file. */
    private int bufferStart;
    /** The file's length with the pending entries applied. */
    private int pendingLength;
    /** Reads outside [lowestTouched, highestTouched) need no overlay. */
    private int lowestTouched;
    private int highestTouched;
    /** The largest length any write or extension of the pending transaction asks for. */
    private int highestEnd;

    /** Opens path, first applying a committed journal that a crash left beside it. */
    JournaledFile(String path) throws IOException {
        this.path = path;
        this.journalPath = path + JOURNAL_SUFFIX;
        synchronized (openPaths) {
            if (openPaths.contains(path)) {
                throw new IOException(path);
            }
            recover(path);
            openPaths.addElement(path);
        }
        try {
            if (NativeFile.isFile(path)) {
                file = NativeFile.open(path, NativeFile.MODE_READ_WRITE);
                fileLength = file.length();
            }
        } catch (IOException e) {
            forget();
            throw e;
        }
        reset();
    }

    String getPath() {
        return path;
    }

    /** The length the file has with the pending transaction. */
    int length() throws IOException {
        settle();
        return pendingLength;
    }

    /** True when nothing was ever committed to a file that did not exist. */
    boolean exists() {
        return file != null;
    }

    /** Reads up to len bytes at pos: the count read, -1 at or past the end. */
    int read(int pos, byte[] b, int off, int len) throws IOException {
        settle();
        if (off < 0 || len < 0 || off > b.length - len) {
            throw new ArrayIndexOutOfBoundsException(path);
        }
        if (pos >= pendingLength) {
            return -1;
        }
        int n = Math.min(len, pendingLength - pos);
        int fromFile = 0;
        if (file != null && pos < fileLength) {
            fromFile = readFully(file, pos, b, off, Math.min(n, fileLength - pos));
        }
        for (int i = off + fromFile; i < off + n; i++) {
            b[i] = 0;
        }
        if (count > 0 && pos < highestTouched && pos + n > lowestTouched) {
            overlay(pos, b, off, n);
        }
        return n;
    }

    /** Queues the write of b[off .. off + len - 1] at pos (the file grows with zeros up to pos). */
    void write(int pos, byte[] b, int off, int len) throws IOException {
        settle();
        if (off < 0 || len < 0 || off > b.length - len || pos < 0 || pos > Integer.MAX_VALUE - len) {
            throw new ArrayIndexOutOfBoundsException(path);
        }
        if (len == 0) {
            return;
        }
        addEntry(pos, len);
        appendBody(b, off, len);
        touched(pos, pos + len);
        pendingLength = Math.max(pendingLength, pos + len);
        highestEnd = Math.max(highestEnd, pos + len);
    }

    /** Queues growing the file with zeros to n bytes; a longer file is left alone. */
    void extend(int n) throws IOException {
        settle();
        if (n <= pendingLength) {
            return;
        }
        addEntry(KIND_EXTEND, n);
        pendingLength = n;
        highestEnd = Math.max(highestEnd, n);
    }

    /** Queues cutting the file to n bytes; a shorter file is left alone. */
    void truncate(int n) throws IOException {
        settle();
        if (n < 0 || n >= pendingLength) {
            return;
        }
        addEntry(KIND_TRUNCATE, n);
        touched(n, Integer.MAX_VALUE);
        pendingLength = n;
    }

    /** Drops the pending transaction; the file and its journal stay as they were. */
    void abort() {
        reset();
    }

    /**
     * Makes the pending transaction durable and applies it. Once the journal's header is written
     * the transaction is committed: a failure to apply it is not reported here but repaired by
     * applying the journal again at the next use of the file (or at its next opening).
     */
    void commit() throws IOException {
        settle();
        if (count == 0) {
            return;
        }
        try {
            openJournal();
            spill();
            // Grow the file first, so that applying the entries cannot run out of space half way.
            // A file not created yet is left to the application: a crash must not leave it as
            // zeros without a header.
            if (file != null && highestEnd > fileLength) {
                file.setWritePosition(highestEnd);
                fileLength = highestEnd;
            }
            byte[] header = new byte[JOURNAL_HEADER_SIZE];
            StoreFormat.putInt(header, MAGIC_AT, JOURNAL_MAGIC);
            StoreFormat.putInt(header, COUNT_AT, count);
            StoreFormat.putInt(header, BODY_LENGTH_AT, bodyLength);
            StoreFormat.putInt(header, CRC_AT, ~crc);
            journal.setWritePosition(0);
            journal.write(header, 0, header.length);
        } catch (IOException e) {
            reset();
            throw e;
        }
        try {
            applyPending();
            clearJournal();
        } catch (IOException e) {
            needsReplay = true;  // the journal stays open for the replay
            reset();
            return;
        }
        closeJournal();
        reset();
    }

    /** Closes the file (flushing it) and removes the journal, which holds nothing committed now. */
    void close() throws IOException {
        reset();
        IOException failure = null;
        try {
            settle();
        } catch (IOException e) {
            failure = e;  // the committed journal stays for the next opening
        }
        try {
            if (file != null) {
                file.close();
            }
            if (journal != null) {
                journal.close();
            }
            if (failure == null && NativeFile.isFile(journalPath)) {
                NativeFile.delete(journalPath);
            }
        } catch (IOException e) {
            if (failure == null) {
                failure = e;
            }
        }
        forget();
        if (failure != null) {
            throw failure;
        }
    }

    private void forget() {
        synchronized (openPaths) {
            openPaths.removeElement(path);
        }
        file = null;
        journal = null;
    }

    // --- recovery

    /**
     * Applies the committed journal of path, if there is one, and removes the journal; a journal
     * without a valid header or body is a transaction that never committed and is removed alone.
     * Does nothing for a file open in this VM: its journal is in use.
     */
    static void recover(String path) throws IOException {
        String journalPath = path + JOURNAL_SUFFIX;
        synchronized (openPaths) {
            if (openPaths.contains(path) || !NativeFile.isFile(journalPath)) {
                return;
            }
            NativeFile journal = NativeFile.open(journalPath, NativeFile.MODE_READ);
            try {
                int count = committedEntries(journal);
                if (count > 0) {
                    NativeFile file = NativeFile.open(path, NativeFile.MODE_READ_WRITE);
                    try {
                        applyJournal(journal, count, file);
                    } finally {
                        file.close();
                    }
                }
            } finally {
                journal.close();
            }
            NativeFile.delete(journalPath);
        }
    }

    /** The entry count of a committed journal whose entries all lie inside its body, else 0. */
    private static int committedEntries(NativeFile journal) throws IOException {
        byte[] header = new byte[JOURNAL_HEADER_SIZE];
        int length = journal.length();
        if (readFully(journal, 0, header, 0, header.length) != header.length
            || StoreFormat.getInt(header, MAGIC_AT) != JOURNAL_MAGIC) {
            return 0;
        }
        int count = StoreFormat.getInt(header, COUNT_AT);
        int bodyLength = StoreFormat.getInt(header, BODY_LENGTH_AT);
        if (count <= 0 || bodyLength < 0 || bodyLength > length - JOURNAL_HEADER_SIZE) {
            return 0;
        }
        // The CRC over the body, and every entry's extent checked against it.
        byte[] chunk = new byte[COPY_CHUNK];
        int crc = Crc32.INITIAL;
        for (int at = 0; at < bodyLength;) {
            int n = readFully(journal, JOURNAL_HEADER_SIZE + at, chunk, 0, Math.min(chunk.length, bodyLength - at));
            if (n <= 0) {
                return 0;
            }
            crc = Crc32.update(crc, chunk, 0, n);
            at += n;
        }
        if (~crc != StoreFormat.getInt(header, CRC_AT)) {
            return 0;
        }
        int at = 0;
        for (int i = 0; i < count; i++) {
            if (at > bodyLength - ENTRY_HEADER_SIZE) {
                return 0;
            }
            readFully(journal, JOURNAL_HEADER_SIZE + at, chunk, 0, ENTRY_HEADER_SIZE);
            int offset = StoreFormat.getInt(chunk, 0);
            int len = StoreFormat.getInt(chunk, 4);
            at += ENTRY_HEADER_SIZE;
            if (offset >= 0) {
                if (len < 0 || len > bodyLength - at || offset > Integer.MAX_VALUE - len) {
                    return 0;
                }
                at += len;
            } else if ((offset != KIND_TRUNCATE && offset != KIND_EXTEND) || len < 0) {
                return 0;
            }
        }
        return at == bodyLength ? count : 0;
    }

    /** Applies the count entries of a checked journal to file. */
    private static void applyJournal(NativeFile journal, int count, NativeFile file) throws IOException {
        byte[] chunk = new byte[COPY_CHUNK];
        int at = JOURNAL_HEADER_SIZE;
        for (int i = 0; i < count; i++) {
            readFully(journal, at, chunk, 0, ENTRY_HEADER_SIZE);
            int offset = StoreFormat.getInt(chunk, 0);
            int len = StoreFormat.getInt(chunk, 4);
            at += ENTRY_HEADER_SIZE;
            if (offset == KIND_TRUNCATE) {
                file.truncate(len);
            } else if (offset == KIND_EXTEND) {
                if (len > file.length()) {
                    file.setWritePosition(len);
                }
            } else {
                for (int done = 0; done < len;) {
                    int n = Math.min(chunk.length, len - done);
                    if (readFully(journal, at + done, chunk, 0, n) != n) {
                        throw new IOException(journal.getPath());
                    }
                    file.setWritePosition(offset + done);
                    file.write(chunk, 0, n);
                    done += n;
                }
                at += len;
            }
        }
    }

    /** Applies a committed journal that could not be applied whole when it was written. */
    private void settle() throws IOException {
        if (!needsReplay) {
            return;
        }
        int committed = committedEntries(journal);
        if (committed > 0) {
            if (file == null) {
                file = NativeFile.open(path, NativeFile.MODE_READ_WRITE);
            }
            applyJournal(journal, committed, file);
            fileLength = file.length();
        }
        clearJournal();
        closeJournal();
        needsReplay = false;
        reset();
    }

    // --- the pending transaction

    private void reset() {
        count = 0;
        bodyLength = 0;
        bufferStart = 0;
        crc = Crc32.INITIAL;
        pendingLength = fileLength;
        lowestTouched = Integer.MAX_VALUE;
        highestTouched = 0;
        highestEnd = 0;
        if (buffer.length > BUFFER_LIMIT) {
            buffer = new byte[256];
        }
    }

    private void touched(int from, int to) {
        lowestTouched = Math.min(lowestTouched, from);
        highestTouched = Math.max(highestTouched, to);
    }

    private void addEntry(int offset, int len) throws IOException {
        if (count == entryOffset.length) {
            entryOffset = grow(entryOffset);
            entryLength = grow(entryLength);
            entryBodyAt = grow(entryBodyAt);
        }
        byte[] header = new byte[ENTRY_HEADER_SIZE];
        StoreFormat.putInt(header, 0, offset);
        StoreFormat.putInt(header, 4, len);
        appendBody(header, 0, header.length);
        entryOffset[count] = offset;
        entryLength[count] = len;
        entryBodyAt[count] = bodyLength;
        count++;
    }

    private static int[] grow(int[] a) {
        int[] b = new int[a.length * 2];
        System.arraycopy(a, 0, b, 0, a.length);
        return b;
    }

    /** Adds bytes to the body: into the buffer, or straight into the journal when they are many. */
    private void appendBody(byte[] b, int off, int len) throws IOException {
        crc = Crc32.update(crc, b, off, len);
        int buffered = bodyLength - bufferStart;
        if (buffered + len > BUFFER_LIMIT) {
            spill();
            if (len > BUFFER_LIMIT) {
                openJournal();
                journal.setWritePosition(JOURNAL_HEADER_SIZE + bodyLength);
                journal.write(b, off, len);
                bodyLength += len;
                bufferStart = bodyLength;
                return;
            }
            buffered = 0;
        }
        if (buffered + len > buffer.length) {
            byte[] bigger = new byte[Math.min(BUFFER_LIMIT, Math.max(buffer.length * 2, buffered + len))];
            System.arraycopy(buffer, 0, bigger, 0, buffered);
            buffer = bigger;
        }
        System.arraycopy(b, off, buffer, buffered, len);
        bodyLength += len;
    }

    /** Writes the buffered part of the body to the journal file. */
    private void spill() throws IOException {
        int buffered = bodyLength - bufferStart;
        if (buffered == 0) {
            return;
        }
        openJournal();
        journal.setWritePosition(JOURNAL_HEADER_SIZE + bufferStart);
        journal.write(buffer, 0, buffered);
        bufferStart = bodyLength;
    }

    /** Copies body bytes [at, at + len) into b at off, from the journal file or the buffer. */
    private void readBody(int at, byte[] b, int off, int len) throws IOException {
        if (at < bufferStart) {
            int n = Math.min(len, bufferStart - at);
            if (readFully(journal, JOURNAL_HEADER_SIZE + at, b, off, n) != n) {
                throw new IOException(journalPath);
            }
            at += n;
            off += n;
            len -= n;
        }
        if (len > 0) {
            System.arraycopy(buffer, at - bufferStart, b, off, len);
        }
    }

    /** Lays the pending entries over b, which holds the bytes [pos, pos + n) of the file. */
    private void overlay(int pos, byte[] b, int off, int n) throws IOException {
        int end = pos + n;
        for (int i = 0; i < count; i++) {
            int o = entryOffset[i];
            if (o == KIND_TRUNCATE) {
                for (int p = Math.max(pos, entryLength[i]); p < end; p++) {
                    b[off + p - pos] = 0;
                }
            } else if (o >= 0) {
                int from = Math.max(pos, o);
                int to = Math.min(end, o + entryLength[i]);
                if (from < to) {
                    readBody(entryBodyAt[i] + (from - o), b, off + (from - pos), to - from);
                }
            }
        }
    }

    private void applyPending() throws IOException {
        if (file == null) {
            file = NativeFile.open(path, NativeFile.MODE_READ_WRITE);
        }
        byte[] chunk = null;
        for (int i = 0; i < count; i++) {
            int o = entryOffset[i];
            int len = entryLength[i];
            if (o == KIND_TRUNCATE) {
                file.truncate(len);
            } else if (o == KIND_EXTEND) {
                if (len > file.length()) {
                    file.setWritePosition(len);
                }
            } else if (entryBodyAt[i] >= bufferStart) {
                file.setWritePosition(o);
                file.write(buffer, entryBodyAt[i] - bufferStart, len);
            } else {
                if (chunk == null) {
                    chunk = new byte[COPY_CHUNK];
                }
                for (int done = 0; done < len;) {
                    int n = Math.min(chunk.length, len - done);
                    readBody(entryBodyAt[i] + done, chunk, 0, n);
                    file.setWritePosition(o + done);
                    file.write(chunk, 0, n);
                    done += n;
                }
            }
        }
        fileLength = file.length();
    }

    private void openJournal() throws IOException {
        if (journal == null) {
            try {
                journal = NativeFile.open(journalPath, NativeFile.MODE_READ_WRITE);
            } catch (IOException e) {
                throw new JournalUnavailableException(journalPath);
            }
            // Not emptied: a journal left by an earlier life was applied or dropped when the file
            // was opened, and one of this store's earlier transactions has its magic cleared, so
            // its bytes are overwritten or left after the new body, which the header bounds
            // (emptying it would cost a flush).
        }
    }

    /**
     * Gives the journal's handle back between transactions: the file layer's handles are shared
     * by every store and file of the VM, and an open store keeps only its file's. The cleared
     * journal stays on disk until the store closes; the next transaction opens it again. Closed
     * without a flush: no flush orders a transaction's writes on the medium anyway (a power cut
     * is covered only for stores closed since), and one per transaction would cost milliseconds.
     */
    private void closeJournal() {
        NativeFile j = journal;
        journal = null;
        try {
            j.closeWithoutFlush();
        } catch (IOException e) {
            // It holds nothing committed, and the handle is given back all the same.
        }
    }

    /** Clears the journal's magic: it holds no committed transaction any more. */
    private void clearJournal() throws IOException {
        byte[] zero = new byte[4];
        journal.setWritePosition(MAGIC_AT);
        journal.write(zero, 0, zero.length);
    }

    /** Reads len bytes at pos unless the file ends first: the count read. */
    private static int readFully(NativeFile f, int pos, byte[] b, int off, int len) throws IOException {
        int done = 0;
        while (done < len) {
            int r = f.readAt(pos + done, b, off + done, len - done);
            if (r <= 0) {
                break;
            }
            done += r;
        }
        return done;
    }
}
