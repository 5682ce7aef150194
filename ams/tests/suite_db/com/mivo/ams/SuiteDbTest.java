package com.mivo.ams;

import com.mivo.io.FileUtil;
import java.util.Vector;

/**
 * The suite database over the device's base directory, one mode per run (ams/tests/suite_db.py
 * places the files and checks what a run leaves):
 *   load        loads selector.utf and prints the tree
 *   save        loads, then saves the first root unchanged
 *   grow N      loads, then adds suites until there are N, saving after each ("committed n")
 *   check       loads and prints how many suites there are and whether they are s1_.. in order
 *   handover    the host's hand-over buffer and the command state through it
 *   restart     the command state handed to the next VM life (which starts without arguments)
 *   options     the option table: command lines and the states they give
 *   services    the manager's file services over the base directory, and the run-state
 *               handshake's answers (the life ends by confirming the stopped state)
 */
public class SuiteDbTest {
    public static void main(String[] args) {
        // The host restarts the VM without arguments: that life takes the handed-over state.
        String mode = args.length == 0 ? "restarted" : args[0];
        SelectorStream.init();
        try {
            if (mode.equals("load")) {
                dump(SelectorStream.getFirstRoot(), "");
            } else if (mode.equals("save")) {
                SelectorStream.save(SelectorStream.getFirstRoot());
                System.out.println("saved");
            } else if (mode.equals("grow")) {
                grow(Integer.parseInt(args[1]));
            } else if (mode.equals("check")) {
                check();
            } else if (mode.equals("handover")) {
                handOver();
            } else if (mode.equals("restart")) {
                handOverRestart();
            } else if (mode.equals("restarted")) {
                handOverBack();
            } else if (mode.equals("options")) {
                options();
            } else if (mode.equals("services")) {
                services();
            }
        } catch (Exception e) {
            System.out.println("failed: " + e);
        }
        System.exit(0);
    }

    /**
     * FileUtil's names under the base directory (the property as the life started with it),
     * the pending-install folder, the free space of the base directory's volume, a file read by
     * its name under the base directory (a missing one: null); then the host's answers to run-state
     * requests: 1 for the state the VM is in, 2 for a state above what the host allows, and the
     * stopped state confirmed (its listener cleared first) ends the life at once.
     */
    static void services() throws Exception {
        String base = System.getProperty("File.basedir");
        System.out.println("base " + base + ", absolutePath(x) " + FileUtil.absolutePath("x").equals(base + "x")
            + ", absolutePathOf(null) " + FileUtil.absolutePathOf(null).equals(base));
        System.out.println("pendingInstallDir " + FileUtil.pendingInstallDir());
        int space = FileUtil.availableSpace();
        System.out.println("availableSpace above 1 MB " + (space > 1024 * 1024) + ", of any path the same "
            + (Math.abs(FileUtil.availableSpaceOf("ignored") - space) < 1024 * 1024));
        java.io.OutputStream out = FileUtil.openOutput(FileUtil.absolutePath("probe.txt"));
        out.write("kept".getBytes());
        out.close();
        java.io.InputStream in = FileUtil.openBaseRelative("probe.txt");
        byte[] read = new byte[8];
        int n = in.read(read);
        in.close();
        System.out.println("openBaseRelative probe.txt [" + new String(read, 0, n) + "], missing.txt "
            + FileUtil.openBaseRelative("missing.txt"));
        System.out.println("requestState(paused) " + com.mivo.vm.VmStartup.requestState(1, 0));
        System.out.println("requestState(above the host's) " + com.mivo.vm.VmStartup.requestState(4, 0));
        System.out.println("setState(stopped)");
        com.mivo.vm.VmStartup.setState(0, 3);
        System.out.println("still running after the stopped state was confirmed");
    }

    static void dump(SelectorNode parent, String indent) {
        if (parent.parent == null) {
            System.out.println("nextroot " + nextRootText() + (SelectorStream.isTckRunnerEnabled() ? ", tck runner" : ""));
        }
        for (SelectorNode n = parent.firstChild; n != null; n = n.nextSibling) {
            StringBuffer line = new StringBuffer(indent);
            line.append(new String[] {"midlet", "suite", "folder", "?", "command"}[n.kind]);
            line.append(" [").append(n.displayName).append(']');
            if (n.isSuite()) {
                line.append(" real [").append(n.realName).append("] vendor [").append(n.vendor)
                    .append("] root ").append(n.storageName).append(" midlets ").append(n.childCount)
                    .append(" installed ").append(n.installTime);
            }
            if (n.isMidlet()) {
                line.append(" #").append(n.midletIndex).append(' ').append(n.className);
            }
            if (n.hidden) {
                line.append(" hidden");
            }
            System.out.println(line);
            dump(n, indent + "  ");
        }
    }

    static String nextRootText() {
        return String.valueOf(SelectorStream.counter());
    }

    static void grow(int target) throws Exception {
        int n = SelectorStream.listAllSuites().size();
        while (n < target) {
            n++;
            SelectorNode suite = new SelectorNode(SelectorNode.SUITE, "Suite " + n + " with, a comma");
            suite.realName = suite.displayName;
            suite.vendor = "Vendor \\ " + n;
            suite.storageName = SelectorStream.storageNameOf(n);
            SelectorNode midlet = new SelectorNode(SelectorNode.MIDLET, "MIDlet " + n);
            midlet.className = "p.M" + n;
            SelectorStream.appendChild(midlet, suite);
            midlet.midletIndex = 1;
            SelectorStream.appendChild(suite, SelectorStream.getFirstRoot());
            SelectorStream.save(suite);
            System.out.println("committed " + n);
        }
        System.out.println("size " + FileUtil.exists(FileUtil.absolutePath(SelectorStream.FILE_NAME)));
    }

    /** Small and large data through the hand-over buffer; a command state back byte for byte. */
    static void handOver() throws Exception {
        System.out.println("nothing kept: " + Main.takeHandOverBuffer());
        int[] sizes = {1, 4096, 5000};
        for (int k = 0; k < sizes.length; k++) {
            byte[] data = new byte[sizes[k]];
            for (int i = 0; i < data.length; i++) {
                data[i] = (byte) (i * 7 + k);
            }
            System.out.println(data.length + " bytes kept: " + Main.keepHandOverBuffer(data));
            byte[] back = Main.takeHandOverBuffer();
            System.out.println(data.length + " bytes back: " + same(data, back) + ", again: " + Main.takeHandOverBuffer());
        }
        CommandState s = sampleState();
        byte[] bytes = CommandStateFile.write(s);
        Main.saveCommandState(s);
        CommandState t = new CommandState();
        Main.restoreCommandState(t);
        System.out.println("command " + t.commandType + ", suite " + t.storageName + ", MIDlet " + t.midletNumber
            + ", user " + t.userName + ", bytes " + bytes.length);
        t.nextCommand = t.commandType;
        System.out.println("state back byte for byte: " + same(bytes, CommandStateFile.write(t)));
    }

    /** A command state with a value in most fields, non-ASCII text among them. */
    static CommandState sampleState() {
        CommandState s = new CommandState();
        s.result = -7;
        s.nextCommand = CommandState.RUN;
        s.force = true;
        s.installUrl = "http://example.com/a.jad";
        s.storageName = "s12_";
        s.transientSuite = true;
        s.midletName = "Caf\u00e9, \u20ac";
        s.midletNumber = 3;
        s.splashToggle = true;
        s.domain = "trusted";
        s.allowSpawn = true;
        s.reservedNumber = 0x12345678;
        s.message = "back";
        s.memExec = true;
        s.userName = "not carried";
        return s;
    }

    /**
     * The command state across a real restart of the VM: this life saves it and ends with status
     * 1; the host starts the next life without arguments, which takes the state back. Both print
     * the state's bytes (the next life writes what it read, its command as the next command).
     */
    static void handOverRestart() {
        CommandState s = sampleState();
        System.out.println("saved    " + hex(CommandStateFile.write(s)));
        Main.saveCommandState(s);
        System.exit(1);
    }

    static void handOverBack() {
        CommandState t = new CommandState();
        Main.restoreCommandState(t);
        t.nextCommand = t.commandType;
        System.out.println("restored " + hex(CommandStateFile.write(t)));
        System.out.println("user " + t.userName + ", kept again: " + Main.takeHandOverBuffer());
    }

    static String hex(byte[] bytes) {
        StringBuffer b = new StringBuffer();
        for (int i = 0; i < bytes.length; i++) {
            b.append("0123456789abcdef".charAt((bytes[i] >> 4) & 15)).append("0123456789abcdef".charAt(bytes[i] & 15));
        }
        return b.toString();
    }

    /**
     * The option table: each command line's state after the options and the start's defaults,
     * written as its non-default fields, over a database of a suite of one MIDlet (s1_, "Hello" by
     * "mivo") and one of two (s2_) in a folder numbered 7. Headless, -run of the suite of two
     * without -midletNum fails naming the choice (the manager's list would choose in a window).
     */
    static void options() {
        SelectorNode root = SelectorStream.getFirstRoot();
        SelectorNode folder = new SelectorNode(SelectorNode.FOLDER, "Games");
        folder.i18nId = 7;
        SelectorStream.appendChild(folder, root);
        optionSuite(folder, 1, "Hello", 1);
        optionSuite(root, 2, "Twins", 2);
        String[][] table = {
            {"-run", "1"}, {"-run", "2"}, {"-run", "2", "-midletNum", "2"}, {"-run", "3"}, {"-run", "s2_"},
            {"-run"}, {"-run", "-midletNum", "x"}, {"-run", "123456"},
            {"-install", "http://h/a.jad", "-force", "-hidden", "-username", "u", "-password", "p"},
            {"-install"}, {"-install", "-force"}, {"-installrun", "file:///a.jar", "-original-jad-url", "http://h/a.jad"},
            {"-transient", "http://h/t.jad"}, {"-ginstall", "http://h/g.jad"}, {"-ginstallrun", "http://h/g.jad"},
            {"-preinstall", "file:///Windows/JPreinstall", "-ginstall", "http://h/g.jad", "-dontdelete"},
            {"-preinstall", "\\Pre"}, {"-select"}, {"-linstall", "\\card\\a.jar", "-jar", "later.jar"},
            {"-descriptor", "a.jad"}, {"-remove", "2"}, {"-remove", "all"}, {"-remove"}, {"-list"}, {"-storageNames"},
            {"-rename", "2.1", "Eins"}, {"-rename", "2"}, {"-domain", "trusted", "-manage", "-memInstall", "-memExec"},
            {"-idle"}, {"-viewFolder", "7"}, {"-viewFolder", "Games"}, {"-viewFolder", "8"}, {"-viewPreinstalled"},
            {"-suiteName", "Hello", "-vendor", "mivo"}, {"-vendor", "nobody"}, {"-bogus", "-list", "extra"},
        };
        for (int i = 0; i < table.length; i++) {
            CommandState s = new CommandState();
            StringBuffer line = new StringBuffer();
            for (int j = 0; j < table[i].length; j++) {
                line.append(j == 0 ? "" : " ").append(table[i][j]);
            }
            Main.parseOptions(s, table[i]);
            Main.adjust(s);
            System.out.println(line + " ->" + describe(s));
        }
    }

    static void optionSuite(SelectorNode parent, int n, String name, int midlets) {
        SelectorNode suite = new SelectorNode(SelectorNode.SUITE, name);
        suite.realName = name;
        suite.vendor = "mivo";
        suite.storageName = SelectorStream.storageNameOf(n);
        for (int i = 1; i <= midlets; i++) {
            SelectorNode midlet = new SelectorNode(SelectorNode.MIDLET, name + " " + i);
            midlet.className = "p.M" + i;
            SelectorStream.appendChild(midlet, suite);
            midlet.midletIndex = i;
        }
        SelectorStream.appendChild(suite, parent);
    }

    /** The fields that differ from a fresh state's (commandType and nextCommand always). */
    static String describe(CommandState s) {
        StringBuffer b = new StringBuffer();
        b.append(" type ").append(s.commandType).append(" next ").append(s.nextCommand);
        field(b, "result", s.result, 0);
        field(b, "url", s.installUrl);
        field(b, "jad", s.sourceJadUrl);
        field(b, "user", s.userName);
        field(b, "password", s.password);
        field(b, "suite", s.storageName);
        field(b, "descriptor", s.descriptorFile);
        field(b, "name", s.midletName);
        field(b, "midlet", s.midletNumber, 0);
        field(b, "jar", s.jarUrl);
        field(b, "preinstall", s.preinstallFolder);
        field(b, "folder", s.viewFolder == null ? null : s.viewFolder.displayName);
        field(b, "domain", s.domain);
        field(b, "target", s.renameTarget);
        flag(b, "force", s.force);
        flag(b, "hidden", s.hidden);
        flag(b, "transient", s.transientSuite);
        flag(b, "splashShown", s.splashShown);
        flag(b, "viewPreinstalled", s.viewPreinstalled);
        flag(b, "manage", s.manage);
        flag(b, "dontDelete", s.dontDelete);
        flag(b, "memInstall", s.memInstall);
        flag(b, "memExec", s.memExec);
        return b.toString();
    }

    static void field(StringBuffer b, String name, String value) {
        if (value != null) {
            b.append(", ").append(name).append(" [").append(value).append(']');
        }
    }

    static void field(StringBuffer b, String name, int value, int none) {
        if (value != none) {
            b.append(", ").append(name).append(' ').append(value);
        }
    }

    static void flag(StringBuffer b, String name, boolean on) {
        if (on) {
            b.append(", ").append(name);
        }
    }

    static boolean same(byte[] a, byte[] b) {
        if (a == null || b == null || a.length != b.length) {
            return false;
        }
        for (int i = 0; i < a.length; i++) {
            if (a[i] != b[i]) {
                return false;
            }
        }
        return true;
    }

    static void check() {
        Vector suites = SelectorStream.listAllSuites();
        boolean inOrder = true;
        for (int i = 0; i < suites.size(); i++) {
            SelectorNode s = (SelectorNode) suites.elementAt(i);
            String want = SelectorStream.storageNameOf(i + 1);
            if (!want.equals(s.storageName) || s.childCount != 1
                    || !("Suite " + (i + 1) + " with, a comma").equals(s.displayName)
                    || !("Vendor \\ " + (i + 1)).equals(s.vendor)) {
                inOrder = false;
            }
        }
        System.out.println("suites " + suites.size() + (inOrder ? " in order" : " NOT in order"));
    }
}
