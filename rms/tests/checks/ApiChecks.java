import com.mivo.rms.SuiteLocator;
import com.mivo.rms.SuiteStorage;
import javax.microedition.rms.InvalidRecordIDException;
import javax.microedition.rms.RecordListener;
import javax.microedition.rms.RecordStore;
import javax.microedition.rms.RecordStoreNotOpenException;

// RecordStore's checks and behaviour: names, sharing and closing, deleting and listing, record
// arguments, ids after deletes, version and last-modified, modes and authorisation across
// suites, and listeners.
final class ApiChecks {
    private ApiChecks() {
    }

    static final String PREFIX_A = "/rmsapi/sA_";
    static final String PREFIX_B = "/rmsapi/sB_";

    static void suiteA() {
        SuiteStorage.setCurrent(PREFIX_A, "Alpha", "Vendor");
    }

    static void suiteB() {
        SuiteStorage.setCurrent(PREFIX_B, "Beta", "Vendor");
    }

    static void run() throws Exception {
        suiteA();
        names();
        sharing();
        deleting();
        records();
        versions();
        modes();
        listeners();
    }

    static void names() throws Exception {
        final String n32 = "0123456789abcdef0123456789abcdef";
        String[][] cases = {
            {"", "IllegalArgumentException"},
            {n32 + "x", "IllegalArgumentException"},
            {"a", "none"},
            {n32, "none"},
            {"\u00e9t\u00e9 \u4e2d", "none"},
            {"x\u0000y", "IllegalArgumentException"},
            {"\u0000", "IllegalArgumentException"},
        };
        for (int i = 0; i < cases.length; i++) {
            final String name = cases[i][0];
            String got = Checks.thrown(new Checks.Attempt() {
                public void run() throws Exception {
                    RecordStore.openRecordStore(name, true).closeRecordStore();
                }
            });
            Checks.check("name of " + name.length() + " units: " + got, got.equals(cases[i][1]));
        }
        String got = Checks.thrown(new Checks.Attempt() {
            public void run() throws Exception {
                RecordStore.openRecordStore(null, true);
            }
        });
        Checks.check("null name: " + got, got.equals("NullPointerException"));
        RecordStore rs = RecordStore.openRecordStore(n32, false);
        Checks.check("the 32-unit store opens again by name", rs.getName().equals(n32));
        rs.closeRecordStore();
        rs = RecordStore.openRecordStore("\u00e9t\u00e9 \u4e2d", false);
        Checks.check("a name beyond Latin-1 opens again", rs.getName().equals("\u00e9t\u00e9 \u4e2d"));
        rs.closeRecordStore();
        // Names of 32 units that are surrogates: pairs, and halves without their partner.
        String pairs = "";
        for (int i = 0; i < 16; i++) {
            pairs += "\ud83d\ude00";
        }
        String halves = "\udc00" + n32.substring(2) + "\ud800";
        String[] surrogates = { pairs, halves };
        for (int i = 0; i < surrogates.length; i++) {
            RecordStore.openRecordStore(surrogates[i], true).closeRecordStore();
            rs = RecordStore.openRecordStore(surrogates[i], false);
            String[] listed = RecordStore.listRecordStores();
            boolean inList = false;
            for (int k = 0; listed != null && k < listed.length; k++) {
                inList |= listed[k].equals(surrogates[i]);
            }
            Checks.check("a 32-unit name of surrogates opens again and is listed as it was (" + i + ")",
                rs.getName().equals(surrogates[i]) && inList);
            rs.closeRecordStore();
            RecordStore.deleteRecordStore(surrogates[i]);
        }
        got = Checks.thrown(new Checks.Attempt() {
            public void run() throws Exception {
                RecordStore.openRecordStore("missing", false);
            }
        });
        Checks.check("a missing store without create: " + got, got.equals("RecordStoreNotFoundException"));
    }

    static void sharing() throws Exception {
        RecordStore a = RecordStore.openRecordStore("shared", true);
        RecordStore b = RecordStore.openRecordStore("shared", false);
        Checks.check("opened twice: the same object", a == b);
        a.closeRecordStore();
        Checks.check("closed once: still open", b.getNumRecords() == 0);
        b.closeRecordStore();
        final RecordStore closed = b;
        String got = Checks.thrown(new Checks.Attempt() {
            public void run() throws Exception {
                closed.getNumRecords();
            }
        });
        Checks.check("closed twice: getNumRecords throws " + got, got.equals("RecordStoreNotOpenException"));
        got = Checks.thrown(new Checks.Attempt() {
            public void run() throws Exception {
                closed.addRecord(new byte[1], 0, 1);
            }
        });
        Checks.check("closed: addRecord throws " + got, got.equals("RecordStoreNotOpenException"));
        got = Checks.thrown(new Checks.Attempt() {
            public void run() throws Exception {
                closed.closeRecordStore();
            }
        });
        Checks.check("closed: closeRecordStore throws " + got, got.equals("RecordStoreNotOpenException"));
        RecordStore c = RecordStore.openRecordStore("shared", false);
        Checks.check("opened after the last close: a new object", c != a);
        c.closeRecordStore();
    }

    static void deleting() throws Exception {
        SuiteStorage.setCurrent("/rmsapi/sD_", "Delta", "Vendor");
        Checks.check("no stores: listRecordStores is null", RecordStore.listRecordStores() == null);
        RecordStore.openRecordStore("one", true).closeRecordStore();
        final RecordStore two = RecordStore.openRecordStore("two", true);
        String[] names = RecordStore.listRecordStores();
        Checks.check("two stores listed", names != null && names.length == 2 && names[0].equals("one") && names[1].equals("two"));
        String got = Checks.thrown(new Checks.Attempt() {
            public void run() throws Exception {
                RecordStore.deleteRecordStore("two");
            }
        });
        Checks.check("deleting an open store: " + got, got.equals("RecordStoreException"));
        two.closeRecordStore();
        RecordStore.deleteRecordStore("two");
        names = RecordStore.listRecordStores();
        Checks.check("deleted when closed", names != null && names.length == 1 && names[0].equals("one"));
        got = Checks.thrown(new Checks.Attempt() {
            public void run() throws Exception {
                RecordStore.deleteRecordStore("two");
            }
        });
        Checks.check("deleting a missing store: " + got, got.equals("RecordStoreNotFoundException"));
        RecordStore.deleteRecordStore("one");
        Checks.check("all deleted: listRecordStores is null again", RecordStore.listRecordStores() == null);
        suiteA();
    }

    static void records() throws Exception {
        final RecordStore rs = RecordStore.openRecordStore("records", true);
        int empty = rs.addRecord(null, 0, 0);
        Checks.check("addRecord(null, 0, 0): an empty record", rs.getRecord(empty) == null && rs.getRecordSize(empty) == 0);
        final byte[] four = Checks.bytes(4, 1);
        int zero = rs.addRecord(four, 4, 0);
        Checks.check("no bytes from the end of an array: an empty record", rs.getRecordSize(zero) == 0);
        Object[][] adds = {
            {four, new Integer(2), new Integer(3), "ArrayIndexOutOfBoundsException"},
            {four, new Integer(-1), new Integer(1), "ArrayIndexOutOfBoundsException"},
            {four, new Integer(0), new Integer(-1), "ArrayIndexOutOfBoundsException"},
            {four, new Integer(4), new Integer(1), "ArrayIndexOutOfBoundsException"},
            {null, new Integer(0), new Integer(1), "NullPointerException"},
            {four, new Integer(1), new Integer(3), "none"},
        };
        for (int i = 0; i < adds.length; i++) {
            final byte[] data = (byte[]) adds[i][0];
            final int off = ((Integer) adds[i][1]).intValue();
            final int n = ((Integer) adds[i][2]).intValue();
            String got = Checks.thrown(new Checks.Attempt() {
                public void run() throws Exception {
                    rs.addRecord(data, off, n);
                }
            });
            Checks.check("addRecord(" + (data == null ? "null" : "4 bytes") + ", " + off + ", " + n + "): " + got,
                got.equals(adds[i][3]));
        }
        Checks.check("three records, ids 1 to 3", rs.getNumRecords() == 3 && rs.getNextRecordID() == 4);
        Checks.check("the part of the array was stored", Checks.same(rs.getRecord(3), new byte[] {four[1], four[2], four[3]}));
        final byte[] small = new byte[4];
        String got = Checks.thrown(new Checks.Attempt() {
            public void run() throws Exception {
                rs.getRecord(3, small, 2);
            }
        });
        Checks.check("getRecord into too small a buffer: " + got, got.equals("ArrayIndexOutOfBoundsException"));
        Checks.check("getRecord into a buffer at an offset", rs.getRecord(3, small, 1) == 3 && small[1] == four[1]);
        int[] bad = {0, -1, 4, 1000};
        for (int i = 0; i < bad.length; i++) {
            final int id = bad[i];
            got = Checks.thrown(new Checks.Attempt() {
                public void run() throws Exception {
                    rs.getRecord(id);
                }
            });
            Checks.check("getRecord(" + id + "): " + got, got.equals("InvalidRecordIDException"));
        }
        got = Checks.thrown(new Checks.Attempt() {
            public void run() throws Exception {
                rs.setRecord(3, null, 0, 1);
            }
        });
        Checks.check("setRecord(null, 0, 1): " + got, got.equals("NullPointerException"));
        got = Checks.thrown(new Checks.Attempt() {
            public void run() throws Exception {
                rs.setRecord(3, four, 2, 3);
            }
        });
        Checks.check("setRecord(4 bytes, 2, 3): " + got, got.equals("ArrayIndexOutOfBoundsException"));
        rs.setRecord(3, null, 0, 0);
        Checks.check("setRecord(null, 0, 0) empties the record", rs.getRecord(3) == null);
        rs.deleteRecord(3);
        got = Checks.thrown(new Checks.Attempt() {
            public void run() throws Exception {
                rs.deleteRecord(3);
            }
        });
        Checks.check("deleting a deleted record: " + got, got.equals("InvalidRecordIDException"));
        got = Checks.thrown(new Checks.Attempt() {
            public void run() throws Exception {
                rs.setRecord(3, four, 0, 4);
            }
        });
        Checks.check("setting a deleted record: " + got, got.equals("InvalidRecordIDException"));
        Checks.check("after deleting the newest record the next id is 4", rs.addRecord(four, 0, 4) == 4);
        rs.closeRecordStore();
        RecordStore again = RecordStore.openRecordStore("records", false);
        Checks.check("reopened: the next id is 5", again.getNextRecordID() == 5 && again.addRecord(four, 0, 1) == 5);
        again.closeRecordStore();
    }

    static void versions() throws Exception {
        RecordStore rs = RecordStore.openRecordStore("versions", true);
        int v0 = rs.getVersion();
        long t0 = rs.getLastModified();
        long before = System.currentTimeMillis();
        Checks.check("a new store: version 0, modified at its creation", v0 == 0 && t0 > 0 && t0 <= before);
        Thread.sleep(20);
        int id = rs.addRecord(new byte[3], 0, 3);
        long t1 = rs.getLastModified();
        Checks.check("addRecord: version 1, modified later", rs.getVersion() == 1 && t1 > t0);
        rs.getRecord(id);
        rs.getRecordSize(id);
        Checks.check("reads change nothing", rs.getVersion() == 1 && rs.getLastModified() == t1);
        rs.setRecord(id, new byte[200], 0, 200);
        Checks.check("setRecord: version 2", rs.getVersion() == 2);
        rs.deleteRecord(id);
        Checks.check("deleteRecord: version 3", rs.getVersion() == 3);
        rs.setMode(RecordStore.AUTHMODE_ANY, true);
        Checks.check("setMode keeps the version", rs.getVersion() == 3);
        rs.closeRecordStore();
        rs = RecordStore.openRecordStore("versions", false);
        Checks.check("version and last-modified survive closing", rs.getVersion() == 3 && rs.getLastModified() >= t1);
        rs.closeRecordStore();
    }

    static void modes() throws Exception {
        SuiteStorage.setLocator(new SuiteLocator() {
            public String storagePrefixOf(String suiteName, String vendorName) {
                return suiteName.equals("Alpha") && vendorName.equals("Vendor") ? PREFIX_A : null;
            }
        });
        String r = Checks.thrown(new Checks.Attempt() {
            public void run() throws Exception {
                RecordStore.openRecordStore("bad", true, 2, true);
            }
        });
        Checks.check("authmode 2: " + r, r.equals("IllegalArgumentException"));
        RecordStore.openRecordStore("private", true).closeRecordStore();
        RecordStore ownReadOnly = RecordStore.openRecordStore("readonly", true, RecordStore.AUTHMODE_ANY, false);
        ownReadOnly.addRecord(new byte[] { 7 }, 0, 1);
        ownReadOnly.closeRecordStore();
        RecordStore.openRecordStore("writable", true, RecordStore.AUTHMODE_ANY, true).closeRecordStore();
        final RecordStore kept = RecordStore.openRecordStore("private", true, RecordStore.AUTHMODE_ANY, true);

        suiteB();
        r = Checks.thrown(new Checks.Attempt() {
            public void run() throws Exception {
                RecordStore.openRecordStore("private", "Vendor", "Alpha");
            }
        });
        Checks.check("another suite's private store, open at the time: " + r, r.equals("SecurityException"));
        r = Checks.thrown(new Checks.Attempt() {
            public void run() throws Exception {
                RecordStore.openRecordStore("private", "Vendor", "Nobody");
            }
        });
        Checks.check("a suite that is not installed: " + r, r.equals("RecordStoreNotFoundException"));
        r = Checks.thrown(new Checks.Attempt() {
            public void run() throws Exception {
                RecordStore.openRecordStore("writable", "Other Vendor", "Alpha");
            }
        });
        Checks.check("the owner's name with another vendor: " + r, r.equals("RecordStoreNotFoundException"));
        r = Checks.thrown(new Checks.Attempt() {
            public void run() throws Exception {
                RecordStore.openRecordStore("private", null, "Alpha");
            }
        });
        Checks.check("no vendor: " + r, r.equals("IllegalArgumentException"));
        final RecordStore ro = RecordStore.openRecordStore("readonly", "Vendor", "Alpha");
        String[] writes = { "adding to", "setting a record of", "deleting a record of" };
        for (int i = 0; i < writes.length; i++) {
            final int write = i;
            r = Checks.thrown(new Checks.Attempt() {
                public void run() throws Exception {
                    if (write == 0) {
                        ro.addRecord(new byte[1], 0, 1);
                    } else if (write == 1) {
                        ro.setRecord(1, new byte[2], 0, 2);
                    } else {
                        ro.deleteRecord(1);
                    }
                }
            });
            Checks.check(writes[i] + " another suite's read-only store: " + r, r.equals("SecurityException"));
        }
        r = Checks.thrown(new Checks.Attempt() {
            public void run() throws Exception {
                ro.setMode(RecordStore.AUTHMODE_ANY, true);
            }
        });
        Checks.check("setMode of another suite's store: " + r, r.equals("SecurityException"));
        Checks.check("reading it is allowed, the record as the owner wrote it",
            ro.getNumRecords() == 1 && ro.getRecord(1)[0] == 7 && ro.getVersion() == 1);
        ro.closeRecordStore();
        RecordStore rw = RecordStore.openRecordStore("writable", "Vendor", "Alpha");
        Checks.check("adding to another suite's writable store", rw.addRecord(new byte[2], 0, 2) == 1);
        suiteA();
        r = Checks.thrown(new Checks.Attempt() {
            public void run() throws Exception {
                RecordStore.deleteRecordStore("writable");
            }
        });
        suiteB();
        Checks.check("the owner deleting it while another suite holds it open: " + r + ", the holder still reads",
            r.equals("RecordStoreException") && rw.getRecordSize(1) == 2);
        rw.closeRecordStore();
        RecordStore own = RecordStore.openRecordStore("private", true);
        Checks.check("a store of the same name of its own is another store", own != kept && own.getNumRecords() == 0);
        own.closeRecordStore();

        suiteA();
        kept.closeRecordStore();
        suiteB();
        r = Checks.thrown(new Checks.Attempt() {
            public void run() throws Exception {
                RecordStore.openRecordStore("private", "Vendor", "Alpha");
            }
        });
        Checks.check("opening with a mode kept the private mode; from the file: " + r, r.equals("SecurityException"));

        suiteA();
        RecordStore p = RecordStore.openRecordStore("private", false);
        p.setMode(RecordStore.AUTHMODE_ANY, true);
        p.closeRecordStore();
        suiteB();
        RecordStore opened = RecordStore.openRecordStore("private", "Vendor", "Alpha");
        Checks.check("after setMode(AUTHMODE_ANY, true) another suite writes", opened.addRecord(new byte[1], 0, 1) == 1);
        opened.closeRecordStore();
        RecordStore self = RecordStore.openRecordStore("private", "Vendor", "Beta");
        Checks.check("its own name and vendor open its own store", self.getNumRecords() == 0);
        self.closeRecordStore();
        SuiteStorage.setLocator(null);
        suiteA();
    }

    static class Recorder implements RecordListener {
        final StringBuffer log;
        final String tag;
        final boolean fail;

        Recorder(StringBuffer log, String tag, boolean fail) {
            this.log = log;
            this.tag = tag;
            this.fail = fail;
        }

        void note(String what, RecordStore rs, int id) {
            log.append(tag).append(' ').append(what).append(' ').append(id).append(';');
            if (fail) {
                throw new RuntimeException("listener " + tag);
            }
        }

        public void recordAdded(RecordStore rs, int id) {
            note("added", rs, id);
        }

        public void recordChanged(RecordStore rs, int id) {
            note("changed", rs, id);
        }

        public void recordDeleted(RecordStore rs, int id) {
            note("deleted", rs, id);
        }
    }

    static void listeners() throws Exception {
        RecordStore rs = RecordStore.openRecordStore("listened", true);
        StringBuffer log = new StringBuffer();
        Recorder failing = new Recorder(log, "first", true);
        Recorder second = new Recorder(log, "second", false);
        rs.addRecordListener(failing);
        rs.addRecordListener(second);
        rs.addRecordListener(second);
        int id = rs.addRecord(new byte[1], 0, 1);
        rs.setRecord(id, new byte[2], 0, 2);
        rs.deleteRecord(id);
        Checks.check("listeners in order, the failing one does not stop the rest: " + log,
            log.toString().equals("first added 1;second added 1;first changed 1;second changed 1;first deleted 1;second deleted 1;"));
        rs.removeRecordListener(failing);
        log.setLength(0);
        rs.addRecord(null, 0, 0);
        Checks.check("a removed listener is not called: " + log, log.toString().equals("second added 2;"));
        rs.closeRecordStore();
    }
}
