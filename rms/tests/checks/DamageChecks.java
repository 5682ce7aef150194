import com.mivo.io.NativeFile;
import java.util.Random;
import javax.microedition.rms.InvalidRecordIDException;
import javax.microedition.rms.RecordEnumeration;
import javax.microedition.rms.RecordStore;
import javax.microedition.rms.RecordStoreException;

// Store files damaged on disk: a store with used and free blocks, its bytes changed by a seeded
// loop (bits flipped, words set to edge values, the file cut short or grown, a journal of
// garbage beside it), then opened and used through the whole API. The store may refuse with a
// RecordStoreException (or an InvalidRecordIDException for a record it lost); anything else, a
// hang or a VM that dies is a fault.
final class DamageChecks {
    private static final int[] EDGES = {0, -1, 1, 16, 40, 0x7fffffff, 0x80000000, 0xffff, 72, -16};

    private DamageChecks() {
    }

    static void run(int rounds) throws Exception {
        String prefix = FormatChecks.suite("damage_");
        String file = prefix + "_d0.db";
        byte[] pristine = pristineStore(file);
        Random rng = new Random(20261215);
        int refused = 0;
        int failures = 0;
        for (int round = 0; round < rounds; round++) {
            byte[] b = damage(rng, pristine);
            write(file, b);
            if (rng.nextInt(8) == 0) {
                write(file + ".jnl", damage(rng, b));
            }
            try {
                use(rng);
            } catch (RecordStoreException e) {
                refused++;
            } catch (Throwable t) {
                failures++;
                System.out.println("FAILED round " + round + ": " + t);
                t.printStackTrace();
            }
        }
        Checks.check("damaged stores: each used or refused with a RecordStoreException", failures == 0);
        Checks.check("some damaged stores refused", refused > 0);
    }

    /** A store of records of several sizes with free blocks between them, closed. */
    private static byte[] pristineStore(String file) throws Exception {
        RecordStore rs = RecordStore.openRecordStore("dmg", true);
        for (int i = 0; i < 12; i++) {
            rs.addRecord(Checks.bytes(i * 13, i), 0, i * 13);
        }
        rs.deleteRecord(3);
        rs.deleteRecord(7);
        // Closing compacts; a second store stays open so that this one keeps its free blocks.
        byte[] b = Checks.readFile(file);
        rs.closeRecordStore();
        return b;
    }

    private static byte[] damage(Random rng, byte[] pristine) {
        byte[] b = new byte[pristine.length];
        System.arraycopy(pristine, 0, b, 0, b.length);
        for (int n = 1 + rng.nextInt(3); n > 0; n--) {
            int kind = rng.nextInt(5);
            int at = rng.nextInt(b.length);
            if (kind == 0) {
                b[at] ^= (byte) (1 << rng.nextInt(8));
            } else if (kind <= 2) {
                // A whole word (the headers' fields are 4-byte aligned) to an edge value.
                at &= ~3;
                int v = EDGES[rng.nextInt(EDGES.length)];
                for (int k = 0; k < 4 && at + k < b.length; k++) {
                    b[at + k] = (byte) (v >> (24 - 8 * k));
                }
            } else if (kind == 3) {
                byte[] cut = new byte[at];
                System.arraycopy(b, 0, cut, 0, at);
                b = cut;
            } else {
                byte[] grown = new byte[b.length + 1 + rng.nextInt(64)];
                System.arraycopy(b, 0, grown, 0, b.length);
                b = grown;
            }
            if (b.length == 0) {
                break;
            }
        }
        return b;
    }

    /** Every call a MIDlet could make on the store; the store is closed again however it ends. */
    private static void use(Random rng) throws Exception {
        RecordStore rs = RecordStore.openRecordStore("dmg", false);
        try {
            useOpen(rs, rng);
        } finally {
            try {
                rs.closeRecordStore();
            } catch (RecordStoreException e) {
                // closed already, or its compaction refused the damage
            }
        }
        // Reopened after the compaction at close: still readable.
        rs = RecordStore.openRecordStore("dmg", false);
        rs.getNumRecords();
        rs.closeRecordStore();
    }

    private static void useOpen(RecordStore rs, Random rng) throws Exception {
        rs.getNumRecords();
        rs.getSize();
        rs.getSizeAvailable();
        rs.getVersion();
        rs.getNextRecordID();
        RecordEnumeration e = rs.enumerateRecords(null, null, false);
        while (e.hasNextElement()) {
            try {
                e.nextRecord();
            } catch (InvalidRecordIDException lost) {
                // a record the damage took away
            }
        }
        e.destroy();
        for (int id = 0; id < 16; id++) {
            try {
                rs.getRecordSize(id);
                rs.getRecord(id);
                if (rng.nextInt(3) == 0) {
                    rs.setRecord(id, Checks.bytes(rng.nextInt(200), id), 0, 0);
                } else if (rng.nextInt(3) == 0) {
                    rs.deleteRecord(id);
                }
            } catch (InvalidRecordIDException lost) {
                // absent or lost
            }
        }
        rs.addRecord(Checks.bytes(50, 9), 0, 50);
    }

    private static void write(String path, byte[] b) throws Exception {
        NativeFile f = NativeFile.open(path, NativeFile.MODE_READ_WRITE);
        try {
            f.truncate(0);
            f.write(b, 0, b.length);
        } finally {
            f.close();
        }
    }
}
