package com.mivo.push;

/**
 * One push registration: an inbound connection (a server socket or an SMS port) or an alarm,
 * with the MIDlet it starts. Its text has five fields separated by ',': 0 the connection
 * ("alarm://" for an alarm), 1 the filter (for an alarm its due time as 16 lower-case hex
 * digits), 2 the MIDlet class, 3 the suite id, 4 four lower-case hex digits (the registering
 * suite's trusted flag; "0000" for alarms). Every field is checked on the way in (parse), so no
 * field can hold a ',' or a line end and no stored line can be read back as two entries.
 *
 * The fields below the text are the store's; it changes them under its own lock.
 */
public final class PushEntry {
    public static final int KIND_DELETED = 0;
    public static final int KIND_ALARM = 1;
    public static final int KIND_SOCKET = 2;
    public static final int KIND_SMS = 4;

    /** States of an inbound entry. */
    static final int STATE_CLOSED = 0;
    static final int STATE_LISTENING = 5;
    static final int STATE_INPUT_WAITING = 6;

    /** Launch states. */
    static final int LAUNCH_IDLE = 0;
    static final int LAUNCH_STARTING = 1;
    static final int LAUNCH_KEPT = 2;
    static final int LAUNCH_DONE = 3;

    /** Pending marks. */
    static final int MARK_NONE = 0;
    static final int MARK_OLD = 1;
    static final int MARK_INSTALLER = 2;
    static final int MARK_CONFIRMED = 3;
    static final int MARK_API = 4;

    static final String SOCKET_PREFIX = "socket://:";
    static final String SMS_PREFIX = "sms://:";
    static final String ALARM_CONNECTION = "alarm://";
    static final int FIELDS = 5;
    /** The longest field any entry may hold (a MIDlet class name is the longest in practice). */
    static final int MAX_FIELD = 255;

    final String[] fields;
    int kind;
    int port;
    long dueTime;
    int state;
    int mark;
    int launchState;
    boolean inUse;
    /** The listening socket of a socket entry, -1 when none. */
    int listening = -1;
    /** A connection accepted and kept for the MIDlet, -1 when none. */
    int accepted = -1;
    /** The entry that took this deleted entry's listening socket over (an update), or null. */
    PushEntry successor;

    private PushEntry(String[] fields) {
        this.fields = fields;
    }

    /** The entry that holds this one's listening socket now: itself, or its last successor. */
    PushEntry current() {
        PushEntry e = this;
        while (e.successor != null) {
            e = e.successor;
        }
        return e;
    }

    public String field(int n) {
        return fields[n];
    }

    public String getConnection() {
        return fields[0];
    }

    public String getMIDlet() {
        return fields[2];
    }

    public String getSuiteId() {
        return fields[3];
    }

    public int getKind() {
        return kind;
    }

    /** The line of "pushlist.txt": 'P' and the five fields. */
    String text() {
        StringBuffer b = new StringBuffer("P");
        for (int i = 0; i < FIELDS; i++) {
            if (i > 0) {
                b.append(',');
            }
            b.append(fields[i]);
        }
        return b.toString();
    }

    // ---------------------------------------------------------------- parsing

    /**
     * An entry of five fields, every one checked; null when a field breaks its rule, when the
     * connection is not one that can be pushed, or a socket port is outside 1..65535.
     */
    static PushEntry parse(String[] f) {
        if (f.length != FIELDS) {
            return null;
        }
        for (int i = 0; i < FIELDS; i++) {
            if (f[i] == null || f[i].length() > MAX_FIELD || !isPlainText(f[i])) {
                return null;
            }
        }
        if (!isClassName(f[2]) || !isSuiteId(f[3]) || !isHex(f[4], 4)) {
            return null;
        }
        PushEntry e = new PushEntry(f);
        if (f[0].equals(ALARM_CONNECTION)) {
            if (!isHex(f[1], 16) || !f[4].equals("0000")) {
                return null;
            }
            e.kind = KIND_ALARM;
            e.dueTime = parseHex(f[1]);
            e.state = STATE_LISTENING;
            return e;
        }
        int port;
        if (f[0].startsWith(SOCKET_PREFIX)) {
            e.kind = KIND_SOCKET;
            port = decimal(f[0].substring(SOCKET_PREFIX.length()));
            if (port < 1 || port > 65535 || !isAddressFilter(f[1])) {
                return null;
            }
        } else if (f[0].startsWith(SMS_PREFIX)) {
            e.kind = KIND_SMS;
            port = decimal(f[0].substring(SMS_PREFIX.length()));
            if (port < 0 || port > 65535 || !isSenderFilter(f[1])) {
                return null;
            }
        } else {
            return null;
        }
        e.port = port;
        return e;
    }

    /** A line of "pushlist.txt" (with its 'P'); null when it is not a well-formed entry. */
    static PushEntry parseLine(String line) {
        if (line.length() < 9 || line.charAt(0) != 'P') {
            return null;
        }
        String[] f = new String[FIELDS];
        int start = 1;
        for (int i = 0; i < FIELDS; i++) {
            int comma = line.indexOf(',', start);
            if (i == FIELDS - 1) {
                if (comma >= 0) {
                    return null;
                }
                comma = line.length();
            } else if (comma < 0) {
                return null;
            }
            f[i] = line.substring(start, comma);
            start = comma + 1;
        }
        return parse(f);
    }

    /** The text of an alarm entry due at time. */
    static String[] alarmFields(long time, String midlet, String suiteId) {
        StringBuffer digits = new StringBuffer(16);
        for (int shift = 60; shift >= 0; shift -= 4) {
            digits.append("0123456789abcdef".charAt((int) (time >>> shift) & 15));
        }
        return new String[] { ALARM_CONNECTION, digits.toString(), midlet, suiteId, "0000" };
    }

    // ---------------------------------------------------------------- field rules

    /** Printable ASCII without ','. */
    static boolean isPlainText(String s) {
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            if (c < 0x21 || c > 0x7E || c == ',') {
                return false;
            }
        }
        return true;
    }

    /** A dotted Java class name. */
    static boolean isClassName(String s) {
        if (s.length() == 0 || s.startsWith(".") || s.endsWith(".") || s.indexOf("..") >= 0) {
            return false;
        }
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            boolean ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$' || c == '.'
                || (c >= '0' && c <= '9' && i > 0 && s.charAt(i - 1) != '.');
            if (!ok) {
                return false;
            }
        }
        return true;
    }

    /** A suite's storage name: letters, digits, '_', '-', '.' and '#'. */
    static boolean isSuiteId(String s) {
        if (s.length() == 0) {
            return false;
        }
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
                  || c == '.' || c == '#')) {
                return false;
            }
        }
        return true;
    }

    /** Exactly n lower-case hexadecimal digits. */
    static boolean isHex(String s, int n) {
        if (s.length() != n) {
            return false;
        }
        for (int i = 0; i < n; i++) {
            char c = s.charAt(i);
            if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
                return false;
            }
        }
        return true;
    }

    static long parseHex(String s) {
        long v = 0;
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            v = (v << 4) | (c <= '9' ? c - '0' : c - 'a' + 10);
        }
        return v;
    }

    /** 1 to 5 decimal digits and nothing else; -1 otherwise. */
    static int decimal(String s) {
        if (s.length() == 0 || s.length() > 5) {
            return -1;
        }
        int v = 0;
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            if (c < '0' || c > '9') {
                return -1;
            }
            v = v * 10 + (c - '0');
        }
        return v;
    }

    /** An address filter: digits, '.', '*', '?' and '+'. */
    static boolean isAddressFilter(String s) {
        return onlyOf(s, "0123456789.*?+");
    }

    /** A sender filter: an optional leading '+', then digits, '*' and '?'. */
    static boolean isSenderFilter(String s) {
        return onlyOf(s.startsWith("+") ? s.substring(1) : s, "0123456789*?");
    }

    private static boolean onlyOf(String s, String allowed) {
        if (s.length() == 0) {
            return false;
        }
        for (int i = 0; i < s.length(); i++) {
            if (allowed.indexOf(s.charAt(i)) < 0) {
                return false;
            }
        }
        return true;
    }

    // ---------------------------------------------------------------- filters

    /**
     * Whether a peer address ("a.b.c.d") passes an address filter: "*" passes everything; '*'
     * skips address characters up to the filter's next character, '?' matches any one, the rest
     * must be equal, and both must end together.
     */
    static boolean addressMatches(String filter, String address) {
        if (filter.equals("*")) {
            return true;
        }
        int a = 0;
        for (int f = 0; f < filter.length(); f++) {
            char c = filter.charAt(f);
            if (c == '*') {
                if (f + 1 == filter.length()) {
                    return true;
                }
                char next = filter.charAt(f + 1);
                while (a < address.length() && address.charAt(a) != next) {
                    a++;
                }
            } else if (a < address.length() && (c == '?' || c == address.charAt(a))) {
                a++;
            } else {
                return false;
            }
        }
        return a == address.length();
    }

    /** Whether an SMS sender passes a sender filter: '+' is skipped in both, '*' any run, '?' any one. */
    static boolean senderMatches(String filter, String sender) {
        // A sender may carry the international '+' or not: it never decides a match.
        return senderMatches(filter, 0, sender, sender.startsWith("+") ? 1 : 0);
    }

    private static boolean senderMatches(String filter, int f, String sender, int s) {
        while (f < filter.length() && filter.charAt(f) == '+') {
            f++;
        }
        if (f == filter.length()) {
            return s == sender.length();
        }
        char c = filter.charAt(f);
        if (c == '*') {
            for (int k = s; k <= sender.length(); k++) {
                if (senderMatches(filter, f + 1, sender, k)) {
                    return true;
                }
            }
            return false;
        }
        if (s < sender.length() && (c == '?' || c == sender.charAt(s))) {
            return senderMatches(filter, f + 1, sender, s + 1);
        }
        return false;
    }
}
