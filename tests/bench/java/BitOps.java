/** Logic and bit operations: xorshift, population count by masks, rotations. */
final class BitOps implements Kernel {
    public static void main(String[] args) {
        BenchLoop.main(new BitOps(), args, 250000000);
    }

    public int run(int size) {
        int x = 0x1234567;
        int h = 0;
        int bits = 0;
        for (int i = 0; i < size; i++) {
            x ^= x << 13;
            x ^= x >>> 17;
            x ^= x << 5;
            int v = x - ((x >>> 1) & 0x55555555);
            v = (v & 0x33333333) + ((v >>> 2) & 0x33333333);
            v = (((v + (v >>> 4)) & 0x0F0F0F0F) * 0x01010101) >>> 24;
            bits += v;
            h = ((h << 5) | (h >>> 27)) ^ (x & 0xFF00FF00) ^ ~(h >> 3);
        }
        return h ^ bits;
    }
}
