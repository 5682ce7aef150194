import com.mivo.io.CopyProgress;
import com.mivo.io.FileUtil;
import com.mivo.io.NativeFile;
import java.io.ByteArrayOutputStream;
import java.io.DataInputStream;
import java.io.DataOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.util.Vector;

// The file layer from Java over a fresh device root (a volume of 4096 bytes): positions and the
// cached size, growth within the free space, rename never replacing a target, listings,
// attributes and refused paths.
public class NativeFileCheck {
    static void check(String what, boolean ok) {
        System.out.println((ok ? "ok " : "FAILED ") + what);
    }

    static byte[] bytes(String s) {
        byte[] b = new byte[s.length()];
        for (int i = 0; i < b.length; i++) {
            b[i] = (byte) s.charAt(i);
        }
        return b;
    }

    static void writeFile(String path, String text) throws IOException {
        NativeFile f = NativeFile.open(path, NativeFile.MODE_WRITE);
        f.truncate(0);
        byte[] b = bytes(text);
        f.write(b, 0, b.length);
        f.close();
    }

    static String readFile(String path) throws IOException {
        NativeFile f = NativeFile.open(path, NativeFile.MODE_READ);
        byte[] b = new byte[f.length()];
        int n = 0;
        while (n < b.length) {
            int r = f.read(b, n, b.length - n);
            if (r < 0) {
                break;
            }
            n += r;
        }
        f.close();
        return new String(b, 0, n);
    }

    static String failure(Throwable t) {
        return t.getClass().getName() + ": " + t.getMessage();
    }

    // Empties dir (ending in '/') and removes it, leaving no state from an earlier run.
    static void removeTree(String dir) throws IOException {
        if (NativeFile.fileType(dir) != NativeFile.TYPE_DIRECTORY) {
            return;
        }
        Vector entries = NativeFile.listDirectory(dir, false);
        for (int i = 0; i < entries.size(); i++) {
            String e = (String) entries.elementAt(i);
            if (e.endsWith("/")) {
                removeTree(e);
            } else {
                NativeFile.setWritable(e, true);
                NativeFile.delete(e);
            }
        }
        NativeFile.delete(dir);
    }

    static void positions() throws IOException {
        writeFile("t/p.bin", "0123");
        NativeFile f = NativeFile.open("t/p.bin", NativeFile.MODE_READ_WRITE);
        byte[] b = new byte[4];
        check("length is cached from the file", f.length() == 4);
        f.setReadPosition(4);
        check("read at the end answers -1", f.read(b, 0, 4) == -1);
        check("read of 0 bytes at the end answers 0", f.read(b, 0, 0) == 0);
        try {
            f.read(b, 2, 3);
            check("read past the array end throws", false);
        } catch (ArrayIndexOutOfBoundsException e) {
            check("read past the array end: " + e.getMessage(), true);
        }
        f.write(null, 0, 0);
        check("write of 0 bytes from null returns", true);
        check("readAt answers the bytes at the position", f.readAt(1, b, 0, 2) == 2 && b[0] == '1' && b[1] == '2');
        f.seek(9);
        check("seek 5 past the end grows the file", f.length() == 9 && NativeFile.sizeOf("t/p.bin") == 9);
        f.close();
        f.close();
        check("a second close does nothing", true);

        NativeFile r = NativeFile.open("t/p.bin", NativeFile.MODE_READ);
        try {
            r.seek(20);
            check("a read-only open grows", false);
        } catch (IOException e) {
            check("seek past the end of a read-only open: " + failure(e), NativeFile.sizeOf("t/p.bin") == 9);
        }
        r.close();

        NativeFile t = NativeFile.open("t/trunc.bin", NativeFile.MODE_READ_WRITE);
        byte[] hundred = new byte[100];
        t.write(hundred, 0, 100);
        t.seek(70);
        t.truncate(40);
        t.write(bytes("x"), 0, 1);
        check("truncate below the position moves it to the new end", t.length() == 41);
        t.close();
    }

    static void growth() throws IOException {
        int free = NativeFile.availableSize("t/");
        check("the volume has room left", free > 0 && free < 4096);
        NativeFile f = NativeFile.open("t/grow.bin", NativeFile.MODE_READ_WRITE);
        byte[] ten = bytes("abcdefghij");
        f.write(ten, 0, 10);
        int left = NativeFile.availableSize("t/");
        check("writing 10 bytes takes 10 bytes of the volume", left == free - 10);
        check("the bytes in use and the free ones make the volume",
            NativeFile.usedSize("t/") + left == NativeFile.totalSize("t/") && NativeFile.usedSize("t/") > 0);
        byte[] big = new byte[left + 1];
        try {
            f.write(big, 0, big.length);
            check("a write beyond the free space succeeds", false);
        } catch (IOException e) {
            check("a write beyond the free space: " + failure(e), NativeFile.sizeOf("t/grow.bin") == 10);
        }
        try {
            f.seek(10 + left + 1);
            check("a seek beyond the free space succeeds", false);
        } catch (IOException e) {
            check("a seek beyond the free space: " + failure(e), NativeFile.sizeOf("t/grow.bin") == 10);
        }
        f.setWritePosition(0);
        f.write(bytes("ABCDEFGHIJ"), 0, 10);
        f.setWritePosition(10);
        f.write(big, 0, left);
        check("growth up to the free space fits", NativeFile.availableSize("t/") == 0 && f.length() == 10 + left);
        f.truncate(10);
        f.close();
        check("overwriting inside the file keeps its size", "ABCDEFGHIJ".equals(readFile("t/grow.bin")));
    }

    static void renames() throws IOException {
        writeFile("t/a.txt", "first");
        writeFile("t/b.txt", "second");
        try {
            NativeFile.rename("t/a.txt", "t/b.txt");
            check("rename onto an existing file succeeds", false);
        } catch (IOException e) {
            check("rename onto an existing file: " + failure(e),
                  "first".equals(readFile("t/a.txt")) && "second".equals(readFile("t/b.txt")));
        }
        NativeFile.rename("t/a.txt", "t/c.txt");
        check("rename to a new name moves the file",
              NativeFile.fileType("t/a.txt") == -1 && "first".equals(readFile("t/c.txt")));
        FileUtil.renameOver("t/c.txt", "t/b.txt");
        check("renameOver replaces the target", !FileUtil.exists("t/c.txt") && "first".equals(readFile("t/b.txt")));
        FileUtil.renameOver("t/b.txt", "t/b.txt");
        check("renameOver onto itself keeps the file", FileUtil.exists("t/b.txt"));

        NativeFile open = NativeFile.open("t/b.txt", NativeFile.MODE_READ);
        NativeFile.delete("t/b.txt");
        try {
            open.read(new byte[1], 0, 1);
            check("an instance survives the deletion of its file", false);
        } catch (IOException e) {
            check("deleting a path closes its open instances: " + failure(e), NativeFile.fileType("t/b.txt") == -1);
        }
    }

    static void listing() throws IOException {
        NativeFile.mkdir("t/docs/");
        NativeFile.mkdir("t/docs/sub/");
        writeFile("t/docs/a.txt", "a");
        writeFile("t/docs/b.txt", "b");
        System.out.println("all: " + NativeFile.listDirectory("t/docs/", false));
        System.out.println("files: " + FileUtil.list("t/docs/"));
        System.out.println("missing: " + FileUtil.list("t/none/"));
        try {
            NativeFile.listDirectory("t/none/", false);
            check("listing a missing directory succeeds", false);
        } catch (IOException e) {
            check("listing a missing directory: " + failure(e), true);
        }
        check("types: file, directory with and without '/', missing",
              NativeFile.fileType("t/docs/a.txt") == 1 && NativeFile.fileType("t/docs/sub/") == 2
              && NativeFile.fileType("t/docs/sub") == 2 && NativeFile.fileType("t/docs/c.txt") == -1);
        check("exists is false for a directory", !FileUtil.exists("t/docs/sub/") && FileUtil.exists("t/docs/a.txt"));
        try {
            NativeFile.mkdir("t/docs/sub/");
            check("mkdir of an existing directory succeeds", false);
        } catch (IOException e) {
            check("mkdir of an existing directory: message " + e.getMessage(), true);
        }
    }

    static void attributes() throws IOException {
        writeFile("t/ro.txt", "keep");
        check("a new file can be written and read", NativeFile.canWrite("t/ro.txt") && NativeFile.canRead("t/ro.txt"));
        check("set read-only", NativeFile.setWritable("t/ro.txt", false) == 0 && !NativeFile.canWrite("t/ro.txt"));
        try {
            NativeFile.open("t/ro.txt", NativeFile.MODE_WRITE);
            check("a read-only file opens for writing", false);
        } catch (IOException e) {
            check("a read-only file refuses writers: " + failure(e), true);
        }
        try {
            NativeFile.delete("t/ro.txt");
            check("a read-only file is deleted", false);
        } catch (IOException e) {
            check("a read-only file refuses deletion: " + failure(e), "keep".equals(readFile("t/ro.txt")));
        }
        check("clear read-only", NativeFile.setWritable("t/ro.txt", true) == 0 && NativeFile.canWrite("t/ro.txt"));
        check("missing files have no attributes",
              !NativeFile.canWrite("t/gone") && !NativeFile.canRead("t/gone") && NativeFile.lastModified("t/gone") == 0);
        check("last modified is a time after 2020", NativeFile.lastModified("t/ro.txt") > 1577836800000L);
    }

    static void badPaths() throws IOException {
        // Host names stop at 255 bytes, so the longest path takes two components.
        StringBuffer name = new StringBuffer("t/");
        while (name.length() < 129) {
            name.append('d');
        }
        String dir = name.append('/').toString();
        while (name.length() < 258) {
            name.append('n');
        }
        String longest = name.toString();
        NativeFile.mkdir(dir);
        writeFile(longest, "x");
        check("a path of 258 characters is taken", NativeFile.isFile(longest));
        NativeFile.delete(longest);
        NativeFile.delete(dir);
        String[] bad = {longest + "n", "t/../../escape.txt", "../escape.txt", "t/x\u0000y.txt", "t/a:b.txt"};
        for (int i = 0; i < bad.length; i++) {
            String shown = bad[i].length() > 20 ? bad[i].length() + " characters" : bad[i].replace('\u0000', '@');
            try {
                NativeFile.open(bad[i], NativeFile.MODE_WRITE);
                check("bad path opened: " + shown, false);
            } catch (IOException e) {
                check("bad path refused: " + shown, NativeFile.fileType(bad[i]) == -1);
            }
        }
        check("a climbing directory is not listed", FileUtil.list("t/../").size() == 0);
        StringBuffer longName = new StringBuffer();
        while (longName.length() < 260) {
            longName.append('n');
        }
        String[] names = {"MyMemos/", "a*b", "ab:", "c:x", longName.toString(), "a\u0000b", "a\\b"};
        for (int i = 0; i < names.length; i++) {
            String shown = names[i].length() > 20 ? names[i].length() + " characters" : names[i].replace('\u0000', '@');
            System.out.println("valid name " + shown + ": mode 1 " + NativeFile.isValidName(names[i], 1)
                               + ", mode 3 " + NativeFile.isValidName(names[i], 3));
        }
    }

    static void fileUtilNames() {
        System.out.println("extension " + FileUtil.extension("a/b.tar.gz") + " " + FileUtil.extension("a.b/c")
                           + " [" + FileUtil.extension("abc") + "]");
        System.out.println("dirName [" + FileUtil.dirName("x") + "] " + FileUtil.dirName("a/b/c"));
        System.out.println("baseName " + FileUtil.baseName("x") + " " + FileUtil.baseName("a/b/c"));
    }

    static String filled(int n) {
        StringBuffer b = new StringBuffer(n);
        for (int i = 0; i < n; i++) {
            b.append((char) ('a' + i % 26));
        }
        return b.toString();
    }

    // The manager's streams and copies: a new output replaces the file, a missing input is an
    // IOException, a copy reports its percentages and fails (its files closed) when the volume
    // runs out.
    static void fileUtilStreams() throws IOException {
        writeFile("t/old.txt", "a longer old text");
        DataOutputStream data = FileUtil.openDataOutput("t/old.txt");
        data.writeUTF("new");
        data.close();
        DataInputStream back = FileUtil.openDataInput("t/old.txt");
        check("openOutput starts the file empty", "new".equals(back.readUTF()) && back.read() == -1);
        FileUtil.closeQuietly(back);
        FileUtil.closeQuietly(null);
        FileUtil.closeQuietlyOutput(null);
        try {
            FileUtil.openInput("t/none.txt");
            check("a missing input opens", false);
        } catch (IOException e) {
            check("a missing input: message " + e.getMessage(), true);
        }
        try {
            FileUtil.openInput("t/");
            check("a directory opens as input", false);
        } catch (IOException e) {
            check("a directory as input: message " + e.getMessage(), true);
        }

        writeFile("t/src.bin", filled(1500));
        final StringBuffer reports = new StringBuffer();
        CopyProgress progress = new CopyProgress() {
            public void copied(int percent) {
                reports.append(' ').append(percent);
            }
        };
        FileUtil.copyFile("t/src.bin", "t/copy.bin", progress);
        check("copied 1500 bytes, reports" + reports, readFile("t/copy.bin").equals(filled(1500)));
        reports.setLength(0);
        writeFile("t/empty.bin", "");
        FileUtil.copyFile("t/empty.bin", "t/copy.bin", progress);
        check("copied an empty file, reports" + reports, readFile("t/copy.bin").length() == 0);
        FileUtil.delete("t/copy.bin");
        writeFile("t/big.bin", filled(2500));
        FileUtil.delete("t/src.bin");
        try {
            FileUtil.copyFile("t/big.bin", "t/copy.bin", null);
            check("a copy larger than the free space succeeds", false);
        } catch (IOException e) {
            FileUtil.delete("t/copy.bin");
            check("a copy larger than the free space fails and its files are closed",
                  !FileUtil.exists("t/copy.bin"));
        }
        ByteArrayOutputStream piped = new ByteArrayOutputStream();
        InputStream in = FileUtil.openInput("t/big.bin");
        FileUtil.copyStream(in, piped);
        in.close();
        check("copyStream copies the rest of the stream", new String(piped.toByteArray()).equals(filled(2500)));
        FileUtil.delete("t/big.bin");
        FileUtil.delete("t/empty.bin");
        FileUtil.delete("t/old.txt");
    }

    public static void main(String[] args) throws IOException {
        removeTree("t/");
        NativeFile.mkdir("t/");
        positions();
        growth();
        renames();
        listing();
        attributes();
        badPaths();
        fileUtilNames();
        fileUtilStreams();
        removeTree("t/");
        check("the tree is gone", NativeFile.fileType("t/") == -1);
    }
}
