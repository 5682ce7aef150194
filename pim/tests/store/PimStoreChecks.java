import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.util.Calendar;
import java.util.Enumeration;
import java.util.Vector;

import javax.microedition.pim.Contact;
import javax.microedition.pim.ContactList;
import javax.microedition.pim.Event;
import javax.microedition.pim.EventList;
import javax.microedition.pim.PIM;
import javax.microedition.pim.PIMItem;
import javax.microedition.pim.PIMList;
import javax.microedition.pim.RepeatRule;
import javax.microedition.pim.ToDo;
import javax.microedition.pim.ToDoList;

/**
 * The PIM store from the API: one group of checks per run (the first argument), each run on a
 * fresh device root. "cycle": 200 contacts, 100 events with repeat rules and 50 to-dos written,
 * exported, deleted, imported back and found the same. "persist write": a first life writes and
 * ends with status 1 (the VM restarts without arguments: "persist" checks in the second life);
 * "persist check" in a new process. "crash-loop SEED" and "crash-dump" serve the kill test.
 * "waits": a list open on one thread makes another thread's open of it wait. "zone": the event
 * search of repeating events in the device's zone (run under UTC and two other zones).
 */
public class PimStoreChecks {
    static final PIM pim = PIM.getInstance();
    static final long DAY = 86400000L;
    static final long T0 = 1704103200000L; // 2024-01-01 10:00 UTC

    static void check(String what, boolean ok) {
        System.out.println((ok ? "ok " : "FAIL ") + what);
    }

    // --- the items

    static void fillContact(Contact c, int i) {
        c.addStringArray(Contact.NAME, 0, new String[] {"Family" + i, "Given" + i, null, null, i % 7 == 0 ? "Jr." : null});
        c.addString(Contact.FORMATTED_NAME, 0, "Given" + i + " Family" + i);
        c.addString(Contact.TEL, Contact.ATTR_HOME, "+1 555 " + (1000 + i));
        if (i % 2 == 0) {
            c.addString(Contact.TEL, Contact.ATTR_MOBILE, "+1 666 " + (2000 + i));
        }
        if (i % 3 == 0) {
            c.addString(Contact.EMAIL, Contact.ATTR_WORK, "p" + i + "@example.com");
            c.addString(Contact.EMAIL, Contact.ATTR_WORK, "q" + i + "@example.com");
        }
        if (i % 5 == 0) {
            c.addStringArray(Contact.ADDR, Contact.ATTR_HOME,
                new String[] {null, null, i + " Main St", "Springfield", null, "1234" + i % 10, "Land"});
        }
        if (i % 4 == 1) {
            c.addString(Contact.NOTE, 0, "Note " + i + "\r\nsecond line; caf\u00e9 = \u20ac");
        }
        if (i % 6 == 2) {
            c.addString(Contact.ORG, 0, "Org " + i);
            c.addString(Contact.TITLE, 0, "Title " + i);
            c.addString(Contact.URL, 0, "http://example.com/" + i);
        }
        if (i % 8 == 3) {
            byte[] photo = new byte[40 + i];
            for (int k = 0; k < photo.length; k++) {
                photo[k] = (byte) (k * 31 + i);
            }
            c.addBinary(Contact.PHOTO, 0, photo, 0, photo.length);
        }
    }

    static void fillEvent(Event e, int i) {
        long start = T0 + i * DAY / 3;
        e.addString(Event.SUMMARY, 0, "Event " + i);
        e.addDate(Event.START, 0, start);
        e.addDate(Event.END, 0, start + 3600000L);
        if (i % 2 == 0) {
            e.addString(Event.LOCATION, 0, "Room " + i);
        }
        if (i % 3 == 0) {
            e.addString(Event.NOTE, 0, "Agenda " + i + "\r\n1. news");
            e.addInt(Event.ALARM, 0, 600);
        }
        e.addInt(Event.CLASS, 0, i % 3 == 0 ? Event.CLASS_CONFIDENTIAL : i % 3 == 1 ? Event.CLASS_PRIVATE : Event.CLASS_PUBLIC);
        RepeatRule r = new RepeatRule();
        switch (i % 4) {
        case 0:
            r.setInt(RepeatRule.FREQUENCY, RepeatRule.DAILY);
            r.setInt(RepeatRule.COUNT, 5 + i % 7);
            break;
        case 1:
            r.setInt(RepeatRule.FREQUENCY, RepeatRule.WEEKLY);
            r.setInt(RepeatRule.DAY_IN_WEEK, RepeatRule.MONDAY | RepeatRule.THURSDAY);
            r.setInt(RepeatRule.INTERVAL, 2);
            r.setDate(RepeatRule.END, start + 90 * DAY);
            break;
        case 2:
            r.setInt(RepeatRule.FREQUENCY, RepeatRule.MONTHLY);
            r.setInt(RepeatRule.DAY_IN_MONTH, 1 + i % 28);
            break;
        default:
            r.setInt(RepeatRule.FREQUENCY, RepeatRule.YEARLY);
            r.setInt(RepeatRule.MONTH_IN_YEAR, RepeatRule.MARCH);
            r.setInt(RepeatRule.DAY_IN_MONTH, 1 + i % 28);
            r.setInt(RepeatRule.COUNT, 3);
            break;
        }
        e.setRepeat(r);
    }

    static void fillToDo(ToDo t, int i) {
        t.addString(ToDo.SUMMARY, 0, "Task " + i);
        t.addDate(ToDo.DUE, 0, T0 + i * DAY);
        t.addInt(ToDo.PRIORITY, 0, i % 3 == 0 ? 1 : i % 3 == 1 ? 4 : 7);
        if (i % 2 == 0) {
            t.addBoolean(ToDo.COMPLETED, 0, true);
            t.addDate(ToDo.COMPLETION_DATE, 0, T0 + i * DAY / 2);
        }
        if (i % 5 == 0) {
            t.addString(ToDo.NOTE, 0, "Remember " + i);
            t.addInt(ToDo.CLASS, 0, ToDo.CLASS_PRIVATE);
        }
    }

    /** One line per item: every field but UID with attributes and values, and the rule. */
    static String describe(PIMItem item) {
        StringBuffer sb = new StringBuffer();
        int[] fields = item.getFields();
        PIMList list = item.getPIMList();
        for (int f = 0; f < fields.length; f++) {
            int field = fields[f];
            if ((item instanceof Contact && field == Contact.UID) || (!(item instanceof Contact) && field == 108)) {
                continue;
            }
            for (int i = 0; i < item.countValues(field); i++) {
                sb.append(field).append('/').append(item.getAttributes(field, i)).append('=');
                switch (list.getFieldDataType(field)) {
                case PIMItem.STRING: sb.append(item.getString(field, i)); break;
                case PIMItem.DATE: sb.append(item.getDate(field, i)); break;
                case PIMItem.INT: sb.append(item.getInt(field, i)); break;
                case PIMItem.BOOLEAN: sb.append(item.getBoolean(field, i)); break;
                case PIMItem.BINARY: {
                    byte[] b = item.getBinary(field, i);
                    int sum = 0;
                    for (int k = 0; k < b.length; k++) {
                        sum = sum * 31 + b[k];
                    }
                    sb.append(b.length).append(':').append(sum);
                    break;
                }
                default: {
                    String[] a = item.getStringArray(field, i);
                    for (int k = 0; k < a.length; k++) {
                        sb.append(a[k]).append(',');
                    }
                }
                }
                sb.append(' ');
            }
        }
        if (item instanceof Event && ((Event) item).getRepeat() != null) {
            RepeatRule r = ((Event) item).getRepeat();
            int[] rf = r.getFields();
            sb.append("rule");
            for (int i = 0; i < rf.length; i++) {
                sb.append(' ').append(rf[i]).append('=').append(rf[i] == RepeatRule.END ? r.getDate(rf[i]) : r.getInt(rf[i]));
            }
        }
        return sb.toString();
    }

    static Vector describeAll(PIMList list) throws Exception {
        Vector v = new Vector();
        for (Enumeration e = list.items(); e.hasMoreElements();) {
            v.addElement(describe((PIMItem) e.nextElement()));
        }
        return v;
    }

    static int count(PIMList list) throws Exception {
        int n = 0;
        for (Enumeration e = list.items(); e.hasMoreElements(); e.nextElement()) {
            n++;
        }
        return n;
    }

    static boolean sameSets(Vector a, Vector b) {
        if (a.size() != b.size()) {
            return false;
        }
        Vector rest = new Vector();
        for (int i = 0; i < b.size(); i++) {
            rest.addElement(b.elementAt(i));
        }
        for (int i = 0; i < a.size(); i++) {
            if (!rest.removeElement(a.elementAt(i))) {
                System.out.println("  missing after import: " + a.elementAt(i));
                return false;
            }
        }
        return true;
    }

    static void write(int contacts, int events, int todos) throws Exception {
        ContactList cl = (ContactList) pim.openPIMList(PIM.CONTACT_LIST, PIM.READ_WRITE);
        for (int i = 0; i < contacts; i++) {
            Contact c = cl.createContact();
            fillContact(c, i);
            c.commit();
        }
        cl.close();
        EventList el = (EventList) pim.openPIMList(PIM.EVENT_LIST, PIM.READ_WRITE);
        for (int i = 0; i < events; i++) {
            Event e = el.createEvent();
            fillEvent(e, i);
            e.commit();
        }
        el.close();
        ToDoList tl = (ToDoList) pim.openPIMList(PIM.TODO_LIST, PIM.READ_WRITE);
        for (int i = 0; i < todos; i++) {
            ToDo t = tl.createToDo();
            fillToDo(t, i);
            t.commit();
        }
        tl.close();
    }

    /** Exports every item of the list, removes each, imports them back: the same items. */
    static void cycle(int type, String format) throws Exception {
        PIMList list = pim.openPIMList(type, PIM.READ_WRITE);
        Vector before = describeAll(list);
        Vector texts = new Vector();
        for (Enumeration e = list.items(); e.hasMoreElements();) {
            PIMItem item = (PIMItem) e.nextElement();
            ByteArrayOutputStream out = new ByteArrayOutputStream();
            pim.toSerialFormat(item, out, "UTF-8", format);
            texts.addElement(out.toByteArray());
            if (type == PIM.CONTACT_LIST) {
                ((ContactList) list).removeContact((Contact) item);
            } else if (type == PIM.EVENT_LIST) {
                ((EventList) list).removeEvent((Event) item);
            } else {
                ((ToDoList) list).removeToDo((ToDo) item);
            }
        }
        check(list.getName() + ": " + before.size() + " exported and deleted", count(list) == 0 && texts.size() == before.size());
        for (int i = 0; i < texts.size(); i++) {
            PIMItem[] parsed = pim.fromSerialFormat(new ByteArrayInputStream((byte[]) texts.elementAt(i)), "UTF-8");
            for (int k = 0; k < parsed.length; k++) {
                PIMItem copy;
                if (type == PIM.CONTACT_LIST) {
                    copy = ((ContactList) list).importContact((Contact) parsed[k]);
                } else if (type == PIM.EVENT_LIST) {
                    copy = ((EventList) list).importEvent((Event) parsed[k]);
                } else {
                    copy = ((ToDoList) list).importToDo((ToDo) parsed[k]);
                }
                copy.commit();
            }
        }
        check(list.getName() + ": the same items imported back", sameSets(before, describeAll(list)));
        list.close();
    }

    static void cycle() throws Exception {
        write(200, 100, 50);
        cycle(PIM.CONTACT_LIST, "VCARD/2.1");
        cycle(PIM.EVENT_LIST, "VCALENDAR/1.0");
        cycle(PIM.TODO_LIST, "VCALENDAR/1.0");
        // The store's UIDs grow across removals: never given twice.
        ToDoList tl = (ToDoList) pim.openPIMList(PIM.TODO_LIST, PIM.READ_WRITE);
        ToDo t = tl.createToDo();
        t.addString(ToDo.SUMMARY, 0, "last");
        t.commit();
        check("a new item's UID is above every earlier one: " + t.getString(ToDo.UID, 0),
            Integer.parseInt(t.getString(ToDo.UID, 0), 16) > 350 * 2);
        tl.close();
    }

    // --- persistence across a restart and a new process

    /** Per list: the number of items and a digest of their descriptions, in store order. */
    static void digests() throws Exception {
        for (int type = 1; type <= 3; type++) {
            PIMList list = pim.openPIMList(type, PIM.READ_ONLY);
            Vector found = describeAll(list);
            int digest = 0;
            for (int i = 0; i < found.size(); i++) {
                digest = digest * 31 + found.elementAt(i).hashCode();
            }
            System.out.println(list.getName() + ": " + found.size() + " items, digest " + Integer.toHexString(digest));
            list.close();
        }
    }

    static void persist(String phase) throws Exception {
        if (phase.equals("write")) {
            write(20, 10, 5);
            digests();
            System.out.println("first life ends with status 1");
            System.exit(1);
        }
        digests();
        if (phase.equals("restarted")) {
            ContactList cl = (ContactList) pim.openPIMList(PIM.CONTACT_LIST, PIM.READ_WRITE);
            Contact c = cl.createContact();
            fillContact(c, 20);
            c.commit();
            cl.close();
            System.out.println("second life added contact " + c.getString(Contact.UID, 0));
        }
    }

    // --- the kill test: contacts committed one after the other

    static void crashLoop(int seed) throws Exception {
        ContactList cl = (ContactList) pim.openPIMList(PIM.CONTACT_LIST, PIM.READ_WRITE);
        java.util.Random random = new java.util.Random(seed);
        for (int i = 0;; i++) {
            String name = seed + "-" + i;
            int op = random.nextInt(4);
            if (op == 0) {
                Enumeration e = cl.items();
                if (e.hasMoreElements()) {
                    Contact c = (Contact) e.nextElement();
                    System.out.println("B del " + c.getString(Contact.FORMATTED_NAME, 0));
                    cl.removeContact(c);
                    System.out.println("D");
                    continue;
                }
            }
            Contact c = cl.createContact();
            c.addString(Contact.FORMATTED_NAME, 0, name);
            c.addString(Contact.NOTE, 0, "note of " + name);
            System.out.println("B add " + name);
            c.commit();
            System.out.println("D " + c.getString(Contact.UID, 0));
        }
    }

    static void crashDump() throws Exception {
        ContactList cl = (ContactList) pim.openPIMList(PIM.CONTACT_LIST, PIM.READ_ONLY);
        System.out.println("N " + count(cl));
        for (Enumeration e = cl.items(); e.hasMoreElements();) {
            Contact c = (Contact) e.nextElement();
            boolean whole = c.countValues(Contact.NOTE) == 1
                && c.getString(Contact.NOTE, 0).equals("note of " + c.getString(Contact.FORMATTED_NAME, 0));
            System.out.println("C " + c.getString(Contact.UID, 0) + " " + c.getString(Contact.FORMATTED_NAME, 0)
                + (whole ? "" : " DAMAGED"));
        }
    }

    // --- two threads opening one list

    static final StringBuffer log = new StringBuffer();

    static synchronized void note(String s) {
        log.append(s).append(';');
    }

    static void waits() throws Exception {
        // The same thread may open a list it holds in another mode (no wait, two objects).
        PIMList rw = pim.openPIMList(PIM.EVENT_LIST, PIM.READ_WRITE);
        PIMList ro = pim.openPIMList(PIM.EVENT_LIST, PIM.READ_ONLY);
        check("one thread opens a list twice in two modes", rw != ro);
        ro.close();
        Thread other = new Thread() {
            public void run() {
                try {
                    note("other opens");
                    PIMList l = pim.openPIMList(PIM.EVENT_LIST, PIM.READ_ONLY);
                    note("other has it");
                    l.close();
                } catch (Exception e) {
                    note("other failed " + e);
                }
            }
        };
        other.start();
        // The other thread must have begun its open before the close (on a slow machine it may
        // not have run at all yet); the nap then gives it time to block in the open.
        for (int waited = 0; waited < 20000 && log.toString().indexOf("other opens") < 0; waited += 10) {
            Thread.sleep(10);
        }
        Thread.sleep(300);
        note("main closes");
        rw.close();
        other.join();
        check("another thread's open waits for the close: " + log, log.toString().equals(
            "other opens;main closes;other has it;"));
        // A wrong name fails at once; null and the store's name open the list.
        try {
            pim.openPIMList(PIM.EVENT_LIST, PIM.READ_ONLY, "events");
            check("a lower-case list name is refused", false);
        } catch (javax.microedition.pim.PIMException e) {
            check("a lower-case list name is refused", true);
        }
        String[] names = pim.listPIMLists(PIM.EVENT_LIST);
        check("the event list is called " + names[0], names.length == 1 && names[0].equals("Events"));
    }

    // --- the event search in the device's zone: rules recur on local days

    static long local(int year, int month, int day, int hour, int minute) {
        Calendar c = Calendar.getInstance(); // the default zone, "com.mivo.system.timezone"
        c.set(Calendar.YEAR, year);
        c.set(Calendar.MONTH, month - 1);
        c.set(Calendar.DAY_OF_MONTH, day);
        c.set(Calendar.HOUR_OF_DAY, hour);
        c.set(Calendar.MINUTE, minute);
        c.set(Calendar.SECOND, 0);
        c.set(Calendar.MILLISECOND, 0);
        return c.getTime().getTime();
    }

    static String localText(long t) {
        Calendar c = Calendar.getInstance();
        c.setTime(new java.util.Date(t));
        int[] v = {c.get(Calendar.YEAR), c.get(Calendar.MONTH) + 1, c.get(Calendar.DAY_OF_MONTH),
            c.get(Calendar.HOUR_OF_DAY), c.get(Calendar.MINUTE)};
        StringBuffer sb = new StringBuffer();
        for (int i = 0; i < v.length; i++) {
            sb.append(i == 0 ? "" : i < 3 ? "-" : i == 3 ? " " : ":");
            sb.append(v[i] < 10 ? "0" : "").append(v[i]);
        }
        return sb.toString();
    }

    static Event zoneEvent(EventList list, String summary, long start, RepeatRule rule) throws Exception {
        Event e = list.createEvent();
        e.addString(Event.SUMMARY, 0, summary);
        e.addDate(Event.START, 0, start);
        e.addDate(Event.END, 0, start + 1800000L);
        e.setRepeat(rule);
        e.commit();
        return e;
    }

    static void search(EventList list, String what, int type, long from, long to) throws Exception {
        StringBuffer sb = new StringBuffer(what + ":");
        for (Enumeration e = list.items(type, from, to, false); e.hasMoreElements();) {
            Event ev = (Event) e.nextElement();
            sb.append(' ').append(ev.getString(Event.SUMMARY, 0));
        }
        System.out.println(sb.toString());
    }

    static void zone() throws Exception {
        EventList list = (EventList) pim.openPIMList(PIM.EVENT_LIST, PIM.READ_WRITE);
        RepeatRule mondays = new RepeatRule();
        mondays.setInt(RepeatRule.FREQUENCY, RepeatRule.WEEKLY);
        mondays.setInt(RepeatRule.DAY_IN_WEEK, RepeatRule.MONDAY);
        zoneEvent(list, "monday-22:00", local(2024, 1, 8, 22, 0), mondays);
        RepeatRule three = new RepeatRule();
        three.setInt(RepeatRule.FREQUENCY, RepeatRule.DAILY);
        three.setInt(RepeatRule.COUNT, 3);
        zoneEvent(list, "three-nights-23:30", local(2024, 1, 10, 23, 30), three);
        RepeatRule last = new RepeatRule();
        last.setInt(RepeatRule.FREQUENCY, RepeatRule.MONTHLY);
        last.setInt(RepeatRule.DAY_IN_MONTH, 31);
        zoneEvent(list, "31st-01:00", local(2024, 1, 31, 1, 0), last);
        for (Enumeration e = list.items(); e.hasMoreElements();) {
            Event ev = (Event) e.nextElement();
            System.out.println("stored " + ev.getString(Event.SUMMARY, 0) + " starts " + localText(ev.getDate(Event.START, 0)));
        }
        search(list, "Monday 15 January", EventList.OCCURRING, local(2024, 1, 15, 0, 0), local(2024, 1, 15, 23, 59));
        search(list, "Sunday 14 January", EventList.OCCURRING, local(2024, 1, 14, 0, 0), local(2024, 1, 14, 23, 59));
        search(list, "Friday 12 January", EventList.STARTING, local(2024, 1, 12, 0, 0), local(2024, 1, 12, 23, 59));
        search(list, "Saturday 13 January", EventList.STARTING, local(2024, 1, 13, 0, 0), local(2024, 1, 13, 23, 59));
        search(list, "31 March", EventList.STARTING, local(2024, 3, 31, 0, 0), local(2024, 3, 31, 23, 59));
        search(list, "1 March", EventList.STARTING, local(2024, 3, 1, 0, 0), local(2024, 3, 1, 23, 59));
        // Boundaries, in local time: an occurrence ending just as the window opens, one ending or
        // starting just as it closes; an event whose own start is the window's end is not taken.
        search(list, "ENDING 15 January 22:30", EventList.ENDING, local(2024, 1, 15, 22, 30), local(2024, 1, 15, 22, 30));
        search(list, "OCCURRING from 15 January 22:30", EventList.OCCURRING, local(2024, 1, 15, 22, 30), local(2024, 1, 15, 23, 0));
        search(list, "STARTING until 15 January 22:00", EventList.STARTING, local(2024, 1, 15, 21, 0), local(2024, 1, 15, 22, 0));
        search(list, "STARTING until 8 January 22:00", EventList.STARTING, local(2024, 1, 8, 21, 0), local(2024, 1, 8, 22, 0));
        search(list, "OCCURRING 11-12 January", EventList.OCCURRING, local(2024, 1, 11, 0, 0), local(2024, 1, 12, 23, 59));
        RepeatRule r = new RepeatRule();
        r.setInt(RepeatRule.FREQUENCY, RepeatRule.WEEKLY);
        r.setInt(RepeatRule.DAY_IN_WEEK, RepeatRule.MONDAY);
        Enumeration dates = r.dates(local(2024, 1, 8, 22, 0), local(2024, 1, 20, 0, 0), local(2024, 2, 1, 0, 0));
        StringBuffer sb = new StringBuffer("Mondays at 22:00:");
        while (dates.hasMoreElements()) {
            sb.append(' ').append(localText(((java.util.Date) dates.nextElement()).getTime()));
        }
        System.out.println(sb.toString());
        list.close();
        // A birthday at local midnight comes back the same through vCard 2.1 and 3.0 and through
        // the store, whatever the zone.
        ContactList contacts = (ContactList) pim.openPIMList(PIM.CONTACT_LIST, PIM.READ_WRITE);
        Contact c = contacts.createContact();
        long birthday = local(1980, 5, 21, 0, 0);
        c.addDate(Contact.BIRTHDAY, 0, birthday);
        c.addString(Contact.FORMATTED_NAME, 0, "born");
        String[] formats = {"VCARD/2.1", "VCARD/3.0"};
        for (int i = 0; i < formats.length; i++) {
            ByteArrayOutputStream out = new ByteArrayOutputStream();
            pim.toSerialFormat(c, out, "UTF-8", formats[i]);
            PIMItem back = pim.fromSerialFormat(new ByteArrayInputStream(out.toByteArray()), "UTF-8")[0];
            System.out.println("birthday through " + formats[i] + ": " + localText(back.getDate(Contact.BIRTHDAY, 0)));
        }
        c.commit();
        Contact stored = (Contact) contacts.items().nextElement();
        System.out.println("birthday through the store: " + localText(stored.getDate(Contact.BIRTHDAY, 0)));
        contacts.close();
    }

    // --- the revision: the store's time of the last commit, kept and read back

    static String revisionOf(PIMItem item) {
        String s = item.toString();
        return s.substring(s.indexOf("revision=") + 9, s.indexOf(", categ="));
    }

    static void revision() throws Exception {
        ToDoList list = (ToDoList) pim.openPIMList(PIM.TODO_LIST, PIM.READ_WRITE);
        ToDo t = list.createToDo();
        t.addString(ToDo.SUMMARY, 0, "revised");
        String before = revisionOf(t);
        t.commit();
        String committed = revisionOf(t);
        ToDo read = (ToDo) list.items().nextElement();
        check("a commit sets the revision (not " + before + ")", !committed.equals(before));
        check("the revision comes back from the store", committed.equals(revisionOf(read)));
        list.close();
    }

    public static void main(String[] args) throws Exception {
        // A VM restarted by exit status 1 runs again without arguments: the second life.
        String group = args.length > 0 ? args[0] : "persist";
        if (group.equals("cycle")) {
            cycle();
        } else if (group.equals("persist")) {
            persist(args.length > 1 ? args[1] : "restarted");
        } else if (group.equals("crash-loop")) {
            crashLoop(Integer.parseInt(args[1]));
        } else if (group.equals("crash-dump")) {
            crashDump();
        } else if (group.equals("fuzz")) {
            PimFuzz.run(Integer.parseInt(args[1]));
        } else if (group.equals("revision")) {
            revision();
        } else if (group.equals("zone")) {
            zone();
        } else if (group.equals("permissions")) {
            PimPermissionChecks.run(); // not in the MIDlet's JAR: it reaches the VM's own classes
        } else if (group.equals("waits")) {
            waits();
        } else {
            System.out.println("unknown group: " + group);
            System.exit(2);
        }
    }
}
