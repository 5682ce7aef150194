package com.mivo.ams;

import com.mivo.i18n.I18N;
import com.mivo.io.FileUtil;
import com.mivo.io.NativeFile;
import java.io.IOException;
import java.util.Vector;

/**
 * The suite database: the live tree of folders, suites and MIDlets, kept in memory for the VM
 * run and stored in "selector.utf" in the base directory (SelectorStreamParser reads the file's
 * text, SelectorStreamWriter writes it).
 *
 * The file is the text of the tree as modified-UTF-8 strings, each a two-byte big-endian length
 * and at most 65535 bytes (DataOutputStream.writeUTF). A database of up to 65535 encoded bytes
 * is one such string; a larger one continues in further strings, cut after a line where one
 * fits, and the reader joins every string up to the end of the file. So nothing is lost past
 * 65535 bytes, and the first string of a large file is still whole lines of the format.
 *
 * A save writes the whole text into "selector.wrt" and renames it over "selector.utf", so the
 * file is replaced only by a complete one: after a crash, init keeps "selector.utf" when both
 * exist, and takes a complete "selector.wrt" when only it is left (the crash came between the
 * deletion of the old file and the rename).
 *
 * Locks: save, appendChild and unlink hold the database lock; the file write also holds the
 * manager's lock (Scheduler.writeDatabase; database lock first). Queries take no lock.
 */
public final class SelectorStream {
    public static final String FILE_NAME = "selector.utf";
    public static final String TEMP_NAME = "selector.wrt";

    private static SelectorNode firstRoot;
    private static final Object lock = new Object();
    private static int nextRoot;
    private static boolean tckRunnerEnabled;

    private SelectorStream() {
    }

    // ---------------------------------------------------------------- loading

    /** Creates the first root and loads the file, recovering from an interrupted save. */
    public static void init() {
        SelectorNode root = new SelectorNode(SelectorNode.FOLDER,
                I18N.getString(com.mivo.i18n.TextIds.APPLICATIONS_ROOT));
        root.removable = false;
        root.modifiable = true;
        firstRoot = root;
        nextRoot = 0;
        tckRunnerEnabled = false;
        String file = FileUtil.absolutePath(FILE_NAME);
        String temp = FileUtil.absolutePath(TEMP_NAME);
        ensureDirectory(FileUtil.dirName(file) + "/");
        if (NativeFile.isFile(temp)) {
            if (NativeFile.isFile(file) || !SelectorStreamParser.isComplete(readFileOrNull(temp))) {
                FileUtil.delete(temp);
            } else {
                try {
                    FileUtil.renameOver(temp, file);
                } catch (IOException e) {
                    // left for the next start
                }
            }
        }
        if (NativeFile.isFile(file)) {
            nextRoot = -1;
            try {
                SelectorStreamParser.load(root, NameValueProperties.readAll(file));
            } catch (IOException e) {
                // the nodes read so far stay
            } catch (NumberFormatException e) {
                // the same
            }
        }
    }

    /** Makes the directory (ending in '/') and the missing ones above it. */
    private static void ensureDirectory(String dir) {
        for (int at = dir.indexOf('/', 1); at >= 0; at = dir.indexOf('/', at + 1)) {
            String part = dir.substring(0, at + 1);
            if (NativeFile.fileType(part) == NativeFile.TYPE_MISSING) {
                try {
                    NativeFile.mkdir(part);
                } catch (IOException e) {
                    return;  // saves will be skipped
                }
            }
        }
    }

    // ---------------------------------------------------------------- saving

    /** Writes the file of the node's root (the first root's file first). */
    public static void save(SelectorNode node) throws IOException {
        synchronized (lock) {
            SelectorNode root = SelectorNode.getRoot(node);
            String storage = "";
            if (root != firstRoot) {
                save(firstRoot);
                storage = root.storageName == null ? "" : root.storageName;
            }
            byte[] bytes = SelectorStreamWriter.encode(text(root));
            Scheduler.writeDatabase(FileUtil.absolutePath(storage + TEMP_NAME), FileUtil.absolutePath(storage + FILE_NAME), bytes);
        }
    }

    /** The text of a root: the header lines for the first root, then every child. */
    static String text(SelectorNode root) {
        String header = root == firstRoot ? SelectorStreamWriter.header(nextRoot, tckRunnerEnabled) : "";
        return SelectorStreamWriter.text(root, header);
    }

    private static byte[] readFileOrNull(String path) {
        try {
            return NameValueProperties.readAll(path);
        } catch (IOException e) {
            return null;
        }
    }

    // ---------------------------------------------------------------- the tree

    public static SelectorNode getFirstRoot() {
        return firstRoot;
    }

    public static boolean isTckRunnerEnabled() {
        return tckRunnerEnabled;
    }

    public static void setTckRunnerEnabled(boolean on) {
        tckRunnerEnabled = on;
    }

    /** Links node as the last child of parent. */
    public static void appendChild(SelectorNode node, SelectorNode parent) {
        synchronized (lock) {
            node.parent = parent;
            node.nextSibling = null;
            SelectorNode last = parent.firstChild;
            if (last == null) {
                parent.firstChild = node;
                node.prevSibling = null;
            } else {
                while (last.nextSibling != null) {
                    last = last.nextSibling;
                }
                last.nextSibling = node;
                node.prevSibling = last;
            }
            parent.childCount++;
        }
    }

    /** Unlinks node from its parent and siblings. */
    public static void unlink(SelectorNode node) {
        synchronized (lock) {
            SelectorNode parent = node.parent;
            if (node.prevSibling != null) {
                node.prevSibling.nextSibling = node.nextSibling;
            } else if (parent != null) {
                parent.firstChild = node.nextSibling;
            }
            if (node.nextSibling != null) {
                node.nextSibling.prevSibling = node.prevSibling;
            }
            if (parent != null) {
                parent.childCount--;
            }
            node.parent = null;
            node.nextSibling = null;
            node.prevSibling = null;
        }
    }

    /** Links node back into parent after before (null: as the first child), undoing unlink. */
    public static void relink(SelectorNode node, SelectorNode parent, SelectorNode before) {
        if (parent == null) {
            return;
        }
        synchronized (lock) {
            node.parent = parent;
            node.prevSibling = before;
            node.nextSibling = before != null ? before.nextSibling : parent.firstChild;
            if (before != null) {
                before.nextSibling = node;
            } else {
                parent.firstChild = node;
            }
            if (node.nextSibling != null) {
                node.nextSibling.prevSibling = node;
            }
            parent.childCount++;
        }
    }

    /** The first suite with that storage name in any root, or null. */
    public static SelectorNode findSuite(String storageName) {
        for (SelectorNode root = firstRoot; root != null; root = root.nextSibling) {
            SelectorNode found = findSuiteBelow(root, storageName);
            if (found != null) {
                return found;
            }
        }
        return null;
    }

    private static SelectorNode findSuiteBelow(SelectorNode parent, String storageName) {
        for (SelectorNode c = parent.firstChild; c != null; c = c.nextSibling) {
            if (c.isSuite() && storageName != null && storageName.equals(c.storageName)) {
                return c;
            }
            if (c.isFolder()) {
                SelectorNode found = findSuiteBelow(c, storageName);
                if (found != null) {
                    return found;
                }
            }
        }
        return null;
    }

    /** The suite in the first root; a new one appended to it when absent and create is set. */
    public static SelectorNode findOrCreateSuite(String storageName, boolean create) {
        SelectorNode found = findSuiteBelow(firstRoot, storageName);
        if (found == null && create) {
            found = new SelectorNode(SelectorNode.SUITE, null);
            found.storageName = storageName;
            appendChild(found, firstRoot);
        }
        return found;
    }

    public static SelectorNode findChild(SelectorNode parent, String className) {
        for (SelectorNode c = parent.firstChild; c != null; c = c.nextSibling) {
            if (className != null && className.equals(c.className)) {
                return c;
            }
        }
        return null;
    }

    /** The first child of that display name; a null name gives the first child. */
    public static SelectorNode findChildByName(SelectorNode parent, String name) {
        for (SelectorNode c = parent.firstChild; c != null; c = c.nextSibling) {
            if (name == null || name.equals(c.displayName)) {
                return c;
            }
        }
        return null;
    }

    /** The n-th child (1-based); past the children NullPointerException. */
    public static SelectorNode childAt(SelectorNode parent, int n) {
        SelectorNode c = parent.firstChild;
        for (int i = 1; i < n; i++) {
            c = c.nextSibling;
        }
        if (c == null) {
            throw new NullPointerException();
        }
        return c;
    }

    /** Suites below the folder (null: every root), depth-first, hidden ones skipped. */
    public static Vector listSuites(SelectorNode folder) {
        Vector out = new Vector();
        if (folder != null) {
            collectSuites(folder, out, false);
        } else {
            for (SelectorNode root = firstRoot; root != null; root = root.nextSibling) {
                collectSuites(root, out, false);
            }
        }
        return out;
    }

    public static Vector listAllSuites() {
        Vector out = new Vector();
        for (SelectorNode root = firstRoot; root != null; root = root.nextSibling) {
            collectSuites(root, out, true);
        }
        return out;
    }

    private static void collectSuites(SelectorNode parent, Vector out, boolean hiddenToo) {
        for (SelectorNode c = parent.firstChild; c != null; c = c.nextSibling) {
            if (c.hidden && !hiddenToo) {
                continue;
            }
            if (c.isSuite()) {
                out.addElement(c);
            } else if (c.isFolder()) {
                collectSuites(c, out, hiddenToo);
            }
        }
    }

    /** The folder itself when it is a root, then the folders below it (null: the first root). */
    public static Vector listFolders(SelectorNode folder) {
        if (folder == null) {
            folder = firstRoot;
        }
        Vector out = new Vector();
        if (folder.parent == null) {
            out.addElement(folder);
        }
        collectFolders(folder, out, false);
        return out;
    }

    public static Vector listAllFolders() {
        Vector out = new Vector();
        for (SelectorNode root = firstRoot; root != null; root = root.nextSibling) {
            out.addElement(root);
            collectFolders(root, out, true);
        }
        return out;
    }

    private static void collectFolders(SelectorNode parent, Vector out, boolean hiddenToo) {
        for (SelectorNode c = parent.firstChild; c != null; c = c.nextSibling) {
            if (c.isFolder() && (hiddenToo || !c.hidden)) {
                out.addElement(c);
                collectFolders(c, out, hiddenToo);
            }
        }
    }

    public static SelectorNode findFolderByNumber(int n) {
        Vector folders = listAllFolders();
        for (int i = 0; i < folders.size(); i++) {
            SelectorNode f = (SelectorNode) folders.elementAt(i);
            if (f.i18nId == n) {
                return f;
            }
        }
        return null;
    }

    public static SelectorNode findFolderByName(String name) {
        Vector folders = listAllFolders();
        for (int i = 0; i < folders.size(); i++) {
            SelectorNode f = (SelectorNode) folders.elementAt(i);
            if (name != null && name.equals(f.displayName)) {
                return f;
            }
        }
        return null;
    }

    public static SelectorNode findByNameAndVendor(String vendor, String name) {
        Vector suites = listAllSuites();
        for (int i = 0; i < suites.size(); i++) {
            SelectorNode s = (SelectorNode) suites.elementAt(i);
            if (name != null && name.equals(s.realName) && vendor != null && vendor.equals(s.vendor)) {
                return s;
            }
        }
        return null;
    }

    /** The base directory and storage name of a suite found by name and vendor, or null. */
    static String suiteDirectory(String name, String vendor) {
        SelectorNode node = findByNameAndVendor(vendor, name);
        return node == null ? null : FileUtil.absolutePath(node.storageName);
    }

    /** The counter new storage names are made from. */
    static int counter() {
        return nextRoot;
    }

    /** The counter as the database file gives it. */
    static void setCounter(int n) {
        nextRoot = n;
    }

    /** A new storage name: the counter goes up first. */
    public static String newStorageName() {
        synchronized (lock) {
            nextRoot++;
            return storageNameOf(nextRoot);
        }
    }

    public static String storageNameOf(int n) {
        return "s" + n + "_";
    }

    /** The n of a storage name "sN_" as text (the number -run takes), null for any other name. */
    static String storageNumber(String storageName) {
        if (storageName == null || storageName.length() < 3 || storageName.charAt(0) != 's'
                || !storageName.endsWith("_")) {
            return null;
        }
        String n = storageName.substring(1, storageName.length() - 1);
        return Main.isDecimal(n) ? n : null;
    }

    /** The number between the first and the last character ("[12]" gives 12). */
    public static int parseBracketNumber(String text) {
        return Integer.parseInt(text.substring(1, text.length() - 1));
    }

    /** -6 runnable; -7 and -8 the suite's trusted root cannot be confirmed. */
    public static int checkRunnable(SelectorNode node) {
        if (!node.isMidlet() && !node.isSuite()) {
            return -6;
        }
        SelectorNode suite = node.isSuite() ? node : node.parent;
        int domain = domainCode(suite.domain);
        if (domain <= 0) {
            return -6;
        }
        int answer = TrustedRoots.checkRootKey(suite.rootKeyHash, suite.rootCertHash, suite.domain);
        switch (answer) {
        case 1:
            return -6;
        case 2:
        case 4:
            return -7;
        case 3:
            return -8;
        default:
            throw new SecurityException("Unknown MIDlet authorisation status");
        }
    }

    /** 0 untrusted, 1 trusted, 2 operator, 3 manufacturer, -1 unknown. */
    static int domainCode(String domain) {
        if (domain == null || domain.equals("untrusted") || domain.equals("midp1")
                || (domain.startsWith("tck") && !domain.equals("tcktrusted"))) {
            return 0;
        }
        if (domain.equals("trusted") || domain.equals("tcktrusted")) {
            return 1;
        }
        if (domain.equals("operator")) {
            return 2;
        }
        if (domain.equals("manufacturer")) {
            return 3;
        }
        return -1;
    }

    public static String runRefusalText(int code, String name) {
        if (code == -6) {
            return null;
        }
        return I18N.getString(code == -7 ? com.mivo.i18n.TextIds.ALREADY_RUNNING
                : com.mivo.i18n.TextIds.CANNOT_START_NOW, name);
    }
}
