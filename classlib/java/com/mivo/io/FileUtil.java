package com.mivo.io;

import java.io.DataInputStream;
import java.io.DataOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.util.Vector;

/**
 * The application manager's file services over NativeFile: names relative to the base
 * directory (the property "File.basedir", read once), and existence tests, listings and
 * deletions that answer instead of throwing, streams opened with the manager's error rules, and
 * copies. The existence, listing, deletion and rename services are serialised on the class lock.
 */
public final class FileUtil {
    private static String baseDir;

    private FileUtil() {
    }

    private static synchronized String baseDir() {
        if (baseDir == null) {
            baseDir = System.getProperty("File.basedir");
        }
        return baseDir;
    }

    /** The base directory followed by name; without a base directory NullPointerException. */
    public static String absolutePath(String name) {
        String base = baseDir();
        if (base == null) {
            throw new NullPointerException();
        }
        return base + name;
    }

    /** The same as absolutePath(name); the first argument is not used. */
    public static String absolutePathOfName(Object ignored, String name) {
        return absolutePath(name);
    }

    /** The folder of a suite's files: the base directory and its storage name (null: none). */
    public static String absolutePathOf(String storageName) {
        return absolutePath(storageName == null ? "" : storageName);
    }

    /** The folder the browser leaves suites in for installation ("" when not set). */
    public static String pendingInstallDir() {
        String dir = System.getProperty("Ams.pending-install-dir");
        return dir == null ? "" : dir;
    }

    /** The part of path before its last '/', "" when there is none. */
    public static String dirName(String path) {
        int i = path.lastIndexOf('/');
        return i < 0 ? "" : path.substring(0, i);
    }

    /** The part of path after its last '/', the whole path when there is none. */
    public static String baseName(String path) {
        return path.substring(path.lastIndexOf('/') + 1);
    }

    /** The part of path from its last '.' on, "" when there is none. */
    public static String extension(String path) {
        int i = path.lastIndexOf('.');
        return i < 0 ? "" : path.substring(i);
    }

    /** True only for a regular file. */
    public static boolean exists(String path) {
        synchronized (FileUtil.class) {
            return NativeFile.isFile(path);
        }
    }

    /** The full paths of the files in dir (no subdirectories); empty when it cannot be listed. */
    public static Vector list(String dir) {
        synchronized (FileUtil.class) {
            try {
                return NativeFile.listDefault(dir);
            } catch (IOException e) {
                return new Vector(10);
            }
        }
    }

    /** Deletes path when it can; a failure is not reported. */
    public static void delete(String path) {
        synchronized (FileUtil.class) {
            try {
                NativeFile.delete(path);
            } catch (IOException e) {
                // nothing to delete, or it cannot be: the caller only wants it gone if possible
            }
        }
    }

    /** Renames from to to, replacing an existing file to. */
    public static void renameOver(String from, String to) throws IOException {
        synchronized (FileUtil.class) {
            if (from.equals(to)) {
                return;
            }
            if (exists(to)) {
                delete(to);
            }
            NativeFile.rename(from, to);
        }
    }

    /** The regular file at path for reading; IOException without message when there is none. */
    public static InputStream openInput(String path) throws IOException {
        InputStream in;
        try {
            in = NativeFile.openForRead(path);
        } catch (IllegalArgumentException e) {
            throw new IOException();
        }
        if (in == null) {
            throw new IOException();
        }
        return in;
    }

    /** A new file at path (an existing one is deleted first) for writing. */
    public static OutputStream openOutput(String path) throws IOException {
        try {
            if (exists(path)) {
                delete(path);
            }
            return NativeFile.openForWrite(path);
        } catch (IllegalArgumentException e) {
            throw new IOException("illegal argument: " + path);
        }
    }

    public static DataInputStream openDataInput(String path) throws IOException {
        return new DataInputStream(openInput(path));
    }

    public static DataOutputStream openDataOutput(String path) throws IOException {
        return new DataOutputStream(openOutput(path));
    }

    /** The file name under the base directory for reading, or null when it is missing. */
    public static InputStream openBaseRelative(String name) throws IOException {
        return NativeFile.openForRead(absolutePath(name));
    }

    /** Closes in when not null; an IOException of the close is dropped. */
    public static void closeQuietly(InputStream in) {
        if (in != null) {
            try {
                in.close();
            } catch (IOException e) {
                // nothing more to read from it either way
            }
        }
    }

    /** Closes out when not null; an IOException of the close is dropped. */
    public static void closeQuietlyOutput(OutputStream out) {
        if (out != null) {
            try {
                out.close();
            } catch (IOException e) {
                // the caller has already decided the outcome
            }
        }
    }

    /** Copies what is left of in to out; neither is closed or flushed. */
    public static void copyStream(InputStream in, OutputStream out) throws IOException {
        byte[] buffer = new byte[512];
        for (int n; (n = in.read(buffer)) != -1;) {
            out.write(buffer, 0, n);
        }
    }

    /**
     * Copies the file from to a new file to (an existing one is replaced), telling progress (when
     * not null) the percentage copied after each block (an empty source: 100). Both files are
     * closed, also on failure; an output that cannot be closed fails the copy.
     */
    public static void copyFile(String from, String to, CopyProgress progress) throws IOException {
        byte[] buffer = new byte[1024];
        InputStream in = null;
        OutputStream out = null;
        try {
            in = openInput(from);
            out = openOutput(to);
            int total = NativeFile.sizeOf(from);
            int copied = 0;
            for (int n; (n = in.read(buffer)) != -1;) {
                out.write(buffer, 0, n);
                copied += n;
                if (progress != null) {
                    progress.copied(total <= 0 ? 100 : (int) ((long) copied * 100 / total));
                }
            }
            if (copied == 0 && progress != null) {
                progress.copied(100);
            }
            // A failure to write the last of it shows at the close: the copy then failed.
            OutputStream done = out;
            out = null;
            done.close();
        } finally {
            closeQuietlyOutput(out);
            closeQuietly(in);
        }
    }

    /** The same as availableSpace(); the argument is not used. */
    public static int availableSpaceOf(Object ignored) {
        return availableSpace();
    }

    /** Bytes free on the base directory's volume; 0 when unknown. */
    public static int availableSpace() {
        try {
            return NativeFile.availableSize(absolutePath("foo.jar"));
        } catch (IOException e) {
            return 0;
        }
    }
}
