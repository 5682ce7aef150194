package mivotest;

import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.util.Enumeration;

import javax.microedition.io.Connector;
import javax.microedition.io.file.FileConnection;
import javax.microedition.io.file.FileSystemListener;
import javax.microedition.io.file.FileSystemRegistry;
import javax.microedition.midlet.MIDlet;

/**
 * A MIDlet that uses the file connections as an application would. It listens for root changes;
 * once the storage card came and went (the input script inserts and removes it), it works on the
 * memory-card root: a directory tree, files of 0 bytes to 5 MB written, appended, truncated,
 * renamed, listed with filters and deleted; then it reads the file the user dropped into the
 * device root, and ends.
 */
public class FilesMIDlet extends MIDlet implements FileSystemListener, Runnable {
    static final String CARD = "file:///MemoryCard/";
    private int changes;

    protected void startApp() {
        FileSystemRegistry.addFileSystemListener(this);
        System.out.println("listening; roots " + names(FileSystemRegistry.listRoots()));
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }

    public void rootChanged(int state, String rootName) {
        System.out.println("rootChanged " + (state == ROOT_ADDED ? "added " : "removed ") + rootName);
        if (++changes == 4) {
            new Thread(this).start();
        }
    }

    public void run() {
        try {
            work();
        } catch (Throwable t) {
            System.out.println("failed: " + t);
        }
        FileSystemRegistry.removeFileSystemListener(this);
        notifyDestroyed();
    }

    static String names(Enumeration e) {
        StringBuffer sb = new StringBuffer("[");
        while (e.hasMoreElements()) {
            sb.append(e.nextElement()).append(e.hasMoreElements() ? " " : "");
        }
        return sb.append(']').toString();
    }

    static FileConnection open(String path) throws IOException {
        return (FileConnection) Connector.open(CARD + path, Connector.READ_WRITE);
    }

    static void fill(OutputStream out, int size, int seed) throws IOException {
        byte[] chunk = new byte[32768];
        for (int done = 0; done < size;) {
            int n = Math.min(chunk.length, size - done);
            for (int i = 0; i < n; i++) {
                chunk[i] = (byte) (done + i + seed);
            }
            out.write(chunk, 0, n);
            done += n;
        }
    }

    // A checksum of everything the stream gives and its length.
    static String digest(InputStream in) throws IOException {
        byte[] b = new byte[8192];
        int sum = 0;
        int total = 0;
        for (int n; (n = in.read(b, 0, b.length)) > 0;) {
            for (int i = 0; i < n; i++) {
                sum = sum * 31 + (b[i] & 0xFF);
            }
            total += n;
        }
        in.close();
        return total + " bytes, sum " + Integer.toHexString(sum);
    }

    void work() throws IOException {
        FileConnection top = open("work/");
        top.mkdir();
        FileConnection nested = open("work/a/b/");
        try {
            nested.mkdir();
        } catch (IOException e) {
            System.out.println("mkdir without its parent: IOException");
        }
        open("work/a/").mkdir();
        nested.mkdir();
        System.out.println("tree: " + names(top.list()) + " " + names(open("work/a/").list()));

        int[] sizes = { 0, 1, 4096, 100000, 5 * 1024 * 1024 };
        for (int i = 0; i < sizes.length; i++) {
            FileConnection f = open("work/a/b/f" + i + ".bin");
            f.create();
            OutputStream out = f.openOutputStream();
            fill(out, sizes[i], i);
            out.close();
            OutputStream tail = f.openOutputStream(f.fileSize());  // append
            tail.write("end".getBytes());
            tail.close();
            System.out.println("f" + i + ": " + f.fileSize() + " bytes; " + digest(f.openInputStream()));
            f.truncate(sizes[i] / 2);
            System.out.println("f" + i + " truncated: " + f.fileSize() + " bytes; " + digest(f.openInputStream()));
            f.rename("g" + i + ".dat");
            f.close();
        }
        FileConnection b = open("work/a/b/");
        System.out.println("listed: " + names(b.list()) + "; *.dat " + names(b.list("*.dat", false)) + "; g1* "
            + names(b.list("g1*", false)) + "; *.bin " + names(b.list("*.bin", false)));
        System.out.println("directory size " + b.directorySize(false) + ", with subdirectories "
            + top.directorySize(true));
        for (Enumeration e = b.list(); e.hasMoreElements();) {
            FileConnection f = open("work/a/b/" + e.nextElement());
            f.delete();
            f.close();
        }
        b.delete();
        open("work/a/").delete();
        top.delete();
        System.out.println("deleted: work exists " + top.exists());

        FileConnection dropped = (FileConnection) Connector.open("file:///Root/dropped.txt", Connector.READ);
        InputStream in = dropped.openInputStream();
        byte[] text = new byte[(int) dropped.fileSize()];
        int n = in.read(text, 0, text.length);
        in.close();
        dropped.close();
        System.out.println("dropped.txt: '" + new String(text, 0, n) + "'");
    }
}
