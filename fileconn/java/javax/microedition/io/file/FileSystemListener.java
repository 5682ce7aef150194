package javax.microedition.io.file;

/** Hears of file-system roots that come and go (a memory card inserted or removed). */
public interface FileSystemListener {
    int ROOT_ADDED = 0;
    int ROOT_REMOVED = 1;

    void rootChanged(int state, String rootName);
}
