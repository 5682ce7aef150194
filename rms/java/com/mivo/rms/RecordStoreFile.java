package com.mivo.rms;

import com.mivo.io.FileUtil;
import com.mivo.io.NativeFile;
import java.io.IOException;
import java.util.Hashtable;
import java.util.Vector;
import javax.microedition.rms.RecordStoreFullException;

/**
 * The file of one record store: finding it by store name among the suite's files, creating or
 * reusing one, listing and deleting them, and its input and output in data offsets (counted
 * from the end of the 72-byte file header). Every change goes through a JournaledFile, so it
 * happens whole or not at all; the caller groups changes with commit() and abort().
 *
 * A suite's store files are named prefix + "_d" + number + ".db"; a file with an empty store
 * name is reserved space that the next store created takes over. Not synchronised: RecordStore
 * serialises the static operations on its class and the operations of one store on its lock.
 */
public final class RecordStoreFile {
    static final String INFIX = "_d";
    static final String EXTENSION = ".db";
    /** Free bytes a new store file needs on the volume. */
    static final int MIN_FREE_FOR_NEW_FILE = 256;

    /** prefix + "_d" + store name -> {file path, store name} of the files found or created. */
    private static final Hashtable nameCache = new Hashtable();
    /** file path -> its key in nameCache. */
    private static final Hashtable cachedPaths = new Hashtable();

    private String storeName;
    private String fileName;
    private JournaledFile file;
    private boolean found;
    private String prefix;
    private int reservedSize;

    /** True when open() found the store (false when it created one or found none). */
    public boolean wasFound() {
        return found;
    }

    public String getFileName() {
        return fileName;
    }

    /**
     * Finds the file of store name of the suite with this prefix and opens it; with create, a
     * missing store gets a file (reserved space of the suite, or a new file). Without create and
     * without the store, nothing is open afterwards. IOException "bad signature" for a file of
     * the suite that is not a store file; RecordStoreFullException when a new file would leave
     * less than 256 bytes free.
     */
    public void open(String prefix, String name, boolean create) throws IOException, RecordStoreFullException {
        this.prefix = prefix;
        this.storeName = name;
        found = false;
        String key = prefix + INFIX + name;
        String[] cached = (String[]) nameCache.get(key);
        if (cached != null) {
            FileHeader h = FileHeader.readFrom(cached[0]);
            if (h != null && h.name.equals(name)) {
                attach(cached[0], h.reservedSize);
                found = true;
                return;
            }
            forgetName(cached[0]);
        }
        Vector files = storeFiles(prefix);
        String reusable = null;
        int reusableSize = 0;
        for (int i = files.size() - 1; i >= 0; i--) {
            String path = (String) files.elementAt(i);
            if (cachedPaths.get(path) != null) {
                continue;  // the file of another store of the suite
            }
            FileHeader h = FileHeader.readFrom(path);
            if (h == null) {
                continue;  // gone since the listing
            }
            if (h.name.equals(name)) {
                remember(key, path, name);
                attach(path, h.reservedSize);
                found = true;
                return;
            }
            if (h.name.length() == 0) {
                reusable = path;
                reusableSize = h.reservedSize;
            }
        }
        if (!create) {
            return;
        }
        String path = reusable;
        int reserved = reusableSize;
        if (path == null) {
            if (availableSpace(prefix) < MIN_FREE_FOR_NEW_FILE) {
                throw new RecordStoreFullException();
            }
            path = unusedName(prefix, files.size());
            reserved = 0;
            makeDirectories(path);
        }
        attach(path, reserved);
        try {
            writeFileHeader(name, reserved);
        } catch (IOException e) {
            closeQuietly();
            throw e;
        }
        remember(key, path, name);
    }

    private void attach(String path, int reserved) throws IOException {
        fileName = path;
        reservedSize = reserved;
        file = new JournaledFile(path);
    }

    /**
     * Queues the file header: the magic (checked in a file that has one), the reserved size
     * (growing the file to it) and the name; written only when something differs.
     */
    private void writeFileHeader(String name, int reserved) throws IOException {
        byte[] b = new byte[StoreFormat.FILE_HEADER_SIZE];
        boolean changed = false;
        if (file.exists()) {
            if (file.read(0, b, 0, b.length) != b.length || StoreFormat.getInt(b, StoreFormat.MAGIC_AT) != StoreFormat.MAGIC) {
                throw new IOException("bad signature");
            }
        } else {
            StoreFormat.putInt(b, StoreFormat.MAGIC_AT, StoreFormat.MAGIC);
            changed = true;
        }
        if (StoreFormat.getInt(b, StoreFormat.RESERVED_SIZE_AT) != reserved) {
            StoreFormat.putInt(b, StoreFormat.RESERVED_SIZE_AT, reserved);
            if (reserved >= 1) {
                file.extend(reserved);
            }
            changed = true;
        }
        if (!FileHeader.nameOf(b).equals(name)) {
            FileHeader.putName(b, name);
            changed = true;
        }
        if (changed) {
            file.write(0, b, 0, b.length);
        }
    }

    /** Reads up to len bytes at a data offset: the count read (short only at the end of the file). */
    public int read(int dataOffset, byte[] b, int off, int len) throws IOException {
        int done = 0;
        while (done < len) {
            int r = file.read(StoreFormat.FILE_HEADER_SIZE + dataOffset + done, b, off + done, len - done);
            if (r <= 0) {
                break;
            }
            done += r;
        }
        return done;
    }

    /** Queues a write at a data offset (the file grows as needed). */
    public void write(int dataOffset, byte[] b, int off, int len) throws IOException {
        file.write(StoreFormat.FILE_HEADER_SIZE + dataOffset, b, off, len);
    }

    /** Queues cutting the file after the blocks, but never below its reserved size. */
    public void truncate(int endOfBlocks) throws IOException {
        file.truncate(Math.max(StoreFormat.FILE_HEADER_SIZE + endOfBlocks, reservedSize));
    }

    /** Makes the queued changes, whole. */
    public void commit() throws IOException {
        file.commit();
    }

    /** Drops the queued changes. */
    public void abort() {
        file.abort();
    }

    /** The file's length in bytes. */
    public int length() throws IOException {
        return file.length();
    }

    /** Free bytes of the volume that holds the file. */
    public int availableSpace() {
        return availableSpace(fileName);
    }

    public void close() throws IOException {
        if (file != null) {
            JournaledFile f = file;
            file = null;
            f.close();
        }
    }

    private void closeQuietly() {
        try {
            close();
        } catch (IOException e) {
            // already failing: the first failure is the one reported
        }
    }

    /**
     * Removes the store: its file is deleted, or, when it has a reserved size, emptied to that
     * size with an empty name for the next store of the suite.
     */
    public void delete() throws IOException {
        forgetName(fileName);
        if (reservedSize < 1) {
            close();
            NativeFile.delete(fileName);
            return;
        }
        try {
            byte[] b = new byte[StoreFormat.FILE_HEADER_SIZE];
            StoreFormat.putInt(b, StoreFormat.MAGIC_AT, StoreFormat.MAGIC);
            StoreFormat.putInt(b, StoreFormat.RESERVED_SIZE_AT, reservedSize);
            file.write(0, b, 0, b.length);
            file.truncate(reservedSize);
            file.commit();
        } finally {
            close();
        }
    }

    // --- the suite's files

    /**
     * The names of the suite's stores in file-name order, or null when it has none. Files with
     * an empty name (reserved space) are left out.
     */
    public static String[] list(String prefix) throws IOException {
        Vector files = storeFiles(prefix);
        Vector names = new Vector(files.size());
        for (int i = 0; i < files.size(); i++) {
            String path = (String) files.elementAt(i);
            String name = cachedName(path);
            if (name == null) {
                FileHeader h = FileHeader.readFrom(path);
                name = h == null ? "" : h.name;
            }
            if (name.length() > 0) {
                names.addElement(name);
            }
        }
        if (names.size() == 0) {
            return null;
        }
        String[] result = new String[names.size()];
        names.copyInto(result);
        return result;
    }

    /** Deletes every file of the suite's stores (and their journals). */
    public static void deleteAll(String prefix) throws IOException {
        Vector entries = FileUtil.list(prefix + INFIX);
        for (int i = 0; i < entries.size(); i++) {
            String path = (String) entries.elementAt(i);
            forgetName(path);
            NativeFile.delete(path);
        }
    }

    /**
     * Creates the suite's reserved space: the file prefix "_d0.db" with an empty name and the
     * reserved size size + 72. A store already in that file keeps its name and records.
     */
    public static void createReserved(String prefix, int size) throws IOException {
        String path = prefix + INFIX + "0" + EXTENSION;
        makeDirectories(path);
        RecordStoreFile f = new RecordStoreFile();
        f.prefix = prefix;
        f.attach(path, 0);
        try {
            String name = f.file.exists() ? FileHeader.readFrom(f.file).name : "";
            f.writeFileHeader(name, size + StoreFormat.FILE_HEADER_SIZE);
            f.commit();
        } finally {
            f.close();
        }
    }

    /**
     * The store files of the suite in name order, after applying or dropping the journals that
     * a crash left among them.
     */
    private static Vector storeFiles(String prefix) throws IOException {
        String start = prefix + INFIX;
        Vector entries = FileUtil.list(start);
        boolean recovered = false;
        for (int i = 0; i < entries.size(); i++) {
            String path = (String) entries.elementAt(i);
            if (path.endsWith(EXTENSION + JournaledFile.JOURNAL_SUFFIX)) {
                JournaledFile.recover(path.substring(0, path.length() - JournaledFile.JOURNAL_SUFFIX.length()));
                recovered = true;
            }
        }
        if (recovered) {
            entries = FileUtil.list(start);
        }
        Vector files = new Vector(entries.size());
        for (int i = 0; i < entries.size(); i++) {
            String path = (String) entries.elementAt(i);
            if (path.endsWith(EXTENSION)) {
                files.addElement(path);
            }
        }
        return files;
    }

    private static String unusedName(String prefix, int n) {
        while (true) {
            String path = prefix + INFIX + n + EXTENSION;
            if (!NativeFile.isFile(path) && !NativeFile.isFile(path + JournaledFile.JOURNAL_SUFFIX)) {
                return path;
            }
            n++;
        }
    }

    /** Creates the folders on the way to path that are missing. */
    private static void makeDirectories(String path) throws IOException {
        for (int i = path.indexOf('/', 1); i > 0; i = path.indexOf('/', i + 1)) {
            String dir = path.substring(0, i + 1);
            if (NativeFile.fileType(dir) == NativeFile.TYPE_MISSING) {
                NativeFile.mkdir(dir);
            }
        }
    }

    private static int availableSpace(String path) {
        try {
            return NativeFile.availableSize(path);
        } catch (IOException e) {
            return 0;
        }
    }

    private static void remember(String key, String path, String name) {
        nameCache.put(key, new String[] {path, name});
        cachedPaths.put(path, key);
    }

    private static void forgetName(String path) {
        String key = (String) cachedPaths.remove(path);
        if (key != null) {
            nameCache.remove(key);
        }
    }

    private static String cachedName(String path) {
        String key = (String) cachedPaths.get(path);
        if (key == null) {
            return null;
        }
        String[] entry = (String[]) nameCache.get(key);
        return entry == null ? null : entry[1];
    }

    /** The 72-byte header of a store file: magic, reserved size and store name. */
    static final class FileHeader {
        int reservedSize;
        String name;

        /** The header of the file at path; null when it does not exist. */
        static FileHeader readFrom(String path) throws IOException {
            if (!NativeFile.isFile(path)) {
                return null;
            }
            NativeFile f = NativeFile.open(path, NativeFile.MODE_READ);
            try {
                byte[] b = new byte[StoreFormat.FILE_HEADER_SIZE];
                int done = 0;
                while (done < b.length) {
                    int r = f.readAt(done, b, done, b.length - done);
                    if (r <= 0) {
                        break;
                    }
                    done += r;
                }
                return parse(b, done);
            } finally {
                f.close();
            }
        }

        static FileHeader readFrom(JournaledFile f) throws IOException {
            byte[] b = new byte[StoreFormat.FILE_HEADER_SIZE];
            return parse(b, f.read(0, b, 0, b.length));
        }

        private static FileHeader parse(byte[] b, int length) throws IOException {
            if (length != b.length || StoreFormat.getInt(b, StoreFormat.MAGIC_AT) != StoreFormat.MAGIC) {
                throw new IOException("bad signature");
            }
            FileHeader h = new FileHeader();
            h.reservedSize = StoreFormat.getInt(b, StoreFormat.RESERVED_SIZE_AT);
            h.name = nameOf(b);
            return h;
        }

        /** The name field: UTF-16BE units up to a 0 unit or the end of the field. */
        static String nameOf(byte[] b) {
            StringBuffer name = new StringBuffer(StoreFormat.MAX_NAME_UNITS);
            for (int at = StoreFormat.NAME_AT; at < StoreFormat.FILE_HEADER_SIZE; at += 2) {
                char c = (char) (((b[at] & 0xff) << 8) | (b[at + 1] & 0xff));
                if (c == 0) {
                    break;
                }
                name.append(c);
            }
            return name.toString();
        }

        /** Puts name into the name field: a 0 unit after it when shorter than 32, zeros after. */
        static void putName(byte[] b, String name) {
            for (int i = 0; i < StoreFormat.MAX_NAME_UNITS; i++) {
                char c = i < name.length() ? name.charAt(i) : 0;
                b[StoreFormat.NAME_AT + 2 * i] = (byte) (c >> 8);
                b[StoreFormat.NAME_AT + 2 * i + 1] = (byte) c;
            }
        }
    }
}
