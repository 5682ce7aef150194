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
 */
public class SuiteDbTest {
    public static void main(String[] args) {
        String mode = args[0];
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
            }
        } catch (Exception e) {
            System.out.println("failed: " + e);
        }
        System.exit(0);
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
        byte[] bytes = CommandStateFile.write(s);
        Main.saveCommandState(s);
        CommandState t = new CommandState();
        Main.restoreCommandState(t);
        System.out.println("command " + t.commandType + ", suite " + t.storageName + ", MIDlet " + t.midletNumber
            + ", user " + t.userName + ", bytes " + bytes.length);
        t.nextCommand = t.commandType;
        System.out.println("state back byte for byte: " + same(bytes, CommandStateFile.write(t)));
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
