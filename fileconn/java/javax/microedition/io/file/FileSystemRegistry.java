package javax.microedition.io.file;

import java.util.Enumeration;

import com.mivo.fileconn.FileSystemRegistryImpl;

/** The file-system roots and their listeners; the work is FileSystemRegistryImpl's. */
public class FileSystemRegistry {
    private FileSystemRegistry() {
    }

    public static boolean addFileSystemListener(FileSystemListener listener) {
        return FileSystemRegistryImpl.getInstance().addListener(listener);
    }

    public static boolean removeFileSystemListener(FileSystemListener listener) {
        return FileSystemRegistryImpl.getInstance().removeListener(listener);
    }

    public static Enumeration listRoots() {
        return FileSystemRegistryImpl.getInstance().listRoots();
    }
}
