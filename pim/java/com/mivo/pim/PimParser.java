package com.mivo.pim;

import java.io.IOException;
import java.io.InputStream;
import java.io.InputStreamReader;
import java.io.Reader;
import java.io.UnsupportedEncodingException;
import java.util.Vector;

import javax.microedition.pim.Contact;
import javax.microedition.pim.Event;
import javax.microedition.pim.PIM;
import javax.microedition.pim.PIMException;
import javax.microedition.pim.RepeatRule;
import javax.microedition.pim.ToDo;

/**
 * Reads vCard 2.1 and 3.0 and vCalendar 1.0 text into items: contacts from VCARD objects,
 * events and to-dos from VEVENT and VTODO. Works line by line over the unfolded text, so every
 * input ends: a property it cannot place is skipped, a value the list refuses is dropped, and
 * an object cut off at the end of the text is kept with what it had.
 */
final class PimParser {
    private final InputStream input;
    private final PIMListImpl target;
    private final String encoding;
    private final PIMListImpl[] opened = new PIMListImpl[3];

    // The object being read.
    private PIMItemImpl item;
    private String kind;
    private boolean v30;
    private Vector exceptDates = new Vector();
    private final Vector results = new Vector();
    private boolean sawObject;

    // The property being read.
    private String name;
    private Vector types = new Vector();
    private boolean quoted;
    private boolean base64;
    private boolean urlValue;
    private String charset;

    PimParser(InputStream input, PIMListImpl target, String encoding) {
        this.input = input;
        this.target = target;
        this.encoding = encoding;
    }

    /** The items read, or null when the text held no vCard or vCalendar object at all. */
    Vector parse() throws IOException, PIMException {
        Reader reader = new InputStreamReader(input, encoding);
        StringBuffer read = new StringBuffer();
        char[] buf = new char[512];
        for (int n; (n = reader.read(buf, 0, buf.length)) > 0;) {
            read.append(buf, 0, n);
        }
        // Each copy of the text is dropped as soon as the next is made: a contact's photo is a
        // line of hundreds of KB, and the store reads every item back through here.
        String text = read.toString();
        read = null;
        boolean blank = text.trim().length() == 0;
        try {
            Vector lines = logicalLines(text);
            text = null;
            for (int i = 0; i < lines.size(); i++) {
                String line = (String) lines.elementAt(i);
                lines.setElementAt(null, i);
                line(line);
            }
            finishItem();
        } finally {
            for (int i = 0; i < opened.length; i++) {
                if (opened[i] != null) {
                    opened[i].close();
                }
            }
        }
        if (!sawObject && !blank) {
            return null;
        }
        return results;
    }

    // Physical lines end at CR LF, LF or CR. A line that starts with a space or a tab continues
    // the one before (folding); a quoted-printable value that ends in "=" continues on the next.
    // Whether a line is quoted-printable is decided once, when its first colon arrives: asking
    // again at every soft break made ten thousand of them quadratic.
    private static Vector logicalLines(String text) {
        Vector lines = new Vector();
        StringBuffer current = null;
        boolean headDone = false;  // current's first colon was seen
        boolean quotedLine = false;
        int at = 0;
        int len = text.length();
        while (at < len) {
            int end = at;
            while (end < len && text.charAt(end) != '\r' && text.charAt(end) != '\n') {
                end++;
            }
            String physical = text.substring(at, end);
            at = end;
            if (at < len && text.charAt(at) == '\r') {
                at++;
            }
            if (at < len && text.charAt(at) == '\n') {
                at++;
            }
            int n = current == null ? 0 : current.length();
            if (quotedLine && n > 0 && current.charAt(n - 1) == '=') {
                current.setLength(n - 1);
                current.append(physical);
            } else if (current != null && physical.length() > 0
                && (physical.charAt(0) == ' ' || physical.charAt(0) == '\t')) {
                current.append(physical.substring(1));
            } else {
                if (current != null) {
                    lines.addElement(current.toString());
                }
                current = physical.length() > 0 ? new StringBuffer(physical) : null;
                headDone = false;
                quotedLine = false;
            }
            if (current != null && !headDone && physical.indexOf(':') >= 0) {
                headDone = true;
                quotedLine = quotedPrintableHead(current.toString());
            }
        }
        if (current != null) {
            lines.addElement(current.toString());
        }
        return lines;
    }

    private static boolean quotedPrintableHead(String line) {
        int colon = line.indexOf(':');
        return colon > 0 && line.substring(0, colon).toUpperCase().indexOf("QUOTED-PRINTABLE") >= 0;
    }

    /** Splits at unescaped separators (a backslash escapes the next character). */
    private static Vector split(String text, String separators) {
        Vector parts = new Vector();
        int start = 0;
        for (int i = 0; i < text.length(); i++) {
            char c = text.charAt(i);
            if (c == '\\') {
                i++;
            } else if (separators.indexOf(c) >= 0) {
                parts.addElement(text.substring(start, i));
                start = i + 1;
            }
        }
        parts.addElement(text.substring(start));
        return parts;
    }

    private static String unescape(String text) {
        if (text.indexOf('\\') < 0) {
            return text;
        }
        StringBuffer sb = new StringBuffer(text.length());
        for (int i = 0; i < text.length(); i++) {
            char c = text.charAt(i);
            if (c == '\\' && i + 1 < text.length()) {
                char n = text.charAt(++i);
                if (n == 'n' || n == 'N') {
                    sb.append('\n');
                } else {
                    sb.append(n);
                }
            } else {
                sb.append(c);
            }
        }
        return sb.toString();
    }

    private void line(String line) throws PIMException {
        int colon = line.indexOf(':');
        if (colon <= 0) {
            return; // no property here
        }
        Vector head = split(line.substring(0, colon), ";");
        name = ((String) head.elementAt(0)).trim().toUpperCase();
        int dot = name.lastIndexOf('.');
        if (dot >= 0) {
            name = name.substring(dot + 1);
        }
        types = new Vector();
        quoted = false;
        base64 = false;
        urlValue = false;
        charset = null;
        for (int i = 1; i < head.size(); i++) {
            parameter(((String) head.elementAt(i)).trim());
        }
        String raw = line.substring(colon + 1);
        int skip = 0;
        while (skip < raw.length() && (raw.charAt(skip) == ' ' || raw.charAt(skip) == '\t')) {
            skip++;
        }
        raw = raw.substring(skip);
        if (name.equals("BEGIN")) {
            begin(raw.trim().toUpperCase());
        } else if (name.equals("END")) {
            if (item != null && raw.trim().toUpperCase().equals(kind)) {
                finishItem();
            }
        } else if (name.equals("VERSION")) {
            v30 = raw.trim().equals("3.0");
        } else if (item != null) {
            try {
                property(raw);
            } catch (RuntimeException e) {
                // A value the list refuses (full field, bad data) is dropped; the item stays.
            }
        }
    }

    private void parameter(String p) {
        if (p.length() == 0) {
            return;
        }
        int eq = p.indexOf('=');
        String key = eq < 0 ? "TYPE" : p.substring(0, eq).trim().toUpperCase();
        String value = eq < 0 ? p : p.substring(eq + 1).trim();
        if (eq < 0 && (value.equalsIgnoreCase("QUOTED-PRINTABLE") || value.equalsIgnoreCase("BASE64"))) {
            key = "ENCODING";
        }
        if (key.equals("ENCODING")) {
            quoted = value.equalsIgnoreCase("QUOTED-PRINTABLE");
            base64 = value.equalsIgnoreCase("BASE64") || value.equalsIgnoreCase("B");
        } else if (key.equals("CHARSET")) {
            charset = value;
        } else if (key.equals("VALUE")) {
            urlValue = value.equalsIgnoreCase("URL") || value.equalsIgnoreCase("URI");
        } else if (key.equals("TYPE")) {
            Vector words = split(value, ",");
            for (int i = 0; i < words.size(); i++) {
                types.addElement(((String) words.elementAt(i)).trim().toUpperCase());
            }
        }
    }

    private void begin(String what) throws PIMException {
        int type;
        if (what.equals("VCARD")) {
            type = PIM.CONTACT_LIST;
        } else if (what.equals("VEVENT")) {
            type = PIM.EVENT_LIST;
        } else if (what.equals("VTODO")) {
            type = PIM.TODO_LIST;
        } else {
            if (what.equals("VCALENDAR")) {
                sawObject = true;
            }
            return;
        }
        sawObject = true;
        finishItem();
        PIMListImpl list = listOf(type);
        if (list == null) {
            return; // an object the target list does not hold
        }
        item = list.newItem();
        if (target == null) {
            item.list = null;
        }
        kind = what;
        exceptDates = new Vector();
    }

    private PIMListImpl listOf(int type) throws PIMException {
        if (target != null) {
            return target.listType == type ? target : null;
        }
        if (opened[type - 1] == null) {
            opened[type - 1] = PIMImpl.openPIMListUnchecked(type, PIM.READ_WRITE);
        }
        return opened[type - 1];
    }

    private void finishItem() {
        if (item == null) {
            return;
        }
        if (item instanceof EventImpl && ((EventImpl) item).repeat != null) {
            for (int i = 0; i < exceptDates.size(); i++) {
                ((EventImpl) item).repeat.addExceptDate(((Long) exceptDates.elementAt(i)).longValue());
            }
        }
        results.addElement(item);
        item = null;
    }

    // Values.

    private byte[] bytes(String raw) {
        if (base64) {
            return Base64.decode(raw);
        }
        if (quoted) {
            return quotedPrintable(raw);
        }
        return null;
    }

    /** Decoded quoted-printable bytes; a broken escape is kept as it stands. */
    private static byte[] quotedPrintable(String raw) {
        byte[] out = new byte[raw.length()];
        int n = 0;
        for (int i = 0; i < raw.length(); i++) {
            char c = raw.charAt(i);
            if (c == '=' && i + 2 < raw.length() && hex(raw.charAt(i + 1)) >= 0
                && hex(raw.charAt(i + 2)) >= 0) {
                out[n++] = (byte) (hex(raw.charAt(i + 1)) * 16 + hex(raw.charAt(i + 2)));
                i += 2;
            } else {
                out[n++] = (byte) c;
            }
        }
        byte[] exact = new byte[n];
        System.arraycopy(out, 0, exact, 0, n);
        return exact;
    }

    private static int hex(char c) {
        if (c >= '0' && c <= '9') {
            return c - '0';
        }
        if (c >= 'A' && c <= 'F') {
            return c - 'A' + 10;
        }
        if (c >= 'a' && c <= 'f') {
            return c - 'a' + 10;
        }
        return -1;
    }

    /** The value as text: quoted-printable decoded in its charset (else the input's). */
    private String text(String raw) {
        if (!quoted) {
            return raw;
        }
        byte[] b = quotedPrintable(raw);
        String cs = charset != null ? charset : encoding;
        try {
            return new String(b, cs);
        } catch (UnsupportedEncodingException e) {
            try {
                return new String(b, "UTF-8");
            } catch (UnsupportedEncodingException never) {
                return new String(b);
            }
        }
    }

    /** A single text value: 3.0 escapes undone. */
    private String single(String raw) {
        String t = text(raw);
        return v30 ? unescape(t) : t;
    }

    private String[] parts(String raw, String separators) {
        Vector v = split(text(raw), separators);
        String[] out = new String[v.size()];
        for (int i = 0; i < out.length; i++) {
            out[i] = unescape((String) v.elementAt(i));
        }
        return out;
    }

    private boolean supports(int field) {
        PIMListImpl fields = item.list != null ? item.list : opened[item.listType() - 1];
        return fields.isSupportedField(field);
    }

    private void addString(int field, String value) {
        if (value.length() > 0 && supports(field)) {
            item.addString(field, attributes(field), value);
        }
    }

    private void addDate(int field, String raw) {
        long t = PimDates.parse(raw.trim());
        if (t != Long.MIN_VALUE && supports(field)) {
            item.addDate(field, 0, t);
        }
    }

    /** The store's revision of an item it exports, also where the list has no REVISION field. */
    private void revision(String raw) {
        long t = PimDates.parse(raw.trim());
        if (t != Long.MIN_VALUE && item.list != null) {
            item.revision = t;
        }
    }

    private void addInt(int field, int value) {
        if (supports(field)) {
            item.addInt(field, 0, value);
        }
    }

    private void addArray(int field, String raw, int size) {
        if (!supports(field)) {
            return;
        }
        String[] got = parts(raw, ";");
        String[] value = new String[size];
        boolean any = false;
        for (int i = 0; i < size && i < got.length; i++) {
            if (got[i].length() > 0) {
                value[i] = got[i];
                any = true;
            }
        }
        if (any) {
            item.addStringArray(field, attributes(field), value);
        }
    }

    private void categories(String raw) {
        String[] c = parts(raw, ",;");
        for (int i = 0; i < c.length; i++) {
            item.parsedCategory(c[i].trim());
        }
    }

    private static final String[] TYPE_WORDS = {
        "WORK", "HOME", "PREF", "X-MIVO-OTHER", "X-MIVO-ASST", "CAR", "PAGER", "CELL", "FAX",
        "MSG", "BBS", "MODEM", "ISDN"};
    private static final int[] TYPE_BITS = {512, 8, 128, 32, 1, 2, 64, 16, 4, 256, 32, 32, 32};

    private int attributes(int field) {
        int bits = 0;
        for (int i = 0; i < types.size(); i++) {
            String w = (String) types.elementAt(i);
            for (int k = 0; k < TYPE_WORDS.length; k++) {
                if (TYPE_WORDS[k].equals(w)) {
                    bits |= TYPE_BITS[k];
                }
            }
        }
        if (field != Contact.TEL) {
            bits &= 512 | 8 | 32 | 128;
        }
        return bits;
    }

    private static int classValue(String v) {
        v = v.trim().toUpperCase();
        if (v.equals("PUBLIC")) {
            return 202;
        }
        if (v.equals("PRIVATE")) {
            return 201;
        }
        return v.equals("CONFIDENTIAL") ? 200 : -1;
    }

    private void property(String raw) {
        if (item instanceof ContactImpl) {
            contactProperty(raw);
        } else if (item instanceof EventImpl) {
            eventProperty(raw);
        } else {
            toDoProperty(raw);
        }
    }

    private void contactProperty(String raw) {
        String n = name;
        if (n.equals("N")) {
            addArray(Contact.NAME, raw, 5);
        } else if (n.equals("ADR")) {
            addArray(Contact.ADDR, raw, 7);
        } else if (n.equals("EMAIL")) {
            addString(Contact.EMAIL, single(raw));
        } else if (n.equals("LABEL")) {
            addString(Contact.FORMATTED_ADDR, single(raw));
        } else if (n.equals("FN")) {
            addString(Contact.FORMATTED_NAME, single(raw));
        } else if (n.equals("NICKNAME")) {
            if (v30) {
                String[] nick = parts(raw, ",");
                for (int i = 0; i < nick.length; i++) {
                    addString(Contact.NICKNAME, nick[i]);
                }
            } else {
                addString(Contact.NICKNAME, single(raw));
            }
        } else if (n.equals("NOTE")) {
            addString(Contact.NOTE, single(raw));
        } else if (n.equals("ORG")) {
            addString(Contact.ORG, single(raw));
        } else if (n.equals("TEL")) {
            addString(Contact.TEL, single(raw));
        } else if (n.equals("TITLE")) {
            addString(Contact.TITLE, single(raw));
        } else if (n.equals("URL")) {
            addString(Contact.URL, single(raw));
        } else if (n.equals("BDAY")) {
            addDate(Contact.BIRTHDAY, raw);
        } else if (n.equals("REV")) {
            addDate(Contact.REVISION, raw);
            revision(raw);
        } else if (n.equals("PHOTO") && urlValue) {
            addString(Contact.PHOTO_URL, single(raw));
        } else if (n.equals("PHOTO") || n.equals("KEY")) {
            int field = n.equals("PHOTO") ? Contact.PHOTO : Contact.PUBLIC_KEY;
            byte[] b = bytes(raw);
            if (b != null && b.length > 0 && supports(field)) {
                item.addBinary(field, 0, b, 0, b.length);
            } else if (b == null && field == Contact.PUBLIC_KEY && raw.length() > 0) {
                addString(Contact.PUBLIC_KEY_STRING, single(raw));
            }
        } else if (n.equals("X-MIVO-KEY-STR")) {
            addString(Contact.PUBLIC_KEY_STRING, single(raw));
        } else if (n.equals("X-MIVO-CLASS") || (n.equals("CLASS") && v30)) {
            int c = classValue(text(raw));
            if (c > 0) {
                addInt(Contact.CLASS, c);
            }
        } else if (n.equals("X-MIVO-CATEGORIES") || (n.equals("CATEGORIES") && v30)) {
            categories(raw);
        } else if (n.equals("UID")) {
            addString(Contact.UID, single(raw));
        }
    }

    private void eventProperty(String raw) {
        String n = name;
        if (n.equals("SUMMARY")) {
            addString(Event.SUMMARY, single(raw));
        } else if (n.equals("LOCATION")) {
            addString(Event.LOCATION, single(raw));
        } else if (n.equals("DESCRIPTION")) {
            addString(Event.NOTE, single(raw));
        } else if (n.equals("DTSTART")) {
            addDate(Event.START, raw);
        } else if (n.equals("DTEND")) {
            addDate(Event.END, raw);
        } else if (n.equals("LAST-MODIFIED") || n.equals("REV")) {
            addDate(Event.REVISION, raw);
            revision(raw);
        } else if (n.equals("CLASS")) {
            int c = classValue(text(raw));
            if (c > 0) {
                addInt(Event.CLASS, c);
            }
        } else if (n.equals("DALARM") || n.equals("AALARM")) {
            // The first part of an alarm is its time; the alarm is kept in seconds before START.
            String when = (String) split(raw, ";").elementAt(0);
            long t = PimDates.parse(when.trim());
            if (t != Long.MIN_VALUE && supports(Event.START) && item.countValues(Event.START) > 0
                && item.countValues(Event.ALARM) == 0) {
                addInt(Event.ALARM, (int) ((item.getDate(Event.START, 0) - t) / 1000));
            }
        } else if (n.equals("UID")) {
            addString(Event.UID, single(raw));
        } else if (n.equals("CATEGORIES")) {
            categories(raw);
        } else if (n.equals("RRULE")) {
            RepeatRule rule;
            try {
                rule = parseRule(raw.trim());
            } catch (IllegalArgumentException e) {
                // A rule by week position or day of the year, which the store cannot keep: the
                // event comes without it rather than with other dates than it names.
                rule = null;
            }
            if (rule != null) {
                ((EventImpl) item).repeat = rule;
            }
        } else if (n.equals("RNUM")) {
            EventImpl e = (EventImpl) item;
            int count = Integer.parseInt(raw.trim());
            if (count > 0) {
                if (e.repeat == null) {
                    e.repeat = new RepeatRule();
                }
                e.repeat.setInt(RepeatRule.COUNT, count);
            }
        } else if (n.equals("EXDATE")) {
            Vector dates = split(raw, ";,");
            for (int i = 0; i < dates.size(); i++) {
                long t = PimDates.parse(((String) dates.elementAt(i)).trim());
                if (t != Long.MIN_VALUE) {
                    exceptDates.addElement(new Long(t));
                }
            }
        }
    }

    private void toDoProperty(String raw) {
        String n = name;
        if (n.equals("SUMMARY")) {
            addString(ToDo.SUMMARY, single(raw));
        } else if (n.equals("DESCRIPTION")) {
            addString(ToDo.NOTE, single(raw));
        } else if (n.equals("LAST-MODIFIED") || n.equals("REV")) {
            addDate(ToDo.REVISION, raw);
            revision(raw);
        } else if (n.equals("COMPLETED")) {
            addDate(ToDo.COMPLETION_DATE, raw);
        } else if (n.equals("STATUS")) {
            if (supports(ToDo.COMPLETED)) {
                item.addBoolean(ToDo.COMPLETED, 0, raw.trim().equalsIgnoreCase("COMPLETED"));
            }
        } else if (n.equals("DUE")) {
            addDate(ToDo.DUE, raw);
        } else if (n.equals("CLASS")) {
            int c = classValue(text(raw));
            if (c > 0) {
                addInt(ToDo.CLASS, c);
            }
        } else if (n.equals("PRIORITY")) {
            addInt(ToDo.PRIORITY, Integer.parseInt(raw.trim()));
        } else if (n.equals("UID")) {
            addString(ToDo.UID, single(raw));
        } else if (n.equals("CATEGORIES")) {
            categories(raw);
        }
    }

    // RRULE in the vCalendar 1.0 basic grammar.

    private static final String[] DAY_CODES = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};

    private static int number(String s) {
        int end = s.length();
        if (end > 0 && (s.charAt(end - 1) == '+')) {
            end--;
        }
        if (end == 0 || end > 6) {
            return -1;
        }
        int v = 0;
        for (int i = 0; i < end; i++) {
            char c = s.charAt(i);
            if (c < '0' || c > '9') {
                return -1;
            }
            v = v * 10 + c - '0';
        }
        return v;
    }

    /** The rule an RRULE value names, or null when its frequency is not one of the grammar's. */
    static RepeatRule parseRule(String value) {
        Vector words = new Vector();
        Vector all = split(value, " ");
        for (int i = 0; i < all.size(); i++) {
            String w = ((String) all.elementAt(i)).trim().toUpperCase();
            if (w.length() > 0) {
                words.addElement(w);
            }
        }
        if (words.size() == 0) {
            return null;
        }
        String first = (String) words.elementAt(0);
        String mode;
        int frequency;
        if (first.startsWith("D")) {
            mode = "D";
            frequency = RepeatRule.DAILY;
        } else if (first.startsWith("W")) {
            mode = "W";
            frequency = RepeatRule.WEEKLY;
        } else if (first.startsWith("MP") || first.startsWith("MD")) {
            mode = first.substring(0, 2);
            frequency = RepeatRule.MONTHLY;
        } else if (first.startsWith("YM") || first.startsWith("YD")) {
            mode = first.substring(0, 2);
            frequency = RepeatRule.YEARLY;
        } else {
            return null;
        }
        RepeatRule rule = new RepeatRule();
        rule.setInt(RepeatRule.FREQUENCY, frequency);
        int interval = number(first.substring(mode.length()));
        if (interval > 1) {
            rule.setInt(RepeatRule.INTERVAL, interval);
        }
        int days = 0;
        int weeks = 0;
        int months = 0;
        String sub = null; // the "MP1"/"MD1" part of a yearly rule
        for (int i = 1; i < words.size(); i++) {
            String w = (String) words.elementAt(i);
            int day = -1;
            for (int k = 0; k < DAY_CODES.length; k++) {
                if (DAY_CODES[k].equals(w)) {
                    day = k;
                }
            }
            if (day >= 0) {
                days |= RepeatRule.SUNDAY >> day;
            } else if (w.startsWith("#")) {
                int count = number(w.substring(1));
                if (sub == null && count > 0) {
                    rule.setInt(RepeatRule.COUNT, count);
                }
            } else if (w.length() == 2 && w.charAt(0) >= '1' && w.charAt(0) <= '5'
                && (w.charAt(1) == '+' || w.charAt(1) == '-')) {
                int n = w.charAt(0) - '1';
                weeks |= w.charAt(1) == '+' ? 1 << n : RepeatRule.LAST << n;
            } else if (w.startsWith("MP") || w.startsWith("MD")) {
                sub = w.substring(0, 2);
            } else if (w.length() >= 8 && PimDates.parse(w) != Long.MIN_VALUE) {
                if (sub == null) {
                    rule.setDate(RepeatRule.END, PimDates.parse(w));
                }
            } else {
                int n = number(w);
                if (n <= 0) {
                    continue; // a word of the grammar this rule model has no field for
                }
                String in = sub != null ? sub : mode;
                if (in.equals("YM") && n <= 12) {
                    months |= RepeatRule.JANUARY << (n - 1);
                } else if (in.equals("MD") && n <= 31) {
                    rule.setInt(RepeatRule.DAY_IN_MONTH, n);
                } else if (in.equals("YD") && n <= 366) {
                    rule.setInt(RepeatRule.DAY_IN_YEAR, n);
                }
            }
        }
        if (days != 0) {
            rule.setInt(RepeatRule.DAY_IN_WEEK, days);
        }
        if (weeks != 0) {
            rule.setInt(RepeatRule.WEEK_IN_MONTH, weeks);
        }
        if (months != 0) {
            rule.setInt(RepeatRule.MONTH_IN_YEAR, months);
        }
        return rule;
    }
}
