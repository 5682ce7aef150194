package com.mivo.ams;

import com.mivo.i18n.I18N;
import com.mivo.io.FileUtil;
import com.mivo.io.NativeFile;
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.DataInputStream;
import java.io.DataOutputStream;
import java.io.IOException;
import java.io.OutputStream;
import java.util.Vector;

/**
 * The suite database: the tree of folders, suites and MIDlets, kept in memory for the VM run
 * and stored in "selector.utf" in the base directory.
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
 * Locks: save, appendChild and unlink hold the database lock; the file write also holds
 * Scheduler.amsLock (database lock first). Queries take no lock.
 */
public final class SelectorStream {
    public static final String FILE_NAME = "selector.utf";
    public static final String TEMP_NAME = "selector.wrt";
    /** The largest string writeUTF writes: its length is a u2. */
    static final int MAX_CHUNK_BYTES = 65535;
    /** A field continues on the next line: comma, blank, escaped newline, tab. */
    private static final String FIELD_SEPARATOR = ", \\\n\t";
    private static final String[] KIND_NAMES = {"midlet", "suite", "folder", "", "command"};

    private static SelectorNode firstRoot;
    private static final Object lock = new Object();
    private static int nextRoot;
    private static boolean tckRunnerEnabled;

    // The reader's state.
    private SelectorNode current;
    private SelectorNode currentParent;
    private int expectedMidlets = -1;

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
            if (NativeFile.isFile(file) || !isComplete(readFileOrNull(temp))) {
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
                load(root, NameValueProperties.readAll(file));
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

    /** Reads the text of a file into the root (the first root takes the header lines). */
    static void load(SelectorNode root, byte[] bytes) throws IOException {
        SelectorStream reader = new SelectorStream();
        reader.currentParent = root;
        reader.parse(decode(bytes));
    }

    /** The strings of a file joined; IOException when the file does not end after one. */
    static String decode(byte[] bytes) throws IOException {
        DataInputStream in = new DataInputStream(new ByteArrayInputStream(bytes));
        StringBuffer text = new StringBuffer();
        int left = bytes.length;
        do {
            String part = in.readUTF();
            text.append(part);
            left = in.available();
        } while (left > 0);
        return text.toString();
    }

    private static boolean isComplete(byte[] bytes) {
        if (bytes == null || bytes.length < 2) {
            return false;
        }
        int at = 0;
        while (at + 2 <= bytes.length) {
            at += 2 + (((bytes[at] & 0xFF) << 8) | (bytes[at + 1] & 0xFF));
        }
        return at == bytes.length;
    }

    private void parse(String text) throws IOException {
        StringBuffer field = new StringBuffer();
        boolean escaped = false;
        int n = text.length();
        for (int i = 0; i < n; i++) {
            char c = text.charAt(i);
            if (c == '\r' || c == 0x1A) {
                continue;
            }
            if (escaped) {
                escaped = false;
                if (c != '\n') {
                    field.append(c);
                }
                continue;
            }
            if (c == '\\') {
                escaped = true;
            } else if (c == '\n') {
                parseField(field.toString());
                field.setLength(0);
                current = null;
            } else if (c == ',') {
                parseField(field.toString());
                field.setLength(0);
            } else {
                field.append(c);
            }
        }
        endSuite();
    }

    private void parseField(String field) throws IOException {
        int eq = field.indexOf('=');
        if (eq < 0) {
            if (field.trim().length() == 0 && current == null) {
                return;
            }
            throw new IOException(field);
        }
        String tag = field.substring(0, eq).trim();
        String value = field.substring(eq + 1).trim();
        if (current == null) {
            firstField(tag, value);
        } else {
            continuationField(tag, value);
        }
    }

    private void firstField(String tag, String value) throws IOException {
        if (tag.equals("midlet") && currentParent.isSuite()) {
            SelectorNode m = new SelectorNode(SelectorNode.MIDLET, value);
            appendChild(m, currentParent);
            m.midletIndex = currentParent.childCount;
            current = m;
            return;
        }
        endSuite();
        if (tag.equals("nextroot")) {
            nextRoot = Integer.parseInt(value);
        } else if (tag.equals("enabletckrunner")) {
            tckRunnerEnabled = value.equals("Y");
        } else if (tag.equals("endfolder") && currentParent.parent != null) {
            currentParent = currentParent.parent;
        } else if (tag.equals("folder") || tag.equals("suite") || tag.equals("command")) {
            int kind = tag.equals("folder") ? SelectorNode.FOLDER
                : tag.equals("suite") ? SelectorNode.SUITE : SelectorNode.COMMAND;
            SelectorNode node = new SelectorNode(kind, value);
            if (kind != SelectorNode.FOLDER) {
                node.realName = value;
            }
            appendChild(node, currentParent);
            if (kind != SelectorNode.COMMAND) {
                currentParent = node;
            }
            if (kind == SelectorNode.SUITE) {
                expectedMidlets = -1;
            }
            current = node;
        } else {
            illegalTag(tag);
        }
    }

    /** A line other than a MIDlet ends the open suite, which must be complete. */
    private void endSuite() throws IOException {
        if (currentParent == null || !currentParent.isSuite()) {
            return;
        }
        SelectorNode suite = currentParent;
        if (suite.childCount != expectedMidlets || suite.storageName == null) {
            throw new IOException("suite " + suite.displayName);
        }
        currentParent = suite.parent;
    }

    private void continuationField(String tag, String value) {
        SelectorNode n = current;
        if (tag.equals("icon")) {
            n.icon = value;
            n.iconSet = 1;
        } else if (tag.equals("i18n-name")) {
            n.i18nId = Integer.parseInt(value);
            n.displayName = I18N.getSuiteName(n.i18nId);
        } else if (tag.equals("hidden")) {
            n.hidden = yes(value);
        } else if (tag.equals("linked-in")) {
            n.linkedIn = yes(value);
        } else if (tag.equals("removable")) {
            n.removable = yes(value);
        } else if (tag.equals("preinstalled")) {
            n.preinstalled = yes(value);
        } else if (tag.equals("modifiable")) {
            n.modifiable = yes(value);
        } else if (tag.equals("modifiableContent")) {
            n.modifiableContent = yes(value);
        } else if (n.isSuite()) {
            suiteField(n, tag, value);
        } else if (tag.equals("class")) {
            n.className = value;
        } else {
            illegalTag(tag);
        }
    }

    private void suiteField(SelectorNode n, String tag, String value) {
        if (tag.equals("root")) {
            n.storageName = value;
        } else if (tag.equals("num")) {
            expectedMidlets = Integer.parseInt(value);
        } else if (tag.equals("network")) {
            // accepted and ignored
        } else if (tag.equals("permissions")) {
            n.permissions = value;
        } else if (tag.equals("fg_permissions")) {
            n.foregroundPermissions = value;
        } else if (tag.equals("domain")) {
            n.domain = value;
        } else if (tag.equals("rootKeyHash")) {
            n.rootKeyHash = value;
        } else if (tag.equals("rootCertHash")) {
            n.rootCertHash = value;
        } else if (tag.equals("signingInfo")) {
            n.signingInfo = value;
        } else if (tag.equals("real-name")) {
            n.realName = value;
        } else if (tag.equals("vendor")) {
            n.vendor = value;
        } else if (tag.equals("install_time")) {
            try {
                n.installTime = Long.parseLong(value);
            } catch (NumberFormatException e) {
                // ignored
            }
        } else if (tag.equals("suiteId")) {
            n.suiteId = value;
        } else if (tag.equals("version")) {
            n.version = value;
        } else {
            illegalTag(tag);
        }
    }

    private static boolean yes(String value) {
        return value.equals("Y");
    }

    private static void illegalTag(String tag) {
        System.out.println("WARNING ams.SelectorStream.parseField: Illegal Tag " + tag
            + "\n    selector.utf might have been written with a " + "different combination of ifdefs");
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
            byte[] bytes = encode(text(root));
            synchronized (Scheduler.amsLock) {
                writeFile(FileUtil.absolutePath(storage + TEMP_NAME), FileUtil.absolutePath(storage + FILE_NAME), bytes);
            }
        }
    }

    /** The text of a root: the header lines for the first root, then every child. */
    static String text(SelectorNode root) {
        StringBuffer text = new StringBuffer();
        if (root == firstRoot) {
            text.append("nextroot=").append(nextRoot).append('\n');
            if (tckRunnerEnabled) {
                text.append("enabletckrunner=Y\n");
            }
        }
        for (SelectorNode c = root.firstChild; c != null; c = c.nextSibling) {
            write(text, c);
        }
        return text.toString();
    }

    private static void writeFile(String temp, String file, byte[] bytes) throws IOException {
        OutputStream out;
        try {
            out = FileUtil.openOutput(temp);
        } catch (IOException e) {
            // The old file stays, and the caller learns that the change was not stored (an
            // installation then rolls back instead of counting as done).
            throw new IOException("cannot write " + temp + ": " + e.getMessage());
        }
        try {
            out.write(bytes, 0, bytes.length);
            OutputStream done = out;
            out = null;
            done.close();
        } finally {
            FileUtil.closeQuietlyOutput(out);
        }
        FileUtil.renameOver(temp, file);
    }

    /**
     * The text as writeUTF strings: one for a text of up to 65535 encoded bytes, else a string
     * per piece, each cut after the last line that fits (or, for one longer line, where the
     * limit falls).
     */
    static byte[] encode(String text) throws IOException {
        ByteArrayOutputStream bytes = new ByteArrayOutputStream(text.length() + 16);
        DataOutputStream out = new DataOutputStream(bytes);
        int start = 0;
        int n = text.length();
        do {
            int size = 0;
            int end = start;
            int afterLine = -1;
            while (end < n) {
                int w = utfLength(text.charAt(end));
                if (size + w > MAX_CHUNK_BYTES) {
                    break;
                }
                size += w;
                end++;
                if (text.charAt(end - 1) == '\n') {
                    afterLine = end;
                }
            }
            if (end < n && afterLine > start) {
                end = afterLine;
            }
            out.writeUTF(text.substring(start, end));
            start = end;
        } while (start < n);
        out.close();
        return bytes.toByteArray();
    }

    private static int utfLength(char c) {
        return c >= 0x0001 && c <= 0x007F ? 1 : c <= 0x07FF ? 2 : 3;
    }

    private static void write(StringBuffer out, SelectorNode n) {
        out.append(KIND_NAMES[n.kind]).append('=');
        escape(out, n.displayName);
        if (n.icon != null) {
            field(out, "icon", n.icon);
        }
        if (n.i18nId != 0) {
            field(out, "i18n-name", String.valueOf(n.i18nId));
        }
        if (n.hidden) {
            field(out, "hidden", "Y");
        }
        if (n.linkedIn) {
            field(out, "linked-in", "Y");
        }
        switch (n.kind) {
        case SelectorNode.FOLDER:
            field(out, "modifiable", yn(n.modifiable));
            field(out, "removable", yn(n.removable));
            field(out, "modifiableContent", yn(n.modifiableContent));
            out.append('\n');
            for (SelectorNode c = n.firstChild; c != null; c = c.nextSibling) {
                write(out, c);
            }
            out.append("endfolder=\n");
            break;
        case SelectorNode.SUITE:
            if (n.realName != null && !n.realName.equals(n.displayName)) {
                field(out, "real-name", n.realName);
            }
            field(out, "vendor", n.vendor);
            field(out, "root", n.storageName);
            field(out, "num", String.valueOf(n.childCount));
            field(out, "preinstalled", yn(n.preinstalled));
            optional(out, "domain", n.domain);
            field(out, "removable", yn(n.removable));
            optional(out, "rootKeyHash", n.rootKeyHash);
            optional(out, "rootCertHash", n.rootCertHash);
            optional(out, "signingInfo", n.signingInfo);
            optional(out, "permissions", n.permissions);
            optional(out, "fg_permissions", n.foregroundPermissions);
            field(out, "install_time", String.valueOf(n.installTime));
            optional(out, "suiteId", n.suiteId);
            optional(out, "version", n.version);
            out.append('\n');
            for (SelectorNode c = n.firstChild; c != null; c = c.nextSibling) {
                write(out, c);
            }
            break;
        case SelectorNode.MIDLET:
            optional(out, "class", n.className);
            out.append('\n');
            break;
        default:
            out.append('\n');
            break;
        }
    }

    private static String yn(boolean b) {
        return b ? "Y" : "N";
    }

    private static void optional(StringBuffer out, String tag, String value) {
        if (value != null) {
            field(out, tag, value);
        }
    }

    private static void field(StringBuffer out, String tag, String value) {
        out.append(FIELD_SEPARATOR).append(tag).append('=');
        escape(out, value);
    }

    /** A backslash or a comma is preceded by a backslash; nothing else is escaped. */
    private static void escape(StringBuffer out, String value) {
        if (value == null) {
            return;
        }
        for (int i = 0; i < value.length(); i++) {
            char c = value.charAt(i);
            if (c == '\\' || c == ',') {
                out.append('\\');
            }
            out.append(c);
        }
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

    /** The counter new storage names are made from. */
    static int counter() {
        return nextRoot;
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
