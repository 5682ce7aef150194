package com.mivo.ams;

import com.mivo.i18n.I18N;
import java.io.ByteArrayInputStream;
import java.io.DataInputStream;
import java.io.IOException;

/**
 * Reads the text of a suite database file into a root of the live tree (SelectorStream).
 *
 * The text is lines of comma-separated tag=value fields; a backslash makes the next character
 * literal (an escaped newline continues the field on the next line). The first field of a line
 * opens a node ("folder", "suite", "midlet", "command") or is a header of the first root
 * ("nextroot", "enabletckrunner", "endfolder" closes a folder); the fields after it are the
 * node's. A suite's MIDlet lines follow it; any other line ends the suite, which must then hold
 * the number of MIDlets its "num" field gave and a storage root, or the read stops with an
 * IOException. Nodes read before an error stay in the tree.
 */
final class SelectorStreamParser {
    private SelectorNode current;
    private SelectorNode currentParent;
    private int expectedMidlets = -1;

    private SelectorStreamParser(SelectorNode root) {
        currentParent = root;
    }

    /** Reads the text of a file into the root (the first root takes the header lines). */
    static void load(SelectorNode root, byte[] bytes) throws IOException {
        new SelectorStreamParser(root).parse(decode(bytes));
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

    /** Whether the bytes are whole writeUTF strings (a save that was not cut short). */
    static boolean isComplete(byte[] bytes) {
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
            SelectorStream.appendChild(m, currentParent);
            m.midletIndex = currentParent.childCount;
            current = m;
            return;
        }
        endSuite();
        if (tag.equals("nextroot")) {
            SelectorStream.setCounter(Integer.parseInt(value));
        } else if (tag.equals("enabletckrunner")) {
            SelectorStream.setTckRunnerEnabled(value.equals("Y"));
        } else if (tag.equals("endfolder") && currentParent.parent != null) {
            currentParent = currentParent.parent;
        } else if (tag.equals("folder") || tag.equals("suite") || tag.equals("command")) {
            int kind = tag.equals("folder") ? SelectorNode.FOLDER
                : tag.equals("suite") ? SelectorNode.SUITE : SelectorNode.COMMAND;
            SelectorNode node = new SelectorNode(kind, value);
            if (kind != SelectorNode.FOLDER) {
                node.realName = value;
            }
            SelectorStream.appendChild(node, currentParent);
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

}
