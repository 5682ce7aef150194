// Allocates about 50 MB through the 4 MB heap while a few arrays stay alive; their contents must
// survive every collection and compaction.
public class Churn {
    static final int SIZE = 32768;
    static final int COUNT = 1600;
    static final int KEPT = 8;

    static int checksum(byte[] a) {
        int sum = 0;
        for (int i = 0; i < a.length; i++) {
            sum = sum * 31 + a[i];
        }
        return sum;
    }

    public static void main(String[] args) {
        byte[][] kept = new byte[KEPT][];
        int[] sums = new int[KEPT];
        int total = 0;
        int bad = 0;
        for (int n = 0; n < COUNT; n++) {
            byte[] a = new byte[SIZE];
            for (int i = 0; i < SIZE; i += 7) {
                a[i] = (byte) (n + i);
            }
            Object[] garbage = new Object[16];
            for (int g = 0; g < garbage.length; g++) {
                garbage[g] = new int[g * 8];
            }
            int slot = n % KEPT;
            if (kept[slot] != null && checksum(kept[slot]) != sums[slot]) {
                bad++;
            }
            kept[slot] = a;
            sums[slot] = checksum(a);
            total += sums[slot];
        }
        for (int k = 0; k < KEPT; k++) {
            if (checksum(kept[k]) != sums[k]) {
                bad++;
            }
        }
        System.out.println("allocated " + (long) COUNT * SIZE / (1024 * 1024) + " MB");
        System.out.println("checksum " + total);
        System.out.println("damaged " + bad);
    }
}
