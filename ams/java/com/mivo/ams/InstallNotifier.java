package com.mivo.ams;

import com.mivo.io.FileUtil;
import com.mivo.io.NativeFile;
import com.mivo.net.UserAgent;
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.DataInputStream;
import java.io.DataOutputStream;
import java.io.IOException;
import java.io.OutputStream;
import java.util.Vector;
import javax.microedition.io.Connector;
import javax.microedition.io.HttpConnection;

/**
 * Install and deletion status reports: the OTA status line POSTed to the suite's notify address,
 * and the list of reports not delivered yet, kept in "notify.data" and retried by flush.
 */
public final class InstallNotifier {
    static final String FILE_NAME = "notify.data";

    private static final String[] STATUS_TEXTS = {
        "900 Success", "901 Insufficient Memory", "902 User Cancelled", "903 Loss of Service",
        "904 JAR size mismatch", "905 Attribute Mismatch", "906 Invalid Descriptor", "907 Invalid JAR",
        "908 Incompatible Configuration or Profile", "909 Application authentication failure",
        "910 Application authorization failure", "911 Push registration failure", "912 Deletion Notification",
        "950 Server Error", "951 Forbidden", "", "", "901 Insufficient Memory", "901 Insufficient Memory",
        "902 User Cancelled", "902 User Cancelled", "902 User Cancelled", "906 Invalid Descriptor",
        "906 Invalid Descriptor", "906 Invalid Descriptor", "", "906 Invalid Descriptor", "907 Invalid JAR",
        "907 Invalid JAR", "907 Invalid JAR", "907 Invalid JAR", "953 Non-Acceptable Content", "", "", "",
        "901 Insufficient Memory - Heap",
    };

    private static final Vector pending = new Vector();

    private InstallNotifier() {
    }

    public static String statusText(int code) {
        return code >= 0 && code < STATUS_TEXTS.length ? STATUS_TEXTS[code] : "";
    }

    /** Reads "notify.data"; the records read before a damaged part make the list. */
    public static void load() {
        synchronized (pending) {
            pending.removeAllElements();
            // A save stopped half-way leaves its temporary copy; the file itself is whole.
            FileUtil.delete(FileUtil.absolutePath(FILE_NAME) + ".wrt");
            byte[] bytes;
            try {
                bytes = NameValueProperties.readAll(FileUtil.absolutePath(FILE_NAME));
            } catch (IOException e) {
                return;
            }
            DataInputStream in = new DataInputStream(new ByteArrayInputStream(bytes));
            try {
                while (in.available() > 0) {
                    int retries = in.readInt();
                    String key = in.readByte() == 1 ? in.readUTF() : null;
                    String text = in.readUTF();
                    String url = in.readUTF();
                    pending.addElement(new PendingReport(retries, key, text, url));
                }
            } catch (IOException e) {
                // the records read so far stay
            }
        }
    }

    /** Rewrites "notify.data" from the list (deleted when the list is empty). */
    public static void save() {
        synchronized (pending) {
            String path = FileUtil.absolutePath(FILE_NAME);
            try {
                if (pending.size() == 0) {
                    FileUtil.delete(path);
                    return;
                }
                ByteArrayOutputStream bytes = new ByteArrayOutputStream();
                DataOutputStream out = new DataOutputStream(bytes);
                for (int i = 0; i < pending.size(); i++) {
                    PendingReport r = (PendingReport) pending.elementAt(i);
                    out.writeInt(r.retriesLeft);
                    out.writeByte(r.key != null ? 1 : 0);
                    if (r.key != null) {
                        out.writeUTF(r.key);
                    }
                    out.writeUTF(r.statusText);
                    out.writeUTF(r.url);
                }
                out.close();
                // Written aside and renamed, so that a stop half-way keeps the old list.
                String temp = path + ".wrt";
                NameValueProperties.writeAll(temp, bytes.toByteArray());
                FileUtil.renameOver(temp, path);
            } catch (IOException e) {
                // kept in memory; the next save tries again
            }
        }
    }

    public static PendingReport addPending(String url, String key, int retries, String text) {
        PendingReport r = new PendingReport(retries, key, text, url);
        synchronized (pending) {
            pending.addElement(r);
            save();
        }
        return r;
    }

    public static void removePending(PendingReport r) {
        synchronized (pending) {
            pending.removeElement(r);
            save();
        }
    }

    /** Retries the pending reports (only those of key when it is given), last first. */
    public static void flush(String key) {
        synchronized (pending) {
            boolean tried = false;
            for (int i = pending.size() - 1; i >= 0; i--) {
                PendingReport r = (PendingReport) pending.elementAt(i);
                if (key != null && !key.equals(r.key)) {
                    continue;
                }
                tried = true;
                if (postStatus(r.url, r.retriesLeft, r.statusText, null)) {
                    pending.removeElementAt(i);
                } else if (--r.retriesLeft < 0) {
                    pending.removeElementAt(i);
                }
            }
            if (tried) {
                save();
            }
        }
    }

    /**
     * POSTs text to url; answers whether the server took it. Not delivered with a key: kept. The
     * address comes from the suite's author: one of another scheme is never opened (a socket://
     * address would have the device connect wherever it names), and a server that does not
     * answer is given up after ReadTimeout.SECONDS, as a download's is.
     */
    public static boolean postStatus(String url, int retries, String text, String key) {
        boolean delivered = false;
        HttpConnection c = null;
        OutputStream out = null;
        ReadTimeout timeout = null;
        try {
            if (!Url.isHttp(url)) {
                throw new IllegalArgumentException(url);
            }
            c = (HttpConnection) Connector.open(url, Connector.READ_WRITE);
            c.setRequestMethod(HttpConnection.POST);
            c.setRequestProperty("Connection", "close");
            c.setRequestProperty("Content-type", "text/plain");
            c.setRequestProperty("User-Agent", UserAgent.getDefault());
            out = c.openOutputStream();
            out.write(text.getBytes("ISO8859_1"));
            timeout = ReadTimeout.watch(c, out);
            c.getResponseCode();
            delivered = !timeout.expired();
        } catch (IOException e) {
            // not delivered
        } catch (IllegalArgumentException e) {
            // not delivered
        } catch (ClassCastException e) {
            // not delivered
        } finally {
            if (timeout != null) {
                timeout.cancel();
            }
            InstallDownload.closeQuietly(out, c);
        }
        if (!delivered && key != null) {
            addPending(url, key, retries, text);
        }
        return delivered;
    }
}
