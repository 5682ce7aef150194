import java.io.ByteArrayInputStream;
import java.io.InputStream;

import java.util.Enumeration;

import javax.microedition.pim.Contact;
import javax.microedition.pim.ContactList;
import javax.microedition.pim.Event;
import javax.microedition.pim.EventList;
import javax.microedition.pim.PIM;
import javax.microedition.pim.PIMItem;

/**
 * vCards and vCalendars a hostile server hands fromSerialFormat: lines folded without end,
 * quoted-printable soft breaks by the ten thousand, a huge base64 PHOTO, charsets and escapes
 * that are not, objects never ended or nested, thousands of fields, and a stream that never
 * ends. Each case prints what came of it (the items read, their first field's length) or the
 * exception's class; a hang, a VM that dies or another exception fails the expectation.
 */
public class PimHostile extends HostileCases {

    static final PIM pim = PIM.getInstance();

    /** The items of text and, for the first, the length of each of its fields' first value. */
    static String read(InputStream in) throws Exception {
        PIMItem[] items = pim.fromSerialFormat(in, "UTF-8");
        StringBuffer sb = new StringBuffer(items.length + " items");
        if (items.length > 0) {
            int[] fields = items[0].getFields();
            for (int i = 0; i < fields.length; i++) {
                sb.append(' ').append(fields[i]).append('=').append(length(items[0], fields[i]));
            }
        }
        return sb.toString();
    }

    /** A string's length, a binary value's size, else the number of values. */
    static int length(PIMItem item, int field) {
        int n = item.countValues(field);
        switch (field) {
            case Contact.FORMATTED_NAME:
            case Contact.NOTE:
                return item.getString(field, 0).length();
            case Contact.PHOTO:
                return item.getBinary(field, 0).length;
            default:
                return n;
        }
    }

    static String read(String text) throws Exception {
        return read(new ByteArrayInputStream(text.getBytes("UTF-8")));
    }

    static final String BEGIN = "BEGIN:VCARD\r\nVERSION:2.1\r\n";
    static final String END = "END:VCARD\r\n";

    /** Bytes of a card start, then the filler line forever. */
    static final class Endless extends InputStream {
        final byte[] head;
        final byte[] filler;
        int at;

        Endless(String head, String filler) {
            this.head = head.getBytes();
            this.filler = filler.getBytes();
        }

        public int read() {
            int i = at++;
            if (i < head.length) {
                return head[i];
            }
            return filler[(i - head.length) % filler.length];
        }
    }

    public static void main(String[] args) {
        // name, head, a unit repeated count times, tail: the text is made when its case runs, as
        // the heap holds only a few of the large ones at a time.
        Object[][] table = {
            {"plain", BEGIN + "FN:Ann\r\nTEL:123\r\n" + END, "", new Integer(0), ""},
            {"base64 PHOTO of 40 KB",
                BEGIN + "PHOTO;ENCODING=BASE64;TYPE=JPEG:\r\n",
                " QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVphYmNkZWZnaGlqa2xtbm9wcXJzdHV2\r\n", new Integer(600), "\r\n" + END},
            {"4000 folded lines",
                BEGIN + "NOTE:x\r\n",
                " abcdefghijklmnopqrstuvwxyz0123456789\r\n", new Integer(4000), END},
            {"4000 quoted-printable soft breaks",
                BEGIN + "NOTE;ENCODING=QUOTED-PRINTABLE:",
                "abcdefghijklmnopqrstuvwxyz0123456789=\r\n", new Integer(4000), "end\r\n" + END},
            {"lines ending in = without quoted-printable",
                BEGIN + "NOTE:x=\r\n",
                "FN:a=\r\n", new Integer(4000), END},
            {"base64 broken",
                BEGIN + "PHOTO;ENCODING=BASE64:QUJD*EVG\r\nFN:kept\r\n" + END,
                "", new Integer(0), ""},
            {"base64 of one character", BEGIN + "PHOTO;ENCODING=BASE64:Q\r\n" + END, "", new Integer(0), ""},
            {"base64 all padding", BEGIN + "PHOTO;ENCODING=BASE64:====\r\n" + END, "", new Integer(0), ""},
            {"charset unknown",
                BEGIN + "FN;CHARSET=X-NONE;ENCODING=QUOTED-PRINTABLE:=41=42\r\n" + END,
                "", new Integer(0), ""},
            {"charset empty",
                BEGIN + "FN;CHARSET=;ENCODING=QUOTED-PRINTABLE:=41=42\r\n" + END,
                "", new Integer(0), ""},
            {"charset UTF-16 of an odd byte",
                BEGIN + "FN;CHARSET=UTF-16;ENCODING=QUOTED-PRINTABLE:=41\r\n" + END,
                "", new Integer(0), ""},
            {"quoted-printable cut escapes",
                BEGIN + "FN;ENCODING=QUOTED-PRINTABLE:a=4\r\nNOTE;QUOTED-PRINTABLE:=\r\n" + END,
                "", new Integer(0), ""},
            {"quoted-printable bad UTF-8",
                BEGIN + "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=C3=28=FF=ED=A0=80\r\n" + END,
                "", new Integer(0), ""},
            {"missing END", BEGIN + "FN:Ann\r\n", "", new Integer(0), ""},
            {"nested BEGIN",
                BEGIN + "FN:outer\r\n" + BEGIN + "FN:inner\r\n" + END + "TEL:1\r\n" + END,
                "", new Integer(0), ""},
            {"END of another kind",
                BEGIN + "FN:Ann\r\nEND:VEVENT\r\nTEL:1\r\n" + END,
                "", new Integer(0), ""},
            {"5000 TEL fields", BEGIN, "TEL;CELL:+1 555 0100\r\n", new Integer(5000), END},
            {"500 cards", "", BEGIN + "FN:x\r\n" + END, new Integer(500), ""},
            {"parameters by the thousand", BEGIN + "TEL", ";HOME", new Integer(5000), ":1\r\n" + END},
            {"escapes at the end",
                "BEGIN:VCARD\r\nVERSION:3.0\r\nN:a\\\r\nNOTE:b\\\r\n" + END,
                "", new Integer(0), ""},
            {"no colon anywhere", "", "BEGIN", new Integer(5000), ""},
            {"vcalendar RNUM and dates out of range",
                "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nDTSTART:99999999T999999Z\r\nRNUM:99999999999\r\n"
                + "RRULE:D" + repeat("9", 40) + " #" + repeat("9", 40) + "\r\nEXDATE:" + repeat("1;", 5000)
                + "\r\nDALARM:19700101T000000Z\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
                "", new Integer(0), ""},
        };
        for (int i = 0; i < table.length; i++) {
            final Object[] row = table[i];
            check((String) row[0], new Case() {
                public Object run() throws Exception {
                    String text = row[1] + repeat((String) row[2], ((Integer) row[3]).intValue()) + row[4];
                    return read(text);
                }
            });
        }
        check("a folded line that never ends", new Case() {
            public Object run() throws Exception {
                return read(new Endless(BEGIN + "NOTE:x\r\n", " folded\r\n"));
            }
        });
        check("unsupported encoding", new Case() {
            public Object run() throws Exception {
                return pim.fromSerialFormat(new ByteArrayInputStream(new byte[1]), "X-NONE");
            }
        });
        limits();
        System.out.println("done");
    }

    static final long FAR = Long.MAX_VALUE / 2;  // the year 146140482
    static final long PimDay = 86400000L;
    static final long SECONDS = FAR - FAR % 1000;  // what the store keeps of a time

    /** Fields at their limits committed and read back through a fresh enumeration. */
    static void limits() {
        final long[] times = {-SECONDS, -62167219201000L, 1000, 253402300800000L, SECONDS};
        check("events from the year -146136543 to 146140482, committed and read back", new Case() {
            public Object run() throws Exception {
                EventList list = (EventList) pim.openPIMList(PIM.EVENT_LIST, PIM.READ_WRITE);
                try {
                    for (int i = 0; i < times.length; i++) {
                        Event e = list.createEvent();
                        e.addString(Event.SUMMARY, 0, "e" + i);
                        e.addDate(Event.START, 0, times[i]);
                        e.commit();
                    }
                    StringBuffer sb = new StringBuffer();
                    for (Enumeration en = list.items(); en.hasMoreElements();) {
                        Event e = (Event) en.nextElement();
                        int i = e.getString(Event.SUMMARY, 0).charAt(1) - '0';
                        boolean same = e.countValues(Event.START) == 1 && e.getDate(Event.START, 0) == times[i];
                        sb.append(same ? " same" : " LOST");
                    }
                    return sb.toString().trim();
                } finally {
                    list.close();
                }
            }
        });
        check("contact at its limits, committed and read back", new Case() {
            public Object run() throws Exception {
                ContactList list = (ContactList) pim.openPIMList(PIM.CONTACT_LIST, PIM.READ_WRITE);
                try {
                    Contact c = list.createContact();
                    c.addString(Contact.NOTE, 0, repeat("\u00e9\ud83d\ude00\u0000\r\n", 4096));
                    for (int i = 0; i < list.maxValues(Contact.TEL); i++) {
                        c.addString(Contact.TEL, Contact.ATTR_HOME, repeat("9", 255));
                    }
                    byte[] photo = new byte[48 * 1024];
                    for (int i = 0; i < photo.length; i++) {
                        photo[i] = (byte) i;
                    }
                    c.addBinary(Contact.PHOTO, 0, photo, 0, photo.length);
                    c.addDate(Contact.BIRTHDAY, 0, FAR - FAR % PimDay);
                    c.commit();
                    Contact back = (Contact) list.items().nextElement();
                    byte[] got = back.getBinary(Contact.PHOTO, 0);
                    boolean same = got.length == photo.length;
                    for (int i = 0; same && i < got.length; i++) {
                        same = got[i] == photo[i];
                    }
                    return "note " + back.getString(Contact.NOTE, 0).equals(c.getString(Contact.NOTE, 0))
                        + ", tels " + back.countValues(Contact.TEL) + ", photo " + same
                        + ", birthday " + (back.getDate(Contact.BIRTHDAY, 0) == c.getDate(Contact.BIRTHDAY, 0));
                } finally {
                    list.close();
                }
            }
        });
    }
}
