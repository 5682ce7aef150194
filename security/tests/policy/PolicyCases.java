import com.mivo.security.PermissionCheck;
import com.mivo.security.PolicyFileLoader;
import com.mivo.security.PromptChoices;
import com.mivo.security.SecurityPolicy;
import com.mivo.security.SuiteContext;
import com.mivo.security.SuitePermissions;
import com.mivo.security.SuiteRecord;
import com.mivo.security.pki.TrustedKeyEntry;

/**
 * The permission model over a device root that policy_check.py lays out: the decision table of
 * domains, groups and markers; the policy file; the user's changes and the markers they leave;
 * the check entry with a scripted suite; the security files. policy_check.py runs it three
 * times: without a policy file, with its fixture policy file ("policy"), and with
 * Ams.securityroot naming another folder ("root").
 */
public class PolicyCases {
    static final String[] DOMAINS = { "manufacturer", "operator", "trusted", "untrusted", null, "tckfoo", "bogus" };
    static final String MARKERS = "DANMXPSsz";

    public static void main(String[] args) throws Exception {
        String part = args.length > 0 ? args[0] : "";
        if (part.equals("root")) {
            System.out.println("root " + PolicyFileLoader.getInstance().securityRoot());
            levels("untrusted after the root's policy", new SuitePermissions("untrusted", null, null));
            return;
        }
        if (part.equals("policy")) {
            policyFile();
            files();
            return;
        }
        // Without a policy file: the built-in levels.
        decisionTable();
        userChanges();
        markerMends();
        installation();
        exclusive();
        names();
        questions();
        choices();
        checkEntry();
    }

    // ---------------------------------------------------------------- helpers

    static String decide(int level) {
        try {
            return String.valueOf(SecurityPolicy.checkLevel(level));
        } catch (SecurityException e) {
            return e.getMessage().equals("Operation never permitted") ? "never"
                : e.getMessage().equals("Operation not permitted") ? "not" : e.getMessage();
        }
    }

    static String hex(int level) {
        String s = Integer.toHexString(level & 0xFFFF);
        return "0000".substring(s.length()) + s;
    }

    static String repeat(char c, int n) {
        StringBuffer b = new StringBuffer();
        for (int i = 0; i < n; i++) {
            b.append(c);
        }
        return b.toString();
    }

    static void levels(String title, SuitePermissions p) {
        StringBuffer groups = new StringBuffer();
        for (int g = 0; g < 7; g++) {
            groups.append(' ').append(hex(p.getGroupLevel(g)));
        }
        StringBuffer perms = new StringBuffer();
        for (int i = 0; i < 23; i++) {
            perms.append(' ').append(hex(p.getPermissionLevel(SecurityPolicy.permissionName(i))));
        }
        System.out.println(title + ": groups" + groups);
        System.out.println(title + ": permissions" + perms);
    }

    static String check(SuitePermissions p, String permission) {
        try {
            return decide(p.getPermissionLevel(permission));
        } catch (SecurityException e) {
            return e.getMessage();
        }
    }

    // ---------------------------------------------------------------- the cases

    /** Each domain with every marker on every group and permission: the decision per group. */
    static void decisionTable() {
        System.out.println("-- decisions: domain code, marker, then groups 0..6");
        for (int d = 0; d < DOMAINS.length; d++) {
            for (int m = 0; m < MARKERS.length(); m++) {
                char marker = MARKERS.charAt(m);
                SuitePermissions p = new SuitePermissions(DOMAINS[d], repeat(marker, 23), repeat(marker, 7));
                StringBuffer line = new StringBuffer();
                line.append(DOMAINS[d]).append(' ').append(SecurityPolicy.domainCode(DOMAINS[d])).append(' ')
                    .append(marker).append(':');
                for (int g = 0; g < 7; g++) {
                    int member = firstMember(g);
                    line.append(' ').append(decide(p.getGroupLevel(g))).append('/')
                        .append(check(p, SecurityPolicy.permissionName(member)));
                }
                System.out.println(line);
            }
        }
        System.out.println("checkLevel unsigned 0x8105: " + decide(0x8105) + ", 0x8080: " + decide(0x8080)
            + ", 0x280: " + decide(0x280) + ", 0x305: " + decide(0x305));
    }

    static int firstMember(int group) {
        for (int i = 0; i < 23; i++) {
            if (SecurityPolicy.groupOfPermission(i) == group) {
                return i;
            }
        }
        return -1;
    }

    static void policyFile() {
        System.out.println("-- the policy file (policy_check.py's fixture)");
        for (int d = 0; d < 4; d++) {
            levels(DOMAINS[d], new SuitePermissions(DOMAINS[d], null, null));
        }
        levels("no domain", new SuitePermissions(null, null, null));
    }

    static final class Record implements SuiteRecord {
        public void storeMarkers(String permissionMarkers, String groupMarkers) {
            System.out.println("stored " + permissionMarkers + " " + groupMarkers);
        }
    }

    static void userChanges() {
        System.out.println("-- the user's changes (untrusted, no policy file)");
        SuitePermissions p = new SuitePermissions(null, null, null);
        String http = "javax.microedition.io.Connector.http";
        System.out.println("http " + check(p, http));
        p.setGroupLevel(SecurityPolicy.NET_ACCESS, SecurityPolicy.MODE_YES_THIS_TIME, null);
        System.out.println("after yes, this time: " + check(p, http));
        p.setGroupLevel(SecurityPolicy.NET_ACCESS, SecurityPolicy.MODE_NO_THIS_TIME, null);
        System.out.println("after no, this time: " + check(p, http));
        p.setGroupLevel(SecurityPolicy.NET_ACCESS, SecurityPolicy.MODE_YES_SESSION, null);
        System.out.println("after yes, this session: " + check(p, http) + " socket " + check(p, "javax.microedition.io.Connector.socket"));
        p.setGroupLevel(SecurityPolicy.NET_ACCESS, SecurityPolicy.MODE_YES_ALWAYS, new Record());
        System.out.println("after yes, always: " + check(p, http));
        p.setGroupLevel(SecurityPolicy.NET_ACCESS, SecurityPolicy.MODE_NO_NEVER, new Record());
        System.out.println("after no, never: " + check(p, http));
        p.setGroupLevel(SecurityPolicy.NET_ACCESS, SecurityPolicy.MODE_NO_SESSION, new Record());
        System.out.println("after no, this session: " + check(p, http));
        p.setGroupLevel(7, SecurityPolicy.MODE_YES_ALWAYS, new Record());
        p.setGroupLevel(-1, SecurityPolicy.MODE_YES_ALWAYS, new Record());

        System.out.println("messaging, yes this time:");
        SuitePermissions m = new SuitePermissions(null, null, null);
        m.setGroupLevel(SecurityPolicy.MESSAGING, SecurityPolicy.MODE_YES_THIS_TIME, new Record());
        System.out.println("  receive " + check(m, "javax.wireless.messaging.sms.receive") + " sms "
            + check(m, "javax.microedition.io.Connector.sms") + " send " + check(m, SecurityPolicy.SMS_SEND_NAME));
        m.setGroupLevel(SecurityPolicy.MESSAGING, SecurityPolicy.MODE_YES_SESSION, new Record());
        System.out.println("  session: send " + check(m, SecurityPolicy.SMS_SEND_NAME));
        m.setGroupLevel(SecurityPolicy.MESSAGING, SecurityPolicy.MODE_NO_SESSION, new Record());
        System.out.println("  no, session: receive " + check(m, "javax.wireless.messaging.sms.receive"));

        SuitePermissions s = new SuitePermissions(null, null, null);
        s.setGroupMarker(SecurityPolicy.MESSAGING, 'D');
        System.out.println("marker D on messaging: " + s.permissionMarkerString() + " " + s.groupMarkerString());
        s.setGroupMarker(SecurityPolicy.NET_ACCESS, 'N');
        System.out.println("marker N on net access: " + s.permissionMarkerString() + " " + s.groupMarkerString());
    }

    /** Stored markers count only where the level allows them. */
    static void markerMends() {
        System.out.println("-- stored markers");
        // Untrusted Messaging allows 'N', 'O', 'o' only: a stored 'A' must not grant receiving.
        SuitePermissions p = new SuitePermissions(null, "DADDDDDDDDDDDDDADDADDDD", "DDADDDD");
        System.out.println("untrusted, stored A on messaging: sms " + check(p, "javax.microedition.io.Connector.sms")
            + " receive " + check(p, "javax.wireless.messaging.sms.receive") + " send "
            + check(p, SecurityPolicy.SMS_SEND_NAME) + " group " + decide(p.getGroupLevel(2)) + " markers "
            + p.permissionMarkerString() + " " + p.groupMarkerString());
        SuitePermissions t = new SuitePermissions("manufacturer", "DNDDDDDDDDDDDDDDDDDDDDD", "DDNDDDD");
        System.out.println("manufacturer, stored N where only A is allowed: " + check(t, "javax.microedition.io.Connector.sms")
            + " markers " + t.permissionMarkerString() + " " + t.groupMarkerString());
        SuitePermissions u = new SuitePermissions("trusted", "DDDDADDDDDDDDDDDDDDDDDDDXXXX", "DDDDADDEXTRA");
        System.out.println("trusted, long strings: http " + check(u, "javax.microedition.io.Connector.http")
            + " markers " + u.permissionMarkerString() + " " + u.groupMarkerString());
    }

    static void installation() {
        System.out.println("-- requested permissions");
        SuitePermissions p = new SuitePermissions("trusted", null, null);
        String[] names = { "javax.microedition.io.Connector.http", "javax.microedition.io.PushRegistry",
            "javax.wireless.messaging.sms.send", "no.such.Permission" };
        for (int i = 0; i < names.length; i++) {
            System.out.println(names[i] + " " + p.markRequested(names[i]));
        }
        System.out.println("restricted " + p.restrictToRequested());
        System.out.println("not requested: " + check(p, "javax.microedition.io.Connector.socket"));
        SuitePermissions m = new SuitePermissions("manufacturer", null, null);
        System.out.println("manufacturer http " + m.markRequested("javax.microedition.io.Connector.http"));
    }

    static void exclusive() {
        System.out.println("-- exclusive groups");
        char[] markers = "ADDADDD".toCharArray();
        SuitePermissions p = new SuitePermissions("trusted", null, null);
        StringBuffer b = new StringBuffer();
        long mask = p.checkExclusiveGroups(SecurityPolicy.NET_ACCESS, 'A', markers, b);
        System.out.println("net access A: " + Long.toString(mask, 16) + " " + b);
        b.setLength(0);
        mask = p.checkExclusiveGroups(SecurityPolicy.MULTIMEDIA_RECORDING, 'A', "DAADADD".toCharArray(), b);
        System.out.println("recording A: " + Long.toString(mask, 16) + " " + b);
        b.setLength(0);
        mask = p.checkExclusiveGroups(SecurityPolicy.NET_ACCESS, 'S', markers, b);
        System.out.println("net access S: " + mask + " [" + b + "]");
        b.setLength(0);
        // Against the suite's own group markers: automatic start and messaging always allowed.
        SuitePermissions q = new SuitePermissions("trusted", null, "ADADDDD");
        int[][] modes = { { SecurityPolicy.NET_ACCESS, 5 }, { SecurityPolicy.NET_ACCESS, 4 },
            { SecurityPolicy.NET_ACCESS, 3 }, { SecurityPolicy.NET_ACCESS, 0 },
            { SecurityPolicy.MULTIMEDIA_RECORDING, 5 }, { SecurityPolicy.MULTIMEDIA_RECORDING, 4 },
            { SecurityPolicy.APP_AUTO_INVOCATION, 5 }, { SecurityPolicy.READ_USER_DATA, 5 } };
        for (int i = 0; i < modes.length; i++) {
            b.setLength(0);
            long m = q.checkExclusiveForMode(modes[i][0], modes[i][1], b);
            System.out.println("group " + modes[i][0] + " mode " + modes[i][1] + ": " + Long.toString(m, 16)
                + (b.length() == 0 ? "" : " " + b));
        }
    }

    static void names() {
        System.out.println("-- names");
        String[] urls = { "socket://:5000", "SOCKET://host:80", "sms://+123", "http://x", "HTTPS://x", "datagram://:9",
            "apdu:0;target=sat", "apdu:0;target=a0", "jcrmi:x", "file:///a", "nocolon" };
        for (int i = 0; i < urls.length; i++) {
            try {
                System.out.println(urls[i] + " -> " + SecurityPolicy.permissionNameForUrl(urls[i]));
            } catch (IllegalArgumentException e) {
                System.out.println(urls[i] + " -> IllegalArgumentException");
            }
        }
        for (int i = 0; i < 23; i++) {
            System.out.println(i + " " + SecurityPolicy.permissionShortName(i) + " group " + SecurityPolicy.groupOfPermission(i));
        }
        System.out.println(SecurityPolicy.getPermissionDisplayName("x.y") + ", " + SecurityPolicy.groupOf("Messaging")
            + ", " + SecurityPolicy.groupOf("javax.microedition.io.Connector.ssl"));
        String[] bad = { "no.such", null };
        for (int i = 0; i < bad.length; i++) {
            try {
                SecurityPolicy.permissionIndex(bad[i]);
            } catch (SecurityException e) {
                System.out.println(e.getMessage());
            }
        }
        try {
            SecurityPolicy.groupOf("NetAccessX");
        } catch (SecurityException e) {
            System.out.println(e.getMessage());
        }
        try {
            SecurityPolicy.groupOfPermission(23);
        } catch (SecurityException e) {
            System.out.println(e.getMessage());
        }
        for (int g = 0; g < 7; g++) {
            System.out.println("group " + g + " " + SecurityPolicy.getGroupName(g));
        }
        for (int mode = 0; mode < 6; mode++) {
            System.out.println("mode " + mode + " " + SecurityPolicy.modeLetter(mode) + " " + SecurityPolicy.getModeName(mode));
        }
    }

    static void questions() {
        System.out.println("-- questions");
        SuitePermissions u = new SuitePermissions(null, null, null);
        SuitePermissions t = new SuitePermissions("trusted", null, null);
        System.out.println(SecurityPolicy.askUser(u, "javax.microedition.io.Connector.http", "Game", "//example.com/", "Signer"));
        System.out.println(SecurityPolicy.askUser(t, SecurityPolicy.SMS_SEND_NAME, "Game", "+123", "Signer"));
        System.out.println(SecurityPolicy.askUser(t, "javax.microedition.pim.ContactList.read", "Game", "", "Signer"));
        // Each group's question is about what the group does.
        System.out.println(SecurityPolicy.askUser(u, SecurityPolicy.PUSH_REGISTRY, "Game", "alarm://", ""));
        System.out.println(SecurityPolicy.askUser(u, "javax.microedition.io.Connector.comm", "Game", "comm:0", ""));
        System.out.println(SecurityPolicy.askUser(u, "javax.microedition.media.control.RecordControl", "Game",
                                                  "capture://audio", ""));
    }

    /** The rows a question offers after "yes" and after "no", and the mode each gives. */
    static void choices() {
        System.out.println("-- prompt rows");
        int[] levels = { 0x809B, 0x8185, 0x81FC, 0x80FB, 0x8105, 0x0080 };
        for (int i = 0; i < levels.length; i++) {
            StringBuffer b = new StringBuffer(hex(levels[i]));
            for (int side = 0; side < 2; side++) {
                int[] rows = side == 0 ? PromptChoices.rows(levels[i], PromptChoices.FIRST_YES, PromptChoices.LAST_YES)
                    : PromptChoices.rows(levels[i], PromptChoices.FIRST_NO, PromptChoices.LAST_NO);
                b.append(side == 0 ? " yes:" : " no:");
                for (int r = 0; r < rows.length; r++) {
                    b.append(' ').append(com.mivo.i18n.I18N.getString(PromptChoices.textOf(rows[r]))).append('=')
                        .append(SecurityPolicy.modeLetter(PromptChoices.modeOf(rows[r])));
                }
                b.append(" selected ").append(PromptChoices.selectedIndex(rows, levels[i]));
            }
            System.out.println(b);
        }
    }

    /** A suite whose questions are answered from a script. */
    static final class ScriptedSuite implements SuiteContext {
        final SuitePermissions permissions;
        final int[] answers;
        int next;

        ScriptedSuite(SuitePermissions permissions, int[] answers) {
            this.permissions = permissions;
            this.answers = answers;
        }

        public SuitePermissions getPermissions() {
            return permissions;
        }

        public boolean isSigned() {
            return false;
        }

        public String getDisplayName() {
            return "Scripted";
        }

        public String getSigner() {
            return "";
        }

        public int askUser(int level, String question, SuitePermissions p, int group) {
            int answer = next < answers.length ? answers[next++] : -1;
            System.out.println("  asked (" + hex(level) + ", group " + group + "): " + question + " -> " + answer);
            return answer;
        }

        public void setGroupLevel(int group, int mode) {
            permissions.setGroupLevel(group, mode, null);
        }
    }

    static void guarded(String permission) {
        try {
            PermissionCheck.checkPermissionForResource(permission, "//example.com/");
            System.out.println("  " + permission + " allowed");
        } catch (SecurityException e) {
            System.out.println("  " + permission + " SecurityException " + e.getMessage());
        }
    }

    static void checkEntry() {
        System.out.println("-- the check entry");
        String http = "javax.microedition.io.Connector.http";
        System.out.println("no suite:");
        guarded(http);
        System.out.println("probe " + PermissionCheck.probe(http));
        ScriptedSuite s = new ScriptedSuite(new SuitePermissions(null, null, null), new int[] { 4, 0, 3, -1 });
        PermissionCheck.setSuite(s);
        System.out.println("untrusted, probe " + PermissionCheck.probe(http) + " " + PermissionCheck.probe("x")
            + " " + PermissionCheck.probe("javax.microedition.io.PushRegistry"));
        guarded(http);
        guarded("javax.microedition.io.Connector.socket");
        guarded("javax.microedition.pim.ContactList.read");
        guarded("javax.microedition.pim.ContactList.write");
        guarded("javax.microedition.pim.ContactList.write");
        guarded("javax.wireless.messaging.sms.receive");
        guarded("no.such.Permission");
        PermissionCheck.setSuite(new ScriptedSuite(null, new int[0]));
        System.out.println("manager suite:");
        guarded(http);
        PermissionCheck.setSuite(null);
    }

    static void files() throws Exception {
        System.out.println("-- security files");
        PolicyFileLoader f = PolicyFileLoader.getInstance();
        System.out.println("root " + f.securityRoot());
        String[] map = f.readDomainMap();
        System.out.println("domain map " + (map == null ? "null" : String.valueOf(map.length)));
        try {
            f.readFileBytes("/Windows/nothing.utf");
        } catch (java.io.IOException e) {
            System.out.println(e.getMessage());
        }
        for (int i = 0;; i++) {
            TrustedKeyEntry e = f.certificateSource(i);
            if (e == null) {
                break;
            }
            System.out.println("source " + i + ": " + e.getSource() + " " + e.getOrigin());
        }
        System.out.println("source -1: " + f.certificateSource(-1));
    }
}
