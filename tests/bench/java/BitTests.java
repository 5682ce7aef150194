/** Booleans made from bit tests, as a game's state flags and key masks make them: stored, then
 *  combined with && and || and tested, with masks that fit an instruction and one that does not. */
final class BitTests implements Kernel {
    public static void main(String[] args) {
        BenchLoop.main(new BitTests(), args, 30000000);
    }

    public int run(int size) {
        int s = 0x2545;
        int count = 0;
        for (int i = 0; i < size; i++) {
            boolean odd = (i & 1) != 0;
            boolean hit = (s & 0x300) == 0 && (i & 0x44) != 0;
            boolean edge = (s & 0x40) == 0 || (i & 0x12345) == 0;
            if (odd ^ hit) {
                count++;
            }
            if (hit | edge) {
                s += i;
            } else {
                s = (s << 1) ^ i;
            }
        }
        return s ^ count;
    }
}
