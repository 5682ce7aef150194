import java.io.ByteArrayOutputStream;
import java.io.InputStream;
import java.io.OutputStream;
import java.util.Enumeration;

import javax.microedition.io.Connector;
import javax.microedition.io.file.FileConnection;
import javax.microedition.pim.Contact;
import javax.microedition.pim.ContactList;
import javax.microedition.pim.Event;
import javax.microedition.pim.EventList;
import javax.microedition.pim.PIM;
import javax.microedition.pim.PIMItem;
import javax.microedition.pim.PIMList;
import javax.microedition.pim.ToDo;
import javax.microedition.pim.ToDoList;

/**
 * The PIM store's import and export, run by scripts/pim-store on the device:
 *   import ENCODING URL...   every vCard / vCalendar item of the files into its list
 *   export FOLDER_URL        contacts.vcf (vCard 2.1) and calendar.vcs (vCalendar 1.0) of the lists
 */
public class PimStoreTool {
    static final PIM pim = PIM.getInstance();

    static byte[] read(String url) throws Exception {
        FileConnection f = (FileConnection) Connector.open(url, Connector.READ);
        try {
            InputStream in = f.openInputStream();
            ByteArrayOutputStream out = new ByteArrayOutputStream();
            byte[] buffer = new byte[4096];
            int n;
            while ((n = in.read(buffer)) > 0) {
                out.write(buffer, 0, n);
            }
            in.close();
            return out.toByteArray();
        } finally {
            f.close();
        }
    }

    static void write(String url, byte[] bytes) throws Exception {
        FileConnection f = (FileConnection) Connector.open(url, Connector.READ_WRITE);
        try {
            if (f.exists()) {
                f.truncate(0);
            } else {
                f.create();
            }
            OutputStream out = f.openOutputStream();
            out.write(bytes);
            out.close();
        } finally {
            f.close();
        }
    }

    /**
     * Reads every file before it commits anything, so that a file that is no vCard or vCalendar
     * (named in the message, exit status 4) leaves the store as it was.
     */
    static void importFiles(String encoding, String[] urls, int from) throws Exception {
        java.util.Vector items = new java.util.Vector();
        for (int i = from; i < urls.length; i++) {
            PIMItem[] parsed;
            try {
                parsed = pim.fromSerialFormat(new java.io.ByteArrayInputStream(read(urls[i])), encoding);
            } catch (Exception e) {
                String why = e instanceof javax.microedition.pim.PIMException ? "no vCard or vCalendar the store reads"
                    : e instanceof java.io.UnsupportedEncodingException ? "unknown encoding " + encoding : "unreadable";
                System.err.println("pim-store: cannot import " + nameOf(urls[i]) + ": " + why + " (" + e
                    + "); nothing was imported");
                System.exit(4);
                return;
            }
            for (int k = 0; k < parsed.length; k++) {
                items.addElement(parsed[k]);
            }
        }
        ContactList contacts = (ContactList) pim.openPIMList(PIM.CONTACT_LIST, PIM.READ_WRITE);
        EventList events = (EventList) pim.openPIMList(PIM.EVENT_LIST, PIM.READ_WRITE);
        ToDoList todos = (ToDoList) pim.openPIMList(PIM.TODO_LIST, PIM.READ_WRITE);
        int[] counts = new int[3];
        for (int k = 0; k < items.size(); k++) {
            Object item = items.elementAt(k);
            PIMItem copy;
            if (item instanceof Contact) {
                copy = contacts.importContact((Contact) item);
                counts[0]++;
            } else if (item instanceof Event) {
                copy = events.importEvent((Event) item);
                counts[1]++;
            } else {
                copy = todos.importToDo((ToDo) item);
                counts[2]++;
            }
            copy.commit();
        }
        contacts.close();
        events.close();
        todos.close();
        System.out.println("imported " + counts[0] + " contacts, " + counts[1] + " events, " + counts[2] + " to-dos");
    }

    // The file's own name, as the user gave it (the script copies each file into a folder of its own).
    static String nameOf(String url) {
        try {
            FileConnection f = (FileConnection) Connector.open(url, Connector.READ);
            String name = f.getName();
            f.close();
            return name;
        } catch (Exception e) {
            return url;
        }
    }

    static int export(int type, String format, ByteArrayOutputStream out) throws Exception {
        PIMList list = pim.openPIMList(type, PIM.READ_ONLY);
        int n = 0;
        for (Enumeration e = list.items(); e.hasMoreElements(); n++) {
            pim.toSerialFormat((PIMItem) e.nextElement(), out, "UTF-8", format);
        }
        list.close();
        return n;
    }

    static void exportFiles(String folder) throws Exception {
        ByteArrayOutputStream cards = new ByteArrayOutputStream();
        int contacts = export(PIM.CONTACT_LIST, "VCARD/2.1", cards);
        ByteArrayOutputStream calendar = new ByteArrayOutputStream();
        int events = export(PIM.EVENT_LIST, "VCALENDAR/1.0", calendar);
        int todos = export(PIM.TODO_LIST, "VCALENDAR/1.0", calendar);
        write(folder + "contacts.vcf", cards.toByteArray());
        write(folder + "calendar.vcs", calendar.toByteArray());
        System.out.println("exported " + contacts + " contacts, " + events + " events, " + todos + " to-dos");
    }

    public static void main(String[] args) throws Exception {
        if (args.length >= 2 && args[0].equals("import")) {
            importFiles(args[1], args, 2);
        } else if (args.length == 2 && args[0].equals("export")) {
            exportFiles(args[1]);
        } else {
            System.out.println("usage: PimStoreTool import ENCODING URL... | export FOLDER_URL");
            System.exit(2);
        }
    }
}
