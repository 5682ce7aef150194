import com.mivo.rms.SuiteStorage;
import javax.microedition.rms.RecordComparator;
import javax.microedition.rms.RecordEnumeration;
import javax.microedition.rms.RecordFilter;
import javax.microedition.rms.RecordStore;

// RecordEnumeration: chain order, the cursor, free blocks in the chain, filters, comparators
// (PRECEDES/FOLLOWS), keepUpdated and rebuild, destroy, and application callbacks that throw.
final class EnumerationChecks {
    private EnumerationChecks() {
    }

    /** Records of one byte: the value is the sort key. */
    static RecordStore store(String name, int[] values) throws Exception {
        RecordStore rs = RecordStore.openRecordStore(name, true);
        for (int i = 0; i < values.length; i++) {
            rs.addRecord(new byte[] {(byte) values[i]}, 0, 1);
        }
        return rs;
    }

    static String order(RecordEnumeration e) throws Exception {
        int[] ids = new int[e.numRecords()];
        e.reset();
        for (int i = 0; i < ids.length; i++) {
            ids[i] = e.nextRecordId();
        }
        e.reset();
        return Checks.ids(ids);
    }

    static final RecordComparator ASCENDING = new RecordComparator() {
        public int compare(byte[] a, byte[] b) {
            return a[0] < b[0] ? PRECEDES : a[0] > b[0] ? FOLLOWS : EQUIVALENT;
        }
    };

    static final RecordFilter EVEN = new RecordFilter() {
        public boolean matches(byte[] r) {
            return r[0] % 2 == 0;
        }
    };

    static void run() throws Exception {
        SuiteStorage.setCurrent("/rmsenum/s1_", "Enum", "Vendor");
        cursor();
        freeBlocks();
        filterAndSort();
        updates();
        throwingCallbacks();
    }

    static void cursor() throws Exception {
        RecordStore rs = store("cursor", new int[] {10, 20, 30});
        RecordEnumeration e = rs.enumerateRecords(null, null, false);
        Checks.check("newest first: " + order(e), order(e).equals("[3 2 1]"));
        Checks.check("at the start both hasNextElement and hasPreviousElement", e.hasNextElement() && e.hasPreviousElement());
        Checks.check("nextRecordId 3 2 1", e.nextRecordId() == 3 && e.nextRecordId() == 2 && e.nextRecordId() == 1);
        Checks.check("then no next element", !e.hasNextElement());
        final RecordEnumeration fe = e;
        String got = Checks.thrown(new Checks.Attempt() {
            public void run() throws Exception {
                fe.nextRecordId();
            }
        });
        Checks.check("nextRecordId past the end: " + got, got.equals("InvalidRecordIDException"));
        e.reset();
        Checks.check("after reset the first id again", e.nextRecordId() == 3);
        e.reset();
        Checks.check("previousRecordId of a fresh cursor: the last id", e.previousRecordId() == 1);
        Checks.check("and back towards the front", e.previousRecordId() == 2 && e.previousRecordId() == 3);
        Checks.check("nextRecord gives the record", e.nextRecord()[0] == 20);
        Checks.check("previousRecord gives the record", e.previousRecord()[0] == 30);
        e.destroy();
        got = Checks.thrown(new Checks.Attempt() {
            public void run() throws Exception {
                fe.numRecords();
            }
        });
        Checks.check("numRecords after destroy: " + got, got.equals("IllegalStateException"));
        RecordEnumeration open = rs.enumerateRecords(null, null, false);
        rs.closeRecordStore();
        Checks.check("hasNextElement on a closed store is false", !open.hasNextElement() && !open.hasPreviousElement());
    }

    static void freeBlocks() throws Exception {
        RecordStore rs = store("free", new int[] {1, 2, 3, 4});
        rs.deleteRecord(2);
        Checks.check("a free block inside the chain is skipped: " + order(rs.enumerateRecords(null, null, false)),
            order(rs.enumerateRecords(null, null, false)).equals("[4 3 1]"));
        rs.deleteRecord(4);
        rs.deleteRecord(3);
        Checks.check("a free block at the chain end is skipped: " + order(rs.enumerateRecords(null, null, false)),
            order(rs.enumerateRecords(null, null, false)).equals("[1]"));
        rs.deleteRecord(1);
        Checks.check("no records left, free blocks only", rs.enumerateRecords(null, null, false).numRecords() == 0);
        rs.closeRecordStore();
    }

    static void filterAndSort() throws Exception {
        RecordStore rs = store("sorted", new int[] {50, 21, 80, 10, 40, 40, 75});
        Checks.check("filtered, chain order: " + order(rs.enumerateRecords(EVEN, null, false)),
            order(rs.enumerateRecords(EVEN, null, false)).equals("[6 5 4 3 1]"));
        RecordFilter tens = new RecordFilter() {
            public boolean matches(byte[] r) {
                return r[0] >= 40;
            }
        };
        Checks.check("filter keeps 40 and up: " + order(rs.enumerateRecords(tens, null, false)),
            order(rs.enumerateRecords(tens, null, false)).equals("[7 6 5 3 1]"));
        String sorted = order(rs.enumerateRecords(null, ASCENDING, false));
        Checks.check("sorted ascending by PRECEDES/FOLLOWS: " + sorted, sorted.equals("[4 2 5 6 1 7 3]"));
        String both = order(rs.enumerateRecords(tens, ASCENDING, false));
        Checks.check("filtered and sorted: " + both, both.equals("[5 6 1 7 3]"));
        rs.closeRecordStore();
    }

    static void updates() throws Exception {
        RecordStore rs = store("updates", new int[] {30, 10});
        RecordEnumeration kept = rs.enumerateRecords(null, ASCENDING, true);
        RecordEnumeration still = rs.enumerateRecords(null, ASCENDING, false);
        RecordEnumeration evens = rs.enumerateRecords(EVEN, null, true);
        Checks.check("kept updated", kept.isKeptUpdated() && !still.isKeptUpdated());
        rs.addRecord(new byte[] {20}, 0, 1);
        rs.addRecord(new byte[] {5}, 0, 1);
        rs.addRecord(new byte[] {41}, 0, 1);
        Checks.check("added records are inserted in order: " + order(kept), order(kept).equals("[4 2 3 1 5]"));
        Checks.check("one not kept updated does not change: " + order(still), order(still).equals("[2 1]"));
        Checks.check("a filter leaves out what it rejects: " + order(evens), order(evens).equals("[3 2 1]"));
        rs.setRecord(3, new byte[] {98}, 0, 1);
        Checks.check("a changed record moves: " + order(kept), order(kept).equals("[4 2 1 5 3]"));
        Checks.check("and stays where the filter accepts it: " + order(evens), order(evens).equals("[3 2 1]"));
        rs.setRecord(3, new byte[] {97}, 0, 1);
        Checks.check("a changed record the filter now rejects leaves: " + order(evens), order(evens).equals("[2 1]"));
        rs.setRecord(4, new byte[] {6}, 0, 1);
        Checks.check("a changed record the filter now accepts joins: " + order(evens), order(evens).equals("[4 2 1]"));
        rs.deleteRecord(2);
        Checks.check("a deleted record leaves: " + order(kept), order(kept).equals("[4 1 5 3]"));
        kept.nextRecordId();
        kept.nextRecordId();
        rs.addRecord(new byte[] {1}, 0, 1);
        Checks.check("an insert before the cursor moves it on", kept.nextRecordId() == 5);
        still.rebuild();
        Checks.check("rebuild catches up: " + order(still), order(still).equals("[6 4 1 5 3]"));
        still.keepUpdated(true);
        rs.deleteRecord(6);
        Checks.check("keepUpdated(true) later follows the store: " + order(still), order(still).equals("[4 1 5 3]"));
        kept.keepUpdated(false);
        rs.addRecord(new byte[] {0}, 0, 1);
        Checks.check("keepUpdated(false) stops following: " + order(kept), order(kept).equals("[4 1 5 3]"));
        kept.destroy();
        still.destroy();
        evens.destroy();
        rs.closeRecordStore();
    }

    static void throwingCallbacks() throws Exception {
        RecordStore rs = store("throwing", new int[] {3, 1, 2});
        RecordFilter broken = new RecordFilter() {
            public boolean matches(byte[] r) {
                throw new RuntimeException("filter");
            }
        };
        RecordComparator brokenOrder = new RecordComparator() {
            public int compare(byte[] a, byte[] b) {
                throw new RuntimeException("comparator");
            }
        };
        RecordEnumeration e = rs.enumerateRecords(broken, null, false);
        Checks.check("a filter that throws leaves every record out", e.numRecords() == 0);
        e = rs.enumerateRecords(broken, null, true);
        rs.addRecord(new byte[] {4}, 0, 1);
        Checks.check("but a record added with keepUpdated is inserted and counted", e.numRecords() == 1);
        e.destroy();
        e = rs.enumerateRecords(null, brokenOrder, false);
        Checks.check("a comparator that throws keeps every record: " + e.numRecords(), e.numRecords() == 4);
        e = rs.enumerateRecords(null, brokenOrder, true);
        rs.addRecord(new byte[] {5}, 0, 1);
        Checks.check("and inserts with keepUpdated", e.numRecords() == 5);
        e.destroy();
        rs.closeRecordStore();
    }
}
