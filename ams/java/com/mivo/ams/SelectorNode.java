package com.mivo.ams;

import com.mivo.io.FileUtil;
import com.mivo.io.NativeFile;
import com.mivo.util.NodeComparator;
import java.io.IOException;
import java.util.Vector;

/**
 * A node of the suite database: a folder, a suite, one of its MIDlets, or a command. Children
 * are a doubly linked list under their parent; roots are chained through nextSibling.
 */
public class SelectorNode implements NodeComparator {
    public static final int MIDLET = 0;
    public static final int SUITE = 1;
    public static final int FOLDER = 2;
    public static final int COMMAND = 4;

    public SelectorNode parent;
    public SelectorNode firstChild;
    public SelectorNode nextSibling;
    public SelectorNode prevSibling;
    public int kind;
    public int i18nId;
    public String displayName;
    public String realName;
    public String vendor;
    public String storageName;
    public int childCount;
    public int midletIndex;
    public String icon;
    /** The image shown for the node, filled by the manager screens; never stored. */
    public Object iconImage;
    public int iconSet;
    public long installTime;
    public String className;
    public boolean preinstalled;
    public boolean linkedIn;
    public String permissions;
    public String foregroundPermissions;
    public String domain;
    public boolean removable = true;
    public boolean modifiable = true;
    public boolean modifiableContent = true;
    public boolean hidden;
    public String rootKeyHash;
    public String rootCertHash;
    public String signingInfo;
    public String suiteId;
    public String version;

    public SelectorNode(int kind, String displayName) {
        this.kind = kind;
        this.displayName = displayName;
    }

    public boolean isSuite() {
        return kind == SUITE;
    }

    public boolean isFolder() {
        return kind == FOLDER;
    }

    public boolean isMidlet() {
        return kind == MIDLET;
    }

    public static SelectorNode getRoot(SelectorNode node) {
        while (node.parent != null) {
            node = node.parent;
        }
        return node;
    }

    /** The bytes of the suite's files: those in the base directory named with its storage name. */
    public static int suiteSize(SelectorNode node) {
        String prefix = FileUtil.absolutePath(node.storageName);
        Vector files = FileUtil.list(FileUtil.dirName(prefix) + "/");
        int size = 0;
        for (int i = 0; i < files.size(); i++) {
            String path = (String) files.elementAt(i);
            if (path.startsWith(prefix)) {
                try {
                    size += NativeFile.sizeOf(path);
                } catch (IOException e) {
                    // gone meanwhile
                }
            }
        }
        return size;
    }

    /** The order of sorted lists: preinstalled folders, folders, then by name in lower case. */
    public int compare(Object x, Object y) {
        return compareNodes((SelectorNode) x, (SelectorNode) y);
    }

    public static int compareNodes(SelectorNode a, SelectorNode b) {
        boolean aPre = a.isFolder() && a.preinstalled;
        boolean bPre = b.isFolder() && b.preinstalled;
        if (aPre && !b.preinstalled) {
            return -1;
        }
        if (bPre && !a.preinstalled) {
            return 1;
        }
        if (a.isFolder() != b.isFolder()) {
            return a.isFolder() ? -1 : 1;
        }
        if (a.isMidlet() && a.parent == b) {
            return 1;
        }
        if (b.isMidlet() && b.parent == a) {
            return -1;
        }
        String an = a.displayName;
        String bn = b.displayName;
        if (!(a.isMidlet() && b.isMidlet() && a.parent == b.parent)) {
            an = nameForSort(a);
            bn = nameForSort(b);
        }
        return lower(an).compareTo(lower(bn));
    }

    private static String nameForSort(SelectorNode n) {
        return n.isMidlet() && n.parent != null ? n.parent.displayName : n.displayName;
    }

    private static String lower(String s) {
        return s == null ? "" : s.toLowerCase();
    }

    public String toString() {
        return displayName;
    }
}
