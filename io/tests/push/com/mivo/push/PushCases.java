package com.mivo.push;

import java.io.IOException;

import javax.microedition.io.PushRegistry;

import com.mivo.io.NativeFile;

/**
 * The push registry, run by push_check.py. "tables": the filter and entry rules, the filters'
 * matching, and pushlist.txt as the driver laid it out (forged lines among them). "session": a
 * running suite registers two server sockets and an alarm, the driver connects to both, and the
 * launches the watcher asks for are printed; then the file as written.
 */
public class PushCases {
    static final String SUITE = "suite1";

    public static void main(String[] args) throws Exception {
        if (args[0].equals("tables")) {
            filters();
            lines();
            matching();
            loaded();
            update();
            // The loaded socket entry's listener would keep the VM alive.
            System.exit(0);
        } else {
            session(Integer.parseInt(args[1]), Integer.parseInt(args[2]));
        }
    }

    static void filters() {
        System.out.println("-- filters");
        String[][] cases = {
            { "sms://:5000", "+123*" }, { "sms://:5000", "12?4" }, { "sms://:5000", "+12-3" }, { "sms://:5000", "++1" },
            { "socket://:5000", "127.0.0.*" }, { "socket://:5000", "*" }, { "socket://:5000", "1?.+" },
            { "socket://:5000", "10.0.0.1,x" }, { "socket://:5000", "a.b" }, { "socket://:5000", "" },
            { "socket://:5000", null }, { null, "*" }, { "socket5000", "*" }, { "cbs://:1", "12ab" }, { "cbs://:1", "1,2" },
            { "socket://:5000", "1\n2" },
        };
        for (int i = 0; i < cases.length; i++) {
            String result = "ok";
            try {
                PushService.validateFilter(cases[i][0], cases[i][1]);
            } catch (IllegalArgumentException e) {
                result = "IllegalArgumentException";
            }
            System.out.println(show(cases[i][0]) + " " + show(cases[i][1]) + ": " + result);
        }
    }

    static String show(String s) {
        if (s == null) {
            return "null";
        }
        StringBuffer b = new StringBuffer("\"");
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            if (c == '\n') {
                b.append("\\n");
            } else {
                b.append(c);
            }
        }
        return b.append('"').toString();
    }

    static void lines() {
        System.out.println("-- entry lines");
        String[] cases = {
            "Psocket://:5000,*,a.B,suite1,0001",
            "Psms://:5000,+123*,a.B,suite1,0000",
            "Psocket://:0,*,a.B,suite1,0000",
            "Psocket://:65536,*,a.B,suite1,0000",
            "Psocket://:65535,*,a.B,suite1,0000",
            "Psocket://:5000x,*,a.B,suite1,0000",
            "Psocket://:5000,*,a.B,suite1,0000,extra",
            "Psocket://:5000,*,a.B,suite1",
            "Psocket://:5000,*,a.B,suite1,000",
            "Psocket://:5000,*,a.B,suite1,00A0",
            "Palarm://,0000018a1b2c3d4e,a.B,suite1,0000",
            "Palarm://,000018a1b2c3d4e,a.B,suite1,0000",
            "Palarm://,0000018a1b2c3d4e,a.B,suite1,0001",
            "Palarm://,0000018A1B2C3D4E,a.B,suite1,0000",
            "Phttp://x,*,a.B,suite1,0000",
            "Psocket://:5000,*,a..B,suite1,0000",
            "Psocket://:5000,*,a B,suite1,0000",
            "Psocket://:5000,*,a.B,suite 1,0000",
            "Psocket://:5000,*,,suite1,0000",
            "Xsocket://:5000,*,a.B,suite1,0000",
            "P,,,,",
        };
        for (int i = 0; i < cases.length; i++) {
            PushEntry e = PushEntry.parseLine(cases[i]);
            System.out.println(cases[i] + ": " + (e == null ? "dropped" : "kind " + e.kind + " port " + e.port + " due " + e.dueTime));
        }
        String[] alarm = PushEntry.alarmFields(0x18a1b2c3d4eL, "a.B", "s");
        System.out.println("alarm digits " + alarm[1] + " " + PushEntry.alarmFields(-1L, "a.B", "s")[1]);
    }

    static void matching() {
        System.out.println("-- matching");
        String[][] address = {
            { "*", "10.0.0.1" }, { "127.0.0.*", "127.0.0.1" }, { "127.0.0.*", "127.0.1.1" }, { "10.*", "127.0.0.1" },
            { "1?.0.0.1", "10.0.0.1" }, { "10.0.0.1", "10.0.0.12" }, { "10.*.1", "10.200.0.1" }, { "10.0.0.1", "10.0.0.1" },
        };
        for (int i = 0; i < address.length; i++) {
            System.out.println("address " + address[i][0] + " " + address[i][1] + ": "
                + PushEntry.addressMatches(address[i][0], address[i][1]));
        }
        String[][] sender = {
            { "+123*", "+1234567" }, { "+123*", "123" }, { "123*", "+1234" }, { "12?4", "1234" }, { "12?4", "12345" },
            { "*5", "12345" }, { "*", "" },
        };
        for (int i = 0; i < sender.length; i++) {
            System.out.println("sender " + sender[i][0] + " " + sender[i][1] + ": "
                + PushEntry.senderMatches(sender[i][0], sender[i][1]));
        }
    }

    static void loaded() {
        System.out.println("-- pushlist.txt as laid out");
        PushStore store = PushStore.get();
        String[] conns = store.list(null, false, true, 0);
        String[] midlets = store.list(null, false, true, 2);
        String[] suites = store.list(null, false, true, 3);
        for (int i = 0; i < conns.length; i++) {
            System.out.println(conns[i] + " " + midlets[i] + " " + suites[i]);
        }
        // suite1 holds sms://:5001: another suite may not take the port under another spelling,
        // from the API or from its descriptor.
        String[] twins = { "sms://:05001", "sms://:5001" };
        for (int i = 0; i < twins.length; i++) {
            for (int fromApi = 1; fromApi >= 0; fromApi--) {
                String r;
                try {
                    store.register(twins[i], "*", "other.Main", "suite2", "0000", fromApi == 1);
                    r = "registered";
                } catch (IOException e) {
                    r = "IOException";
                }
                System.out.println("suite2 " + twins[i] + (fromApi == 1 ? " by the API: " : " by the installer: ") + r);
            }
        }
        store.commit("suite2", false, false);
    }

    /**
     * The installer replaces suite1 with a version whose entry on the loaded port has another
     * filter: the new entry takes over the port's listening socket, and dropping the old entry
     * must not close it under the new one.
     */
    static void update() throws IOException {
        System.out.println("-- an update that changes the filter of a listening port");
        PushStore store = PushStore.get();
        String[] conns = store.list(SUITE, false, false, 0);
        String connection = null;
        for (int i = 0; i < conns.length; i++) {
            if (conns[i].startsWith("socket://")) {
                connection = conns[i];
            }
        }
        store.markSuiteEntries(SUITE, true);
        store.register(connection, "127.0.0.1", "push.Echo", SUITE, "0000", false);
        store.commit(SUITE, true, false);
        PushEntry e = store.find(connection);
        com.mivo.net.ListeningSocket.markLaunched(e.listening, true);
        System.out.println("filter " + e.fields[1] + ", listening " + (e.state == PushEntry.STATE_LISTENING)
            + ", socket still the port's " + com.mivo.net.ListeningSocket.wasLaunched(e.listening));
        com.mivo.net.ListeningSocket.markLaunched(e.listening, false);
    }

    /** The application manager as the session needs it: suite1 runs, launches are printed. */
    static final class Launcher implements PushLauncher {
        int launches;
        /** The launches in the order they came; printed sorted, since the alarm may come first. */
        final java.util.Vector lines = new java.util.Vector();

        public String suiteIdForMidlet(String midlet) {
            return midlet == null || midlet.startsWith("push.") ? SUITE : null;
        }

        public synchronized boolean launch(PushEntry entry) {
            String line = "launch " + entry.getConnection() + " " + entry.getMIDlet() + " " + entry.getSuiteId();
            if (entry.getKind() == PushEntry.KIND_SOCKET) {
                line += ", input waiting on " + PushRegistry.listConnections(true).length;
            }
            lines.addElement(line);
            launches++;
            notifyAll();
            return true;
        }

        synchronized void await(int n, long ms) throws InterruptedException {
            long end = System.currentTimeMillis() + ms;
            while (launches < n && System.currentTimeMillis() < end) {
                wait(500);
            }
        }
    }

    /**
     * Waits until the suite's alarm is spent: the watcher takes a launched alarm out of the
     * store, and writes pushlist.txt, only after launch returned, so the launch alone does not
     * tell that the file is written.
     */
    static void awaitAlarmSpent(long ms) throws InterruptedException {
        PushStore store = PushStore.get();
        long end = System.currentTimeMillis() + ms;
        while (store.list(SUITE, false, true, 0).length > store.list(SUITE, false, false, 0).length
            && System.currentTimeMillis() < end) {
            Thread.sleep(50);
        }
    }

    static void attempt(String what, String connection, String midlet, String filter) {
        try {
            PushRegistry.registerConnection(connection, midlet, filter);
            System.out.println(what + ": registered");
        } catch (Exception e) {
            System.out.println(what + ": " + e.getClass().getName());
        }
    }

    /**
     * suite2 (not running) registered an SMS port: the running suite1 may not open a server
     * connection on it, which would take suite2's messages; a port nobody registered opens.
     */
    static void smsPortOfAnotherSuite() throws IOException {
        PushStore store = PushStore.get();
        store.register("sms://:5009", "*", "other.Main", "suite2", "0000", false);
        store.commit("suite2", true, false);
        String[] ports = { "sms://:5009", "sms://:5010" };
        for (int i = 0; i < ports.length; i++) {
            try {
                javax.microedition.io.Connector.open(ports[i]).close();
                System.out.println("suite1 opens " + ports[i]);
            } catch (IOException e) {
                System.out.println("suite1 opening " + ports[i] + ": " + e.getClass().getName());
            }
        }
        store.markSuiteEntries("suite2", false);
    }

    static void session(int good, int bad) throws Exception {
        Launcher launcher = new Launcher();
        PushService.setLauncher(launcher);
        attempt("127.0.0.*", "socket://:" + good, "push.Echo", "127.0.0.*");
        attempt("10.*", "socket://:" + bad, "push.Echo", "10.*");
        attempt("again", "socket://:" + good, "push.Echo", "*");
        attempt("other suite's class", "socket://:" + (good + 1), "other.Main", "*");
        attempt("forged", "socket://:" + (good + 2) + ",*,push.Evil,suite2,0000\nPalarm://", "push.Echo", "*");
        attempt("forged MIDlet", "socket://:" + (good + 3), "push.Echo,*,x", "*");
        attempt("http", "http://x", "push.Echo", "*");
        attempt("port", "socket://:70000", "push.Echo", "*");
        System.out.println("getMIDlet " + PushRegistry.getMIDlet("socket://:" + good) + ", getFilter "
            + PushRegistry.getFilter("socket://:" + bad) + ", unknown " + PushRegistry.getMIDlet("socket://:1"));
        long alarm = System.currentTimeMillis() + 2000;
        long first = PushRegistry.registerAlarm("push.Echo", alarm);
        long removed = PushRegistry.registerAlarm("push.Echo", 0);
        long again = PushRegistry.registerAlarm("push.Echo", alarm);
        System.out.println("alarm " + first + " " + (removed == alarm) + " " + again);
        try {
            PushRegistry.registerAlarm("other.Main", alarm);
        } catch (ClassNotFoundException e) {
            System.out.println("alarm of another suite's class: ClassNotFoundException");
        }
        smsPortOfAnotherSuite();
        String[] all = PushRegistry.listConnections(false);
        System.out.println("connections " + all.length);
        System.out.println("listening");
        // Deadlines for a loaded machine: the driver's flood of connections comes first.
        launcher.await(2, 120000);
        awaitAlarmSpent(120000);
        String[] sorted = new String[launcher.lines.size()];
        launcher.lines.copyInto(sorted);
        for (int i = 0; i < sorted.length; i++) {
            for (int j = i + 1; j < sorted.length; j++) {
                if (sorted[j].compareTo(sorted[i]) < 0) {
                    String t = sorted[i];
                    sorted[i] = sorted[j];
                    sorted[j] = t;
                }
            }
            System.out.println(sorted[i]);
        }
        System.out.println("unregister " + PushRegistry.unregisterConnection("socket://:" + bad) + " "
            + PushRegistry.unregisterConnection("socket://:" + bad));
        System.out.println("-- pushlist.txt");
        String text = readFile(System.getProperty("File.basedir") + PushStore.FILE_NAME);
        System.out.print(text.length() == 0 ? "(empty)\n" : text);
        System.exit(0);
    }

    static String readFile(String path) throws IOException {
        NativeFile f = NativeFile.open(path, NativeFile.MODE_READ);
        try {
            byte[] b = new byte[f.length()];
            int n = 0;
            while (n < b.length) {
                int r = f.read(b, n, b.length - n);
                if (r < 0) {
                    break;
                }
                n += r;
            }
            return new String(b, 0, n);
        } finally {
            f.close();
        }
    }
}
