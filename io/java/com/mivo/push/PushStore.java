package com.mivo.push;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.util.Vector;

import javax.microedition.io.ConnectionNotFoundException;

import com.mivo.io.FileUtil;
import com.mivo.io.NativeFile;
import com.mivo.net.ListeningSocket;
import com.mivo.sms.NativeSms;

/**
 * Every push registration of every suite, kept in "pushlist.txt" under File.basedir (one entry
 * a line, newest first), listened on while the VM runs, and the watch that tells the push
 * watcher which entry's MIDlet to start.
 *
 * All state is guarded by the store's monitor. Threads: the watcher (PushService's, started
 * with the first launcher, running for the VM life) waits on the monitor in watch(); a
 * server-socket entry has a listener thread of its own (SocketListener, whose lifetime is
 * stated there) that accepts connections and keeps the first one its filter lets through. An
 * SMS entry's input is a message for its port waiting in the message centre that no connection
 * holds (the watch looks before each wait; a message whose sender the filter refuses is set
 * aside); alarms are due times the watch compares with the clock. Entries that the API or the
 * installer added but never committed are not written to the file, so a VM that ends between
 * the two leaves no registration behind.
 */
public final class PushStore {
    public static final String FILE_NAME = "pushlist.txt";
    /** The longest line read back; a longer one is skipped (no entry is that long). */
    static final int MAX_LINE = 511;
    /** How long the watch waits when no alarm is ahead, in ms. */
    static final long IDLE_WAIT = 5000;

    private static PushStore instance;

    /** Newest first. */
    private final Vector entries = new Vector(8);
    private final String path;
    private boolean changed;
    private PushEntry pendingLaunch;

    PushStore(String path) {
        this.path = path;
    }

    /** The store of this VM life, loaded from the file on first use. */
    public static synchronized PushStore get() {
        if (instance == null) {
            String base = System.getProperty("File.basedir");
            instance = new PushStore((base == null ? "" : base) + FILE_NAME);
            instance.load();
        }
        return instance;
    }

    // ---------------------------------------------------------------- the file

    /** Reads the file (a missing one is an empty list) and starts listening on every entry. */
    synchronized void load() {
        entries.removeAllElements();
        byte[] data;
        InputStream in = null;
        try {
            in = FileUtil.openInput(path);
            ByteArrayOutputStream bytes = new ByteArrayOutputStream();
            FileUtil.copyStream(in, bytes);
            data = bytes.toByteArray();
        } catch (IOException e) {
            return;
        } finally {
            FileUtil.closeQuietly(in);
        }
        int start = 0;
        // A last line without its line end was cut short by a failed write: it is dropped.
        for (int end = indexOf(data, start); end >= 0; start = end + 1, end = indexOf(data, start)) {
            if (end - start > MAX_LINE || data[start] == '#') {
                continue;
            }
            PushEntry e = PushEntry.parseLine(latin1(data, start, end));
            if (e != null) {
                entries.insertElementAt(e, 0);
            }
        }
        for (int i = 0; i < entries.size(); i++) {
            listen((PushEntry) entries.elementAt(i));
        }
    }

    private static int indexOf(byte[] data, int from) {
        for (int i = from; i < data.length; i++) {
            if (data[i] == '\n') {
                return i;
            }
        }
        return -1;
    }

    private static String latin1(byte[] data, int start, int end) {
        char[] c = new char[end - start];
        for (int i = 0; i < c.length; i++) {
            c[i] = (char) (data[start + i] & 0xFF);
        }
        return new String(c);
    }

    /** Writes every committed entry, newest first; a file that cannot be written is left as it is. */
    private void save() {
        changed = false;
        StringBuffer b = new StringBuffer();
        for (int i = 0; i < entries.size(); i++) {
            PushEntry e = (PushEntry) entries.elementAt(i);
            if (e.kind != PushEntry.KIND_DELETED && e.mark != PushEntry.MARK_API && e.mark != PushEntry.MARK_INSTALLER) {
                b.append(e.text()).append('\n');
            }
        }
        byte[] bytes = new byte[b.length()];
        for (int i = 0; i < bytes.length; i++) {
            bytes[i] = (byte) b.charAt(i);
        }
        try {
            NativeFile f = openForWrite();
            try {
                f.truncate(0);
                f.write(bytes, 0, bytes.length);
                f.flush();
            } finally {
                f.close();
            }
        } catch (IOException e) {
            com.mivo.util.Log.line("push: cannot write " + path + ": " + e.getMessage());
        }
        notifyAll();
    }

    // The base directory may not exist yet on a fresh device: it is made, folder by folder.
    private NativeFile openForWrite() throws IOException {
        try {
            return NativeFile.open(path, NativeFile.MODE_WRITE);
        } catch (IOException e) {
            for (int slash = path.indexOf('/', 1); slash > 0; slash = path.indexOf('/', slash + 1)) {
                try {
                    NativeFile.mkdir(path.substring(0, slash));
                } catch (IOException exists) {
                    // Already there (or not makeable: the open below says so).
                }
            }
            return NativeFile.open(path, NativeFile.MODE_WRITE);
        }
    }

    private void saveIfChanged() {
        if (changed) {
            save();
        }
    }

    // ---------------------------------------------------------------- registration

    /**
     * Adds a connection entry (fromApi: a MIDlet's registerConnection, else the installer).
     * IOException when the connection is registered already (by the installer: unless it is the
     * same suite's old entry), ConnectionNotFoundException when it cannot be pushed,
     * IllegalArgumentException for a bad socket port or a field that breaks its rule.
     */
    public synchronized void register(String connection, String filter, String midlet, String suiteId, String id,
                                      boolean fromApi) throws IOException {
        PushEntry added = PushEntry.parse(new String[] { connection, filter, midlet, suiteId, id });
        if (added == null) {
            throw refusal(connection);
        }
        for (int i = 0; i < entries.size(); i++) {
            PushEntry e = (PushEntry) entries.elementAt(i);
            // One port, however its number is written ("sms://:05001" is "sms://:5001"): another
            // spelling must not take over a port, and the messages for it, from the suite that
            // holds it.
            if (e.kind != added.kind || e.kind == PushEntry.KIND_ALARM || e.port != added.port) {
                continue;
            }
            if (fromApi || !e.fields[3].equals(suiteId) || e.mark != PushEntry.MARK_OLD) {
                throw new IOException("connection already registered: " + connection);
            }
            if (e.fields[0].equals(connection) && e.fields[2].equals(midlet) && e.fields[1].equals(filter)) {
                e.mark = PushEntry.MARK_CONFIRMED;
                return;
            }
        }
        added.mark = fromApi ? PushEntry.MARK_API : PushEntry.MARK_INSTALLER;
        entries.insertElementAt(added, 0);
        changed = true;
    }

    // Why an entry was refused: a connection that cannot be pushed, else a field that breaks its rule.
    private static IOException refusal(String connection) {
        if (connection == null
            || (!connection.startsWith(PushEntry.SOCKET_PREFIX) && !connection.startsWith(PushEntry.SMS_PREFIX))) {
            return new ConnectionNotFoundException(connection);
        }
        throw new IllegalArgumentException("bad push registration: " + connection);
    }

    /**
     * Commits the suite's pending entries: accept starts listening on them, otherwise they are
     * dropped. fromApi: only the entries a MIDlet added; else the installer's entries (its old
     * entries go when accepted, since the new ones replace them).
     */
    public synchronized void commit(String suiteId, boolean accept, boolean fromApi) {
        Vector accepted = new Vector(4);
        Vector replaced = new Vector(4);
        for (int i = 0; i < entries.size(); i++) {
            PushEntry e = (PushEntry) entries.elementAt(i);
            if (e.mark == PushEntry.MARK_NONE || !e.fields[3].equals(suiteId)) {
                continue;
            }
            int mark = e.mark;
            if (fromApi && mark != PushEntry.MARK_API) {
                continue;
            }
            e.mark = PushEntry.MARK_NONE;
            changed = true;
            if (mark == PushEntry.MARK_API || mark == PushEntry.MARK_INSTALLER) {
                if (accept) {
                    accepted.addElement(e);
                } else {
                    delete(e);
                    i--;
                }
            } else if (mark == PushEntry.MARK_OLD && accept) {
                replaced.addElement(e);
            }
        }
        for (int i = 0; i < replaced.size(); i++) {
            PushEntry old = (PushEntry) replaced.elementAt(i);
            handOver(old, accepted);
            delete(old);
        }
        for (int i = 0; i < accepted.size(); i++) {
            listen((PushEntry) accepted.elementAt(i));
        }
        // Only a change reaches the file: a suite without push entries leaves none behind.
        saveIfChanged();
    }

    /**
     * An update that keeps a socket port but changes its filter or MIDlet: the new entry takes
     * the old one's listening socket (and a connection waiting there) over, with its listener.
     * Closing the socket and listening anew could fail while the closed socket still holds the
     * port.
     */
    private static void handOver(PushEntry old, Vector replacements) {
        if (old.kind != PushEntry.KIND_SOCKET || old.listening < 0) {
            return;
        }
        for (int i = 0; i < replacements.size(); i++) {
            PushEntry e = (PushEntry) replacements.elementAt(i);
            if (e.kind == PushEntry.KIND_SOCKET && e.port == old.port && e.state == PushEntry.STATE_CLOSED) {
                e.listening = old.listening;
                e.accepted = old.accepted;
                e.state = old.state;
                e.launchState = old.launchState;
                old.listening = -1;
                old.accepted = -1;
                old.successor = e;
                return;
            }
        }
    }

    /** The installer is about to replace the suite (reinstall: its entries become old ones) or remove it. */
    public synchronized void markSuiteEntries(String suiteId, boolean reinstall) {
        for (int i = 0; i < entries.size(); i++) {
            PushEntry e = (PushEntry) entries.elementAt(i);
            if (e.kind != PushEntry.KIND_DELETED && e.fields[3].equals(suiteId)) {
                if (reinstall) {
                    e.mark = PushEntry.MARK_OLD;
                } else {
                    delete(e);
                    i--;
                }
            }
        }
        saveIfChanged();
    }

    /**
     * Removes the suite's entry of the connection: true when removed, false when there is none,
     * SecurityException when it belongs to another suite.
     */
    public synchronized boolean unregister(String connection, String suiteId) {
        PushEntry e = find(connection);
        if (e == null) {
            return false;
        }
        if (!e.fields[3].equals(suiteId)) {
            throw new SecurityException();
        }
        delete(e);
        saveIfChanged();
        return true;
    }

    /**
     * Sets, moves or (time 0) removes the MIDlet's alarm; the previous time, or 0. A time that
     * has passed is due at once.
     */
    public synchronized long registerAlarm(String midlet, String suiteId, long time) {
        for (int i = 0; i < entries.size(); i++) {
            PushEntry e = (PushEntry) entries.elementAt(i);
            if (e.kind == PushEntry.KIND_ALARM && e.fields[2].equals(midlet) && e.fields[3].equals(suiteId)) {
                long previous = e.dueTime;
                delete(e);
                if (time != 0) {
                    addAlarm(midlet, suiteId, time);
                }
                saveIfChanged();
                return previous;
            }
        }
        if (time != 0) {
            addAlarm(midlet, suiteId, time);
            saveIfChanged();
        }
        return 0;
    }

    private void addAlarm(String midlet, String suiteId, long time) {
        PushEntry e = PushEntry.parse(PushEntry.alarmFields(time, midlet, suiteId));
        if (e == null) {
            throw new IllegalArgumentException("bad alarm: " + midlet);
        }
        entries.insertElementAt(e, 0);
        changed = true;
    }

    // ---------------------------------------------------------------- queries

    /** The suite whose SMS entry holds the port, or null when none does. */
    public synchronized String smsPortOwner(int port) {
        for (int i = 0; i < entries.size(); i++) {
            PushEntry e = (PushEntry) entries.elementAt(i);
            if (e.kind == PushEntry.KIND_SMS && e.port == port) {
                return e.fields[3];
            }
        }
        return null;
    }

    PushEntry find(String connection) {
        for (int i = 0; i < entries.size(); i++) {
            PushEntry e = (PushEntry) entries.elementAt(i);
            if (e.kind != PushEntry.KIND_DELETED && e.kind != PushEntry.KIND_ALARM && e.fields[0].equals(connection)) {
                return e;
            }
        }
        return null;
    }

    /** Field n of the suite's entry of the connection, or null. */
    public synchronized String getField(String connection, int n, String suiteId) {
        PushEntry e = connection == null ? null : find(connection);
        return e == null || !e.fields[3].equals(suiteId) ? null : e.fields[n];
    }

    /**
     * Field n of the suite's entries (every suite's with a null id): connections only unless
     * alarms is set; with available only those whose input waits.
     */
    public synchronized String[] list(String suiteId, boolean available, boolean alarms, int n) {
        Vector out = new Vector(4);
        for (int i = 0; i < entries.size(); i++) {
            PushEntry e = (PushEntry) entries.elementAt(i);
            if (e.kind == PushEntry.KIND_DELETED || (e.kind == PushEntry.KIND_ALARM && !alarms)
                || (suiteId != null && !e.fields[3].equals(suiteId))
                || (available && e.state != PushEntry.STATE_INPUT_WAITING)) {
                continue;
            }
            out.addElement(e.fields[n]);
        }
        String[] a = new String[out.size()];
        out.copyInto(a);
        return a;
    }

    // ---------------------------------------------------------------- listening

    /** Starts listening on a socket entry (once); alarms and SMS ports need nothing here. */
    private void listen(PushEntry e) {
        if (e.kind != PushEntry.KIND_SOCKET || e.state != PushEntry.STATE_CLOSED || e.mark == PushEntry.MARK_API
            || e.mark == PushEntry.MARK_INSTALLER) {
            if (e.kind == PushEntry.KIND_SMS && e.state == PushEntry.STATE_CLOSED) {
                listenSms(e);
            }
            return;
        }
        try {
            e.listening = ListeningSocket.listen(e.port);
        } catch (IOException x) {
            com.mivo.util.Log.line("push: " + x.getMessage());
            return;
        }
        e.state = PushEntry.STATE_LISTENING;
        // A connection an earlier VM life accepted is still waiting; when that life started the
        // MIDlet for it, the MIDlet has it now and it is not started again.
        int kept = ListeningSocket.keptConnection(e.listening);
        if (kept >= 0) {
            e.accepted = kept;
            e.state = PushEntry.STATE_INPUT_WAITING;
            e.launchState = ListeningSocket.wasLaunched(e.listening) ? PushEntry.LAUNCH_KEPT : PushEntry.LAUNCH_IDLE;
        }
        new SocketListener(this, e).start();
    }

    /**
     * An SMS entry listens on the message centre. When an earlier VM life started the MIDlet for
     * it, the MIDlet has its input now (the message waits until its connection takes it) and the
     * entry is not started again.
     */
    private static void listenSms(PushEntry e) {
        e.state = PushEntry.STATE_LISTENING;
        if (NativeSms.pushLaunched(e.port)) {
            e.launchState = PushEntry.LAUNCH_KEPT;
            if (NativeSms.waitingSender(e.port) != null) {
                e.state = PushEntry.STATE_INPUT_WAITING;
            }
        }
    }

    /**
     * Looks at the message centre for the SMS entries that wait: a message for the port whose
     * sender the filter lets through is the entry's input; one it refuses is set aside.
     */
    private void pollSms() {
        for (int i = 0; i < entries.size(); i++) {
            PushEntry e = (PushEntry) entries.elementAt(i);
            if (e.kind != PushEntry.KIND_SMS || e.state != PushEntry.STATE_LISTENING || e.inUse
                || e.launchState != PushEntry.LAUNCH_IDLE || e.mark != PushEntry.MARK_NONE) {
                continue;
            }
            String sender = NativeSms.waitingSender(e.port);
            while (sender != null && !PushEntry.senderMatches(e.fields[1], sender)
                   && NativeSms.discardWaiting(e.port, false, "sender refused by the push filter") > 0) {
                sender = NativeSms.waitingSender(e.port);
            }
            if (sender != null && PushEntry.senderMatches(e.fields[1], sender)) {
                e.state = PushEntry.STATE_INPUT_WAITING;
            }
        }
    }

    private void waitQuietly(long ms) {
        try {
            wait(ms);
        } catch (InterruptedException x) {
            // Look again.
        }
    }

    private void delete(PushEntry e) {
        e.kind = PushEntry.KIND_DELETED;
        closeSockets(e);
        entries.removeElement(e);
        changed = true;
        notifyAll();
    }

    private static void closeSockets(PushEntry e) {
        if (e.kind == PushEntry.KIND_SMS) {
            NativeSms.markPushLaunched(e.port, false);
        }
        if (e.accepted >= 0) {
            ListeningSocket.close(e.accepted);
            e.accepted = -1;
        }
        if (e.listening >= 0) {
            int s = e.listening;
            e.listening = -1;
            ListeningSocket.close(s);
        }
        e.state = PushEntry.STATE_CLOSED;
    }

    // ---------------------------------------------------------------- the watch

    /**
     * Waits for the next entry whose MIDlet must start: an inbound entry whose input waits (not
     * held by a running MIDlet), or an alarm that is due. Returns it marked as being launched.
     */
    public synchronized PushEntry watch() {
        while (true) {
            long now = System.currentTimeMillis();
            long nextAlarm = Long.MAX_VALUE;
            if (pendingLaunch == null) {
                pollSms();
                for (int i = entries.size() - 1; i >= 0; i--) {
                    PushEntry e = (PushEntry) entries.elementAt(i);
                    if (e.launchState != PushEntry.LAUNCH_IDLE || e.inUse || e.mark != PushEntry.MARK_NONE) {
                        continue;
                    }
                    if (e.kind == PushEntry.KIND_ALARM) {
                        if (e.dueTime <= now) {
                            return startLaunch(e);
                        }
                        nextAlarm = Math.min(nextAlarm, e.dueTime);
                    } else if (e.state == PushEntry.STATE_INPUT_WAITING) {
                        return startLaunch(e);
                    }
                }
            }
            waitQuietly(nextAlarm == Long.MAX_VALUE ? IDLE_WAIT : Math.max(1, Math.min(IDLE_WAIT, nextAlarm - now)));
        }
    }

    private PushEntry startLaunch(PushEntry e) {
        e.launchState = PushEntry.LAUNCH_STARTING;
        pendingLaunch = e;
        return e;
    }

    /** The entry's MIDlet was started: an alarm is spent; a connection's input stays for the MIDlet. */
    public synchronized void markLaunched(PushEntry e) {
        if (pendingLaunch == e) {
            pendingLaunch = null;
        }
        if (e.kind == PushEntry.KIND_ALARM) {
            delete(e);
            saveIfChanged();
        } else {
            e.launchState = PushEntry.LAUNCH_DONE;
            if (e.listening >= 0) {
                ListeningSocket.markLaunched(e.listening, true);
            }
            if (e.kind == PushEntry.KIND_SMS) {
                NativeSms.markPushLaunched(e.port, true);
            }
        }
    }

    /**
     * The entry's input is handed back (its MIDlet could not be started, or has finished): the
     * kept connection is closed and listening goes on; an alarm is spent.
     */
    public synchronized void release(PushEntry e) {
        if (pendingLaunch == e) {
            pendingLaunch = null;
        }
        if (e.kind == PushEntry.KIND_ALARM) {
            delete(e);
            saveIfChanged();
            return;
        }
        e.launchState = PushEntry.LAUNCH_IDLE;
        if (e.accepted >= 0) {
            ListeningSocket.close(e.accepted);
            e.accepted = -1;
        }
        if (e.kind == PushEntry.KIND_SMS) {
            // What the MIDlet did not take (or no MIDlet was started for) would start it again.
            NativeSms.markPushLaunched(e.port, false);
            NativeSms.discardWaiting(e.port, true, "not taken by the MIDlet started for it");
        }
        if (e.state == PushEntry.STATE_INPUT_WAITING) {
            e.state = PushEntry.STATE_LISTENING;
        }
        notifyAll();
    }

    /**
     * The suite's MIDlets have ended: the input they were started for is handed back. An entry
     * launched in this VM life keeps its input for the MIDlet the next life starts.
     */
    public synchronized void releaseSuite(String suiteId) {
        for (int i = entries.size() - 1; i >= 0; i--) {
            PushEntry e = (PushEntry) entries.elementAt(i);
            if (e.kind != PushEntry.KIND_ALARM && e.fields[3].equals(suiteId)
                && e.launchState == PushEntry.LAUNCH_KEPT) {
                release(e);
            }
        }
    }
}
