package com.mivo.io;

import java.io.DataInputStream;
import java.io.DataOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.util.Vector;

/**
 * An open file of the device and the path-level file services. Every other part of the system
 * reaches the file system through this class. An instance holds one native handle with its
 * position and a cached size; reads and writes seek natively only when the wanted position
 * differs from the handle's. Failures are IOException whose message is the path (the directory
 * for a listing, the old path for a rename; none for mkdir); bad ranges are
 * ArrayIndexOutOfBoundsException with the path as message.
 *
 * Streams: at most one main input stream and one output stream at a time, plus any number of
 * windowed readers (FileInputStreamImpl); every reader counts in openReaders. The native handle
 * stays open while a stream uses it: closing the file (close) while streams are open leaves them
 * usable, and the handle closes when the last of them is closed.
 *
 * Subclasses (the file connection) make an unopened instance, init it with a path and mode, and
 * may point it at another path later (retarget).
 */
public class NativeFile {
    public static final int MODE_READ = 1;
    public static final int MODE_WRITE = 2;
    public static final int MODE_READ_WRITE = 3;

    public static final int TYPE_FILE = 1;
    public static final int TYPE_DIRECTORY = 2;
    public static final int TYPE_MISSING = -1;

    static final int ATTRIBUTE_READ_ONLY = 1;
    static final int ATTRIBUTE_HIDDEN = 2;

    private static final int END_OF_FILE = -3;
    private static final int NAME_BUFFER_CHARS = 1024;

    /** The instances whose native handle is open; keeps them alive until they are closed. */
    private static Vector openFiles = new Vector(8);

    private int openReaders;
    private FileInputStreamImpl inputStream;
    private FileOutputStreamImpl outputStream;
    private boolean isOpen;
    private boolean nativeOpen;
    private int nativePosition;
    private int readPosition;
    private int writePosition;
    private int size;
    private int mode;
    private String path;
    private int handle;

    private NativeFile(String path, int mode) {
        init(path, mode);
    }

    /** An instance on no path yet, closed; a subclass calls init. */
    protected NativeFile() {
        size = -1;
    }

    /** Points the instance at path with mode: positions 0, size unknown, open. */
    protected void init(String path, int mode) {
        this.path = path;
        this.mode = mode;
        readPosition = 0;
        writePosition = 0;
        nativePosition = 0;
        size = -1;
        isOpen = true;
    }

    /**
     * Points an open instance at another path (a rename or a move to another directory). A
     * native handle still open on the old path is closed first, so that no later stream reads
     * or writes the old file through it.
     */
    protected void retarget(String newPath) throws IOException {
        if (nativeOpen) {
            detachStreams();
            closeNative();
        }
        path = newPath;
        size = -1;
    }

    /** A new instance on path, opened natively (a missing file is created when mode has write). */
    public static NativeFile open(String path, int mode) throws IOException {
        NativeFile file = new NativeFile(path, mode);
        file.openNative();
        return file;
    }

    public String getPath() {
        return path;
    }

    /** The path the instance works on (subclasses may give getPath another meaning). */
    public final String nativePath() {
        return path;
    }

    public final int getMode() {
        return mode;
    }

    /** Whether the instance is open (from init or open until close). */
    public boolean isOpen() {
        return isOpen;
    }

    /** Content type and encoding: files have neither. */
    public String getType() {
        return null;
    }

    public String getEncoding() {
        return null;
    }

    /** Opens the native handle once (a missing file is created when mode has write). */
    protected void openNative() throws IOException {
        if (nativeOpen) {
            return;
        }
        int h = openHandle(path, mode);
        if (h <= 0) {
            throw new IOException(path);
        }
        handle = h;
        nativeOpen = true;
        nativePosition = 0;
        size = -1;
        size = length();
        openFiles.addElement(this);
    }

    private void checkRange(byte[] b, int off, int len) {
        int length = b.length;  // a null array: NullPointerException
        if (off < 0 || len < 0 || off + len < 0 || off + len > length) {
            throw new ArrayIndexOutOfBoundsException(path);
        }
    }

    private void checkOpen() throws IOException {
        if (!nativeOpen) {
            throw new IOException(path);
        }
    }

    /** Reads up to len bytes at the read position: the count, 0 for len 0, -1 at the end. */
    public synchronized int read(byte[] b, int off, int len) throws IOException {
        checkRange(b, off, len);
        if (len == 0) {
            return 0;
        }
        checkOpen();
        if (readPosition != nativePosition) {
            seek(readPosition);
        }
        if (nativePosition >= size) {
            return -1;
        }
        int n = Math.min(len, size - nativePosition);
        int r = readHandle(handle, b, off, n);
        if (r == END_OF_FILE) {
            return -1;
        }
        if (r <= 0 || r > n) {
            throw new IOException(path);
        }
        nativePosition += r;
        readPosition += r;
        return r;
    }

    public synchronized int readAt(int pos, byte[] b, int off, int len) throws IOException {
        readPosition = pos;
        return read(b, off, len);
    }

    /** Writes all of b[off .. off + len - 1] at the write position, growing the file as needed. */
    public synchronized void write(byte[] b, int off, int len) throws IOException {
        if (len == 0) {
            return;
        }
        checkRange(b, off, len);
        checkOpen();
        if (writePosition != nativePosition) {
            seek(writePosition);
        }
        while (len > 0) {
            int r = writeHandle(handle, b, off, len);
            // A write that makes no progress fails: looping on it would never end.
            if (r <= 0 || r > len) {
                throw new IOException(path);
            }
            nativePosition += r;
            writePosition += r;
            off += r;
            len -= r;
            if (nativePosition > size) {
                size = nativePosition;
            }
        }
    }

    public void flush() throws IOException {
        if ((mode & MODE_WRITE) == 0 || !nativeOpen) {
            return;
        }
        if (flushHandle(handle) != 0) {
            throw new IOException(path);
        }
    }

    /** Moves the native position; past the end the file grows (not for a read-only open). */
    public void seek(int n) throws IOException {
        checkOpen();
        if (n > length()) {
            if (mode == MODE_READ) {
                throw new IOException(path);
            }
        } else if (n < 0) {
            throw new IOException(path);
        }
        if (seekHandle(handle, n) != 0) {
            throw new IOException(path);
        }
        nativePosition = n;
        if (n > size) {
            size = n;
        }
    }

    public void setReadPosition(int n) {
        readPosition = n;
    }

    public void setWritePosition(int n) throws IOException {
        writePosition = n;
        if (n > size) {
            seek(n);
        }
    }

    public void truncate(int n) throws IOException {
        if (mode == MODE_READ) {
            throw new IOException(path);
        }
        if (n >= size) {
            return;
        }
        if (n < 0) {
            throw new IOException(path);
        }
        checkOpen();
        flush();
        if (truncateHandle(handle, n) != 0) {
            throw new IOException(path);
        }
        size = n;
        if (nativePosition > n) {
            nativePosition = n;
        }
        if (readPosition > n) {
            readPosition = n;
        }
        if (writePosition > n) {
            writePosition = n;
        }
    }

    public int length() throws IOException {
        if (size < 0) {
            size = sizeOf(path);
        }
        return size;
    }

    /** The size as a long, -1 when it cannot be found. */
    public long getLength() {
        try {
            return length();
        } catch (IOException e) {
            return -1;
        }
    }

    /**
     * Closes the file; streams already handed out stay usable and close the handle when the last
     * of them is closed. A second close does nothing.
     */
    public void close() throws IOException {
        close(true);
    }

    /**
     * Closes the file as close does, but without flushing it to the medium first: what was
     * written stays in the system's cache, where the death of the process does not lose it (a
     * power cut may). For a file closed again and again whose flush would cost milliseconds
     * each time, such as a record store's journal between transactions.
     */
    public void closeWithoutFlush() throws IOException {
        close(false);
    }

    private void close(boolean flushFirst) throws IOException {
        if (isOpen) {
            isOpen = false;
            if (openReaders == 0 && outputStream == null) {
                closeNative(flushFirst);
            }
        }
    }

    // --- streams

    /** The main input stream over the whole file; only one at a time, and only with read mode. */
    public InputStream openInputStream() throws IOException {
        if ((mode & MODE_READ) == 0 || inputStream != null) {
            throw new IOException(path);
        }
        readPosition = 0;
        int saved = mode;
        if ((mode & MODE_WRITE) != 0 && !nativeOpen && !canWrite(path)) {
            mode = MODE_READ;  // a read-only file opens for reading only
        }
        try {
            openNative();
        } finally {
            mode = saved;
        }
        inputStream = new FileInputStreamImpl(this);
        return inputStream;
    }

    /** The output stream, writing from the write position; only one at a time, only with write mode. */
    public OutputStream openOutputStream() throws IOException {
        if ((mode & MODE_WRITE) == 0 || outputStream != null) {
            throw new IOException(path);
        }
        writePosition = 0;
        openNative();
        outputStream = new FileOutputStreamImpl(this);
        return outputStream;
    }

    public DataInputStream openDataInputStream() throws IOException {
        return new DataInputStream(openInputStream());
    }

    public DataOutputStream openDataOutputStream() throws IOException {
        return new DataOutputStream(openOutputStream());
    }

    /** An input stream over the file at path, or null when it is no regular file. */
    public static InputStream openForRead(String path) throws IOException {
        if (!isFile(path)) {
            return null;
        }
        NativeFile file = new NativeFile(path, MODE_READ);
        try {
            InputStream in = file.openInputStream();
            file.close();  // the stream keeps the handle
            return in;
        } catch (IOException e) {
            file.closeQuietly();
            throw e;
        }
    }

    /** An output stream writing the file at path from its start (created when missing). */
    public static OutputStream openForWrite(String path) throws IOException {
        NativeFile file = new NativeFile(path, MODE_WRITE);
        try {
            OutputStream out = file.openOutputStream();
            file.close();
            return out;
        } catch (IOException e) {
            file.closeQuietly();
            throw e;
        }
    }

    private void closeQuietly() {
        try {
            detachStreams();
            isOpen = false;
            closeNative();
        } catch (IOException ignored) {
            // the first failure is the one the caller hears of
        }
    }

    /** A reader (the main input stream or a window) begins to use the handle. */
    void readerOpened() {
        openReaders++;
    }

    /** A reader closed: the handle closes once no stream uses it (an open instance reopens it on demand). */
    void streamClosed(FileInputStreamImpl stream) throws IOException {
        if (stream == inputStream) {
            inputStream = null;
        }
        if (openReaders > 0) {
            openReaders--;
            if (openReaders == 0 && outputStream == null) {
                int saved = mode;
                if ((mode & MODE_WRITE) != 0 && !canWrite(path)) {
                    mode = MODE_READ;  // nothing to flush on a file that cannot be written
                }
                try {
                    closeNative();
                } finally {
                    mode = saved;
                }
            }
        }
    }

    boolean isOutputStream(FileOutputStreamImpl stream) {
        return stream != null && stream == outputStream;
    }

    /** The output stream closed: flushed, and the handle closes when no reader is left. */
    void closeOutput(FileOutputStreamImpl stream) throws IOException {
        if (stream != outputStream) {
            return;
        }
        try {
            flush();
        } finally {
            outputStream = null;
            if (openReaders == 0) {
                closeNative();
            }
        }
    }

    int writePosition() {
        return writePosition;
    }

    /** Streams of this instance stop working (their file was deleted, renamed or retargeted). */
    private void detachStreams() {
        if (inputStream != null) {
            inputStream.detach();
            inputStream = null;
        }
        outputStream = null;
        openReaders = 0;
    }

    protected void closeNative() throws IOException {
        closeNative(true);
    }

    private void closeNative(boolean flushFirst) throws IOException {
        if (!nativeOpen) {
            return;
        }
        IOException failure = null;
        try {
            if (flushFirst) {
                flush();
            }
        } catch (IOException e) {
            failure = e;
        }
        int r = closeHandle(handle);
        nativeOpen = false;
        handle = 0;
        openFiles.removeElement(this);
        nativePosition = 0;
        if (failure != null) {
            throw failure;
        }
        if (r != 0) {
            throw new IOException(path);
        }
    }

    // --- path services

    /** 1 file, 2 directory, -1 missing. */
    public static int fileType(String path) {
        return typeOf(path);
    }

    public static boolean isFile(String path) {
        return typeOf(path) == TYPE_FILE;
    }

    public static int sizeOf(String path) throws IOException {
        int n = sizeOfPath(path);
        if (n < 0) {
            throw new IOException(path);
        }
        return n;
    }

    public static int totalSize(String path) throws IOException {
        int n = totalSizeOf(path);
        if (n < 0) {
            throw new IOException(path);
        }
        return n;
    }

    public static int availableSize(String path) throws IOException {
        int n = availableSizeOf(path);
        if (n < 0) {
            throw new IOException(path);
        }
        return n;
    }

    public static int usedSize(String path) throws IOException {
        int n = usedSizeOf(path);
        if (n < 0) {
            throw new IOException(path);
        }
        return n;
    }

    /** Closes every open instance on path first, so that no handle outlives its file. */
    public static void delete(String path) throws IOException {
        closeOpenInstances(path);
        if (deletePath(path) != 0) {
            throw new IOException(path);
        }
    }

    /** Renames from to to; an existing target is never replaced. */
    public static void rename(String from, String to) throws IOException {
        closeOpenInstances(from);
        if (renamePath(from, to) != 0) {
            throw new IOException(from);
        }
    }

    public static void mkdir(String path) throws IOException {
        if (mkdirPath(path) < 0) {
            throw new IOException();
        }
    }

    public static Vector listDefault(String dir) throws IOException {
        return listDirectory(dir, true);
    }

    /**
     * The full paths of the entries of dir (which ends in '/'), directories ending in '/'; with
     * filesOnly, subdirectories are left out.
     */
    public static Vector listDirectory(String dir, boolean filesOnly) throws IOException {
        int[] state = new int[2];
        char[] buffer = new char[NAME_BUFFER_CHARS];
        Vector result = new Vector(10);
        if (openDir(state) != 0) {
            throw new IOException(dir);
        }
        try {
            int prefix = dir.length();
            while (true) {
                int r = readDir(dir, state, buffer);
                if (r < 0) {
                    throw new IOException(dir);
                }
                if (r == 0) {
                    break;
                }
                String name = new String(buffer, 0, r);
                if (!name.startsWith(dir)) {
                    continue;
                }
                if (filesOnly && name.indexOf('/', prefix) >= 0) {
                    continue;
                }
                result.addElement(name);
            }
        } catch (IOException e) {
            closeDir(state);
            throw e;
        }
        if (closeDir(state) != 0) {
            throw new IOException(dir);
        }
        return result;
    }

    public static boolean isValidName(String name, int mode) {
        return isValidNameChars(name, mode) == 0;
    }

    private static int attributes(String path) {
        return changeAttributes(path, 0, 0);
    }

    public static boolean isHidden(String path) {
        int a = attributes(path);
        return a >= 0 && (a & ATTRIBUTE_HIDDEN) != 0;
    }

    public static boolean canWrite(String path) {
        int a = attributes(path);
        return a >= 0 && (a & ATTRIBUTE_READ_ONLY) == 0;
    }

    public static boolean canRead(String path) {
        return typeOf(path) != TYPE_MISSING;
    }

    public static int setHidden(String path, boolean on) {
        return changeAttributes(path, ATTRIBUTE_HIDDEN, on ? ATTRIBUTE_HIDDEN : 0) < 0 ? -1 : 0;
    }

    public static int setWritable(String path, boolean on) {
        return changeAttributes(path, ATTRIBUTE_READ_ONLY, on ? 0 : ATTRIBUTE_READ_ONLY) < 0 ? -1 : 0;
    }

    /** Files are always readable. */
    public static int setReadable(String path, boolean on) {
        return 0;
    }

    /** Milliseconds since 1970 of the last write; 0 when unknown. */
    public static long lastModified(String path) {
        long t = lastModifiedOf(path);
        return t < 0 ? 0 : t;
    }

    /**
     * The sum of the sizes of the files in dir (low 32 bits), with recursive those of its
     * subdirectories too; -1 when dir cannot be listed. A subdirectory that cannot be listed adds
     * nothing.
     */
    public static int directorySize(String dir, boolean recursive) {
        if (!dir.endsWith("/")) {
            dir = dir + "/";
        }
        Vector entries;
        try {
            entries = listDirectory(dir, false);
        } catch (IOException e) {
            return -1;
        }
        int sum = 0;
        for (int i = 0; i < entries.size(); i++) {
            String entry = (String) entries.elementAt(i);
            int n = entry.endsWith("/") ? (recursive ? directorySize(entry, true) : 0) : sizeOfPath(entry);
            if (n > 0) {
                sum += n;
            }
        }
        return sum;
    }

    /** The folders of the device that file connections never reach (see checkName). */
    private static final String REGISTRY_DIR = "/Registry/";
    /**
     * The property naming the system's other folders of the device root ("/sms/;/Temp/;..."):
     * the SMS spool (a MIDlet writing there would hand any suite messages from any number, and
     * read what others sent), the temporary files (an install staged for the user, spooled
     * sound), the single-instance channel, the PIM store (read past its permissions) and the
     * trusted certificates (a root planted there would sign suites and vouch for servers).
     */
    private static final String SYSTEM_FOLDERS_PROPERTY = "com.mivo.systemfolders";

    /**
     * The access a file connection gets on path: 3 (read and write), or 0 for the system's own
     * folders and everything under them: the base directory (installed suites, their code images
     * and record stores), the security root, the registry and the system folders the launcher
     * names in SYSTEM_FOLDERS_PROPERTY. Paths are compared by their
     * components, ignoring separators, empty components and ASCII case, so that no spelling of a
     * path reaches them.
     */
    public static int checkName(String path) {
        String target = canonicalFolder(path);
        String[] guarded = guardedFolders();
        for (int i = 0; i < guarded.length; i++) {
            if (guarded[i].length() > 0 && target.startsWith(guarded[i])) {
                return 0;
            }
        }
        return MODE_READ_WRITE;
    }

    /**
     * True when path is a folder on the way to one that checkName guards ("/Windows/" holds the
     * base directory): moving it, or closing it to writes, would move or break the system's
     * folders under it, so a file connection may do neither.
     */
    public static boolean holdsGuardedFolder(String path) {
        String target = canonicalFolder(path);
        String[] guarded = guardedFolders();
        for (int i = 0; i < guarded.length; i++) {
            if (guarded[i].length() > 0 && guarded[i].startsWith(target)) {
                return true;
            }
        }
        return false;
    }

    /**
     * The guarded folders in canonical form, made on first use and kept: the properties they come
     * from are fixed before the VM starts, and every file opened asks. Threads that meet here each
     * make the same list and either one's stays (a reference is stored whole). Made here rather
     * than by the class initializer, whose failure (memory short) would leave every file
     * operation of the class failing.
     */
    private static String[] guarded;

    private static String[] guardedFolders() {
        String[] list = guarded;
        if (list == null) {
            list = readGuardedFolders();
            guarded = list;
        }
        return list;
    }

    private static String[] readGuardedFolders() {
        Vector folders = new Vector();
        String[] fixed = { System.getProperty("File.basedir"), System.getProperty("Ams.securityroot"), REGISTRY_DIR };
        for (int i = 0; i < fixed.length; i++) {
            if (fixed[i] != null) {
                folders.addElement(canonicalFolder(fixed[i]));
            }
        }
        String system = System.getProperty(SYSTEM_FOLDERS_PROPERTY);
        for (int start = 0; system != null && start < system.length();) {
            int end = system.indexOf(';', start);
            end = end < 0 ? system.length() : end;
            folders.addElement(canonicalFolder(system.substring(start, end)));
            start = end + 1;
        }
        String[] canonical = new String[folders.size()];
        folders.copyInto(canonical);
        return canonical;
    }

    // The components of path, ASCII letters in lower case, each followed by '/'.
    private static String canonicalFolder(String path) {
        StringBuffer out = new StringBuffer(path.length() + 1);
        int start = 0;
        for (int i = 0; i <= path.length(); i++) {
            char c = i < path.length() ? path.charAt(i) : '/';
            if (c != '/' && c != '\\') {
                continue;
            }
            String part = path.substring(start, i);
            start = i + 1;
            if (part.length() == 0 || part.equals(".")) {
                continue;
            }
            for (int k = 0; k < part.length(); k++) {
                char p = part.charAt(k);
                out.append(p >= 'A' && p <= 'Z' ? (char) (p + 32) : p);
            }
            out.append('/');
        }
        return out.toString();
    }

    /** Closes every natively open instance whose path equals path. */
    public static void closeOpenInstances(String path) throws IOException {
        for (int i = openFiles.size() - 1; i >= 0; i--) {
            if (i >= openFiles.size()) {
                continue;
            }
            NativeFile file = (NativeFile) openFiles.elementAt(i);
            if (file.path.equals(path)) {
                file.detachStreams();
                file.closeNative();
            }
        }
    }

    private static native int openHandle(String path, int mode);
    private static native int readHandle(int handle, byte[] b, int off, int len);
    private static native int writeHandle(int handle, byte[] b, int off, int len);
    private static native int seekHandle(int handle, int position);
    private static native int truncateHandle(int handle, int length);
    private static native int flushHandle(int handle);
    private static native int closeHandle(int handle);
    private static native int typeOf(String path);
    private static native int sizeOfPath(String path);
    private static native int deletePath(String path);
    private static native int renamePath(String from, String to);
    private static native int mkdirPath(String path);
    private static native int totalSizeOf(String path);
    private static native int availableSizeOf(String path);
    private static native int usedSizeOf(String path);
    private static native int openDir(int[] state);
    private static native int readDir(String dir, int[] state, char[] buffer);
    private static native int closeDir(int[] state);
    private static native int isValidNameChars(String name, int mode);
    private static native int changeAttributes(String path, int mask, int value);
    private static native long lastModifiedOf(String path);
}
