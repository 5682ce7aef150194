package com.mivo.security;

import java.io.DataInputStream;
import java.io.EOFException;
import java.io.IOException;

/**
 * The permission state of one suite: a level word per permission and per function group, from
 * its protection domain's built-in row, then the policy file (read on the first query), then the
 * markers stored with the suite.
 *
 * Markers are one character per permission and per group, kept in the suite's database record:
 * 'D' use the level, 'A' always allowed, 'N' never (the user's choice), 'M' mandatory, 'X' not
 * requested; 'P', 'S' and 's' leave the level alone. A stored marker is honoured only where the
 * level allows it: a marker string edited outside the system cannot grant what the domain
 * does not offer.
 *
 * The user's "this time" answers ('O', 'o') never change a level: they decide one question. The
 * session answers ('S', 's') change the level for as long as this object lives; 'A' and 'N'
 * also become markers, which the suite's record keeps.
 */
public class SuitePermissions extends SecurityPolicy {
    int[] permissionLevels;
    int[] groupLevels;
    final String domainName;
    boolean policyLoaded;
    boolean markersApplied;
    char[] permissionMarkers;
    char[] groupMarkers;
    boolean[] requested;

    /**
     * The state of a suite of the domain (null: no domain, the untrusted levels and no policy
     * file); the stored marker strings may be null, and longer ones are cut to 23 and 7.
     */
    public SuitePermissions(String domain, String storedPermissionMarkers, String storedGroupMarkers) {
        domainName = domain;
        int code = domainCode(domain);
        int[] row = domainLevels(domain, code <= 0 ? "untrusted" : "trusted");
        permissionLevels = new int[PERMISSION_COUNT];
        permissionMarkers = new char[PERMISSION_COUNT];
        groupLevels = new int[GROUP_COUNT];
        groupMarkers = new char[GROUP_COUNT];
        for (int g = 0; g < GROUP_COUNT; g++) {
            groupMarkers[g] = 'D';
            groupLevels[g] = row[g];
            for (int m = 0; m < GROUP_MEMBERS[g].length; m++) {
                permissionLevels[GROUP_MEMBERS[g][m]] = row[g];
                permissionMarkers[GROUP_MEMBERS[g][m]] = 'D';
            }
        }
        copyMarkers(storedPermissionMarkers, permissionMarkers);
        copyMarkers(storedGroupMarkers, groupMarkers);
        if (domain == null) {
            policyLoaded = true;
        }
    }

    private static void copyMarkers(String stored, char[] into) {
        if (stored != null) {
            int n = Math.min(into.length, stored.length());
            stored.getChars(0, n, into, 0);
        }
    }

    public String getDomainName() {
        return domainName;
    }

    /** Reads the policy file once and applies the stored markers once; returns 1. */
    public int ensurePolicy() {
        if (!policyLoaded) {
            try {
                parsePolicy(PolicyFileLoader.getInstance().readPolicy());
            } catch (IOException e) {
                // No policy file: the built-in levels stand.
            }
            policyLoaded = true;
        }
        if (!markersApplied) {
            applyMarkers(permissionMarkers, permissionLevels);
            applyMarkers(groupMarkers, groupLevels);
            markersApplied = true;
        }
        return 1;
    }

    /** The level word of a permission; SecurityException "Permission <name> is unknown". */
    public int getPermissionLevel(String name) {
        int i = permissionIndex(name);
        ensurePolicy();
        return permissionLevels[i];
    }

    public int getGroupLevel(int group) {
        ensurePolicy();
        return groupLevels[group];
    }

    public char getGroupMarker(int group) {
        return groupMarkers[group];
    }

    /** The 23 permission markers as stored with the suite. */
    public String permissionMarkerString() {
        return new String(permissionMarkers);
    }

    /** The 7 group markers as stored with the suite. */
    public String groupMarkerString() {
        return new String(groupMarkers);
    }

    // ---------------------------------------------------------------- installation

    /**
     * The installer's call for each permission the suite requests: -1 the domain can never grant
     * it (or the name is unknown), 1 always granted, 0 granted by asking.
     */
    public int markRequested(String name) {
        if (requested == null) {
            requested = new boolean[PERMISSION_COUNT];
        }
        int i;
        try {
            i = permissionIndex(name);
        } catch (SecurityException e) {
            return -1;
        }
        requested[i] = true;
        ensurePolicy();
        int allowed = permissionLevels[i] & KEEP_MASK;
        if (allowed == ALLOW_N) {
            return -1;
        }
        return allowed == ALLOW_A ? 1 : 0;
    }

    /** After all requests: every permission not requested becomes 'X'; returns the permission markers. */
    public String restrictToRequested() {
        for (int i = 0; i < PERMISSION_COUNT; i++) {
            boolean wanted = requested != null && requested[i];
            if (!wanted && RESTRICTED_UNLESS_REQUESTED[i]) {
                permissionMarkers[i] = 'X';
                permissionLevels[i] = NOT_REQUESTED;
            }
        }
        requested = null;
        return permissionMarkerString();
    }

    // ---------------------------------------------------------------- the user's changes

    /**
     * The user's change of a group's mode. With a suite record, the markers are stored into it and
     * the record saved. "This time" answers ('O', 'o') change nothing: they decide one question.
     */
    public void setGroupLevel(int group, int mode, SuiteRecord record) {
        if (group < 0 || group >= GROUP_COUNT) {
            return;
        }
        ensurePolicy();
        if (group == MESSAGING) {
            setMessagingLevel(mode, record);
            return;
        }
        if (mode == MODE_YES_THIS_TIME || mode == MODE_NO_THIS_TIME) {
            return;
        }
        groupLevels[group] = withMode(groupLevels[group], mode);
        int[] members = GROUP_MEMBERS[group];
        for (int m = 0; m < members.length; m++) {
            if ((permissionLevels[members[m]] & FIXED_BIT) == 0) {
                permissionLevels[members[m]] = groupLevels[group];
            }
        }
        char marker = mode == MODE_YES_ALWAYS ? 'A' : mode == MODE_NO_NEVER ? 'N' : 'D';
        groupMarkers[group] = marker;
        if (record != null) {
            for (int m = 0; m < members.length; m++) {
                permissionMarkers[members[m]] = marker;
            }
            store(record);
        }
    }

    /**
     * Messaging: "yes, this time" lets the suite receive for as long as this state lives while
     * every send still asks; the other modes set the whole group, sms.send included.
     */
    void setMessagingLevel(int mode, SuiteRecord record) {
        if (mode == MODE_NO_THIS_TIME) {
            return;
        }
        int group = groupLevels[MESSAGING];
        int g;
        char memberMarker;
        char sendMarker;
        if (mode == MODE_YES_THIS_TIME) {
            g = (group & KEEP_MASK) + MODE_YES_ALWAYS;
            memberMarker = 'A';
            sendMarker = 'D';
        } else {
            group = withMode(group, mode);
            groupLevels[MESSAGING] = group;
            g = group;
            switch (mode) {
            case MODE_NO_NEVER: memberMarker = 'N'; sendMarker = 'N'; break;
            case MODE_YES_ALWAYS: memberMarker = 'A'; sendMarker = 'A'; break;
            case MODE_YES_SESSION: memberMarker = 'A'; sendMarker = 'S'; break;
            case MODE_NO_SESSION: memberMarker = 's'; sendMarker = 's'; break;
            default: memberMarker = 'D'; sendMarker = 'D'; break;
            }
        }
        int[] members = GROUP_MEMBERS[MESSAGING];
        for (int m = 0; m < members.length; m++) {
            if (members[m] != SMS_SEND && (permissionLevels[members[m]] & FIXED_BIT) == 0) {
                permissionLevels[members[m]] = g;
                if (record != null) {
                    permissionMarkers[members[m]] = memberMarker;
                }
            }
        }
        if ((permissionLevels[SMS_SEND] & FIXED_BIT) == 0) {
            permissionLevels[SMS_SEND] = group;
            if (record != null) {
                permissionMarkers[SMS_SEND] = sendMarker;
            }
        }
        if (record != null) {
            store(record);
        }
    }

    private void store(SuiteRecord record) {
        record.storeMarkers(permissionMarkerString(), groupMarkerString());
    }

    /**
     * The settings form's edit of a group marker; the members follow it (for Messaging a 'D'
     * reaches the members other than sms.send as 'A', and sms.send takes the group marker).
     */
    public void setGroupMarker(int group, char marker) {
        groupMarkers[group] = marker;
        int[] members = GROUP_MEMBERS[group];
        for (int m = 0; m < members.length; m++) {
            char c = marker;
            if (group == MESSAGING && marker == 'D') {
                c = 'A';
            }
            permissionMarkers[members[m]] = c;
        }
        if (group == MESSAGING) {
            permissionMarkers[SMS_SEND] = marker;
        }
    }

    // ---------------------------------------------------------------- exclusive groups

    /**
     * Whether giving group the letter clashes with another group's marker: 0 no clash; else the
     * clashing groups' bits with bit 31 (table 1, warning text 292) or bit 30 (table 2, text
     * 291), and the warning text in buffer.
     */
    public long checkExclusiveGroups(int group, char letter, char[] markers, StringBuffer buffer) {
        for (int t = 0; t < EXCLUSIVE_PAIRS.length; t++) {
            long mask = 0;
            int[][] pairs = EXCLUSIVE_PAIRS[t];
            for (int p = 0; p < pairs.length; p++) {
                for (int side = 0; side < 2; side++) {
                    int other = pairs[p][1 - side];
                    if (pairs[p][side] == group
                        && EXCLUSIVE_LETTERS[t][p][side].indexOf(letter) >= 0
                        && EXCLUSIVE_LETTERS[t][p][1 - side].indexOf(markers[other]) >= 0) {
                        if (buffer.length() > 0) {
                            buffer.append(", ");
                        }
                        buffer.append(getGroupName(other));
                        mask |= 1L << other;
                    }
                }
            }
            if (mask != 0) {
                String names = buffer.toString();
                buffer.setLength(0);
                buffer.append(com.mivo.i18n.I18N.getString(EXCLUSIVE_TEXTS[t], names));
                return mask | (t == 0 ? 1L << 31 : 1L << 30);
            }
        }
        return 0;
    }

    /**
     * The exclusivity test for giving group the mode against the other groups' markers. The mode
     * counts with its own letter: were "yes, always" folded into 'S' with the other "yes" modes,
     * it would never meet the tables, whose sides count only 'A', and two groups could both be
     * always allowed without a warning. A denial ('N') clashes with nothing.
     */
    public long checkExclusiveForMode(int group, int mode, StringBuffer buffer) {
        if (mode <= MODE_NO_NEVER || mode > MODE_YES_ALWAYS) {
            return 0;
        }
        return checkExclusiveGroups(group, modeLetter(mode), groupMarkers, buffer);
    }

    // ---------------------------------------------------------------- the policy file

    /**
     * Reads the policy records: a header line "letters(default):domain" (or one holding 'M' or
     * 'X'), then tab-indented entries of that domain, each a group name, a permission name, a
     * permission prefix ending in '*', or "*". Only the entries of this suite's domain count. The
     * stream is closed in every case.
     */
    public void parsePolicy(DataInputStream in) {
        String header = "";
        String lineDomain = "";
        try {
            while (true) {
                String record = in.readUTF();
                String t = record.trim();
                if (t.length() == 0 || t.startsWith("#")) {
                    continue;
                }
                if (!record.startsWith("\t")) {
                    int colon = t.indexOf(':');
                    if (colon >= 0) {
                        header = t.substring(0, colon);
                        lineDomain = t.substring(colon + 1);
                    }
                    continue;
                }
                if (!lineDomain.equals(domainName)) {
                    continue;
                }
                int level = headerLevel(header);
                if (level != -1) {
                    applyPolicyEntry(t, level);
                }
            }
        } catch (EOFException end) {
            // The last record.
        } catch (IOException e) {
            // A damaged file ends the parse; what was read stands.
        } finally {
            try {
                in.close();
            } catch (IOException e) {
                // Nothing to release.
            }
        }
    }

    /** The level a header gives its entries, or -1 when its entries have none. */
    static int headerLevel(String header) {
        if (header.indexOf('M') >= 0) {
            return MANDATORY;
        }
        if (header.indexOf('X') >= 0) {
            return NOT_REQUESTED;
        }
        int open = header.indexOf('(');
        if (open < 0 || header.indexOf(')') < 0) {
            return -1;
        }
        int level = POLICY_BIT;
        for (int i = 0; i < open; i++) {
            switch (header.charAt(i)) {
            case 'A': level |= ALLOW_A; break;
            case 'N': level |= ALLOW_N; break;
            case 'S': level |= ALLOW_S; break;
            case 's': level |= ALLOW_SESSION_NO; break;
            case 'O': level |= ALLOW_O; break;
            case 'o': level |= ALLOW_THIS_TIME_NO; break;
            default: break;
            }
        }
        int mode = MODE_NO_NEVER;
        if (open + 1 < header.length()) {
            switch (header.charAt(open + 1)) {
            case 'A': mode = MODE_YES_ALWAYS; break;
            case 'S': mode = MODE_YES_SESSION; break;
            case 'O': mode = MODE_YES_THIS_TIME; break;
            case 's': mode = MODE_NO_SESSION; break;
            case 'o': mode = MODE_NO_THIS_TIME; break;
            default: break;
            }
        }
        return (short) (level | mode);
    }

    /** Sets the level of the groups and permissions an entry names; later entries override earlier ones. */
    public void applyPolicyEntry(String name, int level) {
        for (int g = 0; g < GROUP_COUNT; g++) {
            if (GROUP_NAMES[g].equals(name) || name.equals("*")) {
                groupLevels[g] = level;
                for (int m = 0; m < GROUP_MEMBERS[g].length; m++) {
                    permissionLevels[GROUP_MEMBERS[g][m]] = level;
                }
            }
        }
        int star = name.indexOf('*');
        String prefix = star < 0 ? null : name.substring(0, star);
        for (int i = 0; i < PERMISSION_COUNT; i++) {
            if (star < 0 ? PERMISSIONS[i].equals(name) : PERMISSIONS[i].startsWith(prefix)) {
                permissionLevels[i] = level;
            }
        }
    }

    /**
     * Applies stored markers to their levels. 'A' and 'N' count only where the level allows that
     * mode (else the marker falls back to 'D'); 'M' and 'X' set the fixed levels.
     */
    public void applyMarkers(char[] markers, int[] levels) {
        for (int i = 0; i < markers.length; i++) {
            switch (markers[i]) {
            case 'A':
                if ((levels[i] & ALLOW_A) != 0) {
                    levels[i] = withMode(levels[i], MODE_YES_ALWAYS);
                } else {
                    markers[i] = 'D';
                }
                break;
            case 'D': case 'P': case 'S': case 's':
                break;
            case 'M':
                levels[i] = MANDATORY;
                break;
            case 'X':
                levels[i] = NOT_REQUESTED;
                break;
            case 'N':
                if ((levels[i] & ALLOW_N) != 0) {
                    levels[i] = withMode(levels[i], MODE_NO_NEVER);
                } else {
                    markers[i] = 'D';
                }
                break;
            default:
                levels[i] = levels[i] & KEEP_MASK;
                break;
            }
        }
    }
}
