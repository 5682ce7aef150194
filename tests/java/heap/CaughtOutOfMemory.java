// Allocations that fail with OutOfMemoryError, each caught 10000 times: what a failed build held
// must be given back, so that afterwards the heap is as free as before (no outer array kept, no
// end of the VM after a few hundred failures), and a large allocation succeeds again.
public class CaughtOutOfMemory {
    static final int ROUNDS = 10000;
    // Every kind but the last fails without filling the heap; the last fills it before it fails.
    static final String[] KINDS = {
        "new int[2000000]", "new Object[2000000]", "new int[2000000][1]", "new int[3][2000000]",
        "new byte[2][3][400000000]", "new int[2000][2000]",
    };
    static Object kept;

    static long freeAfterCollection() {
        System.gc();
        return Runtime.getRuntime().freeMemory();
    }

    static boolean fails(int kind) {
        try {
            switch (kind) {
                case 0: kept = new int[2000000]; break;
                case 1: kept = new Object[2000000]; break;
                case 2: kept = new int[2000000][1]; break;
                case 3: kept = new int[3][2000000]; break;
                case 4: kept = new byte[2][3][400000000]; break;
                default: kept = new int[2000][2000]; break;
            }
            return false;
        } catch (OutOfMemoryError e) {
            return true;
        }
    }

    public static void main(String[] args) {
        long before = freeAfterCollection();
        for (int kind = 0; kind < KINDS.length; kind++) {
            // Filling the whole heap takes long: that kind runs fewer rounds.
            int rounds = kind == KINDS.length - 1 ? 50 : ROUNDS;
            int caught = 0;
            for (int i = 0; i < rounds; i++) {
                if (fails(kind)) {
                    caught++;
                }
            }
            long after = freeAfterCollection();
            System.out.println(KINDS[kind] + ": caught " + (caught == rounds) + ", heap as free as before "
                    + (after >= before - 1024));
        }
        byte[] large = new byte[100000];
        System.out.println("new byte[100000] " + (large.length == 100000));
        byte[][][] cube;
        try {
            cube = new byte[1024][1024][1024];
        } catch (OutOfMemoryError e) {
            cube = null;
        }
        large = new byte[100000];
        System.out.println("after new byte[1024][1024][1024]: null " + (cube == null) + ", new byte[100000] "
                + (large.length == 100000));
    }
}
