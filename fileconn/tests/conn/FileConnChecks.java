import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.util.Enumeration;
import java.util.Vector;

import javax.microedition.io.Connector;
import javax.microedition.io.file.FileConnection;
import javax.microedition.io.file.FileSystemListener;
import javax.microedition.io.file.FileSystemRegistry;

import com.mivo.fileconn.RegistryProbe;
import com.mivo.io.FileInputStreamImpl;
import com.mivo.io.NativeFile;

// File connections over a device root that run_check.py prepared: "Storage Card/" (the memory
// card root's folder), a file the user dropped into the root, symbolic links planted towards a
// folder outside the root. Each section prints one line per case; the expectation is checked in.
public class FileConnChecks {
    static final String CARD = "file:///MemoryCard/";

    static String outcome(Throwable t) {
        String n = t.getClass().getName();
        return n.substring(n.lastIndexOf('.') + 1);
    }

    static FileConnection open(String url, int mode) throws IOException {
        return (FileConnection) Connector.open(url, mode);
    }

    static void write(String url, String text) throws IOException {
        FileConnection c = open(url, Connector.READ_WRITE);
        if (!c.exists()) {
            c.create();
        }
        c.truncate(0);
        OutputStream out = c.openOutputStream();
        out.write(text.getBytes());
        out.close();
        c.close();
    }

    static String read(String url) throws IOException {
        FileConnection c = open(url, Connector.READ);
        InputStream in = c.openInputStream();
        StringBuffer sb = new StringBuffer();
        for (int b; (b = in.read()) >= 0;) {
            sb.append((char) b);
        }
        in.close();
        c.close();
        return sb.toString();
    }

    static String names(Enumeration e) {
        StringBuffer sb = new StringBuffer("[");
        while (e.hasMoreElements()) {
            sb.append(e.nextElement());
            if (e.hasMoreElements()) {
                sb.append(' ');
            }
        }
        return sb.append(']').toString();
    }

    // --- the URL table: hosts, escapes, names, paths and URLs
    static void urls() throws IOException {
        write(CARD + "a.txt", "a");
        write(CARD + "dir%20x~(1).txt", "s");
        open(CARD + "dir/", Connector.READ_WRITE).mkdir();
        write(CARD + "dir/f", "f");
        String[] urls = {
            "file:///MemoryCard/a.txt", "file://LocalHost/MemoryCard/a.txt", "file://127.0.0.1/MemoryCard/a.txt",
            "file://localhost/", "file://otherhost/MemoryCard/a.txt", "file:/MemoryCard/a.txt",
            "file:///MemoryCard/dir", "file:///MemoryCard/a.txt/", "file:///MemoryCard/dir%20x~(1).txt",
            "file:///MemoryCard/", "file:///MemoryCard", "file:///MemoryCard/dir/f", "file:///MemoryCard/missing/",
            "file:///memorycard/a.txt", "file:///Nowhere/a.txt", "file:///MemoryCard/%zz", "file://",
            "file:///MemoryCard/a..b", "file:///MemoryCard/a%2fb/../x",
        };
        for (int i = 0; i < urls.length; i++) {
            try {
                FileConnection c = open(urls[i], Connector.READ);
                System.out.println("url " + urls[i] + " -> name '" + c.getName() + "' path '" + c.getPath() + "' url "
                    + c.getURL());
                c.close();
            } catch (Exception e) {
                System.out.println("url " + urls[i] + " -> " + outcome(e));
            }
        }
    }

    // --- names beyond ASCII: getURL escapes them as UTF-8, and opening that URL (or the name
    // itself, or the UTF-8 escapes written by hand) finds the same file; a lone Latin-1 escape
    // still reads as its character.
    static void unicodeNames() throws IOException {
        String[][] names = {
            {"\u00e9.txt", "%C3%A9.txt"}, {"\u0109.txt", "%C4%89.txt"}, {"\u20ac.txt", "%E2%82%AC.txt"},
            {"\ud83d\ude00.txt", "%F0%9F%98%80.txt"}, {"\u00e9-latin1.txt", "%E9-latin1.txt"},
        };
        for (int i = 0; i < names.length; i++) {
            write(CARD + names[i][1], "n" + i);
            FileConnection c = open(CARD + names[i][0], Connector.READ);
            String url = c.getURL();
            boolean named = c.getName().equals(names[i][0]);
            c.close();
            System.out.println("name " + names[i][1] + " -> url " + url + " same name " + named + " reads "
                + read(url) + " " + read(CARD + names[i][0]));
            c = open(url, Connector.READ_WRITE);
            c.delete();
            c.close();
        }
    }

    // --- the check order: every operation under each mode, open or closed, on a file, a
    // directory and a missing target; the first check that fails names the outcome.
    static final String[] OPS = {
        "availableSize", "canRead", "canWrite", "create", "delete", "directorySize", "exists", "fileSize",
        "isDirectory", "isHidden", "lastModified", "list", "listFilter", "mkdir", "openInputStream",
        "openOutputStream", "openOutputStream(-1)", "rename", "setFileConnection", "setHidden", "setReadable",
        "setWritable", "totalSize", "truncate", "usedSize", "truncate(-1)",
    };

    static String run(FileConnection c, String op) throws IOException {
        if (op.equals("availableSize")) return c.availableSize() >= 0 ? "ok" : "-1";
        if (op.equals("canRead")) return String.valueOf(c.canRead());
        if (op.equals("canWrite")) return String.valueOf(c.canWrite());
        if (op.equals("create")) { c.create(); return "ok"; }
        if (op.equals("delete")) { c.delete(); return "ok"; }
        if (op.equals("directorySize")) return String.valueOf(c.directorySize(true));
        if (op.equals("exists")) return String.valueOf(c.exists());
        if (op.equals("fileSize")) return String.valueOf(c.fileSize());
        if (op.equals("isDirectory")) return String.valueOf(c.isDirectory());
        if (op.equals("isHidden")) return String.valueOf(c.isHidden());
        if (op.equals("lastModified")) return c.lastModified() > 0 ? "ok" : "0";
        if (op.equals("list")) return names(c.list());
        if (op.equals("listFilter")) return names(c.list("*", true));
        if (op.equals("mkdir")) { c.mkdir(); return "ok"; }
        if (op.equals("openInputStream")) { c.openInputStream().close(); return "ok"; }
        if (op.equals("openOutputStream")) { c.openOutputStream().close(); return "ok"; }
        if (op.equals("openOutputStream(-1)")) { c.openOutputStream(-1).close(); return "ok"; }
        if (op.equals("rename")) { c.rename("renamed"); return "ok"; }
        if (op.equals("setFileConnection")) { c.setFileConnection(".."); return "ok"; }
        if (op.equals("setHidden")) { c.setHidden(false); return "ok"; }
        if (op.equals("setReadable")) { c.setReadable(true); return "ok"; }
        if (op.equals("setWritable")) { c.setWritable(true); return "ok"; }
        if (op.equals("totalSize")) return c.totalSize() > 0 ? "ok" : "-1";
        if (op.equals("truncate")) { c.truncate(1); return "ok"; }
        if (op.equals("usedSize")) return c.usedSize() >= 0 ? "ok" : "-1";
        if (op.equals("truncate(-1)")) { c.truncate(-1); return "ok"; }
        throw new RuntimeException(op);
    }

    static void resetMatrixTargets() throws IOException {
        String[] leftovers = { "m/renamed", "m/renamed/", "m/missing", "m/missing/" };
        for (int i = 0; i < leftovers.length; i++) {
            FileConnection c = open(CARD + leftovers[i], Connector.READ_WRITE);
            if (c.exists()) {
                c.delete();
            }
            c.close();
        }
        write(CARD + "m/file", "0123");
        FileConnection d = open(CARD + "m/dir/", Connector.READ_WRITE);
        if (!d.exists()) {
            d.mkdir();
        }
        d.close();
    }

    static void matrix() throws IOException {
        open(CARD + "m/", Connector.READ_WRITE).mkdir();
        String[] modes = { "READ", "WRITE", "READ_WRITE" };
        String[] targets = { "file", "dir/", "missing" };
        for (int m = 0; m < 3; m++) {
            for (int closed = 0; closed < 2; closed++) {
                for (int t = 0; t < targets.length; t++) {
                    StringBuffer line = new StringBuffer(modes[m] + (closed == 1 ? " closed " : " open ") + targets[t] + ":");
                    for (int k = 0; k < OPS.length; k++) {
                        resetMatrixTargets();
                        FileConnection c = open(CARD + "m/" + targets[t], m + 1);
                        if (closed == 1) {
                            c.close();
                        }
                        String r;
                        try {
                            r = run(c, OPS[k]);
                        } catch (Exception e) {
                            r = outcome(e);
                        }
                        line.append(' ').append(OPS[k]).append('=').append(r);
                        c.close();
                    }
                    System.out.println(line.toString());
                }
            }
        }
    }

    // --- listing filters, hidden members
    static void filters() throws IOException {
        FileConnection d = open(CARD + "l/", Connector.READ_WRITE);
        d.mkdir();
        String[] files = { "a", "abc", "a.txt", "a.txt.txt", "a.txt.bak", "axbxcxc", "ab", ".dot" };
        for (int i = 0; i < files.length; i++) {
            write(CARD + "l/" + files[i], files[i]);
        }
        open(CARD + "l/b.txt/", Connector.READ_WRITE).mkdir();
        FileConnection h = open(CARD + "l/ab", Connector.READ_WRITE);
        h.setHidden(true);
        h.close();
        String[] filters = { "*", "**", "*.txt", "a*", "a*b*c", "abc", "b.txt/", "*x*", "*%2A", "a*.txt", "*t", "a/b", "../*", "" };
        for (int i = 0; i < filters.length; i++) {
            for (int hidden = 0; hidden < 2; hidden++) {
                String r;
                try {
                    r = names(d.list(filters[i], hidden == 1));
                } catch (Exception e) {
                    r = outcome(e);
                }
                System.out.println("list '" + filters[i] + "' hidden " + (hidden == 1) + " -> " + r);
            }
        }
        System.out.println("list() -> " + names(d.list()));
        String[][] programs = { { "axbxcxc", "a*b*c" }, { "abcabc", "*bc" }, { "xab", "a*" }, { "aa", "a*a" }, { "a", "a*a" } };
        for (int i = 0; i < programs.length; i++) {
            System.out.println("match " + programs[i][0] + " " + programs[i][1] + " -> "
                + !RegistryProbe.filteredOut(programs[i][0], programs[i][1]));
        }
        d.close();
    }

    // --- rename, mkdir and setFileConnection move the connection
    static void retargeting() throws IOException {
        FileConnection c = open(CARD + "r/", Connector.READ_WRITE);
        c.mkdir();
        open(CARD + "r/sub/", Connector.READ_WRITE).mkdir();
        write(CARD + "r/f.txt", "f");
        System.out.println("on r: " + c.getURL() + " " + names(c.list()));
        String[] moves = { "sub", "sub/", "..", "", "x/y", "f.txt", "..", ".." };
        for (int i = 0; i < moves.length; i++) {
            try {
                c.setFileConnection(moves[i]);
                System.out.println("setFileConnection '" + moves[i] + "' -> " + c.getURL() + " name '" + c.getName() + "'");
            } catch (Exception e) {
                System.out.println("setFileConnection '" + moves[i] + "' -> " + outcome(e) + " at " + c.getURL());
            }
        }
        c.close();
        FileConnection f = open(CARD + "r/f.txt", Connector.READ_WRITE);
        String[] names = { "x/y", "x/", "g.txt", "..", "sub" };
        for (int i = 0; i < names.length; i++) {
            try {
                f.rename(names[i]);
                System.out.println("rename file '" + names[i] + "' -> " + f.getURL() + " exists " + f.exists());
            } catch (Exception e) {
                System.out.println("rename file '" + names[i] + "' -> " + outcome(e));
            }
        }
        System.out.println("renamed file reads " + read(f.getURL()));
        f.close();
        FileConnection s = open(CARD + "r/sub/", Connector.READ_WRITE);
        s.rename("sub2");
        System.out.println("rename dir 'sub2' -> " + s.getURL() + " name '" + s.getName() + "' dir " + s.isDirectory());
        s.close();
        FileConnection n = open(CARD + "r/newdir", Connector.READ_WRITE);
        n.mkdir();
        System.out.println("mkdir -> " + n.getURL() + " name '" + n.getName() + "' dir " + n.isDirectory());
        n.close();
    }

    // --- streams: writing, appending at an offset, truncating, windows and skips
    static void streams() throws IOException {
        write(CARD + "s.bin", "0123456789");
        FileConnection c = open(CARD + "s.bin", Connector.READ_WRITE);
        OutputStream out = c.openOutputStream(100);  // past the end: writes from the end
        out.write("AB".getBytes());
        out.close();
        OutputStream mid = c.openOutputStream(2);
        mid.write("xy".getBytes());
        mid.close();
        System.out.println("after offsets: " + read(CARD + "s.bin") + " size " + c.fileSize());
        c.truncate(50);
        System.out.println("truncate past the end: size " + c.fileSize());
        c.truncate(5);
        System.out.println("truncate to 5: " + read(CARD + "s.bin"));
        try {
            c.openOutputStream();
            c.openOutputStream();
        } catch (IOException e) {
            System.out.println("second output stream: " + outcome(e));
        }
        c.close();

        NativeFile file = NativeFile.open(openNative("s.bin"), NativeFile.MODE_READ_WRITE);
        FileInputStreamImpl whole = new FileInputStreamImpl(file);
        FileInputStreamImpl window = new FileInputStreamImpl(file, 1, 3);
        byte[] b = new byte[8];
        System.out.println("window reads " + window.read(b, 0, 8) + " then " + window.read(b, 0, 8));
        System.out.println("skip(-5) " + whole.skip(-5) + " skip(3) " + whole.skip(3) + " skip(100) " + whole.skip(100)
            + " available " + whole.available());
        FileInputStreamImpl toEnd = new FileInputStreamImpl(file);
        System.out.println("read " + toEnd.read() + " skip(Long.MAX_VALUE) " + toEnd.skip(Long.MAX_VALUE)
            + " available " + toEnd.available());
        file.seek(7);  // the file grows while the whole-file stream is open: it sees the new bytes
        System.out.println("after growth available " + whole.available() + " window length " + window.length());
        try {
            new FileInputStreamImpl(file, 2, 99);
        } catch (IOException e) {
            System.out.println("window past the end: " + outcome(e) + " '" + e.getMessage() + "'");
        }
        whole.close();
        whole.close();
        try {
            whole.read(b, 0, 1);
        } catch (IOException e) {
            System.out.println("read after close: " + outcome(e) + " " + e.getMessage().endsWith("s.bin"));
        }
        window.close();
        file.close();

        // Streams outlive the connection; the connection closes nothing under them.
        FileConnection k = open(CARD + "s.bin", Connector.READ);
        InputStream in = k.openInputStream();
        k.close();
        System.out.println("stream after close of its connection reads " + in.read() + "; openInputStream on the closed connection: "
            + tryOpen(k));
        in.close();
    }

    static String openNative(String name) {
        return RegistryProbe.nativePathFor("MemoryCard/" + name);
    }

    static String tryOpen(FileConnection c) {
        try {
            c.openInputStream();
            return "ok";
        } catch (Exception e) {
            return outcome(e);
        }
    }

    // --- sizes: 0 bytes to 5 MB, appended in pieces
    static void sizes() throws IOException {
        int[] sizes = { 0, 1, 8191, 8193, 5 * 1024 * 1024 };
        byte[] chunk = new byte[65536];
        for (int i = 0; i < chunk.length; i++) {
            chunk[i] = (byte) (i * 31 + 7);
        }
        for (int i = 0; i < sizes.length; i++) {
            String url = CARD + "big" + i + ".bin";
            FileConnection c = open(url, Connector.READ_WRITE);
            c.create();
            OutputStream out = c.openOutputStream();
            for (int done = 0; done < sizes[i];) {
                int n = Math.min(chunk.length, sizes[i] - done);
                out.write(chunk, 0, n);
                done += n;
            }
            out.close();
            InputStream in = c.openInputStream();
            int total = 0;
            boolean same = true;
            byte[] back = new byte[4096];
            for (int n; (n = in.read(back, 0, back.length)) > 0;) {
                for (int k = 0; k < n; k++) {
                    same &= back[k] == chunk[(total + k) % chunk.length];
                }
                total += n;
            }
            in.close();
            System.out.println("size " + sizes[i] + ": fileSize " + c.fileSize() + " read back " + total + " same " + same);
            c.delete();
            System.out.println("deleted: exists " + c.exists());
            c.close();
        }
    }

    // --- the registry: listeners, roots coming and going
    static void registry() {
        final StringBuffer heard = new StringBuffer();
        FileSystemListener a = new FileSystemListener() {
            public void rootChanged(int state, String rootName) {
                heard.append(" a:" + state + rootName);
            }
        };
        FileSystemListener thrower = new FileSystemListener() {
            public void rootChanged(int state, String rootName) {
                heard.append(" thrower");
                throw new RuntimeException("listener fault");
            }
        };
        FileSystemListener b = new FileSystemListener() {
            public void rootChanged(int state, String rootName) {
                heard.append(" b:" + state + rootName);
            }
        };
        System.out.println("roots " + names(FileSystemRegistry.listRoots()));
        System.out.println("add a " + FileSystemRegistry.addFileSystemListener(a) + " again "
            + FileSystemRegistry.addFileSystemListener(a) + " thrower " + FileSystemRegistry.addFileSystemListener(thrower)
            + " b " + FileSystemRegistry.addFileSystemListener(b));
        try {
            FileSystemRegistry.addFileSystemListener(null);
        } catch (NullPointerException e) {
            System.out.println("add null: NullPointerException");
        }
        RegistryProbe.rootChanged(FileSystemListener.ROOT_ADDED, "Extra/", "Extra Card/");
        RegistryProbe.rootChanged(FileSystemListener.ROOT_REMOVED, "MemoryCard/", "/Storage Card/");
        RegistryProbe.rootChanged(FileSystemListener.ROOT_ADDED, "MemoryCard/", "Storage Card/");
        System.out.println("heard" + heard);
        System.out.println("roots " + names(FileSystemRegistry.listRoots()));
        System.out.println("Extra/x maps to " + RegistryProbe.nativePathFor("Extra/x"));
        RegistryProbe.rootChanged(FileSystemListener.ROOT_REMOVED, "Extra/", "Extra Card/");
        System.out.println("remove a " + FileSystemRegistry.removeFileSystemListener(a) + " again "
            + FileSystemRegistry.removeFileSystemListener(a) + " thrower "
            + FileSystemRegistry.removeFileSystemListener(thrower) + " b " + FileSystemRegistry.removeFileSystemListener(b));
        String[] lookups = { "Extra/x", "memorycard/x", "MemoryCardX/", "" };
        for (int i = 0; i < lookups.length; i++) {
            try {
                System.out.println("lookup '" + lookups[i] + "' -> " + RegistryProbe.nativePathFor(lookups[i]));
            } catch (SecurityException e) {
                System.out.println("lookup '" + lookups[i] + "' -> SecurityException");
            }
        }
    }

    // --- nothing leaves its root: 38 hostile names, through every road that takes a name; the
    // system's own folders (suites, registry, SMS spool, temporary files, instance channel, PIM
    // store, trusted certificates) are closed in any spelling, and the folder holding some of
    // them can be neither moved nor closed to writes
    static void hostile() throws IOException {
        String[] urls = {
            "MemoryCard/../dropped.txt", "MemoryCard/%2E%2E/dropped.txt", "MemoryCard/%2e%2e%2fdropped.txt",
            "MemoryCard/..%2F..%2Foutside/sentinel.txt", "MemoryCard/..\\..\\outside\\sentinel.txt",
            "MemoryCard/%5C..%5C..%5Coutside/sentinel.txt", "MemoryCard/./../x", "MemoryCard/..",
            "Root/../outside/sentinel.txt", "Root/%2E%2E/outside/sentinel.txt", "Root//../outside/sentinel.txt",
            "Root/outside-link/sentinel.txt", "Root/outside-link/", "Root/outside-link/new.txt",
            "MemoryCard/card-link/sentinel.txt", "MemoryCard/file-link.txt", "Root/Windows/appdb/suite.obj",
            "Root/windows/APPDB/", "Root//Windows//appdb/x", "Root/Windows\\appdb\\x", "Root/Registry/SOFTWARE/x.reg",
            "Root/%00/x", "MemoryCard/a%00b", "Root/C:/x", "MemoryCard/../../../../../etc/passwd",
            "Tones/../../outside/sentinel.txt", "..", "MyPictures/..%5C..%5Coutside/sentinel.txt",
            "Root/Storage Card/card-link/sentinel.txt", "MemoryCard/%2E%2E%5Cdropped.txt",
            "Root/sms/inbox/forged.sms", "Root/SMS/outbox/", "Root//sms//smsc", "Root/Windows/pim/pim.db",
            "Root/Temp/install-staging/x.jar", "Root/.instance/mivo.lock", "Root/Windows/certstores/Root/ca.der",
            "Root/windows/CERTS/DEVICE/root.cer",
        };
        int refused = 0;
        for (int i = 0; i < urls.length; i++) {
            String r = attack("file:///" + urls[i]);
            if (r.startsWith("refused")) {
                refused++;
            }
            System.out.println("hostile " + urls[i] + " -> " + r);
        }
        System.out.println("hostile names refused: " + refused + " of " + urls.length);
        FileConnection d = open(CARD, Connector.READ_WRITE);
        String[] names = { "../x", "..", "a/../../x", "a\\b", "%2E%2E" };
        for (int i = 0; i < names.length; i++) {
            String r;
            try {
                d.setFileConnection(names[i]);
                r = "moved to " + d.getURL();
            } catch (Exception e) {
                r = outcome(e);
            }
            System.out.println("setFileConnection '" + names[i] + "' on the root -> " + r);
        }
        d.close();
        FileConnection f = open(CARD + "victim.txt", Connector.READ_WRITE);
        f.create();
        String[] newNames = { "../x.txt", "..%2Fx.txt", "..\\x.txt", "%2E%2E", "a/b" };
        for (int i = 0; i < newNames.length; i++) {
            String r;
            try {
                f.rename(newNames[i]);
                r = "renamed to " + f.getURL();
            } catch (Exception e) {
                r = outcome(e);
            }
            System.out.println("rename to '" + newNames[i] + "' -> " + r);
        }
        f.close();
        FileConnection windows = open("file:///Root/Windows/", Connector.READ_WRITE);
        String[] moves = { "rename", "setWritable(false)", "setWritable(true)" };
        for (int i = 0; i < moves.length; i++) {
            String r = "ok";
            try {
                if (i == 0) {
                    windows.rename("Moved");
                } else {
                    windows.setWritable(i == 2);
                }
            } catch (Exception e) {
                r = outcome(e);
            }
            System.out.println("Root/Windows/ " + moves[i] + " -> " + r + ", now " + windows.getURL());
        }
        windows.close();
    }

    // Opens, then tries to read, write and list: "refused (X)" when the open or the first
    // step is refused, else what got through.
    static String attack(String url) {
        FileConnection c;
        try {
            c = open(url, Connector.READ_WRITE);
        } catch (Exception e) {
            return "refused (" + outcome(e) + ")";
        }
        StringBuffer got = new StringBuffer();
        try {
            if (c.exists()) {
                got.append(" exists");
            }
            if (c.isDirectory()) {
                got.append(" listed ").append(names(c.list()));
            }
            try {
                InputStream in = c.openInputStream();
                got.append(" read ").append(in.read());
                in.close();
            } catch (IOException e) {
                // nothing to read there
            }
            try {
                c.create();
                got.append(" created");
                c.delete();
            } catch (IOException e) {
                // nothing made
            }
            c.close();
        } catch (Exception e) {
            got.append(" ").append(outcome(e));
        }
        return got.length() == 0 ? "refused (nothing there)" : "GOT" + got;
    }

    // --- a file the user dropped into the device root, through the Root/ root
    static void dropped() throws IOException {
        System.out.println("dropped file reads '" + read("file:///Root/dropped.txt") + "'");
        FileConnection root = open("file:///Root/", Connector.READ);
        System.out.println("Root/ lists dropped.txt " + contains(root.list(), "dropped.txt")
            + ", outside-link " + contains(root.list("*", true), "outside-link/"));
        root.close();
    }

    /** Every root the registry names takes a file: created, written, read back, listed, deleted. */
    static void everyRoot() throws IOException {
        for (Enumeration e = FileSystemRegistry.listRoots(); e.hasMoreElements();) {
            String root = (String) e.nextElement();
            String url = "file:///" + root + "saved.txt";
            String line = "root " + root + ":";
            try {
                write(url, "saved in " + root);
                line += " reads '" + read(url) + "'";
                FileConnection dir = open("file:///" + root, Connector.READ);
                line += " listed " + contains(dir.list(), "saved.txt");
                dir.close();
                FileConnection c = open(url, Connector.READ_WRITE);
                c.delete();
                c.close();
            } catch (IOException x) {
                line += " " + outcome(x) + " " + x.getMessage();
            }
            System.out.println(line);
        }
    }

    static boolean contains(Enumeration e, String name) {
        while (e.hasMoreElements()) {
            if (name.equals(e.nextElement())) {
                return true;
            }
        }
        return false;
    }

    public static void main(String[] args) throws IOException {
        urls();
        unicodeNames();
        matrix();
        filters();
        retargeting();
        streams();
        sizes();
        registry();
        hostile();
        dropped();
        everyRoot();
        System.out.println("done");
    }
}
