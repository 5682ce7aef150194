package com.mivo.ams;

import com.mivo.io.FileUtil;
import com.mivo.io.NativeFile;
import com.mivo.net.HttpClientConnection;
import com.mivo.net.UserAgent;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import javax.microedition.io.Connection;
import javax.microedition.io.Connector;
import javax.microedition.io.HttpConnection;

/**
 * The installer's downloads: a descriptor into memory, an archive into the temporary file. Local
 * addresses ("file:///" and the path after those eight characters) are read from the file
 * system; remote ones over HTTP with redirects, Retry-After, Basic authorisation and the type and
 * size checks. Every failure becomes an InstallException with its reason.
 */
final class InstallDownload {
    private static final String[] DESCRIPTOR_TYPES = {"text/vnd.sun.j2me.app-descriptor", "text/vnd.wap.wml"};
    private static final String[] ARCHIVE_TYPES = {"application/java", "application/java-archive"};
    private static final int MAX_REDIRECTS = 5;
    private static final int MAX_RETRY_AFTER_SECONDS = 60;
    /**
     * Retries after "503" with Retry-After, per download: with the 60-second cap a busy server
     * holds an install at most five minutes; the next 503 fails it like any server error.
     */
    private static final int MAX_RETRIES = 5;
    private static final int BUFFER = 1024;
    /** Below this many free bytes a failed write is taken for a full file system. */
    private static final int LOW_SPACE = 4096;
    /**
     * The largest download: a server that declares no size (or a false one) and never stops
     * sending would otherwise fill the user's disk. Far above any suite a phone of this kind
     * runs, whose code and resources share a heap of a few megabytes.
     */
    static final int MAX_DOWNLOAD_BYTES = 64 << 20;

    private InstallDownload() {
    }

    /** State 1: the descriptor's bytes; the request's encoding from the answer's charset. */
    static byte[] fetchDescriptor(Installer installer) throws IOException {
        InstallRequest r = installer.request;
        String encoding = System.getProperty("microedition.encoding");
        if ("ISO8859_1".equals(encoding)) {
            encoding = "ISO-8859-1";
        }
        String locale = System.getProperty("microedition.locale");
        String[] names = {"Accept-Charset", locale != null ? "Accept-Language" : null};
        String[] values = {"UTF-8, " + encoding, locale};
        ByteArrayOutputStream out = new DescriptorBuffer();
        String[] charset = new String[1];
        try {
            download(installer, r.jadUrl, names, values, DESCRIPTOR_TYPES, false, out, charset, 1,
                Installer.isLocalUrl(r.jadUrl) ? 76 : 2, 37, 0);
        } catch (TooLarge e) {
            throw new InstallException(28);
        }
        r.descriptorEncoding = charset[0];
        return out.toByteArray();
    }

    /** States 3 and 13: the archive into target (replaced); answers the bytes received. */
    static int fetchArchive(Installer installer, String address, String target, int expected) throws IOException {
        OutputStream out = null;
        try {
            FileUtil.delete(target);
            out = new FileOutput(NativeFile.open(target, NativeFile.MODE_WRITE));
            return download(installer, address, null, null, ARCHIVE_TYPES, true, out, null, 19,
                Installer.isLocalUrl(address) ? 77 : 20, 38, expected);
        } catch (InstallException e) {
            int status = ((Integer) e.getStatus()[0]).intValue();
            if (status != 0) {
                installer.report(status);
            }
            throw e;
        } finally {
            if (out != null) {
                out.close();
            }
        }
    }

    static int download(Installer installer, String address, String[] names, String[] values, String[] types,
            boolean skipTypeCheck, OutputStream out, String[] encodingOut, int serverReason, int notFoundReason,
            int typeReason, int expected) throws IOException {
        installer.connection = null;
        if (Installer.isLocalUrl(address)) {
            return copyLocal(installer, address.substring(8), out, notFoundReason, expected);
        }
        InstallRequest r = installer.request;
        int redirects = 0;
        int retries = 0;
        while (true) {
            HttpConnection c;
            try {
                if (!Url.isHttp(address)) {
                    throw new IllegalArgumentException(address);
                }
                c = (HttpConnection) Connector.open(address, Connector.READ);
            } catch (Exception e) {
                throw new InstallException(serverReason);
            }
            if (r.remoteReached) {
                // Refused as a redirect to another scheme is (serverReason).
                ((HttpClientConnection) c).refuseLocalPeers();
            }
            installer.connection = c;
            ReadTimeout timeout = ReadTimeout.start(installer);
            try {
                c.setRequestProperty("User-Agent", UserAgent.getDefault());
                for (int i = 0; names != null && i < names.length && names[i] != null; i++) {
                    c.setRequestProperty(names[i], values[i]);
                }
                c.setRequestProperty("Accept", join(types));
                c.setRequestMethod(HttpConnection.GET);
                if (r.userName != null && r.password != null) {
                    c.setRequestProperty("Authorization", "Basic " + base64(r.userName + ":" + r.password));
                }
                int code;
                try {
                    code = c.getResponseCode();
                } catch (IOException e) {
                    if (timeout.expired()) {
                        installer.reportFull(3, null, true);
                        throw new InstallException(92);
                    }
                    throw new InstallException(serverReason);
                }
                if (!((HttpClientConnection) c).reachedLocalPeer()) {
                    r.remoteReached = true;
                }
                if (code >= 300 && code <= 307) {
                    redirects++;
                    String location = c.getHeaderField("Location");
                    if (redirects <= MAX_REDIRECTS && location != null && code != 305) {
                        closeTransfer(installer);
                        address = location;
                        continue;
                    }
                } else if (code == 503 && c.getHeaderField("Retry-After") != null && retries < MAX_RETRIES
                        && waitRetryAfter(installer, timeout, c.getHeaderField("Retry-After"))) {
                    retries++;
                    closeTransfer(installer);
                    if (r.cancelRequested) {
                        installer.report(2);
                        throw new InstallException(74);
                    }
                    continue;
                }
                checkCode(c, code, address, notFoundReason, typeReason);
                String type = c.getType();
                if (type != null) {
                    int semi = type.indexOf(';');
                    String bare = (semi < 0 ? type : type.substring(0, semi)).toLowerCase();
                    if (!skipTypeCheck && !accepts(types, bare)) {
                        throw new InstallException(typeReason, bare);
                    }
                    if (encodingOut != null) {
                        encodingOut[0] = charset(type);
                    }
                }
                if (c.getEncoding() != null) {
                    throw new InstallException(45);
                }
                int length = (int) c.getLength();
                if (expected > 0) {
                    if (length != -1 && length != expected) {
                        throw new InstallException(31);
                    }
                } else if (length > 0) {
                    expected = length;
                }
                InputStream in = c.openInputStream();
                installer.stream = in;
                return copyRemote(installer, in, out, expected, timeout);
            } finally {
                timeout.cancel();
                closeTransfer(installer);
            }
        }
    }

    /**
     * Sleeps for the header's seconds (at most 60); false when it is no number, not above 0 (a
     * server asking for no wait at all would be asked again without end) or the wait broke.
     */
    private static boolean waitRetryAfter(Installer installer, ReadTimeout timeout, String header) {
        int seconds;
        try {
            seconds = Integer.parseInt(header.trim());
        } catch (NumberFormatException e) {
            return false;
        }
        if (seconds < 1) {
            return false;
        }
        if (seconds > MAX_RETRY_AFTER_SECONDS) {
            seconds = MAX_RETRY_AFTER_SECONDS;
        }
        // The server has answered, so the wait is no silence: the watch ends before it. Left
        // running, it would expire during a wait as long as itself and close the transfer just as
        // the retry opens the next one, on a slow machine the retry's own connection.
        timeout.cancel();
        try {
            Thread.sleep(seconds * 1000L);
        } catch (InterruptedException e) {
            return false;
        }
        return true;
    }

    private static void checkCode(HttpConnection c, int code, String address, int notFoundReason, int typeReason)
            throws IOException {
        if (code == 401) {
            // A 401 without a challenge is an authentication failure like a Basic one.
            String challenge = c.getHeaderField("WWW-Authenticate");
            if (challenge != null && !challenge.trim().toLowerCase().startsWith("basic")) {
                throw new InstallException(35, challenge);
            }
            throw new InstallException(33, challenge);
        }
        if (code == 403) {
            throw new InstallException(90);
        }
        if (code == 404) {
            throw new InstallException(notFoundReason);
        }
        if (code == 406) {
            throw new InstallException(typeReason, String.valueOf(code));
        }
        if (code >= 400 && code <= 599) {
            throw new InstallException(89, String.valueOf(code));
        }
        if (code != 200) {
            throw new IOException("Failed to download " + address + " HTTP response code: " + code);
        }
    }

    private static boolean accepts(String[] types, String answer) {
        for (int i = 0; i < types.length; i++) {
            if (types[i].toLowerCase().startsWith(answer)) {
                return true;
            }
        }
        return false;
    }

    /** The text after the '=' that follows "charset", up to ';', trimmed; null when missing. */
    static String charset(String type) {
        int at = type.indexOf("charset");
        if (at < 0) {
            return null;
        }
        int eq = type.indexOf('=', at);
        if (eq < 0) {
            return null;
        }
        int end = type.indexOf(';', eq);
        return type.substring(eq + 1, end < 0 ? type.length() : end).trim();
    }

    private static String join(String[] types) {
        StringBuffer b = new StringBuffer();
        for (int i = 0; i < types.length; i++) {
            if (i > 0) {
                b.append(", ");
            }
            b.append(types[i]);
        }
        return b.toString();
    }

    private static final String BASE64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

    /** Base64 of the text's characters, each taken as its low eight bits. */
    static String base64(String text) {
        StringBuffer b = new StringBuffer();
        int n = text.length();
        for (int i = 0; i < n; i += 3) {
            int v = (text.charAt(i) & 0xFF) << 16;
            if (i + 1 < n) {
                v |= (text.charAt(i + 1) & 0xFF) << 8;
            }
            if (i + 2 < n) {
                v |= text.charAt(i + 2) & 0xFF;
            }
            b.append(BASE64.charAt((v >> 18) & 63)).append(BASE64.charAt((v >> 12) & 63));
            b.append(i + 1 < n ? BASE64.charAt((v >> 6) & 63) : '=');
            b.append(i + 2 < n ? BASE64.charAt(v & 63) : '=');
        }
        return b.toString();
    }

    private static int copyLocal(Installer installer, String path, OutputStream out, int notFoundReason, int expected)
            throws IOException {
        if (!NativeFile.isFile(path)) {
            throw new InstallException(notFoundReason);
        }
        NativeFile file;
        try {
            file = NativeFile.open(path, NativeFile.MODE_READ);
        } catch (IOException e) {
            throw new InstallException(notFoundReason);
        } catch (IllegalArgumentException e) {
            throw new InstallException(notFoundReason);
        }
        try {
            if (expected > 0 && file.length() != expected) {
                throw new InstallException(31);
            }
            return copy(installer, new FileInput(file), out, expected, null);
        } catch (InstallException e) {
            throw e;
        } catch (IOException e) {
            throw new InstallException(notFoundReason);
        } finally {
            file.close();
        }
    }

    private static int copyRemote(Installer installer, InputStream in, OutputStream out, int expected,
            ReadTimeout timeout) throws IOException {
        InstallRequest r = installer.request;
        try {
            return copy(installer, in, out, expected, timeout);
        } catch (InstallException e) {
            // A size mismatch is reported by the archive's fetch, once.
            if (e.reason == 101) {
                installer.reportFull(3, null, true);
                throw new InstallException(92);
            } else if (e.reason == 100) {
                installer.report(1);
            }
            throw e;
        } catch (IOException e) {
            if (r.cancelRequested) {
                installer.report(2);
                throw new InstallException(74);
            }
            installer.reportFull(3, null, true);
            throw new InstallException(92);
        }
    }

    /** timeout: the remote read's watch (it hears of every chunk), or null for a local file. */
    private static int copy(Installer installer, InputStream in, OutputStream out, int expected, ReadTimeout timeout)
            throws IOException {
        boolean remote = timeout != null;
        InstallRequest r = installer.request;
        if (expected > MAX_DOWNLOAD_BYTES) {
            throw new InstallException(100, String.valueOf((expected + 1023) / 1024));
        }
        byte[] buffer = new byte[BUFFER];
        int total = 0;
        int reported = 0;
        while (true) {
            int n;
            try {
                n = in.read(buffer, 0, buffer.length);
            } catch (IOException e) {
                if (!remote || r.cancelRequested) {
                    throw e;
                }
                throw new InstallException(101, e.toString());
            }
            if (n < 0) {
                break;
            }
            if (remote) {
                timeout.progressed(n);
            }
            if (n > MAX_DOWNLOAD_BYTES - total) {
                throw new InstallException(100, null);
            }
            try {
                out.write(buffer, 0, n);
            } catch (IOException e) {
                if (FileUtil.availableSpace() < LOW_SPACE) {
                    throw new InstallException(100, expected > 0 ? String.valueOf((expected + 1023) / 1024) : null);
                }
                throw e;
            }
            total += n;
            if (expected > 0) {
                if (total > expected) {
                    throw new InstallException(31);
                }
                int percent = (int) (100L * total / expected);
                if (percent - reported > 5 && r.listener != null) {
                    r.listener.progress(percent);
                    reported = percent;
                }
            }
        }
        if (expected > 0) {
            if (r.listener != null) {
                r.listener.progress(100);
            }
            if (total != expected) {
                throw new InstallException(31);
            }
        }
        return total;
    }

    /** Closes the download's stream and connection (also from a cancelling thread). */
    static void closeTransfer(Installer installer) {
        InputStream in = installer.stream;
        HttpConnection c = installer.connection;
        installer.stream = null;
        installer.connection = null;
        closeQuietly(in, c);
    }

    /**
     * Closes what a transfer opened, its stream (an InputStream or OutputStream, or null) and
     * then its connection (or null); a failure to close changes nothing, the transfer is over.
     */
    static void closeQuietly(Object stream, Connection c) {
        try {
            if (stream instanceof InputStream) {
                ((InputStream) stream).close();
            } else if (stream instanceof OutputStream) {
                ((OutputStream) stream).close();
            }
        } catch (IOException e) {
            // over either way
        }
        try {
            if (c != null) {
                c.close();
            }
        } catch (IOException e) {
            // the same
        }
    }

    /** The descriptor's bytes in memory, refused (reason 28) past SuiteFiles.MAX_ATTRIBUTE_BYTES. */
    static final class DescriptorBuffer extends ByteArrayOutputStream {
        DescriptorBuffer() {
            super(BUFFER);
        }

        public synchronized void write(byte[] b, int off, int len) {
            if (len > SuiteFiles.MAX_ATTRIBUTE_BYTES - size()) {
                throw new TooLarge();
            }
            super.write(b, off, len);
        }
    }

    /** A descriptor past the size the installer reads. */
    static final class TooLarge extends RuntimeException {
    }

    /** A NativeFile as an input stream. */
    static final class FileInput extends InputStream {
        private final NativeFile file;

        FileInput(NativeFile file) {
            this.file = file;
        }

        public int read() throws IOException {
            byte[] one = new byte[1];
            return read(one, 0, 1) <= 0 ? -1 : one[0] & 0xFF;
        }

        public int read(byte[] b, int off, int len) throws IOException {
            return file.read(b, off, len);
        }
    }

    /** A NativeFile as an output stream; close closes the file. */
    static final class FileOutput extends OutputStream {
        private final NativeFile file;

        FileOutput(NativeFile file) {
            this.file = file;
        }

        public void write(int b) throws IOException {
            write(new byte[] {(byte) b}, 0, 1);
        }

        public void write(byte[] b, int off, int len) throws IOException {
            file.write(b, off, len);
        }

        public void close() throws IOException {
            file.close();
        }
    }
}
