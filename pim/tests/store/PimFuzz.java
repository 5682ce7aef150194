import java.io.ByteArrayInputStream;
import java.util.Random;

import javax.microedition.pim.PIM;

/**
 * Mutated vCard and vCalendar inputs through fromSerialFormat: every one must end in items or an
 * exception, never a hang or a crash (an Error ends the program): "fuzz COUNT" of PimStoreChecks
 * (2000 in every run, 10^5 in the stress run); the seeds are standard files and the store's own
 * export dialect.
 */
final class PimFuzz {
    static final String[] SEEDS = {
        "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Smith;John;Q;Dr.;Jr.\r\nFN:John Q\r\n . Smith\r\n"
            + "TEL;HOME;PREF:+1 555 0100\r\nTEL;CELL:+1 555 0101\r\nEMAIL;INTERNET:john@example.com\r\n"
            + "ADR;WORK:;;1 Main St;Springfield;;12345;\r\n"
            + "NOTE;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:Gr=C3=BC=C3=9Fe=0D=0Aline two=\r\nand more\r\n"
            + "BDAY:19800521T000000Z\r\nPHOTO;ENCODING=BASE64:AAECAwQFBgc=\r\nEND:VCARD\r\n",
        "BEGIN:VCARD\r\nVERSION:3.0\r\nN:O\\;Brien;Anne;;;\r\nFN:Anne O'Brien\r\nNICKNAME:Annie,AB\r\n"
            + "ORG:Acme\\, Inc.\r\nTEL;TYPE=WORK,VOICE:+44 20 7946 0000\r\nNOTE:first\\nsecond\\; third\r\n"
            + "CLASS:PRIVATE\r\nCATEGORIES:A,B\r\nPHOTO;ENCODING=b;TYPE=JPEG:AAECAwQ=\r\nEND:VCARD\r\n",
        // The store's export of a contact, an event and a task.
        "BEGIN:VCARD\r\nVERSION:2.1\r\nADR;;WORK:;;1 Main St;;;;\r\nN:Doe;Jo\\;hn;;;\r\n"
            + "EMAIL;;HOME:a@x.org\r\nTEL;;HOME;WORK:555\r\nTEL;;CELL:777\r\nBDAY:20231115\r\n"
            + "NOTE;ENCODING=QUOTED-PRINTABLE:line one=0D=0Aline two\r\nUID:1\r\nREV:19700101T000005\r\nEND:VCARD\r\n",
        "BEGIN:VCALENDAR\r\nVERSION:1.0\r\nBEGIN:VEVENT\r\nSUMMARY:Meet\r\nUID:1\r\n"
            + "DESCRIPTION;ENCODING=QUOTED-PRINTABLE:Caf=C3=A9\r\nCLASS:PRIVATE\r\n"
            + "DTSTART:20231115T110000\r\nDTEND:20231115T120000\r\nDALARM:20231115T104500\r\n"
            + "RRULE:W1 MO WE #10\r\nLAST-MODIFIED:20231115T110000\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
        "BEGIN:VCALENDAR\r\nVERSION:1.0\r\nBEGIN:VTODO\r\nSUMMARY:Task\r\nUID:2b\r\nSTATUS:COMPLETED\r\n"
            + "DESCRIPTION;ENCODING=QUOTED-PRINTABLE:x=3Dy\r\nCLASS:CONFIDENTIAL\r\nDUE:20240415T000000\r\n"
            + "PRIORITY:4\r\nCOMPLETED:20240101T000000\r\nEND:VTODO\r\nBEGIN:VEVENT\r\nSUMMARY:Y\r\n"
            + "DTSTART:20240108T100000Z\r\nRRULE:YM1 3 #0 MD1 9 #1\r\nEXDATE:20240110T100000Z\r\n"
            + "RRULE:MP1 2+ MO #3\r\nRNUM:4\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
    };
    static final String NOISE = ":;=\r\n \t\\,.ZAz09#+-TBEGIN";

    static String mutate(Random random, String seed) {
        StringBuffer sb = new StringBuffer(seed);
        int edits = 1 + random.nextInt(6);
        for (int k = 0; k < edits && sb.length() > 0; k++) {
            int at = random.nextInt(sb.length());
            switch (random.nextInt(6)) {
            case 0:
                sb.setCharAt(at, NOISE.charAt(random.nextInt(NOISE.length())));
                break;
            case 1:
                sb.insert(at, NOISE.charAt(random.nextInt(NOISE.length())));
                break;
            case 2:
                sb.deleteCharAt(at);
                break;
            case 3: {
                int end = Math.min(sb.length(), at + 1 + random.nextInt(40));
                String piece = sb.toString().substring(at, end);
                sb.insert(random.nextInt(sb.length()), piece); // a piece repeated elsewhere
                break;
            }
            case 4:
                sb.setLength(at); // cut short
                break;
            default:
                sb.setCharAt(at, (char) random.nextInt(0x3000));
                break;
            }
        }
        return sb.toString();
    }

    static void run(int count) throws Exception {
        PIM pim = PIM.getInstance();
        Random random = new Random(34);
        int items = 0;
        int refused = 0;
        for (int i = 0; i < count; i++) {
            String text = mutate(random, SEEDS[i % SEEDS.length]);
            try {
                items += pim.fromSerialFormat(new ByteArrayInputStream(text.getBytes("UTF-8")), "UTF-8").length;
            } catch (Exception e) {
                refused++;
            }
        }
        System.out.println(count + " mutated inputs: every one ended (items " + (items > 0) + ", refused "
            + (refused > 0) + ")");
    }
}
