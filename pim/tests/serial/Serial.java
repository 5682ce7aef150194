import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.util.Enumeration;
import java.util.Random;

import javax.microedition.pim.Contact;
import javax.microedition.pim.ContactList;
import javax.microedition.pim.Event;
import javax.microedition.pim.EventList;
import javax.microedition.pim.FieldFullException;
import javax.microedition.pim.PIM;
import javax.microedition.pim.PIMException;
import javax.microedition.pim.PIMItem;
import javax.microedition.pim.PIMList;
import javax.microedition.pim.RepeatRule;
import javax.microedition.pim.ToDo;
import javax.microedition.pim.ToDoList;
import javax.microedition.pim.UnsupportedFieldException;

/**
 * vCard and vCalendar through fromSerialFormat and toSerialFormat (standard files with folded
 * lines, quoted-printable values in two charsets, categories, repeat rules), the lists over
 * the store (commit, enumerations, searches, categories, removal) and the API's refusals.
 */
public class Serial {
    static final PIM pim = PIM.getInstance();

    // A vCard 2.1 as phones export it: a folded line, quoted-printable notes in UTF-8 and in
    // ISO-8859-1 with a soft line break, typed telephone numbers and the 2.1 category extension.
    static final String CARD_21 =
        "BEGIN:VCARD\r\n"
        + "VERSION:2.1\r\n"
        + "N:Smith;John;Q;Dr.;Jr.\r\n"
        + "FN:John Q\r\n"
        + " . Smith\r\n"
        + "TEL;HOME;PREF:+1 555 0100\r\n"
        + "TEL;CELL:+1 555 0101\r\n"
        + "TEL;WORK;FAX:+1 555 0102\r\n"
        + "EMAIL;INTERNET:john@example.com\r\n"
        + "EMAIL;INTERNET:jq@example.com\r\n"
        + "ADR;WORK:;;1 Main St;Springfield;;12345;\r\n"
        + "NOTE;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:Gr=C3=BC=C3=9Fe=0D=0Aline two=\r\n"
        + "and more\r\n"
        + "TITLE;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:Ma=EEtre\r\n"
        + "BDAY:19800521T000000Z\r\n"
        + "X-MIVO-CATEGORIES:Friends;Work\r\n"
        + "CATEGORIES:Ignored\r\n"
        + "ROLE:skipped\r\n"
        + "END:VCARD\r\n";

    static final String CARD_30 =
        "BEGIN:VCARD\r\n"
        + "VERSION:3.0\r\n"
        + "N:O\\;Brien;Anne;;;\r\n"
        + "FN:Anne O'Brien\r\n"
        + "NICKNAME:Annie,AB\r\n"
        + "ORG:Acme\\, Inc.\r\n"
        + "TEL;TYPE=WORK,VOICE:+44 20 7946 0000\r\n"
        + "NOTE:first\\nsecond\\; third\r\n"
        + "CLASS:PRIVATE\r\n"
        + "CATEGORIES:A,B\r\n"
        + "PHOTO;ENCODING=b;TYPE=JPEG:AAECAwQ=\r\n"
        + "END:VCARD\r\n";

    static final String CALENDAR =
        "BEGIN:VCALENDAR\r\n"
        + "VERSION:1.0\r\n"
        + "BEGIN:VEVENT\r\n"
        + "SUMMARY:Team meeting\r\n"
        + "DTSTART:20240108T100000Z\r\n"
        + "DTEND:20240108T110000Z\r\n"
        + "DALARM:20240108T095000Z\r\n"
        + "DESCRIPTION;ENCODING=QUOTED-PRINTABLE:Agenda:=0D=0A1. news\r\n"
        + "CATEGORIES:Business\r\n"
        + "RRULE:W1 MO WE #0\r\n"
        + "EXDATE:20240110T100000Z\r\n"
        + "CLASS:CONFIDENTIAL\r\n"
        + "END:VEVENT\r\n"
        + "BEGIN:VTODO\r\n"
        + "SUMMARY:File taxes\r\n"
        + "DUE:20240415T000000Z\r\n"
        + "PRIORITY:2\r\n"
        + "STATUS:NEEDS ACTION\r\n"
        + "END:VTODO\r\n"
        + "END:VCALENDAR\r\n";

    static PIMItem[] parse(String text, String enc) throws Exception {
        return pim.fromSerialFormat(new ByteArrayInputStream(text.getBytes("UTF-8")), enc);
    }

    static String write(PIMItem item, String format) throws Exception {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        pim.toSerialFormat(item, out, "UTF-8", format);
        return new String(out.toByteArray(), "UTF-8");
    }

    static String show(String s) {
        StringBuffer sb = new StringBuffer();
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            if (c == '\r') {
                sb.append("\\r");
            } else if (c == '\n') {
                sb.append("\\n");
            } else if (c > 126) {
                sb.append("\\u").append(Integer.toHexString(c));
            } else {
                sb.append(c);
            }
        }
        return sb.toString();
    }

    /** Every field of an item: id, attributes and value(s), then its categories. */
    static void dump(PIMItem item) {
        int[] fields = item.getFields();
        PIMList list = item.getPIMList();
        for (int f = 0; f < fields.length; f++) {
            int field = fields[f];
            if (field == Contact.REVISION && item instanceof Contact || field == Event.REVISION
                && item instanceof Event || field == ToDo.REVISION && item instanceof ToDo) {
                continue; // the commit time
            }
            for (int i = 0; i < item.countValues(field); i++) {
                StringBuffer sb = new StringBuffer("  " + field + " [" + item.getAttributes(field, i) + "] ");
                int type = typeOf(item, field);
                switch (type) {
                case PIMItem.STRING_ARRAY: {
                    String[] a = item.getStringArray(field, i);
                    for (int k = 0; k < a.length; k++) {
                        sb.append(k > 0 ? "|" : "").append(a[k]);
                    }
                    break;
                }
                case PIMItem.STRING: sb.append(item.getString(field, i)); break;
                case PIMItem.DATE: sb.append(item.getDate(field, i)); break;
                case PIMItem.INT: sb.append(item.getInt(field, i)); break;
                case PIMItem.BOOLEAN: sb.append(item.getBoolean(field, i)); break;
                default: {
                    byte[] b = item.getBinary(field, i);
                    for (int k = 0; k < b.length; k++) {
                        sb.append(k > 0 ? "," : "").append(b[k]);
                    }
                }
                }
                System.out.println(show(sb.toString()));
            }
        }
        String[] cats = item.getCategories();
        String c = "";
        for (int i = 0; i < cats.length; i++) {
            c += "<" + cats[i] + ">";
        }
        System.out.println("  categories " + c);
        if (item instanceof Event && ((Event) item).getRepeat() != null) {
            RepeatRule r = ((Event) item).getRepeat();
            int[] rf = r.getFields();
            String s = "";
            for (int i = 0; i < rf.length; i++) {
                s += " " + rf[i] + "=" + (rf[i] == RepeatRule.END ? r.getDate(rf[i]) : r.getInt(rf[i]));
            }
            Enumeration e = r.getExceptDates();
            while (e.hasMoreElements()) {
                s += " except " + ((java.util.Date) e.nextElement()).getTime();
            }
            System.out.println("  repeat" + s);
        }
    }

    static int typeOf(PIMItem item, int field) {
        int kind = item instanceof Contact ? PIM.CONTACT_LIST : item instanceof Event ? PIM.EVENT_LIST : PIM.TODO_LIST;
        try {
            PIMList list = pim.openPIMList(kind, PIM.READ_ONLY);
            int t = list.getFieldDataType(field);
            list.close();
            return t;
        } catch (PIMException e) {
            return -1;
        }
    }

    static String failure(Throwable e) {
        String name = e.getClass().getName();
        String s = name.substring(name.lastIndexOf('.') + 1) + ": " + e.getMessage();
        if (e instanceof PIMException) {
            s += " (reason " + ((PIMException) e).getReason() + ")";
        }
        return s;
    }

    static void roundTrip(String title, String text, String enc, String format) throws Exception {
        System.out.println("== " + title);
        PIMItem[] items = parse(text, enc);
        for (int i = 0; i < items.length; i++) {
            System.out.println("item " + i + ":");
            dump(items[i]);
            String fmt = items[i] instanceof Contact ? format : "VCALENDAR/1.0";
            String out = write(items[i], fmt);
            System.out.println("written " + fmt + ": " + show(out));
            PIMItem[] back = parse(out, "UTF-8");
            System.out.println("read back:");
            dump(back[0]);
        }
    }

    static void serial() throws Exception {
        roundTrip("vCard 2.1 as 2.1", CARD_21, "UTF-8", "VCARD/2.1");
        roundTrip("vCard 2.1 as 3.0", CARD_21, null, "VCARD/3.0");
        roundTrip("vCard 3.0 as 3.0", CARD_30, "UTF-8", "VCARD/3.0");
        roundTrip("vCard 3.0 as 2.1", CARD_30, "UTF-8", "VCARD/2.1");
        roundTrip("vCalendar", CALENDAR, "UTF-8", null);
    }

    static void writerEdges() throws Exception {
        System.out.println("== writer edges");
        ContactList contacts = (ContactList) pim.openPIMList(PIM.CONTACT_LIST, PIM.READ_WRITE);
        Contact c = contacts.createContact();
        c.addString(Contact.NOTE, 0, "line one\r\nEND:VCARD\r\nline three");
        c.addString(Contact.EMAIL, Contact.ATTR_HOME, "a@example.com");
        c.addString(Contact.EMAIL, Contact.ATTR_HOME, "b@example.com");
        c.addStringArray(Contact.ADDR, 0, new String[] {null, null, "Street", null, null, null, null});
        c.addString(Contact.FORMATTED_NAME, 0, "A very long formatted name that will certainly need to be folded over two lines");
        c.addDate(Contact.BIRTHDAY, 0, -30636144000000L); // 7 March 999
        String text = write(c, "VCARD/2.1");
        System.out.println(show(text));
        dump(parse(text, "UTF-8")[0]);
        System.out.println(show(write(c, "VCARD/3.0")));
        contacts.close();

        EventList events = (EventList) pim.openPIMList(PIM.EVENT_LIST, PIM.READ_WRITE);
        Event e = events.createEvent();
        e.addInt(Event.ALARM, 0, 600);
        e.addString(Event.SUMMARY, 0, "no start");
        System.out.println(show(write(e, "VCALENDAR/1.0")));
        Event m = events.createEvent();
        m.addDate(Event.START, 0, 1704708000000L);
        RepeatRule r = new RepeatRule();
        r.setInt(RepeatRule.FREQUENCY, RepeatRule.MONTHLY);
        try {
            r.setInt(RepeatRule.WEEK_IN_MONTH, RepeatRule.LAST);
        } catch (IllegalArgumentException x) {
            System.out.println("WEEK_IN_MONTH: " + failure(x)); // the store keeps no week position
        }
        r.setInt(RepeatRule.DAY_IN_MONTH, 26);
        r.setDate(RepeatRule.END, 1735603200000L);
        m.setRepeat(r);
        System.out.println(show(write(m, "VCALENDAR/1.0")));
        RepeatRule y = new RepeatRule();
        y.setInt(RepeatRule.FREQUENCY, RepeatRule.YEARLY);
        y.setInt(RepeatRule.MONTH_IN_YEAR, RepeatRule.MARCH);
        y.setInt(RepeatRule.DAY_IN_MONTH, 15);
        m.setRepeat(y);
        String yearly = write(m, "VCALENDAR/1.0");
        System.out.println(show(yearly));
        dump(parse(yearly, "UTF-8")[0]);
        events.close();

        String[] bad = {"VCARD/2.1x", "vcard/2.1"};
        for (int i = 0; i < bad.length; i++) {
            try {
                write(c, bad[i]);
            } catch (PIMException x) {
                System.out.println(bad[i] + ": " + failure(x));
            }
        }
        try {
            write(e, "VCARD/3.0");
        } catch (PIMException x) {
            System.out.println("event as VCARD/3.0: " + failure(x));
        }
        // An encoding the platform lacks is the declared UnsupportedEncodingException (callers
        // fall back to another encoding on it), before a byte is read or written.
        ByteArrayOutputStream sink = new ByteArrayOutputStream();
        try {
            pim.toSerialFormat(c, sink, "X-NO-SUCH-ENCODING", "VCARD/2.1");
            System.out.println("toSerialFormat with an unknown encoding: accepted");
        } catch (Exception x) {
            System.out.println("toSerialFormat with an unknown encoding: " + x.getClass().getName()
                + ", " + sink.size() + " bytes written");
        }
        ByteArrayInputStream source = new ByteArrayInputStream("BEGIN:VCARD\r\nN:A\r\nEND:VCARD\r\n".getBytes());
        try {
            pim.fromSerialFormat(source, "X-NO-SUCH-ENCODING");
            System.out.println("fromSerialFormat with an unknown encoding: accepted");
        } catch (Exception x) {
            System.out.println("fromSerialFormat with an unknown encoding: " + x.getClass().getName()
                + ", " + source.available() + " bytes left");
        }
        String[] f1 = pim.supportedSerialFormats(PIM.EVENT_LIST);
        System.out.println("formats: " + pim.supportedSerialFormats(PIM.CONTACT_LIST).length + " "
            + f1[0] + " same array " + (f1 == pim.supportedSerialFormats(PIM.TODO_LIST)));
    }

    static void lists() throws Exception {
        System.out.println("== lists");
        ContactList contacts = (ContactList) pim.openPIMList(PIM.CONTACT_LIST, PIM.READ_WRITE);
        System.out.println("name " + contacts.getName() + ", same object "
            + (contacts == pim.openPIMList(PIM.CONTACT_LIST, PIM.READ_WRITE, contacts.getName())));
        contacts.close(); // the second open
        // The store keeps no categories: none listed, none can be added.
        try {
            contacts.addCategory("Friends");
        } catch (PIMException x) {
            System.out.println("addCategory: " + failure(x));
        }
        System.out.println("categories " + contacts.getCategories().length + ", maximum " + contacts.maxCategories());
        PIMItem[] parsed = parse(CARD_21, "UTF-8");
        Contact john = contacts.importContact((Contact) parsed[0]);
        john.commit();
        String uid = john.getString(Contact.UID, 0);
        System.out.println("committed, modified " + john.isModified() + ", uid set " + (uid.length() > 0));
        Contact anne = contacts.importContact((Contact) parse(CARD_30, "UTF-8")[0]);
        anne.commit();
        Enumeration all = contacts.items();
        while (all.hasMoreElements()) {
            Contact x = (Contact) all.nextElement();
            System.out.println("item " + x.getString(Contact.FORMATTED_NAME, 0) + " modified " + x.isModified());
            dump(x);
        }
        Enumeration found = contacts.items("SMITH");
        System.out.println("text SMITH: " + ((Contact) found.nextElement()).getString(Contact.FORMATTED_NAME, 0)
            + " more " + found.hasMoreElements());
        System.out.println("category Work: " + count(contacts.itemsByCategory("Work"))
            + ", none: " + count(contacts.itemsByCategory(null)));
        Contact match = contacts.createContact();
        match.addString(Contact.TEL, Contact.ATTR_MOBILE, "0101");
        System.out.println("matching item: " + count(contacts.items(match)));
        System.out.println("empty matching item: " + count(contacts.items(contacts.createContact())));

        Contact again = (Contact) contacts.items("john").nextElement();
        try {
            again.addString(Contact.UID, 0, "x");
        } catch (RuntimeException x) {
            System.out.println("add UID after commit: " + failure(x));
        }
        try {
            again.addString(Contact.TEL, 0, "9");
            System.out.println("fourth TEL added, count " + again.countValues(Contact.TEL));
        } catch (RuntimeException x) {
            System.out.println("fourth TEL: " + failure(x));
        }
        try {
            again.addString(Contact.NOTE, 0, "second note");
        } catch (FieldFullException x) {
            System.out.println("second NOTE: " + failure(x));
        }
        try {
            again.addInt(Contact.CLASS, 0, 199);
        } catch (RuntimeException x) {
            System.out.println("CLASS 199: " + failure(x));
        }
        try {
            again.addString(0x1000000, 0, "x");
        } catch (UnsupportedFieldException x) {
            System.out.println("extended field: " + failure(x));
        }
        try {
            again.addString(99, 0, "x");
        } catch (RuntimeException x) {
            System.out.println("field 99: " + failure(x));
        }
        try {
            again.addInt(Contact.NOTE, 0, 1);
        } catch (RuntimeException x) {
            System.out.println("int NOTE: " + failure(x));
        }
        try {
            again.addBinary(Contact.PHOTO, 0, new byte[3], 3, 1);
        } catch (RuntimeException x) {
            System.out.println("photo offset: " + failure(x));
        }
        try {
            again.addStringArray(Contact.NAME, 0, new String[3]);
        } catch (RuntimeException x) {
            System.out.println("name of nulls: " + failure(x));
        }
        try {
            again.addToCategory("Unknown");
        } catch (PIMException x) {
            System.out.println("unknown category: " + failure(x));
        }
        again.removeFromCategory("Friends");
        again.commit();
        System.out.println("category Friends after removal: " + count(contacts.itemsByCategory("Friends")));
        try {
            contacts.renameCategory("Work", "Office");
        } catch (PIMException x) {
            System.out.println("renameCategory: " + failure(x));
        }
        try {
            contacts.deleteCategory("Office", true);
        } catch (PIMException x) {
            System.out.println("deleteCategory: " + failure(x));
        }
        System.out.println("maxValues TEL " + contacts.maxValues(Contact.TEL) + ", NICKNAME "
            + contacts.maxValues(Contact.NICKNAME) + ", extended " + contacts.maxValues(0x1000000));
        try {
            contacts.maxValues(99);
        } catch (IllegalArgumentException x) {
            System.out.println("maxValues 99: " + failure(x));
        }
        Contact anne2 = (Contact) contacts.items("anne").nextElement();
        contacts.removeContact(anne2);
        System.out.println("removed: list " + anne2.getPIMList() + ", left " + count(contacts.items()));
        try {
            contacts.removeContact(anne2);
        } catch (PIMException x) {
            System.out.println("removed twice: " + failure(x));
        }
        try {
            contacts.createContact().commit();
            System.out.println("empty contact committed");
        } catch (PIMException x) {
            System.out.println("empty contact: " + failure(x));
        }
        try {
            parsed[0].commit();
        } catch (PIMException x) {
            System.out.println("item of no list: " + failure(x));
        }
        contacts.close();
        try {
            contacts.items();
        } catch (PIMException x) {
            System.out.println("closed: " + failure(x));
        }
        try {
            pim.openPIMList(PIM.CONTACT_LIST, 0);
        } catch (IllegalArgumentException x) {
            System.out.println("mode 0: " + failure(x));
        }
        try {
            pim.openPIMList(4, PIM.READ_ONLY);
        } catch (IllegalArgumentException x) {
            System.out.println("type 4: " + failure(x));
        }
        ContactList readOnly = (ContactList) pim.openPIMList(PIM.CONTACT_LIST, PIM.READ_ONLY);
        try {
            readOnly.addCategory("x");
        } catch (SecurityException x) {
            System.out.println("read-only: " + failure(x));
        }
        readOnly.close();
        System.out.println("PIMException() reason " + new PIMException().getReason()
            + ", FieldFullException(msg) field " + new FieldFullException("m").getField());
    }

    static int count(Enumeration e) {
        int n = 0;
        while (e.hasMoreElements()) {
            e.nextElement();
            n++;
        }
        return n;
    }

    static void events() throws Exception {
        System.out.println("== event search");
        EventList events = (EventList) pim.openPIMList(PIM.EVENT_LIST, PIM.READ_WRITE);
        PIMItem[] cal = parse(CALENDAR, "UTF-8");
        Event weekly = events.importEvent((Event) cal[0]);
        weekly.commit();
        Event once = events.createEvent();
        once.addString(Event.SUMMARY, 0, "once");
        once.addDate(Event.START, 0, 1704960000000L); // 2024-01-11 08:00
        once.addDate(Event.END, 0, 1704963600000L);
        once.commit();
        Event none = events.createEvent();
        none.addString(Event.SUMMARY, 0, "no dates");
        none.commit();
        long day = 86400000L;
        long jan10 = 1704844800000L;
        String[] names = {"STARTING", "ENDING", "OCCURRING"};
        for (int type = 0; type < 3; type++) {
            for (int initial = 0; initial < 2; initial++) {
                Enumeration e = events.items(type, jan10, jan10 + 3 * day, initial == 1);
                String s = names[type] + (initial == 1 ? " initial:" : ":");
                while (e.hasMoreElements()) {
                    s += " " + ((Event) e.nextElement()).getString(Event.SUMMARY, 0);
                }
                System.out.println(s);
            }
        }
        // The weekly event's first occurrence in the window (Monday 15 January), not its start.
        Enumeration later = events.items(EventList.STARTING, jan10 + 5 * day, jan10 + 6 * day, false);
        Event first = (Event) later.nextElement();
        System.out.println("STARTING 15 January: " + first.getString(Event.SUMMARY, 0) + " more "
            + later.hasMoreElements() + ", initial only: "
            + count(events.items(EventList.STARTING, jan10 + 5 * day, jan10 + 6 * day, true)));
        Event stored = (Event) events.items("team").nextElement();
        System.out.println("stored event:");
        dump(stored);
        try {
            events.items(3, 0, 1, false);
        } catch (IllegalArgumentException x) {
            System.out.println("search type 3: " + failure(x));
        }
        try {
            events.getSupportedRepeatRuleFields(15);
        } catch (IllegalArgumentException x) {
            System.out.println("frequency 15: " + failure(x));
        }
        // Removed values leave the store too.
        Event alarmed = events.createEvent();
        alarmed.addString(Event.SUMMARY, 0, "alarm to remove");
        alarmed.addDate(Event.START, 0, 1704960000000L);
        alarmed.addInt(Event.ALARM, 0, 600);
        alarmed.addInt(Event.CLASS, 0, Event.CLASS_PRIVATE);
        alarmed.commit();
        alarmed.removeValue(Event.ALARM, 0);
        alarmed.removeValue(Event.CLASS, 0);
        alarmed.commit();
        Event reread = (Event) events.items("alarm to remove").nextElement();
        System.out.println("ALARM and CLASS removed and committed: " + reread.countValues(Event.ALARM) + " "
            + reread.countValues(Event.CLASS) + " values left");
        events.close();
        // A repeat rule asks the event list which fields it keeps, opening and closing it itself:
        // a read-only list the program holds stays open.
        EventList held = (EventList) pim.openPIMList(PIM.EVENT_LIST, PIM.READ_ONLY);
        new RepeatRule().setInt(RepeatRule.DAY_IN_WEEK, RepeatRule.MONDAY);
        try {
            System.out.println("held list after a rule's own open and close: " + count(held.items()) + " events");
        } catch (PIMException x) {
            System.out.println("held list after a rule's own open and close: " + failure(x));
        }
        held.close();

        ToDoList todos = (ToDoList) pim.openPIMList(PIM.TODO_LIST, PIM.READ_WRITE);
        ToDo t = todos.importToDo((ToDo) cal[1]);
        t.commit();
        System.out.println("due in April: " + count(todos.items(ToDo.DUE, 1711929600000L, 1714521599000L))
            + ", in May: " + count(todos.items(ToDo.DUE, 1714521600000L, 1717199999000L)));
        try {
            t.addInt(ToDo.PRIORITY, 0, 10);
        } catch (IllegalArgumentException x) {
            System.out.println("priority 10: " + failure(x));
        }
        todos.close();
    }

    static void malformed() {
        System.out.println("== malformed");
        String[] inputs = {
            "", "garbage", "BEGIN:VCARD", "BEGIN:VCARD\r\nN:a;b\r", "BEGIN:VCARD\r\nPHOTO;ENCODING=BASE64:abc\r\nEND:VCARD",
            "BEGIN:VCARD\r\nNOTE;QUOTED-PRINTABLE:=\r\n=\r\n=", "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nRRULE:Q9 #x\r\nDTSTART:2024\r\nEND:VEVENT",
            "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nRRULE:MP1 9+ XX 99999999 #-1\r\nRNUM:x\r\nEND:VEVENT\r\nEND:VCALENDAR"};
        for (int i = 0; i < inputs.length; i++) {
            System.out.println(i + ": " + outcome(inputs[i]));
        }
        // Mutations of the fixtures: every one ends in items or an exception.
        Random random = new Random(75);
        String[] seeds = {CARD_21, CARD_30, CALENDAR};
        int items = 0;
        int failures = 0;
        for (int i = 0; i < 300; i++) {
            char[] text = seeds[i % 3].toCharArray();
            for (int k = 0; k < 4; k++) {
                int at = random.nextInt(text.length);
                text[at] = ":;=\r\n \\,ZAz09#"
                    .charAt(random.nextInt(14));
            }
            try {
                items += parse(new String(text), "UTF-8").length;
            } catch (Exception e) {
                failures++;
            }
        }
        System.out.println("mutations: " + (items > 0) + " " + (items + failures > 0));
    }

    static String outcome(String text) {
        try {
            return parse(text, "UTF-8").length + " items";
        } catch (Exception e) {
            return failure(e);
        }
    }

    // Each type's checks in their order: an invalid field fails before an unsupported one, and
    // an unsupported one before a wrong data type; then the item's own rules.
    static void checkOrders() throws Exception {
        System.out.println("== check orders");
        EventList events = (EventList) pim.openPIMList(PIM.EVENT_LIST, PIM.READ_WRITE);
        ToDoList todos = (ToDoList) pim.openPIMList(PIM.TODO_LIST, PIM.READ_WRITE);
        final Event e = events.createEvent();
        final ToDo t = todos.createToDo();
        Runnable[] calls = {
            new Runnable() { public void run() { e.addInt(99, 0, 1); } },
            new Runnable() { public void run() { e.addString(Event.REVISION, 0, "x"); } },
            new Runnable() { public void run() { e.addInt(Event.SUMMARY, 0, 1); } },
            new Runnable() { public void run() { e.addDate(Event.START, 0, 1); e.addDate(Event.START, 0, 2); } },
            new Runnable() { public void run() { e.getString(Event.LOCATION, 0); } },
            new Runnable() { public void run() { t.addBoolean(99, 0, true); } },
            new Runnable() { public void run() { t.addDate(ToDo.REVISION, 0, 1); } },
            new Runnable() { public void run() { t.addString(ToDo.PRIORITY, 0, "1"); } },
            new Runnable() { public void run() { t.addInt(ToDo.PRIORITY, 0, 0); } },
            new Runnable() { public void run() { t.addBoolean(ToDo.COMPLETED, 0, true); t.addBoolean(ToDo.COMPLETED, 0, false); } },
        };
        String[] names = {"event int 99", "event string REVISION", "event int SUMMARY", "event two STARTs",
            "event LOCATION 0 of none", "to-do boolean 99", "to-do date REVISION", "to-do string PRIORITY",
            "to-do PRIORITY 0", "to-do two COMPLETED"};
        for (int i = 0; i < calls.length; i++) {
            try {
                calls[i].run();
                System.out.println(names[i] + ": no exception");
            } catch (RuntimeException x) {
                System.out.println(names[i] + ": " + failure(x));
            }
        }
        try {
            events.removeEvent(null);
        } catch (NullPointerException x) {
            System.out.println("removeEvent(null): " + failure(x));
        }
        try {
            todos.removeToDo(todos.createToDo());
        } catch (PIMException x) {
            System.out.println("removeToDo of an item never committed: " + failure(x));
        }
        events.close();
        todos.close();
    }

    public static void main(String[] args) throws Exception {
        com.mivo.pim.ContainerChecks.run();
        checkOrders();
        serial();
        writerEdges();
        lists();
        events();
        malformed();
        System.out.println("done");
    }
}
