import com.mivo.rms.SuiteStorage;
import javax.microedition.rms.RecordStore;

// A record store that runs the disk full (fill_test.py gives the VM a small file system, or a
// file-size limit): the add that does not fit is RecordStoreFullException, and so is a set that
// grows a record; the store stays whole and readable, another suite's store too, and the VM runs
// on. "fill write MODE" fills and prints the number of records; "fill check N" runs in a new
// process and finds every one of them.
final class FillChecks {
    private FillChecks() {
    }

    static final int RECORD = 1000;
    /** More records than any volume the test gives can hold: the loop must end full before. */
    static final int MOST_RECORDS = 20000;

    static void run(String[] args) throws Exception {
        if (args[1].equals("write")) {
            write(args[2].equals("volume"));
        } else {
            check(Integer.parseInt(args[2]));
        }
    }

    static void other(boolean create) throws Exception {
        SuiteStorage.setCurrent("/fill/s2_", "Other", "Vendor");
        RecordStore rs = RecordStore.openRecordStore("other", create);
        if (create) {
            for (int i = 1; i <= 3; i++) {
                rs.addRecord(Checks.bytes(100, i), 0, 100);
            }
        }
        boolean whole = rs.getNumRecords() == 3;
        for (int i = 1; i <= 3 && whole; i++) {
            whole = Checks.same(rs.getRecord(i), Checks.bytes(100, i));
        }
        Checks.check("another suite's store is whole", whole);
        rs.closeRecordStore();
    }

    static boolean allWhole(RecordStore rs, int count) throws Exception {
        if (rs.getNumRecords() != count) {
            return false;
        }
        for (int id = 1; id <= count; id++) {
            if (!Checks.same(rs.getRecord(id), Checks.bytes(RECORD, id))) {
                return false;
            }
        }
        return true;
    }

    static void write(boolean wholeVolume) throws Exception {
        other(true);
        SuiteStorage.setCurrent("/fill/s1_", "Filler", "Vendor");
        final RecordStore rs = RecordStore.openRecordStore("fill", true);
        int count = 0;
        String ended = "no end";
        while (count < MOST_RECORDS) {
            try {
                rs.addRecord(Checks.bytes(RECORD, count + 1), 0, RECORD);
                count++;
            } catch (Exception e) {
                ended = e.getClass().getName();
                break;
            }
        }
        Checks.check("the add that does not fit: " + ended, ended.endsWith("RecordStoreFullException"));
        Checks.check("the records before it are whole", allWhole(rs, count));
        Checks.check("and the failed add used no id", rs.getNextRecordID() == count + 1);
        if (wholeVolume) {
            // The file system is full: what is left is the slack inside the store's own file.
            Checks.check("getSizeAvailable falls below a record: " + (rs.getSizeAvailable() < RECORD),
                rs.getSizeAvailable() < RECORD);
        }
        String got = Checks.thrown(new Checks.Attempt() {
            public void run() throws Exception {
                rs.setRecord(1, Checks.bytes(4 * RECORD, 9), 0, 4 * RECORD);
            }
        });
        Checks.check("a set that grows a record: " + got, got.equals("RecordStoreFullException"));
        Checks.check("and the record keeps its bytes", Checks.same(rs.getRecord(1), Checks.bytes(RECORD, 1)));
        if (wholeVolume) {
            // Under a file-size limit a new file still has room.
            got = Checks.thrown(new Checks.Attempt() {
                public void run() throws Exception {
                    RecordStore.openRecordStore("another", true);
                }
            });
            Checks.check("a new store: " + got, got.equals("RecordStoreFullException"));
        }
        rs.closeRecordStore();
        RecordStore again = RecordStore.openRecordStore("fill", false);
        Checks.check("closed and opened again on the full disk: every record whole", allWhole(again, count));
        again.closeRecordStore();
        other(false);
        StringBuffer still = new StringBuffer();
        for (int i = 0; i < 1000; i++) {
            still.append(i % 10);
        }
        Checks.check("the VM runs on", still.length() == 1000);
        System.out.println("records: " + count);
    }

    static void check(int count) throws Exception {
        SuiteStorage.setCurrent("/fill/s1_", "Filler", "Vendor");
        RecordStore rs = RecordStore.openRecordStore("fill", false);
        Checks.check("a new process finds every record whole", allWhole(rs, count));
        rs.closeRecordStore();
        other(false);
    }
}
