package com.mivo.ams;

import com.mivo.io.FileUtil;
import java.io.ByteArrayOutputStream;
import java.io.DataOutputStream;
import java.io.IOException;

/**
 * Writes a root of the live tree (SelectorStream) as the text SelectorStreamParser reads: a
 * line a node, its fields after the first separated by FIELD_SEPARATOR, a backslash before
 * every backslash and comma of a value; a folder's children follow its line and end with
 * "endfolder=", a suite's MIDlets follow its line. The text is stored as writeUTF strings of
 * whole lines, and a file is replaced only by a complete one (a temporary file renamed over it).
 */
final class SelectorStreamWriter {
    /** The largest string writeUTF writes: its length is a u2. */
    static final int MAX_CHUNK_BYTES = 65535;
    /** A field continues on the next line: comma, blank, escaped newline, tab. */
    private static final String FIELD_SEPARATOR = ", \\\n\t";
    private static final String[] KIND_NAMES = {"midlet", "suite", "folder", "", "command"};

    private SelectorStreamWriter() {
    }

    /** The first root's header lines: the storage-name counter and the test-runner flag. */
    static String header(int nextRoot, boolean tckRunnerEnabled) {
        return "nextroot=" + nextRoot + '\n' + (tckRunnerEnabled ? "enabletckrunner=Y\n" : "");
    }

    /** The text of a root: the header (the first root's, else "") and then every child. */
    static String text(SelectorNode root, String header) {
        StringBuffer text = new StringBuffer(header);
        for (SelectorNode c = root.firstChild; c != null; c = c.nextSibling) {
            write(text, c);
        }
        return text.toString();
    }

    /** Writes the bytes into temp and renames it over file. */
    static void writeFile(String temp, String file, byte[] bytes) throws IOException {
        try {
            NameValueProperties.writeAll(temp, bytes);
        } catch (IOException e) {
            // The old file stays, and the caller learns that the change was not stored (an
            // installation then rolls back instead of counting as done). The part written goes.
            FileUtil.delete(temp);
            throw new IOException("cannot write " + temp + ": " + e.getMessage());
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
}
