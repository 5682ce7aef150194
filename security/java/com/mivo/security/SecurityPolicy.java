package com.mivo.security;

import com.mivo.i18n.I18N;
import com.mivo.i18n.TextIds;

/**
 * The permission model: the fixed list of permissions and their function groups, the protection
 * domains with their built-in levels, the interaction modes, and the one decision rule every
 * guarded operation goes through (checkLevel). Everything here is static and never changes after
 * the class is initialised; SuitePermissions adds the state of one suite.
 *
 * A permission level is a signed 16-bit word: bit 15 set means "from the policy, not chosen yet";
 * bit 9 fixed (a group change leaves the permission alone); bits 8..3 the modes the user may
 * choose ('A', 'N', 'S', 's', 'O', 'o'); bits 2..0 the current mode. Levels are kept in ints,
 * sign-extended from 16 bits.
 */
public class SecurityPolicy {
    // ---------------------------------------------------------------- permissions

    /** The permissions by index; the order is fixed, since stored marker strings are indexed by it. */
    static final String[] PERMISSIONS = {
        "javax.microedition.io.Connector.comm",
        "javax.microedition.io.Connector.sms",
        "javax.microedition.io.Connector.datagram",
        "javax.microedition.io.Connector.datagramreceiver",
        "javax.microedition.io.Connector.http",
        "javax.microedition.io.Connector.https",
        "javax.microedition.io.Connector.file.read",
        "javax.microedition.io.Connector.file.write",
        "javax.microedition.pim.ContactList.read",
        "javax.microedition.pim.EventList.read",
        "javax.microedition.pim.ToDoList.read",
        "javax.microedition.pim.ContactList.write",
        "javax.microedition.pim.EventList.write",
        "javax.microedition.pim.ToDoList.write",
        "javax.microedition.io.PushRegistry",
        "javax.wireless.messaging.sms.receive",
        "javax.microedition.media.control.RecordControl",
        "javax.microedition.io.Connector.rtsp",
        "javax.wireless.messaging.sms.send",
        "javax.microedition.io.Connector.serversocket",
        "javax.microedition.io.Connector.socket",
        "javax.microedition.io.Connector.ssl",
        "javax.microedition.media.control.VideoControl.getSnapshot",
    };
    public static final int PERMISSION_COUNT = 23;
    static final int SMS_SEND = 18;
    public static final String SMS_SEND_NAME = "javax.wireless.messaging.sms.send";
    public static final String PUSH_REGISTRY = "javax.microedition.io.PushRegistry";

    /** Restricted unless requested: every permission is. */
    static final boolean[] RESTRICTED_UNLESS_REQUESTED = new boolean[PERMISSION_COUNT];

    // ---------------------------------------------------------------- function groups

    public static final int APP_AUTO_INVOCATION = 0;
    public static final int LOCAL_CONNECTIVITY = 1;
    public static final int MESSAGING = 2;
    public static final int MULTIMEDIA_RECORDING = 3;
    public static final int NET_ACCESS = 4;
    public static final int READ_USER_DATA = 5;
    public static final int WRITE_USER_DATA = 6;
    public static final int GROUP_COUNT = 7;

    static final String[] GROUP_NAMES = {
        "AppAutoInvocation", "LocalConnectivity", "Messaging", "MultimediaRecording", "NetAccess",
        "ReadUserDataAccess", "WriteUserDataAccess",
    };
    static final int[] GROUP_TEXTS = { 288, 289, 287, 290, 286, 350, 329 };
    static final int[][] GROUP_MEMBERS = {
        { 14 }, { 0 }, { 1, 15, 18 }, { 16, 22 }, { 2, 3, 4, 5, 17, 19, 20, 21 }, { 6, 8, 9, 10 },
        { 7, 11, 12, 13 },
    };
    static final int[] GROUP_QUESTION_KINDS = { 3, 0, 2, 1, 2, 4, 5 };
    static final int[] QUESTION_TEXTS = { 154, 295, 153, 155, 352, 331 };
    static final int SMS_SEND_QUESTION_TEXT = 294;

    /** The group of each permission, made from GROUP_MEMBERS. */
    static final int[] PERMISSION_GROUPS = new int[PERMISSION_COUNT];

    // ---------------------------------------------------------------- interaction modes

    public static final int MODE_NO_NEVER = 0;        // 'N'
    public static final int MODE_NO_THIS_TIME = 1;    // 'o'
    public static final int MODE_NO_SESSION = 2;      // 's'
    public static final int MODE_YES_THIS_TIME = 3;   // 'O'
    public static final int MODE_YES_SESSION = 4;     // 'S'
    public static final int MODE_YES_ALWAYS = 5;      // 'A'
    static final char[] MODE_LETTERS = { 'N', 'o', 's', 'O', 'S', 'A' };
    static final int[] MODE_TEXTS = { 150, 293, 149, 151, 351, 330 };

    // ---------------------------------------------------------------- level words

    public static final int POLICY_BIT = 0x8000;
    public static final int FIXED_BIT = 0x200;
    public static final int ALLOW_A = 0x100;
    public static final int ALLOW_N = 0x80;
    public static final int ALLOW_S = 0x40;
    public static final int ALLOW_SESSION_NO = 0x20;  // 's'
    public static final int ALLOW_O = 0x10;
    public static final int ALLOW_THIS_TIME_NO = 0x08; // 'o'
    public static final int MODE_MASK = 7;
    /** Keeps the allowed and fixed bits of a level when its mode changes (bit 15 is cleared). */
    public static final int KEEP_MASK = 0x7FF8;
    /** 'M': fixed, only 'A', mode 'A'. */
    public static final int MANDATORY = 0x305;
    /** 'X': fixed, only 'N', mode 'N', chosen. */
    public static final int NOT_REQUESTED = 0x280;

    // ---------------------------------------------------------------- domains

    static final String[] DOMAIN_NAMES = { "manufacturer", "operator", "trusted", "untrusted" };
    static final int[][] DOMAIN_LEVELS = {
        levels(new int[] { 0x8105, 0x8105, 0x8105, 0x8105, 0x8105, 0x8105, 0x8105 }),
        levels(new int[] { 0x8105, 0x8105, 0x8105, 0x8105, 0x8105, 0x8105, 0x8105 }),
        levels(new int[] { 0x81FC, 0x81E4, 0x809B, 0x81E4, 0x81FC, 0x81FB, 0x81FB }),
        levels(new int[] { 0x80FC, 0x81FC, 0x809B, 0x80FB, 0x80FC, 0x809B, 0x809B }),
    };

    // ---------------------------------------------------------------- exclusive groups

    /** Pairs of groups that must not both be granted 'A'; table 1 warns with text 292, table 2 with 291. */
    static final int[][][] EXCLUSIVE_PAIRS = {
        { { NET_ACCESS, APP_AUTO_INVOCATION } },
        { { MESSAGING, MULTIMEDIA_RECORDING }, { NET_ACCESS, MULTIMEDIA_RECORDING },
          { LOCAL_CONNECTIVITY, MULTIMEDIA_RECORDING } },
    };
    /** The letters that make each side of a pair count, per table and pair: first side, second side. */
    static final String[][][] EXCLUSIVE_LETTERS = {
        { { "A", "A" } },
        { { "A", "A" }, { "A", "A" }, { "A", "A" } },
    };
    static final int[] EXCLUSIVE_TEXTS = { 292, 291 };
    static final int CLASH_GROUP_TEXT = 296;

    static {
        for (int i = 0; i < PERMISSION_COUNT; i++) {
            RESTRICTED_UNLESS_REQUESTED[i] = true;
        }
        for (int g = 0; g < GROUP_COUNT; g++) {
            for (int m = 0; m < GROUP_MEMBERS[g].length; m++) {
                PERMISSION_GROUPS[GROUP_MEMBERS[g][m]] = g;
            }
        }
    }

    protected SecurityPolicy() {
    }

    private static int[] levels(int[] words) {
        for (int i = 0; i < words.length; i++) {
            words[i] = (short) words[i];
        }
        return words;
    }

    // ---------------------------------------------------------------- the decision

    /**
     * The decision rule: 1 allowed, 0 ask the user (and decide again on the answer); a denied
     * level throws SecurityException. The level is taken as a 16-bit word whatever the int's
     * upper bits hold, so an unsigned 0x8105 means the same as the sign-extended one.
     */
    public static int checkLevel(int level) {
        level = (short) level;
        int v = level & 0xFFFF8007;
        if (v >= 0 && v <= 2) {
            throw new SecurityException("Operation not permitted");
        }
        if (v >= 3 && v <= 5) {
            return 1;
        }
        int w = level & ~MODE_MASK;
        if (w == (0xFFFF8000 | ALLOW_A)) {
            return 1;
        }
        if (w == (0xFFFF8000 | ALLOW_N)) {
            throw new SecurityException("Operation never permitted");
        }
        return 0;
    }

    /** A level with its mode changed: the allowed and fixed bits kept, bit 15 cleared. */
    public static int withMode(int level, int mode) {
        return (level & KEEP_MASK) | mode;
    }

    // ---------------------------------------------------------------- names and groups

    /** The index of a permission name; SecurityException "Permission <name> is unknown". */
    public static int permissionIndex(String name) {
        if (name != null) {
            for (int i = 0; i < PERMISSION_COUNT; i++) {
                if (PERMISSIONS[i].equals(name)) {
                    return i;
                }
            }
        }
        throw new SecurityException("Permission " + name + " is unknown");
    }

    public static int groupOfPermission(int index) {
        if (index < 0 || index >= PERMISSION_COUNT) {
            throw new SecurityException("unknown permission");
        }
        return PERMISSION_GROUPS[index];
    }

    /** The group of a permission name, else of a group's display text; SecurityException "unknown permission". */
    public static int groupOf(String name) {
        for (int i = 0; i < PERMISSION_COUNT; i++) {
            if (PERMISSIONS[i].equals(name)) {
                return PERMISSION_GROUPS[i];
            }
        }
        for (int g = 0; g < GROUP_COUNT; g++) {
            if (getGroupName(g).equals(name)) {
                return g;
            }
        }
        throw new SecurityException("unknown permission");
    }

    public static int groupCount() {
        return GROUP_COUNT;
    }

    /** The localised display text of a group. */
    public static String getGroupName(int index) {
        if (index < 0 || index >= GROUP_COUNT) {
            throw new SecurityException("unknown permission");
        }
        return I18N.getString(GROUP_TEXTS[index]);
    }

    /** The localised text of a mode 0..5. */
    /** The interaction mode (0..5, the kind of question) of a function group: the settings list the groups by it. */
    public static int getGroupMode(int group) {
        return GROUP_QUESTION_KINDS[group];
    }

    public static String getModeName(int mode) {
        return I18N.getString(MODE_TEXTS[mode]);
    }

    public static char modeLetter(int mode) {
        return MODE_LETTERS[mode];
    }

    public static String getPermissionDisplayName(String name) {
        for (int i = 0; i < PERMISSION_COUNT; i++) {
            if (PERMISSIONS[i].equals(name)) {
                return permissionShortName(i);
            }
        }
        return "Unknown Permission";
    }

    /** The text after the second-to-last '.' of the permission's name ("Connector.http"). */
    public static String permissionShortName(int index) {
        String name = PERMISSIONS[index];
        if (name == null) {
            return "";
        }
        int last = name.lastIndexOf('.');
        int before = last <= 0 ? -1 : name.lastIndexOf('.', last - 1);
        return name.substring(before + 1);
    }

    public static String permissionName(int index) {
        return PERMISSIONS[index];
    }

    /**
     * The permission of a connection address: "javax.microedition.io.Connector." + the scheme,
     * "serversocket" and "datagramreceiver" for addresses without a host.
     */
    public static String permissionNameForUrl(String url) {
        if (url.indexOf(':') < 0) {
            throw new IllegalArgumentException();
        }
        String lower = url.toLowerCase();
        String suffix;
        if (lower.startsWith("socket://:")) {
            suffix = "serversocket";
        } else if (lower.startsWith("datagram://:")) {
            suffix = "datagramreceiver";
        } else if (lower.startsWith("apdu:")) {
            return lower.indexOf("sat") >= 0 ? "javax.microedition.apdu.sat" : "javax.microedition.apdu.aid";
        } else if (lower.startsWith("jcrmi:")) {
            return "javax.microedition.jcrmi";
        } else {
            suffix = lower.substring(0, lower.indexOf(':'));
        }
        return "javax.microedition.io.Connector." + suffix;
    }

    // ---------------------------------------------------------------- domains

    /** 0 untrusted (null, "untrusted", "midp1", other "tck..."), 1 trusted, 2 operator, 3 manufacturer, -1 unknown. */
    public static int domainCode(String name) {
        if (name == null || name.equals("untrusted") || name.equals("midp1")) {
            return 0;
        }
        if (name.equals("manufacturer")) {
            return 3;
        }
        if (name.equals("operator")) {
            return 2;
        }
        if (name.equals("trusted") || name.equals("tcktrusted")) {
            return 1;
        }
        return name.startsWith("tck") ? 0 : -1;
    }

    /** The group levels of the domain named name, else of fallback, else null. The row is shared: do not change it. */
    public static int[] domainLevels(String name, String fallback) {
        for (int pass = 0; pass < 2; pass++) {
            String wanted = pass == 0 ? name : fallback;
            for (int d = 0; d < DOMAIN_NAMES.length; d++) {
                if (DOMAIN_NAMES[d].equals(wanted)) {
                    return DOMAIN_LEVELS[d];
                }
            }
        }
        return null;
    }

    // ---------------------------------------------------------------- the question

    /**
     * The question asked for a permission: an introduction naming the suite (and, for a suite of
     * a trusted domain, its signer), then the group's question about the resource.
     */
    public static String askUser(SuitePermissions permissions, String permission, String suiteName,
                                 String resource, String secondName) {
        int i = permissionIndex(permission);
        int g = PERMISSION_GROUPS[i];
        String intro = domainCode(permissions.domainName) == 0
            ? I18N.getString(TextIds.SUITE_NOT_SIGNED, suiteName)
            : I18N.getString(TextIds.SUITE_SIGNED_BY, new String[] { suiteName, secondName });
        int text = i == SMS_SEND ? SMS_SEND_QUESTION_TEXT : QUESTION_TEXTS[GROUP_QUESTION_KINDS[g]];
        return I18N.getString(text, new String[] { intro, getGroupName(g), resource });
    }
}
