package com.mivo.fileconn;

import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.util.Enumeration;
import java.util.Vector;

import javax.microedition.io.Connection;
import javax.microedition.io.ContentConnection;
import javax.microedition.io.file.ConnectionClosedException;
import javax.microedition.io.file.FileConnection;
import javax.microedition.io.file.IllegalModeException;

import com.mivo.io.NativeFile;
import com.mivo.net.ProtocolHandler;
import com.mivo.util.StringUtil;

/**
 * The "file" scheme: a FileConnection over the native file layer. The URL side (host, URL path,
 * parents, name) lives here; the native path, the mode, the open flag and the streams are the
 * base class's. The native path is always the registry's mapping of the URL path, also after
 * rename, mkdir and setFileConnection.
 *
 * Every operation runs its checks in a fixed order and stops at the first that fails: access
 * (SecurityException when the target is a folder of the system), open (ConnectionClosedException),
 * mode (IllegalModeException), then what the operation needs of the target. No URL path leaves
 * its root: "." and ".." segments are refused after %XX escapes are decoded, the native layer
 * refuses '\' and ".." anywhere and never follows a symbolic link.
 */
public class FileConnectionImpl extends NativeFile implements ProtocolHandler, ContentConnection, FileConnection {
    private static final int READ = 1;
    private static final int WRITE = 2;
    private static final long MAX_NATIVE_OFFSET = 0x7fffffffL;

    private String host;
    private String urlPath;
    private String nativeParent;
    private String urlParent;
    private String name;
    private int permitted;

    public FileConnectionImpl() {
    }

    /** Opens the connection for the text after "file:"; the target may be missing. */
    public Connection openConnection(String text, int mode, boolean timeouts) throws IOException {
        text = unescapeUtf8(text);
        splitHost(text);
        checkPath(urlPath);
        String nativePath = FileSystemRegistryImpl.getInstance().nativePathFor(urlPath);
        int t = fileType(nativePath);
        if (t == TYPE_DIRECTORY && !urlPath.endsWith("/")) {
            urlPath = urlPath + "/";
            nativePath = nativePath + "/";
        } else if (t == TYPE_FILE && urlPath.endsWith("/")) {
            urlPath = urlPath.substring(0, urlPath.length() - 1);
            nativePath = nativePath.substring(0, nativePath.length() - 1);
        }
        if (!isValidName(nativePath, t)) {
            throw new IllegalArgumentException();
        }
        urlParent = parentOf(urlPath);
        nativeParent = parentOf(nativePath);
        name = nameOf(urlPath);
        permitted = checkName(nativePath);
        if ((permitted & mode) == 0) {
            throw new SecurityException();
        }
        init(nativePath, mode);
        return this;
    }

    // "//" then the host (empty, localhost or 127.0.0.1), '/' and the path.
    private void splitHost(String text) throws IOException {
        if (!text.startsWith("//")) {
            throw new IllegalArgumentException();
        }
        if (text.length() == 2) {
            throw new IllegalArgumentException("file URL without a path");
        }
        if (text.charAt(2) == '/') {
            host = "";
            urlPath = text.substring(3);
        } else if (text.length() > 12 && text.regionMatches(true, 2, "localhost/", 0, 10)) {
            host = "localhost";
            urlPath = text.substring(12);
        } else if (text.startsWith("//127.0.0.1/")) {
            host = "127.0.0.1";
            urlPath = text.substring(12);
        } else {
            throw new IOException();
        }
    }

    /** Refuses "." and ".." segments; never rewrites the path. */
    static void checkPath(String p) {
        if (p.indexOf("/../") >= 0 || p.indexOf("/./") >= 0 || p.startsWith("../") || p.startsWith("./")
            || p.equals("..") || p.equals(".") || p.endsWith("/..") || p.endsWith("/.")) {
            throw new IllegalArgumentException();
        }
    }

    // The parent keeps its trailing '/'; a trailing '/' belongs to the name.
    static String parentOf(String p) {
        if (p.equals("/")) {
            return "";
        }
        int i = p.lastIndexOf('/', p.length() - 2);
        return i < 0 ? "" : p.substring(0, i + 1);
    }

    static String nameOf(String p) {
        if (p.equals("/")) {
            return "/";
        }
        return p.substring(p.lastIndexOf('/', p.length() - 2) + 1);
    }

    private static final String URL_SAFE = "-_.!~*'()/:";
    private static final String HEX = "0123456789ABCDEF";

    private static boolean urlSafe(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || URL_SAFE.indexOf(c) >= 0;
    }

    // Escapes every unit but letters, digits and URL_SAFE as %XX of its UTF-8 bytes, so that the
    // URL names the same file for every character (the default encoding has no byte for most of
    // them) and unescapeUtf8 gives the name back. A run of such units is converted at once, so a
    // surrogate pair becomes its one four-byte form.
    static String escapePath(String p) {
        StringBuffer out = new StringBuffer(p.length());
        for (int i = 0; i < p.length();) {
            if (urlSafe(p.charAt(i))) {
                out.append(p.charAt(i++));
                continue;
            }
            int end = i;
            while (end < p.length() && !urlSafe(p.charAt(end))) {
                end++;
            }
            byte[] bytes;
            try {
                bytes = p.substring(i, end).getBytes("UTF-8");
            } catch (java.io.UnsupportedEncodingException e) {
                throw new RuntimeException(e.getMessage());
            }
            for (int k = 0; k < bytes.length; k++) {
                out.append('%').append(HEX.charAt((bytes[k] & 0xF0) >> 4)).append(HEX.charAt(bytes[k] & 0x0F));
            }
            i = end;
        }
        return out.toString();
    }

    /**
     * Decodes the %XX escapes of s: a run of escapes that is well-formed UTF-8 gives its
     * characters (the form escapePath writes); any other run gives one character per byte, as
     * escapes were read before. A '%' with fewer than two characters after it or a bad hex digit:
     * IllegalArgumentException, as StringUtil.unescapeUri.
     */
    static String unescapeUtf8(String s) {
        int length = s.length();
        StringBuffer sb = new StringBuffer(length);
        byte[] run = new byte[length / 3 + 1];
        for (int i = 0; i < length;) {
            if (s.charAt(i) != '%') {
                sb.append(s.charAt(i++));
                continue;
            }
            int n = 0;
            while (i < length && s.charAt(i) == '%') {
                run[n++] = (byte) StringUtil.escapedByte(s, i);
                i += 3;
            }
            appendRun(sb, run, n);
        }
        return sb.toString();
    }

    // The bytes as strict UTF-8 (shortest forms, no surrogates, at most U+10FFFF), or one
    // character per byte when they are not.
    private static void appendRun(StringBuffer sb, byte[] b, int n) {
        StringBuffer decoded = new StringBuffer(n);
        for (int i = 0; i < n;) {
            int b0 = b[i] & 0xFF;
            int extra = b0 < 0x80 ? 0 : b0 >= 0xC2 && b0 <= 0xDF ? 1 : b0 >= 0xE0 && b0 <= 0xEF ? 2
                : b0 >= 0xF0 && b0 <= 0xF4 ? 3 : -1;
            if (extra < 0 || i + extra > n - 1) {
                decoded = null;
                break;
            }
            int c = extra == 0 ? b0 : b0 & (0x3F >> extra);
            boolean bad = false;
            for (int k = 1; !bad && k <= extra; k++) {
                int bk = b[i + k] & 0xFF;
                bad = (bk & 0xC0) != 0x80;
                c = (c << 6) | (bk & 0x3F);
            }
            int smallest = extra == 1 ? 0x80 : extra == 2 ? 0x800 : extra == 3 ? 0x10000 : 0;
            if (bad || c < smallest || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
                decoded = null;
                break;
            }
            if (c >= 0x10000) {
                decoded.append((char) (0xD800 + ((c - 0x10000) >> 10))).append((char) (0xDC00 + ((c - 0x10000) & 0x3FF)));
            } else {
                decoded.append((char) c);
            }
            i += 1 + extra;
        }
        if (decoded != null) {
            sb.append(decoded.toString());
            return;
        }
        for (int i = 0; i < n; i++) {
            sb.append((char) (b[i] & 0xFF));
        }
    }

    // --- the checks, in the order the operations run them

    private void readAccess() {
        if ((permitted & READ) == 0) {
            throw new SecurityException();
        }
    }

    private void writeAccess() {
        if ((permitted & WRITE) == 0) {
            throw new SecurityException();
        }
    }

    private void ensureOpen() {
        if (!isOpen()) {
            throw new ConnectionClosedException();
        }
    }

    private void readMode() {
        if (getMode() == WRITE) {
            throw new IllegalModeException();
        }
    }

    private void writeMode() {
        if (getMode() == READ) {
            throw new IllegalModeException();
        }
    }

    private int type() {
        return fileType(nativePath());
    }

    private boolean targetExists() {
        int t = type();
        return t == TYPE_FILE || t == TYPE_DIRECTORY;
    }

    private void readChecks() {
        readAccess();
        ensureOpen();
        readMode();
    }

    private void writeChecks() {
        writeAccess();
        ensureOpen();
        writeMode();
    }

    // --- FileConnection

    public long availableSize() {
        readChecks();
        try {
            return availableSize(nativePath());
        } catch (IOException e) {
            return -1;
        }
    }

    public long totalSize() {
        readChecks();
        try {
            return totalSize(nativePath());
        } catch (IOException e) {
            return -1;
        }
    }

    public long usedSize() {
        readChecks();
        try {
            return usedSize(nativePath());
        } catch (IOException e) {
            return -1;
        }
    }

    public boolean canRead() {
        readChecks();
        return canRead(nativePath());
    }

    public boolean canWrite() {
        readChecks();
        return canWrite(nativePath());
    }

    public boolean isHidden() {
        readChecks();
        return isHidden(nativePath());
    }

    public boolean exists() {
        readChecks();
        return targetExists();
    }

    public boolean isDirectory() {
        readChecks();
        return type() == TYPE_DIRECTORY;
    }

    public long lastModified() {
        readChecks();
        return lastModified(nativePath());
    }

    public void create() throws IOException {
        writeChecks();
        if (targetExists() || nativePath().endsWith("/") || fileType(nativeParent) != TYPE_DIRECTORY) {
            throw new IOException();
        }
        openNative();  // with the write bit: creates the empty file
        closeNative();
    }

    public void delete() throws IOException {
        writeChecks();
        if (!targetExists()) {
            throw new IOException();
        }
        delete(nativePath());
    }

    public long directorySize(boolean includeSubDirs) throws IOException {
        readAccess();
        ensureOpen();
        int t = type();
        if (t == TYPE_FILE) {
            throw new IOException();
        }
        if (t != TYPE_DIRECTORY) {
            return -1;
        }
        readMode();
        int n = directorySize(nativePath(), includeSubDirs);
        if (n < 0) {
            throw new IOException(nativePath());
        }
        return n;
    }

    public long fileSize() throws IOException {
        readAccess();
        ensureOpen();
        if (type() == TYPE_DIRECTORY) {
            throw new IOException();
        }
        readMode();
        try {
            return sizeOf(nativePath());
        } catch (IOException e) {
            return -1;
        }
    }

    public String getName() {
        return urlParent.length() == 0 ? "" : name;
    }

    public String getPath() {
        return "/" + (urlParent.length() == 0 ? name : urlParent);
    }

    public String getURL() {
        return "file://" + host + "/" + escapePath(urlPath);
    }

    private void directoryChecks() throws IOException {
        readAccess();
        ensureOpen();
        if (type() != TYPE_DIRECTORY) {
            throw new IOException();
        }
        readMode();
    }

    public Enumeration list() throws IOException {
        directoryChecks();
        return listNames(null, false).elements();
    }

    public Enumeration list(String filter, boolean includeHidden) throws IOException {
        directoryChecks();
        if (filter == null) {
            throw new NullPointerException();
        }
        filter = unescapeUtf8(filter);
        checkPath(filter);
        if (!isValidName(filter, 3) || filter.indexOf('/') >= 0) {
            throw new IllegalArgumentException();
        }
        return listNames(filter, includeHidden).elements();
    }

    // The names of the directory's members (a subdirectory's with its '/'), in the layer's order.
    private Vector listNames(String filter, boolean includeHidden) throws IOException {
        Vector entries = listDirectory(nativePath(), false);
        Vector names = new Vector(10);
        for (int i = 0; i < entries.size(); i++) {
            String entry = (String) entries.elementAt(i);
            if (!includeHidden && isHidden(entry)) {
                continue;
            }
            String n = nameOf(entry);
            if (filter == null || !isFilteredOut(n, filter)) {
                names.addElement(n);
            }
        }
        return names;
    }

    /**
     * Whether n fails to match the filter, where '*' stands for any run of characters and the
     * rest must match exactly (case-sensitive). Each literal after a '*' matches at its first
     * occurrence; a last literal that did not end the name matches when the name ends with it.
     */
    static boolean isFilteredOut(String n, String filter) {
        if (filter.indexOf('*') < 0) {
            return !n.equals(filter);
        }
        if (filter.length() == 1) {
            return false;
        }
        Vector tokens = new Vector();  // literal Strings; null for '*' (runs of '*' count once)
        int start = 0;
        for (int i = 0; i <= filter.length(); i++) {
            if (i < filter.length() && filter.charAt(i) != '*') {
                continue;
            }
            if (i > start) {
                tokens.addElement(filter.substring(start, i));
            }
            if (i < filter.length() && (tokens.size() == 0 || tokens.lastElement() != null)) {
                tokens.addElement(null);
            }
            start = i + 1;
        }
        int pos = 0;
        String lastFound = null;
        for (int k = 0; k < tokens.size(); k++) {
            String literal = (String) tokens.elementAt(k);
            if (literal == null) {
                if (k + 1 == tokens.size()) {
                    return false;  // a '*' at the end takes the rest
                }
                literal = (String) tokens.elementAt(++k);
                int at = n.indexOf(literal, pos);
                if (at < 0) {
                    return true;
                }
                pos = at + literal.length();
                lastFound = literal;
            } else {
                if (!n.startsWith(literal, pos)) {
                    return true;
                }
                pos += literal.length();
            }
        }
        return pos != n.length() && !n.endsWith(lastFound);
    }

    public void mkdir() throws IOException {
        writeAccess();
        ensureOpen();
        if (targetExists()) {
            throw new IOException();
        }
        writeMode();
        if (fileType(nativeParent) != TYPE_DIRECTORY) {
            throw new IOException();
        }
        if (!urlPath.endsWith("/")) {
            urlPath = urlPath + "/";
            name = name + "/";
            retarget(nativePath() + "/");
        }
        mkdir(nativePath());
    }

    public InputStream openInputStream() throws IOException {
        readAccess();
        if (!isOpen() || type() != TYPE_FILE) {
            throw new IOException();
        }
        readMode();
        return super.openInputStream();
    }

    public OutputStream openOutputStream() throws IOException {
        writeAccess();
        if (!isOpen() || type() != TYPE_FILE) {
            throw new IOException();
        }
        writeMode();
        return super.openOutputStream();
    }

    /** Writing starts at byteOffset, or at the end of a shorter file. */
    public OutputStream openOutputStream(long byteOffset) throws IOException {
        if (byteOffset < 0) {
            throw new IllegalArgumentException();
        }
        OutputStream out = openOutputStream();
        long length = getLength();
        long position = length < 0 ? 0 : Math.min(length, byteOffset);
        setWritePosition((int) position);
        return out;
    }

    public void rename(String newName) throws IOException {
        writeChecks();
        newName = unescapeUtf8(newName);
        checkPath(newName);
        int t = type();
        if (!isValidName(newName, t)) {
            throw new IOException();
        }
        int slash = newName.indexOf('/');
        if (slash >= 0 && slash != newName.length() - 1) {
            throw new IllegalArgumentException();
        }
        if (t != TYPE_FILE && t != TYPE_DIRECTORY) {
            throw new IOException();
        }
        if (t == TYPE_FILE && newName.endsWith("/")) {
            throw new IOException();
        }
        if (t == TYPE_DIRECTORY && !newName.endsWith("/")) {
            newName = newName + "/";
        }
        String newUrl = urlParent + newName;
        String newNative = FileSystemRegistryImpl.getInstance().nativePathFor(newUrl);
        if ((checkName(newNative) & WRITE) == 0 || holdsGuardedFolder(nativePath())) {
            throw new SecurityException();  // a name never moves a file into a folder of the system, nor one away
        }
        rename(nativePath(), newNative);
        urlPath = newUrl;
        name = newName;
        retarget(newNative);
    }

    public void setFileConnection(String fileName) throws IOException {
        ensureOpen();
        if (fileName == null) {
            throw new NullPointerException();
        }
        if (type() != TYPE_DIRECTORY) {
            throw new IOException();
        }
        String target;
        if (fileName.equals("..")) {
            if (urlParent.length() == 0) {
                throw new IOException();  // a root has no parent to go to
            }
            target = urlParent;
        } else {
            checkPath(fileName);
            // The empty name is no valid file name: IOException, like any other invalid name.
            if (!isValidName(fileName, fileName.endsWith("/") ? TYPE_DIRECTORY : TYPE_FILE)) {
                throw new IOException();
            }
            boolean found = false;
            for (Enumeration e = list(); e.hasMoreElements();) {
                if (fileName.equals(e.nextElement())) {
                    found = true;
                    break;
                }
            }
            if (!found) {
                throw new IllegalArgumentException();
            }
            target = urlParent + name + fileName;
        }
        String nativePath = FileSystemRegistryImpl.getInstance().nativePathFor(target);
        int bits = checkName(nativePath);
        if ((bits & getMode()) == 0) {
            throw new SecurityException();
        }
        permitted = bits;
        urlPath = target;
        nativeParent = parentOf(nativePath);
        urlParent = parentOf(target);
        name = nameOf(target);
        retarget(nativePath);
    }

    private void existingTargetChecks() throws IOException {
        writeAccess();
        ensureOpen();
        if (!targetExists()) {
            throw new IOException();
        }
        writeMode();
    }

    public void setHidden(boolean hidden) throws IOException {
        existingTargetChecks();
        if (setHidden(nativePath(), hidden) < 0) {
            throw new IOException();
        }
    }

    public void setReadable(boolean readable) throws IOException {
        existingTargetChecks();
        if (setReadable(nativePath(), readable) < 0) {
            throw new IOException();
        }
    }

    public void setWritable(boolean writable) throws IOException {
        existingTargetChecks();
        if (!writable && holdsGuardedFolder(nativePath())) {
            throw new SecurityException();  // the system's folders under it must stay writable
        }
        if (setWritable(nativePath(), writable) < 0) {
            throw new IOException();
        }
    }

    /** Cuts the file at byteOffset; an offset at or past the end changes nothing. */
    public void truncate(long byteOffset) throws IOException {
        writeChecks();
        int t = type();
        if (t != TYPE_FILE) {
            throw new IOException();
        }
        if (byteOffset < 0) {
            throw new IllegalArgumentException();
        }
        openNative();
        if (byteOffset <= MAX_NATIVE_OFFSET) {
            truncate((int) byteOffset);
        }
    }
}
