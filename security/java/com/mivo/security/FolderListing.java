package com.mivo.security;

import java.util.Vector;

/**
 * One question for one listing of a folder. A file browser lists the roots (or a folder) by
 * opening each entry, and where the level offers only answers for this time, each open would ask
 * again: nine questions for the nine roots. So a one-time answer to a file read also answers the
 * asking thread's reads of the same folder's other entries that follow, each entry once: the
 * listing ends at the next question, at a read of another folder, and at an entry read again
 * (the next listing begins with it). Only file reads count; a write or any other permission is
 * asked every time the level says so.
 *
 * Used under PermissionCheck's turn to ask, which guards every field.
 */
final class FolderListing {
    static final String FILE_READ = "javax.microedition.io.Connector.file.read";
    /** The most entries one answer covers (a listing longer than that asks again). */
    static final int MAX_ENTRIES = 1000;

    private static Thread thread;
    private static String folder;
    private static int answer;
    /** The entries the answer covered so far; made with the first listing. */
    private static Vector entries;

    private FolderListing() {
    }

    /** The answer a read of path by the calling thread already has, or -1 when it is to be asked. */
    static int answerFor(String permission, String path) {
        String f = folderOf(path);
        if (thread != Thread.currentThread() || !FILE_READ.equals(permission) || f == null || !f.equals(folder)
            || entries == null || entries.contains(path) || entries.size() >= MAX_ENTRIES) {
            return -1;
        }
        entries.addElement(path);
        return answer;
    }

    /** The user answered a question: a one-time answer to a file read starts a listing, any other ends it. */
    static void answered(String permission, String path, int mode) {
        boolean oneTime = mode == SecurityPolicy.MODE_YES_THIS_TIME || mode == SecurityPolicy.MODE_NO_THIS_TIME;
        String f = folderOf(path);
        if (entries != null) {
            entries.removeAllElements();
        }
        if (!oneTime || !FILE_READ.equals(permission) || f == null) {
            thread = null;
            folder = null;
            return;
        }
        thread = Thread.currentThread();
        folder = f;
        answer = mode;
        if (entries == null) {
            entries = new Vector();
        }
        entries.addElement(path);
    }

    /** "/Root/" of "/Root/a.txt" and "/" of "/Music/"; null for what is not a path. */
    static String folderOf(String path) {
        if (path == null || !path.startsWith("/")) {
            return null;
        }
        int end = path.endsWith("/") ? path.length() - 1 : path.length();
        int slash = path.lastIndexOf('/', end - 1);
        return slash < 0 ? null : path.substring(0, slash + 1);
    }
}
