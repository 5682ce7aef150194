import com.mivo.io.NativeFile;
import com.mivo.rms.SuiteStorage;
import java.io.IOException;
import javax.microedition.rms.RecordStore;
import javax.microedition.rms.RecordStoreException;

// The file layer's handles (shared by every store and file of a VM life) under many stores:
// 300 stores opened, written and closed in turn; stores kept open until the layer refuses one,
// each holding one handle, and every handle back once they are closed; the stores a suite left
// open closed at its end.
final class HandleChecks {
    private HandleChecks() {
    }

    static final String PREFIX = "/rmshandles/s1_";
    static final int MANY = 300;

    /** How many more files the layer opens now (at most MANY). */
    static int freeHandles() throws IOException {
        NativeFile[] files = new NativeFile[MANY];
        int n = 0;
        try {
            for (; n < files.length; n++) {
                files[n] = NativeFile.open(PREFIX + "probe", NativeFile.MODE_READ_WRITE);
            }
        } catch (IOException e) {
            // The table is full.
        }
        for (int i = 0; i < n; i++) {
            files[i].close();
        }
        NativeFile.delete(PREFIX + "probe");
        return n;
    }

    static void run() throws Exception {
        NativeFile.mkdir("/rmshandles");
        SuiteStorage.setCurrent(PREFIX, "Handles", "Vendor");
        int free = freeHandles();
        Checks.check("the layer has handles to spare at start", free > 200 && free < MANY);

        int done = 0;
        for (int i = 0; i < MANY; i++) {
            RecordStore rs = RecordStore.openRecordStore("s" + i, true);
            rs.addRecord(Checks.bytes(10, i), 0, 10);
            rs.closeRecordStore();
            done++;
        }
        Checks.check("300 stores opened, written and closed in turn: " + done, done == MANY);
        Checks.check("every handle back after them", freeHandles() == free);

        RecordStore[] kept = new RecordStore[MANY];
        int open = 0;
        String refused = "none";
        try {
            for (; open < MANY; open++) {
                kept[open] = RecordStore.openRecordStore("s" + open, false);
                kept[open].addRecord(Checks.bytes(5, open), 0, 5);
            }
        } catch (RecordStoreException e) {
            refused = e.getClass().getName() + ": " + e.getMessage();
        }
        // The last open finds a handle, the write after it none for its journal: a plain
        // RecordStoreException that says so, not RecordStoreFullException (the volume has room).
        Checks.check("stores kept open and written until one is refused: " + refused.substring(0, refused.indexOf(':') + 1),
            refused.startsWith("javax.microedition.rms.RecordStoreException: cannot open the journal ")
            && refused.endsWith(".jnl: too many files open, or the file is refused"));
        Checks.check("each open store holds one handle between writes", open >= free - 1);
        for (int i = 0; i < MANY && kept[i] != null; i++) {
            kept[i].closeRecordStore();
        }
        Checks.check("every handle back once they are closed", freeHandles() == free);
        RecordStore again = RecordStore.openRecordStore("s" + (open - 1), false);
        Checks.check("the last store kept open has both records", again.getNumRecords() == 2);
        again.closeRecordStore();

        // A suite that ends with stores open (one opened twice): they are closed for it.
        RecordStore left = RecordStore.openRecordStore("s0", false);
        RecordStore.openRecordStore("s0", false);
        RecordStore.openRecordStore("s1", false);
        SuiteStorage.clearCurrent();
        Checks.check("the stores a suite left open are closed at its end", freeHandles() == free);
        String got;
        try {
            left.getNumRecords();
            got = "none";
        } catch (RecordStoreException e) {
            got = e.getClass().getName();
        }
        Checks.check("a store closed at the suite's end: " + got,
            got.equals("javax.microedition.rms.RecordStoreNotOpenException"));
        SuiteStorage.setCurrent(PREFIX, "Handles", "Vendor");
        RecordStore reopened = RecordStore.openRecordStore("s0", false);
        Checks.check("opened again by the next suite: its record there", reopened.getNumRecords() == 2);
        reopened.closeRecordStore();
        Checks.check("and closed once", freeHandles() == free);
    }
}
