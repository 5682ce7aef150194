import com.mivo.rms.SuiteStorage;
import javax.microedition.rms.RecordComparator;
import javax.microedition.rms.RecordEnumeration;
import javax.microedition.rms.RecordFilter;
import javax.microedition.rms.RecordListener;
import javax.microedition.rms.RecordStore;

// RecordEnumeration: chain order, the cursor, free blocks in the chain, filters, comparators
// (PRECEDES/FOLLOWS), keepUpdated and rebuild, destroy, application callbacks that throw or that
// change the store while an enumeration is built.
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
        changingFilter();
        throwingListeners();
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

    /** A filter that counts its calls and throws once armed. */
    static final class Tripwire implements RecordFilter {
        int calls;
        boolean armed;

        public boolean matches(byte[] r) {
            calls++;
            if (armed) {
                throw new IllegalStateException("filter");
            }
            return true;
        }
    }

    static void throwingCallbacks() throws Exception {
        final RecordStore rs = store("throwing", new int[] {3, 1, 2});
        final Tripwire wire = new Tripwire();
        wire.armed = true;
        final RecordComparator brokenOrder = new RecordComparator() {
            public int compare(byte[] a, byte[] b) {
                throw new ArithmeticException("comparator");
            }
        };
        String got = Checks.thrown(new Checks.Attempt() {
            public void run() throws Exception {
                rs.enumerateRecords(wire, null, false);
            }
        });
        Checks.check("a filter's exception reaches enumerateRecords' caller: " + got, got.equals("IllegalStateException"));
        got = Checks.thrown(new Checks.Attempt() {
            public void run() throws Exception {
                rs.enumerateRecords(wire, null, true);
            }
        });
        Checks.check("also kept updated: " + got, got.equals("IllegalStateException"));
        int calls = wire.calls;
        rs.addRecord(new byte[] {4}, 0, 1);
        Checks.check("and the enumeration it never got does not follow the store", wire.calls == calls);
        got = Checks.thrown(new Checks.Attempt() {
            public void run() throws Exception {
                rs.enumerateRecords(null, brokenOrder, false);
            }
        });
        Checks.check("a comparator's exception reaches the caller: " + got, got.equals("ArithmeticException"));
        wire.armed = false;
        final RecordEnumeration e = rs.enumerateRecords(wire, ASCENDING, false);
        wire.armed = true;
        got = Checks.thrown(new Checks.Attempt() {
            public void run() throws Exception {
                e.rebuild();
            }
        });
        Checks.check("rebuild throws what the filter threw: " + got + ", and keeps its ids: " + order(e),
            got.equals("IllegalStateException") && order(e).equals("[2 3 1 4]"));
        got = Checks.thrown(new Checks.Attempt() {
            public void run() throws Exception {
                e.keepUpdated(true);
            }
        });
        Checks.check("keepUpdated(true) throws it too: " + got, got.equals("IllegalStateException"));
        rs.addRecord(new byte[] {5}, 0, 1);
        Checks.check("a store change the enumeration follows is done though its filter throws: "
            + rs.getNumRecords() + " records, " + order(e), rs.getNumRecords() == 5 && order(e).equals("[2 3 1 4 5]"));
        e.destroy();
        rs.closeRecordStore();
    }

    /** A filter that changes the store while the enumeration is built. */
    static void changingFilter() throws Exception {
        final RecordStore rs = store("changing", new int[] {1, 2, 3, 4});
        RecordFilter meddler = new RecordFilter() {
            boolean done;

            public boolean matches(byte[] r) {
                if (!done) {
                    done = true;
                    try {
                        rs.deleteRecord(2);
                        rs.addRecord(new byte[] {9}, 0, 1);
                        rs.setRecord(3, new byte[] {7}, 0, 1);
                    } catch (Exception e) {
                        throw new RuntimeException(e.toString());
                    }
                }
                return true;
            }
        };
        RecordEnumeration e = rs.enumerateRecords(meddler, ASCENDING, false);
        Checks.check("a filter that deletes, adds and changes records: " + order(e), order(e).equals("[1 4 3]"));
        e.destroy();
        e = rs.enumerateRecords(null, ASCENDING, false);
        Checks.check("the store holds what the filter did: " + order(e), order(e).equals("[1 4 3 5]"));
        e.destroy();
        rs.closeRecordStore();
    }

    /** Record listeners that throw: the change stays done and the listeners after them are told. */
    static void throwingListeners() throws Exception {
        final RecordStore rs = store("listened", new int[] {1});
        final StringBuffer heard = new StringBuffer();
        RecordListener thrower = new RecordListener() {
            public void recordAdded(RecordStore s, int id) {
                throw new RuntimeException("added");
            }

            public void recordChanged(RecordStore s, int id) {
                throw new OutOfMemoryError("changed");
            }

            public void recordDeleted(RecordStore s, int id) {
                throw new NullPointerException();
            }
        };
        RecordListener counter = new RecordListener() {
            public void recordAdded(RecordStore s, int id) {
                heard.append(" added ").append(id);
            }

            public void recordChanged(RecordStore s, int id) {
                heard.append(" changed ").append(id);
            }

            public void recordDeleted(RecordStore s, int id) {
                heard.append(" deleted ").append(id);
            }
        };
        rs.addRecordListener(thrower);
        rs.addRecordListener(counter);
        int id = rs.addRecord(new byte[] {2}, 0, 1);
        rs.setRecord(id, new byte[] {3}, 0, 1);
        rs.deleteRecord(1);
        Checks.check("each change done, the later listener told:" + heard + ", " + rs.getNumRecords() + " record, value "
            + rs.getRecord(id)[0], heard.toString().equals(" added 2 changed 2 deleted 1") && rs.getNumRecords() == 1
            && rs.getRecord(id)[0] == 3);
        rs.closeRecordStore();
    }
}
