/** Booleans made from bit tests, as a game's state flags and key masks make them: stored, then
 *  combined with && and ||, with masks that need no register and masks that do. */
final class BitTests implements Kernel {
    public static void main(String[] args) {
        BenchLoop.main(new BitTests(), args, 30000000);
    }

    public int run(int size) {
        int s = 0x2545;
        int count = 0;
        for (int i = 0; i < size; i++) {
            int x = s ^ i;
            boolean up = (x & 0x10) != 0;
            boolean fire = (x & 0x300) == 0;
            boolean both = (i & 4) != 0 && (x & 0x12345) != 0;
            boolean either = (s & 0x40) == 0 || (i & 0x5A5A5) == 0;
            if (up ^ fire) {
                count++;
            }
            if (both | either) {
                s += i;
            } else {
                s = (s << 1) ^ x;
            }
        }
        return s ^ count;
    }
}
