/** Tight nested integer loops: multiply, add, shift, xor and a data-dependent branch. */
final class IntLoops implements Kernel {
    public static void main(String[] args) {
        BenchLoop.main(new IntLoops(), args, 500000);
    }

    public int run(int size) {
        int s = 0;
        for (int i = 0; i < size; i++) {
            for (int j = 0; j < 1000; j++) {
                s = s * 31 + (i ^ j);
                s += (j << 3) - i;
                if ((s & 1) == 0) {
                    s ^= 0x5bd1e995;
                }
            }
        }
        return s;
    }
}
